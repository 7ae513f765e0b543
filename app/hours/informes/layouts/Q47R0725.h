#pragma once
// Layout Q47R0725, the absentees of the period ("Ausentes"): every absence with the employee, the day
// and the day's note, by legajo and date; rows shaded grey and white in turn through the whole report.

#include "app/hours/informes/layouts/InformeQ47.h"

namespace q47::hours::informes {

class Q47R0725 : public InformeQ47 {
public:
    explicit Q47R0725(const DatosEmpresa& datos);

    // Layout state: the shading of the next row.
    bool sombreado = true;

private:
    void Report_Initialize();
    void Detalle_Format(report::Section& s);

    int ausencias_ = 0, empleados_ = 0;
};

} // namespace q47::hours::informes
