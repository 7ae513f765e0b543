#pragma once
// Internal to the database layer: one open SQLite connection with its statement cache, table
// descriptions and transaction state. Database and Recordset share it.

#include "platform/dao/dao_error.h"
#include "platform/dao/value.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace q47::dao::detail {

enum class FieldType { Any, Integer, Long, BigInt, Real, Date, Text, Memo };

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Any;
    int size = 0; // characters of a Text field
};

struct IndexInfo {
    std::string physical;         // name in the file, table-prefixed ("REG_PPAL")
    std::string logical;          // name callers use ("PPAL")
    std::vector<int> columns;     // column positions, in key order
    bool unique = false;
};

struct TableInfo {
    std::string name;             // as stored
    std::vector<ColumnInfo> columns;
    std::vector<IndexInfo> indexes;
    std::unordered_map<std::string, int> byUpperName;
    std::string insertSql;        // INSERT of every column
    std::string selectList;       // "rowid","c1",... for SELECT
    int column(std::string_view name) const;
    const IndexInfo* index(std::string_view name) const;
};

std::string upper(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string quoteIdent(std::string_view name);
FieldType fieldTypeOf(std::string_view declared, int& size);

// Converts a value to what a column stores. forWrite also applies the size check of text fields.
// Throws DaoError (TypeConversion/NumericOverflow/FieldTooSmall, or CriteriaType when !forWrite).
Value coerce(const ColumnInfo& col, const Value& v, bool forWrite);

// Equality as a search criterion sees it: texts ignore ASCII letter case, numbers compare by value,
// a null criterion finds null fields.
bool criteriaEquals(const Value& field, const Value& criterion);

enum class TxMode { Auto, Transaction, Batch };

class Connection {
public:
    Connection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    sqlite3* handle() const;               // throws ObjectClosed when closed

    // A cached prepared statement, reset and with its bindings cleared. Use through Stmt.
    sqlite3_stmt* prepare(const std::string& sql);
    void execSimple(const char* sql);      // for BEGIN/COMMIT/PRAGMA
    [[noreturn]] void fail(int rc, const std::string& context = {}) const;

    std::shared_ptr<const TableInfo> table(std::string_view name); // throws TableNotFound
    bool hasTable(std::string_view name);

    // Transactions and batched writing.
    TxMode mode() const { return mode_; }
    void beginTransaction();
    void commit();
    void rollback();
    void beginBatch(int rowsPerCommit);
    void endBatch();
    void noteWrite(long long rows);        // counts written rows; commits a batch when it is full
    void writeFailed();                    // keeps what a batch wrote before the failure

    void close();

private:
    sqlite3* db_;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_;
    int schemaVersion_ = -1;
    TxMode mode_ = TxMode::Auto;
    int batchSize_ = 0;
    long long batchPending_ = 0;

    void checkSchema();
    void useWal(bool on);
    std::shared_ptr<const TableInfo> loadTable(const std::string& storedName);
};

// Opens an existing database file with every check of Database::open.
std::shared_ptr<Connection> openConnection(const std::string& path);
// Creates a new database file for the layer's own work (repair); fails when it exists.
std::shared_ptr<Connection> createConnection(const std::string& path);

// Scoped use of a cached statement: binds, steps, and resets on the way out.
class Stmt {
public:
    Stmt(Connection& c, const std::string& sql) : c_(c), s_(c.prepare(sql)) {}
    ~Stmt() { sqlite3_reset(s_); sqlite3_clear_bindings(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void bind(int i, const Value& v, bool copyText = true); // 1-based; without copy v must outlive the step
    void bindAll(const std::vector<Value>& vs, int first = 1);
    bool step();                            // true: a row; false: done; throws on error
    Value column(int i) const;              // 0-based
    int columnCount() const { return sqlite3_column_count(s_); }
    sqlite3_stmt* get() const { return s_; }

private:
    Connection& c_;
    sqlite3_stmt* s_;
};

} // namespace q47::dao::detail
