#pragma once
// Internal to the database layer: what an SQLite result code means to the program, as a DaoError
// with its Spanish description.

#include <sqlite3.h>

#include <string>

namespace q47::dao::detail {

// Throws the DaoError for result `rc` of the connection `db` (may be null) on the file `path`;
// `context`, when given, is added to the description in parentheses.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const std::string& path, const std::string& context = {});

} // namespace q47::dao::detail
