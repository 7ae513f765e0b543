#include "app/core/AppError.h"

#include "app/core/CLogger.h"
#include "app/core/Globals.h"
#include "platform/ui/ui.h"

#include <cstdio>

namespace q47::core {

std::string DescripcionError(const std::exception& e)
{
    const std::string texto = e.what();
    if (texto.empty() || texto == "std::exception")
        return "Error inesperado: la operación no pudo completarse.";
    return texto;
}

bool MostrarErrores(const std::function<void()>& accion)
{
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        ui::Ui::current().message(DescripcionError(e), {}, ui::Icon::Critical);
    }
    return false;
}

void ErrorNoControlado(const std::exception& e)
{
    static bool mostrando = false;
    const std::string texto = DescripcionError(e);
    if (gLog)
        gLog->log(QString::fromStdString("Error no controlado: " + texto));
    else
        std::fprintf(stderr, "Error no controlado: %s\n", texto.c_str());
    if (mostrando)
        return;
    struct Mostrando {
        Mostrando() { mostrando = true; }
        ~Mostrando() { mostrando = false; }
    } abierto;
    ui::Ui::current().message(texto, {}, ui::Icon::Critical);
}

int SalidaDeComando(const std::function<int()>& accion)
{
    try {
        return accion();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", DescripcionError(e).c_str());
    }
    return 1;
}

} // namespace q47::core
