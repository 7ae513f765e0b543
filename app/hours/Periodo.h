#pragma once
// The period of a command that reads processed days (the payroll export, processing from the command
// line): a last day before the first is refused before anything is asked or written.

#include "platform/ui/regional.h"

#include <QDate>

namespace q47::hours {

// Throws core::AppError naming both days, in the short date form of `regional`, when `hasta` comes
// before `desde`.
void ComprobarPeriodo(const QDate& desde, const QDate& hasta, const ui::Regional& regional = ui::Regional::current());

} // namespace q47::hours
