#pragma once
// Layout Q47R0425, the employee list: legajo, name, sector, card, weekday quota, whether overtime is
// paid and whether the employee works at night, and the tax number; grouped by the formula GROUP,
// with each sector on a page of its own, or as one continuous list.

#include "app/hours/informes/layouts/InformeQ47.h"

namespace q47::hours::informes {

class Q47R0425 : public InformeQ47 {
public:
    explicit Q47R0425(const DatosEmpresa& datos);

    // True: one continuous list, without the sectors' headings (set before the report is shown).
    bool prContinuo = false;

private:
    void Section1_Format(report::Section& s);
    void Detalle_Format(report::Section& s);

    int enSector_ = 0, total_ = 0;
};

} // namespace q47::hours::informes
