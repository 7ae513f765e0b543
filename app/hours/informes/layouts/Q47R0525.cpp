/*
 * Builds the statistical card on TarjetaQ47: date, day, punches, differences, time worked, surplus
 * and anomalies, with all three flags false.
 */
#include "app/hours/informes/layouts/Q47R0525.h"

namespace q47::hours::informes {

Q47R0525::Q47R0525(const DatosEmpresa& datos)
    : TarjetaQ47(QStringLiteral("Estadística"), QStringLiteral("Tarjeta Estadística"), datos, false, false, false,
                 {{Dato::Fecha, 46}, {Dato::Dia, 22}, {Dato::Registraciones, 122}, {Dato::Diferencias, 122},
                  {Dato::Trabajadas, 46}, {Dato::Excedentes, 42}, {Dato::Anomalias, 0}})
{
}

} // namespace q47::hours::informes
