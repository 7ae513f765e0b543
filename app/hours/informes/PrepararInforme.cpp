#include "app/hours/informes/PrepararInforme.h"

#include "app/core/AppError.h"
#include "app/hours/informes/frmReport.h"
#include "platform/report/layoutengine.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/ui/ui.h"

#include <QDir>

namespace q47::hours::informes {

void UbicarTablas(report::Report& r, const QString& archivo)
{
    for (int t = 0; t < r.tableCount(); ++t)
        r.table(t).setLocation(QDir::toNativeSeparators(archivo), QString(), QString());
}

void PonerFormulas(report::Report& r, const QHash<QString, QString>& textos)
{
    for (int i = 0; i < r.formulaCount(); ++i) {
        const auto it = textos.constFind(r.formula(i).name().toUpper());
        if (it != textos.constEnd())
            r.formula(i).setText(*it);
    }
}

bool PrimeraPagina(frmReport& visor, const std::function<void()>& antesDelMensaje)
{
    try {
        visor.Report()->layout().layoutUntil(0);
        return true;
    } catch (const report::ReportError& e) {
        if (antesDelMensaje)
            antesDelMensaje();
        ui::Ui::current().message(core::DescripcionError(e), {}, ui::Icon::None, ui::Buttons::Ok);
        return false;
    }
}

void MostrarModal(frmReport& visor)
{
    visor.exec();
}

} // namespace q47::hours::informes
