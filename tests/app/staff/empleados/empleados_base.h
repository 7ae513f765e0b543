#pragma once
// Employees for the tests of the employee record logic and window: rows written straight into EMP
// (also the older forms the window has to read), punches and processed days that guard a delete.

#include "tests/app/core/base_temporal.h"

#include <QString>

#include <optional>
#include <string>

namespace pruebas {

struct EmpleadoCrudo {
    std::string leg;
    std::string nom = "PEREZ JUAN";
    long long trj = 1;
    long long hor = 480;
    std::optional<std::string> cui = std::string("20-12345678-3");
    std::string sec = "TALLER";
    long long fic = 2;
    int ext = 1, par = 0, cal = 1;
    std::string horas = "00:00";   // the eight schedule texts
};

inline void InsertarEmpleado(BaseTemporal& base, const EmpleadoCrudo& e)
{
    using q47::dao::Value;
    base.db.execute(
        "INSERT INTO EMP (EMPTRJ, EMPXTA, EMPNOM, EMPSEC, EMPLEG, EMPCUI, EMPHOR, EMPFIC, EMPEXT, EMPCAL, EMPPAR,"
        " EMPSAHNO, EMPSAEX1, EMPSAEX2, EMPDOHNO, EMPDOEX1, EMPDOEX2, EMPHOEX1, EMPHOEX2)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {Value(e.trj), Value(std::to_string(e.trj)), Value(e.nom), Value(e.sec), Value(e.leg),
         e.cui ? Value(*e.cui) : Value(nullptr), Value(e.hor), Value(e.fic), Value(e.ext), Value(e.cal), Value(e.par),
         Value(e.horas), Value(e.horas), Value(e.horas), Value(e.horas), Value(e.horas), Value(e.horas), Value(e.horas),
         Value(e.horas)});
}

inline void InsertarFichada(BaseTemporal& base, const std::string& leg, long long tarjeta)
{
    base.db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                    " VALUES (?, 480, 20240102, '01', '20', 1, ?, 2)",
                    {q47::dao::Value(tarjeta), q47::dao::Value(leg)});
}

inline void InsertarDiaProcesado(BaseTemporal& base, const std::string& leg)
{
    base.db.execute("INSERT INTO AUREG (LINK, XFEC, TOHN) VALUES (?, 20240102, '08:00')", {q47::dao::Value(leg)});
}

} // namespace pruebas
