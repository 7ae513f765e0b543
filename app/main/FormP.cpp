/*
 * Sets the main window's name and its title with the build's version.
 */
#include "app/main/FormP.h"

namespace q47::app {

FormP::FormP(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("FormP");
    setWindowTitle(QStringLiteral("Q47Win v") + QStringLiteral(Q47_VERSION));
}

} // namespace q47::app
