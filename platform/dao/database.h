#pragma once
// An open database file. See platform/dao/dao.h for a usage example.

#include "platform/dao/recordset.h"
#include "platform/dao/value.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace q47::dao {

namespace detail { class Connection; }

// How often a batch commits when no number of rows is given: after this much writing time. Each
// commit of the rollback journal flushes the journal and the file, and the next transaction journals
// again the pages it touches (an index is touched all over by appends), so commits are kept seconds
// apart; a stop loses at most the writing since the last one.
inline constexpr std::chrono::milliseconds kBatchCommitInterval{2000};

// A handle on one open database file. Copies share the same connection; it is closed by close() or when
// the last handle and the last recordset on it are gone. A default-constructed handle is not open.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&);
    Database& operator=(const Database&);
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Opens an existing database file for reading and writing. Creates nothing: a missing file, a file
    // that is no database of this program, a database file of the former Jet format or a damaged file
    // fails with a DaoError describing it.
    static Database open(const std::string& path);
    // Creates a new empty database file; fails when the file exists already.
    static Database create(const std::string& path);

    bool isOpen() const;
    std::string path() const;
    // Ends the connection: a pending batch is committed, an unfinished transaction rolled back.
    // Recordsets still open on it fail from then on. Afterwards the file alone holds every change.
    // The connection is closed even when the batch's last commit fails; that failure is then thrown.
    void close();

    // source: a table name or an SQL SELECT. Table recordsets need a table name; a dynaset over an SQL
    // SELECT is updatable when its columns all come from one table. params fill the "?" of the SQL.
    // A SELECT of one table's columns that asks for no order (no ORDER BY, GROUP BY, DISTINCT, UNION,
    // JOIN or LIMIT) gives its rows in stored order.
    Recordset openRecordset(std::string_view source, RecordsetType type = RecordsetType::Table,
                            const std::vector<Value>& params = {});

    // Runs one statement that returns no rows (DELETE, UPDATE, INSERT, CREATE ...), with "?" filled
    // from params. Returns the number of rows it changed. Fails as a whole: nothing of a failed
    // statement stays.
    long long execute(std::string_view sql, const std::vector<Value>& params = {});

    // All-or-nothing: every write until commitTransaction() is kept, or none (rollback(), close(), or
    // a Transaction guard left by an exception).
    void beginTransaction();
    void commitTransaction();
    void rollback();
    bool inTransaction() const;

    // Batched writing for bulk work: writes are committed every rowsPerCommit rows (by default whenever
    // kBatchCommitInterval has passed since the last commit), when the batch ends, when the database
    // is closed, and whenever a write fails, so rows written before a failure stay. endBatch() throws
    // when its commit fails (a full disk): the rows since the last commit are then not stored.
    void beginBatch(int rowsPerCommit = 0);
    void endBatch();
    bool inBatch() const;

    std::vector<std::string> tableNames() const;
    bool hasTable(std::string_view name) const;

private:
    explicit Database(std::shared_ptr<detail::Connection> c);
    detail::Connection& conn() const;
    std::shared_ptr<detail::Connection> c_;
};

// Scoped all-or-nothing transaction: rolled back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.beginTransaction(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool done_ = false;
};

// Scoped batch: end() ends it and throws when its last commit fails. Left without end() (an exception
// passing, an early return) it ends when it goes out of scope, keeping what was written; a failure there
// cannot be thrown and goes to standard error.
class Batch {
public:
    explicit Batch(Database& db, int rowsPerCommit = 0) : db_(db) { db_.beginBatch(rowsPerCommit); }
    ~Batch();
    void end();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    Database& db_;
};

} // namespace q47::dao
