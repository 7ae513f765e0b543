/*
 * Sits between the window and the engine: checks the period's length, reads the configuration's
 * values for each run, writes the period back to the configuration and shows any failure.
 */
#include "app/hours/proceso/clsProceso.h"

#include "app/core/CCfgFile.h"
#include "app/hours/proceso/Procesar.h"
#include "platform/ui/ui.h"

namespace q47::hours {

int DiasPeriodo(const QDate& desde, const QDate& hasta)
{
    // 1 to 31 of a month gives 30 + 1 = 31; a reversed period gives 0 or less and passes the
    // check.
    return static_cast<int>(desde.daysTo(hasta)) + 1;
}

bool clsProceso::AceptarPeriodo(const QDate& desde, const QDate& hasta) const
{
    if (DiasPeriodo(desde, hasta) <= kDiasMaximos)
        return true;
    ui::Ui::current().message("El período de procesamiento no puede ser mayor a 1 mes", "Error", ui::Icon::Critical);
    return false;
}

std::int16_t clsProceso::Procesar(const QDate& desde, const QDate& hasta, ProcesoSink& sink)
{
    std::string error;
    const std::int16_t r = hours::Procesar(db_, LeerConfigProceso(cfg_), desde, hasta, sink, error);
    // The period is kept whatever the result, including a refused or failed run.
    cfg_.Desde = desde;
    cfg_.Hasta = hasta;
    // The engine's text says what happened (a failed compaction says the period was stored).
    if (r != 0)
        ui::Ui::current().message(error, {}, ui::Icon::Critical);
    return r;
}

} // namespace q47::hours
