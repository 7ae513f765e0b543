#pragma once
// FormP: the main window and command menu of the program.

#include <QMainWindow>

namespace q47::app {

class FormP : public QMainWindow {
    Q_OBJECT
public:
    explicit FormP(QWidget* parent = nullptr);
};

} // namespace q47::app
