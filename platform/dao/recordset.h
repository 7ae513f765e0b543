#pragma once
// A set of rows with a current row. See platform/dao/dao.h for a usage example.

#include "platform/dao/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q47::dao {

class Database;
namespace detail { class Cursor; }

enum class RecordsetType {
    Table = 1,    // the table itself, live, in stored order or in the order of its current index
    Dynaset = 2,  // updatable query result over one table
    Snapshot = 4, // read-only copy of a query result
    ForwardOnly = 8, // read-only rows of a query read one at a time as it moves on: only moveNext()
};

enum class EditMode { None = 0, Edit = 1, Add = 2 };

// Equality search: every field named must equal its value (texts ignoring letter case; a null value
// finds null fields). Values go to the engine as values, never as SQL text.
using Criteria = std::vector<std::pair<std::string, Value>>;

class Recordset;

// rs["NAME"] reads or assigns a field by name (names ignore letter case).
class FieldRef {
public:
    FieldRef(Recordset& rs, int index) : rs_(rs), index_(index) {}
    FieldRef& operator=(const Value& v);
    FieldRef& operator=(Value&& v);
    FieldRef& operator=(const FieldRef& other); // copies the other field's value
    operator Value() const;
    Value value() const;
    bool isNull() const { return value().isNull(); }
    long long asInt() const { return value().asInt(); }
    double asDouble() const { return value().asDouble(); }
    std::string asText() const { return value().asText(); }

private:
    Recordset& rs_;
    int index_;
};

class Recordset {
public:
    Recordset(); // closed
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    bool isOpen() const;
    RecordsetType type() const;
    void close();

    // Navigation. An empty recordset is at BOF and EOF at once. Moving past the last row sets EOF,
    // before the first sets BOF; moving further from there fails (NoCurrentRecord).
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool bof() const;
    bool eof() const;
    // Tables: their number of rows. Query results: their number of rows (never 0 when there is one).
    long long recordCount() const;

    // Table recordsets: the current index by its name ("PPAL", "LEG", ...). Setting it moves to the first
    // row in the new order. An empty name goes back to stored order.
    void setIndex(std::string_view name);
    std::string index() const;
    // Seek "=": the first row in index order whose first key.size() index fields equal the key values.
    // noMatch() tells whether one was found; without a match there is no current row.
    void seek(const std::vector<Value>& key);
    bool noMatch() const;

    // Finds the first/last/next/previous row meeting the criteria in the recordset's order. Without a
    // match noMatch() is true and the current row stays as it was.
    void findFirst(const Criteria& criteria);
    void findLast(const Criteria& criteria);
    void findNext(const Criteria& criteria);
    void findPrevious(const Criteria& criteria);

    // Editing: addNew() or edit(), field assignments, update(). update() checks every assigned value
    // against its field (type, range, text size) and stores nothing when one fails. After an addNew()
    // the current row stays the row that was current before it.
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void deleteCurrent(); // the current row; afterwards there is no current row until a move
    EditMode editMode() const;

    // Fields: by position (0-based, table order for tables) or by name ignoring letter case.
    int fieldCount() const;
    std::string fieldName(int index) const;
    int fieldIndex(std::string_view name) const; // -1 when there is none
    Value get(std::string_view name) const;
    Value get(int index) const;
    void set(std::string_view name, const Value& v);
    void set(std::string_view name, Value&& v);
    void set(int index, const Value& v);
    void set(int index, Value&& v);
    FieldRef operator[](std::string_view name);
    Value operator[](std::string_view name) const { return get(name); }

private:
    friend class Database;
    friend class FieldRef;
    explicit Recordset(std::unique_ptr<detail::Cursor> c);
    detail::Cursor& cur() const;
    int requireField(std::string_view name) const;
    std::unique_ptr<detail::Cursor> c_;
};

} // namespace q47::dao
