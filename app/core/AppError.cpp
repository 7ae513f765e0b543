#include "app/core/AppError.h"

#include "platform/ui/ui.h"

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

} // namespace q47::core
