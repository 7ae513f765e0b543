#pragma once
// Layout Q47R0225, the extended time card "Detalle": the card "Normal" with the real time worked, the
// day's news (the holiday's name, an absence, the anomalies) and the note, on a landscape page.

#include "app/hours/informes/layouts/TarjetaQ47.h"

namespace q47::hours::informes {

class Q47R0225 : public TarjetaQ47 {
public:
    explicit Q47R0225(const DatosEmpresa& datos);
};

} // namespace q47::hours::informes
