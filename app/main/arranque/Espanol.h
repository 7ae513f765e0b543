#pragma once
// The program speaks Spanish whatever the machine's language: Qt's own dialogs (files, printing,
// colours, the calendar pop-up) load Qt's Spanish translations, and every widget formats dates,
// numbers and month names with the program's Spanish locale (the operator's when it is a Spanish one,
// otherwise Spanish of Argentina).

class QCoreApplication;

namespace q47::app {

// Sets the locale and installs the translations; false when Qt's Spanish translations are not
// installed (the dialogs then keep Qt's English texts).
bool PonerEspanol(QCoreApplication& app);

} // namespace q47::app
