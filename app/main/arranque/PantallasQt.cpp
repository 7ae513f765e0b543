/*
 * Puts the start-up screens on the display. The splash is owned through a unique_ptr and dropped
 * once the main window exists. Each PedirClave runs a new modal login dialog. The main window
 * comes from the caller's factory and is tracked by a QPointer.
 */
#include "app/main/arranque/PantallasQt.h"

#include "app/main/arranque/FClave.h"
#include "app/main/acerca/frmSplash.h"

#include <QCoreApplication>

namespace q47::app {

PantallasQt::PantallasQt(FabricaPrincipal fabrica) : fabrica_(std::move(fabrica)) {}

PantallasQt::~PantallasQt()
{
    // A QPointer is null once its widget is destroyed elsewhere, and deleting null does nothing.
    delete principal_.data();
}

void PantallasQt::MostrarSplash()
{
    splash_ = std::make_unique<frmSplash>();
    splash_->show();
    splash_->repaint();
    // Processing events here lets the window system map and show the splash before the blocking
    // start-up work begins.
    QCoreApplication::processEvents();
}

void PantallasQt::setMessage(const QString& msg)
{
    // Messages sent before MostrarSplash are dropped.
    if (splash_)
        splash_->setMessage(msg);
}

void PantallasQt::PedirClave()
{
    FClave dialogo;
    dialogo.exec();
}

void PantallasQt::MostrarPrincipal()
{
    principal_ = fabrica_();
    principal_->show();
    // The splash closes only after the main window is shown, so no moment is left with no window.
    splash_.reset();
}

} // namespace q47::app
