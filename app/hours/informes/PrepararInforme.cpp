/*
 * The two steps before a report is shown: every table is pointed at one file, and formula fields
 * are filled from a name-keyed table.
 */
#include "app/hours/informes/PrepararInforme.h"

#include "platform/report/report.h"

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
        // The field's name is upper-cased before the lookup, so the keys in textos must be in
        // upper case.
        const auto it = textos.constFind(r.formula(i).name().toUpper());
        if (it != textos.constEnd())
            r.formula(i).setText(*it);
    }
}

} // namespace q47::hours::informes
