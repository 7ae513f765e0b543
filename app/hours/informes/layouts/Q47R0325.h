#pragma once
// Layout Q47R0325, the hour totals of the period (the report work table INF): one row per employee
// with the worked, normal, extra A, extra B and holiday hours and the hour bank, grouped by the
// formula SECTOR (by section, or one group for the whole list), each group's subtotals and the
// totals under their columns.

#include "app/hours/informes/layouts/InformeQ47.h"

#include <array>

namespace q47::hours::informes {

class Q47R0325 : public InformeQ47 {
public:
    explicit Q47R0325(const DatosEmpresa& datos);

    // Minutes per time column (HR, HN, HE, HOE2, HOFE, CCH): the open group's and the whole list's.
    std::array<std::int32_t, 6> subtotales{};
    std::array<std::int32_t, 6> totales{};

private:
    void Report_Initialize();
    void Section5_Format(report::Section& s);  // detail
    void Section2_Format(report::Section& s);  // group footer
    void Section6_Format(report::Section& s);  // report footer
    void imprimir(report::Section& s, const std::array<std::int32_t, 6>& v);

    std::vector<Columna> columnas_;
    int empleados_ = 0;
};

} // namespace q47::hours::informes
