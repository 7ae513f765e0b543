// Start-up in a process of its own, for tests that kill it or start it where the program would start:
//
//   arranque_hijo INSTALACION USUARIO CLAVE [LINEA]
//
// runs start-up (with the command line LINEA, "/r" for a repair) in the current directory (the
// program folder) with the installation folder INSTALACION (templates and bootstrap word), without the
// splash pauses, answering every message box with its default button and logging in once as
// USUARIO / CLAVE. Prints each message box as "icon|text" on a line of its own, and "principal" when
// the main window would be shown. Exit status:
// 0 at the main window, otherwise the program's own (1 for a failure), under the same guard as q47win.
#include "app/core/Globals.h"
#include "app/core/Instalacion.h"
#include "app/main/arranque/FClave.h"
#include "app/main/arranque/GuardiaArranque.h"
#include "app/main/arranque/Main.h"
#include "platform/ui/scripted_ui.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class PantallasMudas : public q47::app::PantallasArranque {
public:
    PantallasMudas(std::string usuario, std::string clave) : usuario_(std::move(usuario)), clave_(std::move(clave)) {}
    void MostrarSplash() override {}
    void setMessage(const QString&) override {}
    void PedirClave() override
    {
        gUser = q47::app::FClave::Normalizar(QString::fromStdString(usuario_), q47::app::FClave::kLargoUsuario);
        gPassword = q47::app::FClave::Normalizar(QString::fromStdString(clave_), q47::app::FClave::kLargoClave);
        usuario_.clear();   // a second attempt cancels
    }
    void MostrarPrincipal() override { std::puts("principal"); }

private:
    std::string usuario_, clave_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fputs("uso: arranque_hijo INSTALACION USUARIO CLAVE [LINEA]\n", stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    q47::app::GuardiaArranque guardia;
    QApplication app(argc, argv);
    q47::core::setCarpetaInstalacion(argv[1]);
    q47::ui::ScriptedUi ui;
    q47::ui::ScopedUi actual(ui);
    PantallasMudas pantallas(argv[2], argv[3]);
    q47::app::Main arranque(pantallas, {argc == 5 ? argv[4] : "", false});
    const auto fin = arranque.Ejecutar();
    for (const auto& m : ui.messages())
        std::printf("%d|%s\n", static_cast<int>(m.icon), m.text.c_str());
    std::fflush(stdout);
    if (fin == q47::app::FinArranque::Terminar)
        std::_Exit(arranque.CodigoSalida());
    return 0;
}
