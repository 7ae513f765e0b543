#pragma once
// The steps every caller of a report takes before the viewer shows it: the tables pointed at their
// database file and the formula fields filled by name. The viewer's own steps are in PrepararVisor.h.

#include <QHash>
#include <QString>

namespace q47::report {
class Report;
}

namespace q47::hours::informes {

// Every table of the report, from the first to the last, at `archivo`, with an empty sub-location and
// an empty connection text.
void UbicarTablas(report::Report& r, const QString& archivo);

// For every formula field, in the report's order, the text of `textos` whose key is its name in upper
// case; the others stay as the layout has them.
void PonerFormulas(report::Report& r, const QHash<QString, QString>& textos);

} // namespace q47::hours::informes
