// q47win: the program. Runs start-up in the current directory (the program folder) and then lives in
// the main window's event loop. An error that escapes an event handler is logged and shown there, and
// the program goes on.
#include "app/core/AppError.h"
#include "app/main/FormP.h"
#include "app/main/arranque/Espanol.h"
#include "app/main/arranque/Main.h"
#include "app/main/arranque/PantallasQt.h"
#include "platform/ui/application.h"

#include <QStringList>

#include <cstdlib>

int main(int argc, char** argv)
{
    q47::ui::Application app(argc, argv);
    q47::ui::Application::setErrorHandler(q47::core::ErrorNoControlado);
    q47::app::PonerEspanol(app);

    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();

    q47::app::PantallasQt pantallas([] { return new q47::app::FormP(); });
    q47::app::Main arranque(pantallas, {argumentos.join(' ').toStdString()});
    if (arranque.Ejecutar() == q47::app::FinArranque::Terminar) {
        // Ends at once: none of the shut-down work runs, only the folder is given back.
        if (arranque.Bloqueo())
            arranque.Bloqueo()->Liberar();
        std::_Exit(arranque.CodigoSalida());
    }
    return app.exec();
}
