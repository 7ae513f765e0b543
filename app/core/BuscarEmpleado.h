#pragma once
// Finding an employee by legajo, and telling the operator that a legajo is not valid
// ("Legajo Incorrecto"), as the windows that take a legajo do.

#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/ui/ui.h"

#include <optional>
#include <string>

namespace q47::core {

// How a window says that a legajo is not valid: its text, title and icon.
struct AvisoLegajo {
    std::string texto = "Legajo Incorrecto";
    std::string titulo;
    ui::Icon icono = ui::Icon::None;
};

// Shows `aviso` to the operator.
void LegajoIncorrecto(const AvisoLegajo& aviso = {});

// A table cursor on EMP standing on the row of `legajo`, sought through the index LEG (letter case
// ignored); nothing when no employee holds it.
std::optional<dao::Recordset> BuscarEmpleado(dao::Database& db, const std::string& legajo);

// BuscarEmpleado; when no employee holds the legajo, `aviso` is shown and nothing is returned.
std::optional<dao::Recordset> EmpleadoDeLegajo(dao::Database& db, const std::string& legajo,
                                               const AvisoLegajo& aviso = {});

} // namespace q47::core
