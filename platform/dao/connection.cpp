#include "platform/dao/connection.h"

#include "platform/dao/database.h"
#include "platform/dao/sqlite_errors.h"
#include "platform/text/names.h"

#include <exception>

namespace q47::dao::detail {

Connection::~Connection()
{
    try {
        close();
    } catch (const std::exception& e) {
        reportOnStderr(e);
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
    mode_ = TxMode::Auto;
    commitOrRollBack();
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
    // A batch is a run of ordinary transactions on the rollback journal, each one flushed when it
    // commits: a stop in the middle loses only the rows since the last commit, and leaves a journal
    // that the next open rolls back.
    execSimple("BEGIN IMMEDIATE");
    mode_ = TxMode::Batch;
    batchSize_ = rowsPerCommit > 0 ? rowsPerCommit : 0;
    batchPending_ = 0;
    batchSince_ = std::chrono::steady_clock::now();
}

void Connection::endBatch()
{
    if (mode_ != TxMode::Batch)
        return;
    mode_ = TxMode::Auto;
    if (db_ && !sqlite3_get_autocommit(db_))
        commitOrRollBack();
}

void Connection::commitOrRollBack()
{
    try {
        execSimple("COMMIT");
    } catch (const DaoError&) {
        // What was not committed is lost (a full disk); none of it may stay pending on the connection.
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Connection::commitBatch()
{
    batchPending_ = 0;
    batchSince_ = std::chrono::steady_clock::now();
    if (!sqlite3_get_autocommit(handle()))
        execSimple("COMMIT");
    execSimple("BEGIN IMMEDIATE");
}

void Connection::noteWrite(long long rows)
{
    if (mode_ != TxMode::Batch)
        return;
    batchPending_ += rows;
    const bool due = batchSize_ > 0 ? batchPending_ >= batchSize_
                                    : std::chrono::steady_clock::now() - batchSince_ >= kBatchCommitInterval;
    if (due)
        commitBatch();
}

void Connection::writeFailed()
{
    if (mode_ != TxMode::Batch || !db_)
        return;
    try {
        commitBatch();
    } catch (const DaoError&) {
        // The original failure is the one to report; the batch's end reports this one again.
    }
}

long long Connection::pragmaNumber(const char* sql)
{
    Stmt st(*this, sql);
    return st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
}

void Connection::reserveForLog()
{
    // Copying the log in writes the main file in place and grows it; a disk that fills up half-way would
    // leave a main file that is whole only together with its log. So the space for every page is taken
    // first (the engine allocates it when told a size hint in page-sized chunks): a disk too full for
    // it fails here, before the main file is touched.
    int chunk = static_cast<int>(pragmaNumber("PRAGMA page_size"));
    sqlite3_int64 bytes = pragmaNumber("PRAGMA page_count") * chunk;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    const int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_SIZE_HINT, &bytes);
    int none = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_CHUNK_SIZE, &none);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, SQLITE_FULL, path_, "al incorporar '" + path_ + "-wal'");
}

void Connection::takeInLeftoverLog()
{
    try {
        bool wal = false;
        {
            Stmt mode(*this, "PRAGMA journal_mode");
            wal = mode.step() && mode.column(0).asText() == "wal";
        }
        if (!wal)
            return;
        reserveForLog();
        Stmt to(*this, "PRAGMA journal_mode=DELETE");
        if (!to.step() || to.column(0).asText() != "delete")
            fail(SQLITE_BUSY, "al incorporar '" + path_ + "-wal'");
    } catch (const DaoError&) {
        // The log stays beside the main file for the next open; closing must not copy part of it in.
        int previous = 0;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &previous);
        throw;
    }
}

void Connection::close()
{
    if (!db_)
        return;
    std::exception_ptr failure;
    try {
        if (mode_ == TxMode::Batch)
            endBatch();
        else if (mode_ == TxMode::Transaction)
            rollback();
    } catch (...) {
        failure = std::current_exception();
    }
    mode_ = TxMode::Auto;
    statements_.clear();
    tables_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace q47::dao::detail
