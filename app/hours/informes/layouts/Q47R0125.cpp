/*
 * Builds the time card "Tarjeta" on TarjetaQ47 with a fixed set of columns: date, day, punches,
 * the hours by kind, the hour bank and the note, each given a width.
 */
#include "app/hours/informes/layouts/Q47R0125.h"

namespace q47::hours::informes {

Q47R0125::Q47R0125(const DatosEmpresa& datos)
    : TarjetaQ47(QStringLiteral("Tarjeta"), QStringLiteral("Tarjeta de Horas"), datos, false, true, false,
                 {{Dato::Fecha, 46}, {Dato::Dia, 22}, {Dato::Registraciones, 118}, {Dato::Normales, 38}, {Dato::ExtrasA, 38},
                  {Dato::ExtrasB, 38}, {Dato::Feriado, 38}, {Dato::Banco, 40}, {Dato::Observaciones, 0}})
{
}

} // namespace q47::hours::informes
