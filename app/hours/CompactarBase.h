#pragma once
// Compaction of the main database after bulk changes (processing, purge).

#include "platform/dao/database.h"

#include <cstdint>
#include <string>

namespace q47::hours {

// Compacts the database file that `db` has open into `temporal` (a file name in the same folder,
// "PROCESO.TMP" or "DEPURA.TMP"), puts the copy in place of the file by an atomic rename and opens it
// again in `db`. A stale temporary file is removed first. On any failure the original file stays
// in place and `db` is open on it again. Returns 0 when done, otherwise non-zero with the reason
// in `error`.
std::int16_t CompactarBase(dao::Database& db, const std::string& temporal, std::string& error);

} // namespace q47::hours
