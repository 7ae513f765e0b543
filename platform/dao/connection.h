#pragma once
// Internal to the database layer: one open SQLite connection with its statements, table
// descriptions and transaction state. Database and Recordset share it.

#include "platform/dao/dao_error.h"
#include "platform/dao/statement.h"
#include "platform/dao/table_info.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace q47::dao::detail {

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

    // Prepared statements; use them through Stmt.
    StatementCache& statements() { return statements_; }
    void execSimple(const char* sql);      // for BEGIN/COMMIT/PRAGMA
    [[noreturn]] void fail(int rc, const std::string& context = {}) const;

    std::shared_ptr<const TableInfo> table(std::string_view name); // throws TableNotFound
    bool hasTable(std::string_view name);

    // Transactions and batched writing.
    TxMode mode() const { return mode_; }
    void beginTransaction();
    void commit();                         // throws when the commit fails, with nothing left pending
    void rollback();
    void beginBatch(int rowsPerCommit);    // 0: commits by time
    void endBatch();                       // throws when the last commit fails
    void noteWrite(long long rows);        // counts written rows; commits a batch when it is due
    void writeFailed();                    // keeps what a batch wrote before the failure

    // Returns a file left in write-ahead-log mode (by an older version of the program or an outside
    // tool) to the rollback journal, with its log taken into the main file. Throws when that fails;
    // the main file and the log are then left as they were (see reserveForLog).
    void takeInLeftoverLog();

    // Closes the handle in any case; throws when a pending batch could not be committed.
    void close();

private:
    sqlite3* db_;
    std::string path_;
    StatementCache statements_{*this};
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_; // by upper-case name
    int schemaVersion_ = -1;
    TxMode mode_ = TxMode::Auto;
    int batchSize_ = 0;                    // rows per commit; 0: by time
    long long batchPending_ = 0;
    std::chrono::steady_clock::time_point batchSince_; // last commit of the batch

    void checkSchema();
    long long pragmaNumber(const char* sql);
    void commitBatch();
    void commitOrRollBack();
    void reserveForLog();
};

// Opens an existing database file with every check of Database::open.
std::shared_ptr<Connection> openConnection(const std::string& path);
// Creates a new database file for the layer's own work (repair); fails when it exists.
std::shared_ptr<Connection> createConnection(const std::string& path);

} // namespace q47::dao::detail
