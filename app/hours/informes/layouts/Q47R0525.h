#pragma once
// Layout Q47R0525, the card "Estadístico": each employee's days with their punches, the intervals
// between punches, the real time worked, the anomalies and the punches beyond those kept.

#include "app/hours/informes/layouts/TarjetaQ47.h"

namespace q47::hours::informes {

class Q47R0525 : public TarjetaQ47 {
public:
    explicit Q47R0525(const DatosEmpresa& datos);
};

} // namespace q47::hours::informes
