#pragma once
// File-level work on closed database files: compaction, repair and the safe replacement of one file
// by another.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace q47::dao {

// The files SQLite keeps beside a database file while it is in use or after a stop: the name of the
// database followed by each of these.
inline constexpr std::array<const char*, 3> kJournalSuffixes = {"-journal", "-wal", "-shm"};

// Compacts the database file `from` into the new file `to`, which must not exist yet (not even empty).
// `from` is left as it is. On failure nothing is left at `to`.
void compactDatabase(const std::string& from, const std::string& to);

struct RepairReport {
    bool damaged = false;                    // the check found faults (false: the file was left untouched)
    long long rowsCopied = 0;                // rows carried into the rebuilt file
    std::vector<std::string> damagedTables;  // tables some of whose rows could not be read
    std::map<std::string, long long> rowsByTable;   // rows carried, table by table
    std::vector<std::uint32_t> damagedPages;        // pages that could not be read (1: the structure)
    std::vector<std::uint32_t> recoveredPages;      // pages found outside their damaged tree and kept
    bool schemaFromTemplate = false;         // the file's structure was unreadable: the template's was used
};

// Checks a closed database file and, when it is damaged, rebuilds it from its own schema with every row
// that can still be read, then puts the rebuilt file in its place in one step. Rows are read from the
// file's pages directly, so a damaged page costs only the rows on it: the rows after it, the rows
// below a damaged interior page and the pages left in a cut-off file are all kept. When the file's own
// structure (its first page) cannot be read, the tables of `schemaTemplate` (a sound database of the
// same layout, such as the template the file was made from) are used and each page's rows go to the
// one table they fit. A file that cannot be rebuilt (no readable structure and no template, nothing
// to recover, a folder that cannot be written) fails with a DaoError and is left as it was. The
// rebuilt file is made as `path` + ".reparacion"; one left there by a repair cut short (with its
// journals) is removed first, damaged file or not.
RepairReport repairDatabase(const std::string& path);
RepairReport repairDatabase(const std::string& path, const std::string& schemaTemplate);

// Gives file `from` the name `to` in one step, replacing `to`: both are flushed to disk first, so a
// crash leaves either the old or the new file under that name. Leftover journal files of the old
// `to` are removed so they cannot be applied to the new one.
void replaceFile(const std::string& from, const std::string& to);

// Copies a file (a template, a database) to `to`, replacing it in one step: a failure half way leaves
// `to` as it was, never a partial copy.
void copyDatabaseFile(const std::string& from, const std::string& to);

// Flushes a file's content to disk.
void syncFile(const std::string& path);

} // namespace q47::dao
