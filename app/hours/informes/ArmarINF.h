#pragma once
// The report work table INF of "TARINF.MDB": one row per employee with the sums of the period's
// processed days (worked, normal, extra A, extra B and holiday minutes and the hour bank), as minutes
// and as "HHH:MM" texts, for the totals reports.

#include "platform/dao/database.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace q47::hours::informes {

// Rebuilds INF in the work database file `tarinf` from EMP and AUREG of `principal` for the days D..H
// (YYYYMMDD numbers, both included): one row per EMP row, in EMP's stored order, whatever days it
// has; all in one transaction. `progreso` hears each employee's name before that employee's row.
// Throws (AppError, or the database's own error) and leaves the previous rows of INF in place.
void ArmarINF(dao::Database& principal, const std::string& tarinf, std::int32_t D, std::int32_t H,
              const std::function<void(const QString& nombre)>& progreso = {});

// The text of a sum of minutes in INF: hours of at least three digits, ":" and the minutes; the hour
// bank alone may carry "-" (a positive bank has no sign).
QString TextoINF(std::int64_t minutos);

} // namespace q47::hours::informes
