#pragma once
// Internal to the database layer: the two ways a recordset holds its rows.
// TableCursor walks a table live through SQL ordered by index key and rowid; RowCursor keeps the
// rows of a query (snapshot, or dynaset with the rowid of each row for write-back).

#include "platform/dao/connection.h"
#include "platform/dao/recordset.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace q47::dao::detail {

enum class FindDir { First, Last, Next, Previous };

class Cursor {
public:
    Cursor(std::shared_ptr<Connection> c, RecordsetType t) : conn(std::move(c)), type(t) {}
    virtual ~Cursor() = default;

    std::shared_ptr<Connection> conn;
    RecordsetType type;
    std::shared_ptr<const TableInfo> base;   // table written to; null when read-only
    std::vector<std::string> names;          // field names
    std::vector<int> baseCol;                // per field: column of base, or -1
    std::unordered_map<std::string, int> byUpper;

    bool bof_ = true, eof_ = true, noMatch_ = false;
    EditMode mode = EditMode::None;
    std::vector<Value> buffer;
    std::vector<char> touched;

    Connection& c() const;
    void setNames(std::vector<std::string> n);
    int field(std::string_view name) const; // -1 when none

    // Position.
    virtual bool hasCurrent() const = 0;
    virtual const std::vector<Value>& current() const = 0;
    virtual long long currentRowid() const = 0;
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual long long recordCount() = 0;
    virtual void setIndex(std::string_view name);
    virtual std::string index() const { return {}; }
    virtual void seek(const std::vector<Value>& key);
    virtual void find(const Criteria& criteria, FindDir dir) = 0;

    // Editing, shared by both kinds.
    void addNew();
    void edit();
    void update();
    void cancelUpdate() { mode = EditMode::None; }
    void deleteCurrent();
    Value get(int i) const;
    void set(int i, const Value& v);

protected:
    void requireCurrent() const;
    void requireUpdatable() const;
    virtual void reloadCurrent() = 0;
    virtual void afterInsert(long long rowid, const std::vector<Value>& row) = 0; // row: one value per base column
    virtual void afterUpdate(const std::vector<Value>& values) = 0;
    virtual void afterDelete() = 0;
};

std::unique_ptr<Cursor> openTableCursor(std::shared_ptr<Connection> c, std::string_view table, RecordsetType type);
std::unique_ptr<Cursor> openRowCursor(std::shared_ptr<Connection> c, const std::string& sql,
                                      const std::vector<Value>& params, RecordsetType type);

} // namespace q47::dao::detail
