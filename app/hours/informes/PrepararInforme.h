#pragma once
// The steps every caller of a report takes before the viewer shows it: the tables pointed at their
// database file, the formula fields filled by name, and the first page laid out, so that a file that
// cannot be read is told before a window opens.

#include <QHash>
#include <QString>

#include <functional>

namespace q47::report {
class Report;
}

namespace q47::hours {

class frmReport;

namespace informes {

// Every table of the report, from the first to the last, at `archivo`, with an empty sub-location and
// an empty connection text.
void UbicarTablas(report::Report& r, const QString& archivo);

// For every formula field, in the report's order, the text of `textos` whose key is its name in upper
// case; the others stay as the layout has them.
void PonerFormulas(report::Report& r, const QHash<QString, QString>& textos);

// Lays out the viewer's report up to its first page. False, after a message box with the error's
// description (OK only, no icon), when the report cannot be read or laid out; `antesDelMensaje` runs
// before that box (to put the pointer back to normal).
bool PrimeraPagina(frmReport& visor, const std::function<void()>& antesDelMensaje = {});

// How a window shows its viewer: modally by default; tests close it themselves.
using MostrarVisor = std::function<void(frmReport&)>;
void MostrarModal(frmReport& visor);

} // namespace informes
} // namespace q47::hours
