/*
 * Builds the detailed time card on TarjetaQ47: the normal card's columns plus time worked and
 * news, with wider hour columns and all three flags set to true.
 */
#include "app/hours/informes/layouts/Q47R0225.h"

namespace q47::hours::informes {

Q47R0225::Q47R0225(const DatosEmpresa& datos)
    : TarjetaQ47(QStringLiteral("Detallado"), QStringLiteral("Tarjeta de Horas Detallada"), datos, true, true, true,
                 {{Dato::Fecha, 46}, {Dato::Dia, 22}, {Dato::Registraciones, 140}, {Dato::Trabajadas, 46}, {Dato::Normales, 42},
                  {Dato::ExtrasA, 42}, {Dato::ExtrasB, 42}, {Dato::Feriado, 42}, {Dato::Banco, 44}, {Dato::Novedades, 120},
                  {Dato::Observaciones, 0}})
{
}

} // namespace q47::hours::informes
