#pragma once
// Layout Q47R0125, the time card "Normal": each employee's processed days with their punches, the
// hours by kind, the hour bank and the day's note.

#include "app/hours/informes/layouts/TarjetaQ47.h"

namespace q47::hours::informes {

class Q47R0125 : public TarjetaQ47 {
public:
    explicit Q47R0125(const DatosEmpresa& datos);
};

} // namespace q47::hours::informes
