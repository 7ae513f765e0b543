#include "app/core/AppError.h"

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
