#include "platform/dao/connection.h"

#include "platform/dao/sqlite_errors.h"
#include "platform/text/names.h"

namespace q47::dao::detail {

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
    }
}

sqlite3* Connection::handle() const
{
    if (!db_)
        throw DaoError(DaoErrorCode::ObjectClosed, "La base de datos está cerrada.");
    return db_;
}

void Connection::execSimple(const char* sql)
{
    char* msg = nullptr;
    const int rc = sqlite3_exec(handle(), sql, nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Connection::fail(int rc, const std::string& context) const
{
    throwSqliteError(db_, rc, path_, context);
}

void Connection::checkSchema()
{
    Stmt st(*this, "PRAGMA schema_version");
    int v = st.step() ? static_cast<int>(sqlite3_column_int(st.get(), 0)) : 0;
    if (v != schemaVersion_) {
        tables_.clear();
        schemaVersion_ = v;
    }
}

bool Connection::hasTable(std::string_view name)
{
    Stmt st(*this, "SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
    st.bind(1, Value(name));
    return st.step();
}

std::shared_ptr<const TableInfo> Connection::table(std::string_view name)
{
    checkSchema();
    const std::string key = text::asciiUpper(name);
    auto it = tables_.find(key);
    if (it != tables_.end())
        return it->second;
    std::string stored;
    {
        Stmt st(*this, "SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
        st.bind(1, Value(name));
        if (!st.step())
            throw DaoError(DaoErrorCode::TableNotFound, "No se encuentra la tabla '" + std::string(name) + "'.");
        stored = st.column(0).asText();
    }
    auto info = readTableInfo(*this, stored);
    tables_[key] = info;
    return info;
}

void Connection::beginTransaction()
{
    if (mode_ != TxMode::Auto)
        throw DaoError(DaoErrorCode::NestedTransaction, "Ya hay una transacción o una escritura por lotes en curso.");
    execSimple("BEGIN IMMEDIATE");
    mode_ = TxMode::Transaction;
}

void Connection::commit()
{
    if (mode_ != TxMode::Transaction)
        throw DaoError(DaoErrorCode::General, "No hay ninguna transacción en curso.");
    if (sqlite3_get_autocommit(handle())) {
        // The engine already rolled it back after a severe failure.
        mode_ = TxMode::Auto;
        throw DaoError(DaoErrorCode::General, "La transacción se canceló por un error anterior; no se guardó ningún cambio.");
    }
    execSimple("COMMIT");
    mode_ = TxMode::Auto;
}

void Connection::rollback()
{
    if (mode_ != TxMode::Transaction)
        return;
    mode_ = TxMode::Auto;
    if (db_ && !sqlite3_get_autocommit(db_))
        execSimple("ROLLBACK");
}

void Connection::beginBatch(int rowsPerCommit)
{
    if (mode_ != TxMode::Auto)
        throw DaoError(DaoErrorCode::NestedTransaction, "Ya hay una transacción o una escritura por lotes en curso.");
    // During a batch the file keeps a write-ahead log whose commits are not flushed one by one: commits
    // are cheap, and a crash can lose the last commits but never damage the file. Ending the batch
    // writes the log back into the main file (flushed) and returns to the rollback journal, so that the
    // main file alone holds everything again.
    useWal(true);
    execSimple("BEGIN IMMEDIATE");
    mode_ = TxMode::Batch;
    batchSize_ = rowsPerCommit > 0 ? rowsPerCommit : 5000;
    batchPending_ = 0;
}

void Connection::endBatch()
{
    if (mode_ != TxMode::Batch)
        return;
    mode_ = TxMode::Auto;
    if (db_ && !sqlite3_get_autocommit(db_))
        execSimple("COMMIT");
    useWal(false);
}

void Connection::useWal(bool on)
{
    if (!db_)
        return;
    char* msg = nullptr;
    if (on) {
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=16384", nullptr, nullptr, &msg);
    } else {
        // Fails harmlessly while another connection reads the file; the last one to close writes the
        // log back, and the next open returns the file to the rollback journal.
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                     &msg);
    }
    sqlite3_free(msg);
}

void Connection::noteWrite(long long rows)
{
    if (mode_ != TxMode::Batch)
        return;
    batchPending_ += rows;
    if (batchPending_ >= batchSize_) {
        batchPending_ = 0;
        if (!sqlite3_get_autocommit(handle()))
            execSimple("COMMIT");
        execSimple("BEGIN IMMEDIATE");
    }
}

void Connection::writeFailed()
{
    if (mode_ != TxMode::Batch || !db_)
        return;
    batchPending_ = 0;
    try {
        if (!sqlite3_get_autocommit(db_))
            execSimple("COMMIT");
        execSimple("BEGIN IMMEDIATE");
    } catch (const DaoError&) {
        // The original failure is the one to report.
    }
}

void Connection::close()
{
    if (!db_)
        return;
    try {
        if (mode_ == TxMode::Batch)
            endBatch();
        else if (mode_ == TxMode::Transaction)
            rollback();
    } catch (...) {
        mode_ = TxMode::Auto;
    }
    mode_ = TxMode::Auto;
    statements_.clear();
    tables_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

} // namespace q47::dao::detail
