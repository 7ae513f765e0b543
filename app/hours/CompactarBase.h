#pragma once
// Compaction of the main database after bulk changes (processing, purge).

#include "platform/dao/database.h"

#include <string>

namespace q47::hours {

// Compacts the database file that `db` has open into `temporal` (a file name in the same folder,
// "PROCESO.TMP" or "DEPURA.TMP"), puts the copy in place of the file by an atomic rename and opens it
// again in `db`. A stale temporary file and its journals are removed first (BorrarTemporal). On any
// failure the original file stays in place and `db` is open on it again (as far as it opens), and the
// reason is thrown: core::AppError, or the database's own error when only the reopening failed.
void CompactarBase(dao::Database& db, const std::string& temporal);

} // namespace q47::hours
