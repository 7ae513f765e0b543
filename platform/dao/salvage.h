#pragma once
// Internal to the database layer: reads the rows of a damaged SQLite file straight from its pages,
// past what SQLite itself refuses (a damaged page stops every SQL read that touches it; a damaged
// first page or a cut-off file stops the open).
//
// Each table's b-tree is walked from its root page; a page that does not read as a b-tree page is
// noted as damaged, with the range of row ids its parent says lies below it, and the walk goes on
// with its siblings. Table leaf pages that no walk reached (below a damaged interior page, or every
// page when the schema had to come from elsewhere) are then taken up one by one and given to the
// one table their rows fit: same number of columns, row ids inside a range that table is missing.

#include "platform/dao/value.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace q47::dao::detail {

struct SalvagedRow {
    long long rowid = 0;
    std::vector<Value> values;
};

// A row id interval (lo, hi] whose rows could not be read where the tree says they are.
struct MissingRange {
    long long lo = std::numeric_limits<long long>::min();
    long long hi = std::numeric_limits<long long>::max();
    bool contains(long long rowid) const { return rowid > lo && rowid <= hi; }
};

// What the file's own schema table says (type, name, table, root page, SQL).
struct SchemaRow {
    std::string type, name, table, sql;
    long long rootPage = 0;
};

// The pages of one file, read one by one so that an unreadable stretch costs only its pages.
class PageFile {
public:
    explicit PageFile(const std::string& path);   // throws DaoError when the file cannot be opened
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    bool headerReadable() const { return headerOk_; }
    std::uint32_t pageSize() const { return pageSize_; }
    std::uint32_t usableSize() const { return usable_; }
    std::uint32_t pageCount() const { return pageCount_; }    // pages at least partly in the file
    long long userVersion() const { return userVersion_; }
    bool utf8() const { return encoding_ == 1; }

    // The bytes of page n (1-based); nothing past the end, for a cut-off page or a read error.
    std::optional<std::string> page(std::uint32_t n) const;
    // Pages on the free list (empty when the header cannot be read or the list is damaged).
    std::vector<std::uint32_t> freePages() const;

private:
    int fd_ = -1;
    bool headerOk_ = false;
    std::uint32_t pageSize_ = 4096, usable_ = 4096, pageCount_ = 0;
    std::uint32_t firstTrunk_ = 0, freeCount_ = 0;
    long long userVersion_ = 0;
    int encoding_ = 1;
    long long fileSize_ = 0;
    std::uint32_t guessPageSize() const;
};

// One table as the salvage sees it.
struct SalvageTable {
    std::string name;
    int columns = 0;                   // columns of its CREATE TABLE
    std::uint32_t rootPage = 0;        // 0: unknown (schema taken from elsewhere)
};

struct SalvageResult {
    std::map<std::string, std::vector<SalvagedRow>> rows;        // by table name, walk order
    std::map<std::string, std::vector<std::uint32_t>> damaged;   // damaged pages by table
    std::map<std::string, std::vector<MissingRange>> missing;    // row ids not found where expected
    std::vector<std::vector<SalvagedRow>> orphans;               // leaf pages no walk reached
    std::vector<std::uint32_t> orphanPages;                      // their page numbers
};

// The schema rows of page 1's tree; nothing when page 1 or a page of that tree cannot be read.
std::optional<std::vector<SchemaRow>> readSchema(const PageFile& file);

// Walks the given tables and, when some walk met damage or some root is unknown, collects the
// table leaf pages no walk reached.
SalvageResult salvageTables(const PageFile& file, const std::vector<SalvageTable>& tables);

} // namespace q47::dao::detail
