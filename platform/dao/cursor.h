#pragma once
// Internal to the database layer: the two ways a recordset holds its rows.
// A table cursor (table_cursor.cpp) walks a table live through SQL ordered by index key and rowid; a
// row cursor (row_cursor.cpp) keeps the rows of a query (snapshot, or dynaset with the rowid of each
// row for write-back); a forward cursor (forward_cursor.cpp) reads a query's rows one at a time. The base class keeps what both share: field names, the table written to, the
// BOF/EOF/NoMatch flags and the edit buffer, and does the writing.

#include "platform/dao/connection.h"
#include "platform/dao/name_index.h"
#include "platform/dao/recordset.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace q47::dao::detail {

enum class FindDir { First, Last, Next, Previous };

class Cursor {
public:
    virtual ~Cursor() = default;

    bool isOpen() const { return conn_ && conn_->isOpen(); }
    Connection& c() const;                  // throws ObjectClosed when the database was closed
    RecordsetType type() const { return type_; }

    // Fields.
    int fieldCount() const { return static_cast<int>(names_.size()); }
    const std::string& fieldName(int i) const { return names_[static_cast<std::size_t>(i)]; }
    int field(std::string_view name) const; // -1 when none

    // Position.
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool noMatch() const { return noMatch_; }
    virtual bool hasCurrent() const = 0;
    virtual std::span<const Value> current() const = 0;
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
    EditMode editMode() const { return mode_; }
    void addNew();
    void edit();
    void update();
    void cancelUpdate() { mode_ = EditMode::None; }
    void deleteCurrent();
    Value get(int i) const;
    void set(int i, Value&& v);

protected:
    Cursor(std::shared_ptr<Connection> c, RecordsetType t) : conn_(std::move(c)), type_(t) {}

    void setNames(std::vector<std::string> n);
    const std::vector<std::string>& names() const { return names_; }
    // The table written to (null when read-only) and, per field, its column there or -1.
    void setBase(std::shared_ptr<const TableInfo> table, std::vector<int> columnOfField);
    const std::shared_ptr<const TableInfo>& base() const { return base_; }
    int baseColumn(std::size_t field) const { return baseCol_[field]; }

    void setBof(bool on) { bof_ = on; }
    void setEof(bool on) { eof_ = on; }
    void setNoMatch(bool on) { noMatch_ = on; }
    void leaveEdit();                       // a move drops a pending AddNew or Edit

    void requireCurrent() const;
    void requireUpdatable() const;
    virtual void reloadCurrent() = 0;
    virtual void afterInsert(long long rowid, const std::vector<Value>& row) = 0; // row: one value per base column
    virtual void afterUpdate(const std::vector<Value>& values) = 0;
    virtual void afterDelete() = 0;

    [[noreturn]] static void noCurrent();

private:
    std::shared_ptr<Connection> conn_;
    RecordsetType type_;
    std::shared_ptr<const TableInfo> base_;
    std::vector<std::string> names_;
    std::vector<int> baseCol_;
    NameIndex byName_;

    bool bof_ = true, eof_ = true, noMatch_ = false;
    EditMode mode_ = EditMode::None;
    std::vector<Value> buffer_;
    std::vector<char> touched_;
    std::vector<int> source_;   // an added row: per column of the table, the field assigned to it or -1
    std::vector<Value> row_;    // an added row as stored: one value per column of the table
};

// What a query's columns are and where they come from, read from its prepared statement.
struct QueryShape {
    std::vector<std::string> names;
    std::vector<std::string> origins;   // per column, its column in its table ("" when computed)
    std::string table;                  // the one table every column comes from ("" when none)
    bool plainRows = false;             // rows of that table: no GROUP BY, DISTINCT, UNION or JOIN
    std::string sql;                    // the query, in stored order when it asks for no order
};
// Throws InvalidOperation when the statement returns no rows.
QueryShape shapeOf(Connection& con, std::string sql);

std::unique_ptr<Cursor> openTableCursor(std::shared_ptr<Connection> c, std::string_view table, RecordsetType type);
std::unique_ptr<Cursor> openRowCursor(std::shared_ptr<Connection> c, const std::string& sql,
                                      const std::vector<Value>& params, RecordsetType type);
std::unique_ptr<Cursor> openForwardCursor(std::shared_ptr<Connection> c, const std::string& sql, const std::vector<Value>& params);

} // namespace q47::dao::detail
