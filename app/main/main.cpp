// q47win: the program. Runs start-up in the current directory (the program folder) and then lives in
// the main window's event loop. An error that escapes an event handler is logged and shown there, and
// the program goes on.
#include "app/core/AppError.h"
#include "app/main/principal/FormP.h"
#include "app/main/arranque/Espanol.h"
#include "app/main/arranque/GuardiaArranque.h"
#include "app/main/arranque/Main.h"
#include "app/main/arranque/PantallasQt.h"
#include "platform/ui/application.h"

#include <QStringList>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    std::unique_ptr<q47::ui::Application> app;
    std::unique_ptr<q47::app::PantallasQt> pantallas;
    std::unique_ptr<q47::app::Main> arranque;   // holds the folder's lock for the whole run
    {
        // Until the main window is up, no failure aborts: it is a run-time error of start-up.
        q47::app::GuardiaArranque guardia;
        try {
            app = q47::ui::Application::start(argc, argv);
            q47::ui::Application::setErrorHandler(q47::core::ErrorNoControlado);
            q47::app::PonerEspanol(*app);

            QStringList argumentos = QCoreApplication::arguments();
            argumentos.removeFirst();

            pantallas = std::make_unique<q47::app::PantallasQt>([] { return new q47::app::FormP(); });
            q47::app::OpcionesArranque opciones{argumentos.join(' ').toStdString()};
            arranque = std::make_unique<q47::app::Main>(*pantallas, opciones);
            if (arranque->Ejecutar() == q47::app::FinArranque::Terminar) {
                // Ends at once: none of the shut-down work runs, only the folder is given back.
                if (arranque->Bloqueo())
                    arranque->Bloqueo()->Liberar();
                std::_Exit(arranque->CodigoSalida());
            }
        } catch (const std::exception& e) {
            q47::app::TerminarConErrorDeEjecucion(q47::core::DescripcionError(e));
        }
    }
    return app->exec();
}
