#pragma once
// The steps of a window that shows a report in the viewer, after those of PrepararInforme.h: the first
// page laid out, so that a file that cannot be read is told before the viewer opens, and the viewer
// shown.

#include "app/hours/informes/PrepararInforme.h"

#include <functional>

namespace q47::hours {

class frmReport;

namespace informes {

// Lays out the viewer's report up to its first page. False, after a message box with the error's
// description (OK only, no icon), when the report cannot be read or laid out; `antesDelMensaje` runs
// before that box (to put the pointer back to normal).
bool PrimeraPagina(frmReport& visor, const std::function<void()>& antesDelMensaje = {});

// How a window shows its viewer: modally by default; tests close it themselves.
using MostrarVisor = std::function<void(frmReport&)>;
void MostrarModal(frmReport& visor);

} // namespace informes
} // namespace q47::hours
