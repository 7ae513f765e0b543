/*
 * Sets the program's locale and installs Qt's own translations for it.
 */
#include "app/main/arranque/Espanol.h"

#include "platform/ui/regional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace q47::app {

bool PonerEspanol(QCoreApplication& app)
{
    // The system locale is handed to Regional, and the locale used is whatever Regional then
    // reports.
    q47::ui::Regional::setCurrent(QLocale::system());
    const QLocale espanol = q47::ui::Regional::current().locale();
    QLocale::setDefault(espanol);

    auto* qt = new QTranslator(&app);
    // Looks for "qtbase_" plus the locale's name in Qt's translations folder. When nothing loads,
    // the translator is deleted so that no unused child stays on the application.
    if (!qt->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

} // namespace q47::app
