#pragma once
// Internal to the database layer: what an SQLite result code means to the program, as a DaoError
// with its Spanish description.

#include <sqlite3.h>

#include <exception>
#include <string>

namespace q47::dao::detail {

// Throws the DaoError for result `rc` of the connection `db` (may be null) on the file `path`;
// `context`, when given, is added to the description in parentheses.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const std::string& path, const std::string& context = {});

// For a failure that cannot be thrown (a destructor, or one that happens while another is in flight):
// its description goes to standard error, the layer having no log of its own.
void reportOnStderr(const std::exception& e);

} // namespace q47::dao::detail
