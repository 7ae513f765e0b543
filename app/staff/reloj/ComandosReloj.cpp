/*
 * Runs recorder commands through the control: each sets the data length and data, executes, and
 * returns ErrorInfo.
 */
#include "app/staff/reloj/ComandosReloj.h"

#include "clocklink/Commands.h"
#include "clocklink/VelkorTR.h"

namespace q47::staff {

namespace {

// Runs `comando` with `datos` (none when empty); the control's ErrorInfo after it.
int Ejecutar(rexalx::VelkorTR& tr, rexalx::CommandCode comando, const std::string& datos)
{
    // The length is set for every command, 0 when there is no data. Data is only set when there is
    // some.
    tr.setExecuteLen(static_cast<int>(datos.size()));
    if (!datos.empty())
        tr.setExecuteData(datos);
    tr.setExecute(comando);
    return tr.ErrorInfo();
}

} // namespace

int LeerEstado(rexalx::VelkorTR& tr)
{
    return Ejecutar(tr, rexalx::kCmdStatus, {});
}

int PedirRegistros(rexalx::VelkorTR& tr)
{
    return Ejecutar(tr, rexalx::kCmdDownload, {});
}

std::string DatosFechaHora(const QDate& fecha, const QTime& hora)
{
    // Sunday is 7 % 7 = 0 and Monday stays 1. A Wednesday at 08:30 ends in "3" then "0830", 11
    // characters in all.
    const int diaSemana = fecha.dayOfWeek() % 7;   // Qt: Monday 1 .. Sunday 7
    return (fecha.toString(QStringLiteral("yyMMdd")) + QString::number(diaSemana) + hora.toString(QStringLiteral("HHmm")))
        .toStdString();
}

bool GrabarFechaHora(rexalx::VelkorTR& tr, const QDate& fecha, const QTime& hora)
{
    // Only kTrOk counts as accepted; any other ErrorInfo gives false.
    return Ejecutar(tr, rexalx::kCmdSetDateTime, DatosFechaHora(fecha, hora)) == rexalx::kTrOk;
}

bool BorrarRegistros(rexalx::VelkorTR& tr)
{
    return Ejecutar(tr, rexalx::kCmdEraseRecords, {}) == rexalx::kTrOk;
}

} // namespace q47::staff
