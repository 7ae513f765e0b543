#pragma once
// Schema level of a main database: which release's layout its tables have.
//
//   0  current layout, SYSTEM.DBV = 4: nothing to do
//   5  current layout, an older DBV
//   3  the current AUREG but FERIADO, with an EMP of 14 fields or more
//   2  the oldest AUREG (entry and exit pairs E1..S3) with the interval fields dif1..dif5
//   1  the oldest AUREG without interval fields
//
// A layout that is none of these, a SYSTEM table without a row, and a DBV above 4 (a file of a later
// release) are refused with an AppError that says so.

#include "platform/dao/database.h"

#include <string>
#include <vector>

namespace q47::core::esquema {

int NivelEsquema(dao::Database& db);

// Field names of a table, in table order.
std::vector<std::string> CamposDe(dao::Database& db, const std::string& tabla);
// True when the list holds the name (letter case ignored, as the engine compares names).
bool TieneCampo(const std::vector<std::string>& campos, const std::string& nombre);

} // namespace q47::core::esquema
