#pragma once
// Layout Q47R0625, the punches of the period ("Registraciones"): grouped by day, each day headed by
// its date, the punches by legajo and time, punches of cards no employee holds included; rows shaded
// white and grey in turn through the whole report.

#include "app/hours/informes/layouts/InformeQ47.h"

#include <QDate>

namespace q47::hours::informes {

class Q47R0625 : public InformeQ47 {
public:
    explicit Q47R0625(const DatosEmpresa& datos);

    // Layout state: the shading of the next row, and the date of the last day group.
    bool sombreado = false;
    QString fechaTexto;
    QDate fecha;

    // Format events of the date group header and of the detail section. A statement that fails is
    // skipped, written to the day's log, and the handler goes on.
    void Section1_Format(report::Section& s);
    void Detalle_Format(report::Section& s);

private:
    int enDia_ = 0, total_ = 0;
};

} // namespace q47::hours::informes
