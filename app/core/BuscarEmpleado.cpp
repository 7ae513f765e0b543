/*
 * Seeks an employee's row in EMP through the LEG index and returns the cursor standing on it.
 * EmpleadoDeLegajo adds the operator's message box when no row holds the legajo.
 */
#include "app/core/BuscarEmpleado.h"

namespace q47::core {

void LegajoIncorrecto(const AvisoLegajo& aviso)
{
    ui::Ui::current().message(aviso.texto, aviso.titulo, aviso.icono);
}

std::optional<dao::Recordset> BuscarEmpleado(dao::Database& db, const std::string& legajo)
{
    dao::Recordset emp = db.openRecordset("EMP", dao::RecordsetType::Table);
    emp.setIndex("LEG");
    emp.seek({legajo});
    if (emp.noMatch())
        return std::nullopt;
    return emp;
}

std::optional<dao::Recordset> EmpleadoDeLegajo(dao::Database& db, const std::string& legajo, const AvisoLegajo& aviso)
{
    std::optional<dao::Recordset> emp = BuscarEmpleado(db, legajo);
    if (!emp)
        LegajoIncorrecto(aviso);
    return emp;
}

} // namespace q47::core
