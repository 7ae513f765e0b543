#pragma once
// Setting a recorder's date and time: command 3 of the clock control with 11 characters of data,
// "YYmmdd" + day of the week (0 Sunday .. 6 Saturday) + "HHmm". Seconds are not sent.

#include <QDate>
#include <QTime>

#include <string>

namespace rexalx {
class VelkorTR;
}

namespace q47::staff {

std::string DatosFechaHora(const QDate& fecha, const QTime& hora);

// Runs command 3 on `tr`; true when the recorder took the date and time (ErrorInfo 0).
bool GrabarFechaHora(rexalx::VelkorTR& tr, const QDate& fecha, const QTime& hora);

} // namespace q47::staff
