#pragma once
// File-level work on closed database files: compaction, repair and the safe replacement of one file
// by another.

#include <string>
#include <vector>

namespace q47::dao {

// Compacts the database file `from` into the new file `to`, which must not exist yet (not even empty).
// `from` is left as it is. On failure nothing is left at `to`.
void compactDatabase(const std::string& from, const std::string& to);

struct RepairReport {
    bool damaged = false;                    // the check found faults (false: the file was left untouched)
    long long rowsCopied = 0;                // rows carried into the rebuilt file
    std::vector<std::string> damagedTables;  // tables some of whose rows could not be read
};

// Checks a closed database file and, when it is damaged, rebuilds it from its own schema with every row
// that can still be read, then puts the rebuilt file in its place in one step. A file that cannot be
// rebuilt (no readable schema) fails with a DaoError and is left as it was.
RepairReport repairDatabase(const std::string& path);

// Gives file `from` the name `to` in one step, replacing `to`: both are flushed to disk first, so a
// crash leaves either the old or the new file under that name. Leftover journal files of the old
// `to` are removed so they cannot be applied to the new one.
void replaceFile(const std::string& from, const std::string& to);

// Flushes a file's content to disk.
void syncFile(const std::string& path);

} // namespace q47::dao
