/*
 * Builds the 11-character date and time text and hands it to the clock control as command 3.
 */
#include "app/staff/lectura/FechaHoraReloj.h"

#include "clocklink/VelkorTR.h"

namespace q47::staff {

std::string DatosFechaHora(const QDate& fecha, const QTime& hora)
{
    // Sunday's 7 becomes 0. For example, 12 May 2004 (a Wednesday, 3) at 08:30 gives "040512" +
    // "3" + "0830".
    const int diaSemana = fecha.dayOfWeek() % 7;   // Qt: Monday 1 .. Sunday 7
    return (fecha.toString(QStringLiteral("yyMMdd")) + QString::number(diaSemana) + hora.toString(QStringLiteral("HHmm")))
        .toStdString();
}

bool GrabarFechaHora(rexalx::VelkorTR& tr, const QDate& fecha, const QTime& hora)
{
    const std::string datos = DatosFechaHora(fecha, hora);
    tr.setExecuteLen(static_cast<int>(datos.size()));
    tr.setExecuteData(datos);
    tr.setExecute(3);
    return tr.ErrorInfo() == 0;
}

} // namespace q47::staff
