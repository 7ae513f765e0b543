/*
 * Lays out the first page before the viewer opens and shows the viewer modally.
 */
#include "app/hours/informes/PrepararVisor.h"

#include "app/core/AppError.h"
#include "app/hours/informes/frmReport.h"
#include "platform/report/layoutengine.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/ui/ui.h"

namespace q47::hours::informes {

bool PrimeraPagina(frmReport& visor, const std::function<void()>& antesDelMensaje)
{
    // Only report::ReportError is caught and shown here; any other exception goes on to the
    // caller.
    try {
        visor.Report()->layout().layoutUntil(0);
        return true;
    } catch (const report::ReportError& e) {
        core::MostrarError(e, {.icono = ui::Icon::None, .antes = antesDelMensaje});
        return false;
    }
}

void MostrarModal(frmReport& visor)
{
    visor.exec();
}

} // namespace q47::hours::informes
