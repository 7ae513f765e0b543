/*
 * A Database is a copyable handle whose copies share one Connection through a shared pointer.
 * Every operation goes through conn(), which fails with ObjectClosed when the handle is empty or
 * its connection is closed. openRecordset picks a cursor from the recordset type and from whether
 * the source is a SELECT. execute runs a statement that returns no rows and reports writes and
 * failures to the connection. Transaction and Batch are scope guards over the begin and end calls.
 */
#include "platform/dao/database.h"

#include "platform/dao/connection.h"
#include "platform/dao/cursor.h"
#include "platform/dao/sql_text.h"
#include "platform/dao/sqlite_errors.h"

#include <cstdio>

namespace q47::dao {

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::Database(std::shared_ptr<detail::Connection> c) : c_(std::move(c)) {}

Database Database::open(const std::string& path)
{
    return Database(detail::openConnection(path));
}

Database Database::create(const std::string& path)
{
    return Database(detail::createConnection(path));
}

detail::Connection& Database::conn() const
{
    // A default-constructed or moved-from handle has no connection, so it fails here the same way
    // a closed one does.
    if (!c_ || !c_->isOpen())
        throw DaoError(DaoErrorCode::ObjectClosed, "La base de datos está cerrada.");
    return *c_;
}

bool Database::isOpen() const { return c_ && c_->isOpen(); }
std::string Database::path() const { return c_ ? c_->path() : std::string(); }

void Database::close()
{
    // Moving the pointer out first leaves this handle empty even when the connection's close()
    // throws.
    const auto c = std::move(c_);
    if (c)
        c->close();
}

Recordset Database::openRecordset(std::string_view source, RecordsetType type, const std::vector<Value>& params)
{
    // This call only checks that the database is open; the cursors get c_ itself, so they share
    // ownership of the connection.
    detail::Connection& c = conn();
    (void)c;
    const bool sql = detail::isSelect(source);
    // A table name takes no parameters, so passing any with one is rejected before a cursor is
    // chosen.
    if (!sql && !params.empty())
        throw DaoError(DaoErrorCode::InvalidOperation, "Sólo una instrucción SQL admite parámetros.");
    switch (type) {
    case RecordsetType::Table:
        if (sql)
            throw DaoError(DaoErrorCode::InvalidOperation, "Un conjunto de registros de tipo tabla necesita el nombre de una tabla.");
        return Recordset(detail::openTableCursor(c_, source, type));
    case RecordsetType::Dynaset:
        if (!sql)
            return Recordset(detail::openTableCursor(c_, source, type));
        return Recordset(detail::openRowCursor(c_, std::string(source), params, type));
    case RecordsetType::Snapshot:
    case RecordsetType::ForwardOnly: {
        // For a table name such as Clientes, the query becomes SELECT * FROM with the quoted
        // stored name and ORDER BY rowid, so rows come in stored order.
        const std::string query = sql ? std::string(source) : "SELECT * FROM " + detail::quoteIdent(c_->table(source)->name) + " ORDER BY rowid";
        if (type == RecordsetType::ForwardOnly)
            return Recordset(detail::openForwardCursor(c_, query, params));
        return Recordset(detail::openRowCursor(c_, query, params, type));
    }
    }
    // Reached only for a value outside the enumerators handled above.
    throw DaoError(DaoErrorCode::InvalidOperation, "Tipo de conjunto de registros no válido.");
}

long long Database::execute(std::string_view sql, const std::vector<Value>& params)
{
    detail::Connection& c = conn();
    try {
        detail::Stmt st(c, std::string(sql));
        // A read-only statement that yields columns is a SELECT, so it is rejected before binding
        // or running.
        if (sqlite3_stmt_readonly(st.get()) && st.columnCount() > 0)
            throw DaoError(DaoErrorCode::SelectInExecute, "No se puede ejecutar una consulta de selección; use un conjunto de registros.");
        st.bindAll(params);
        // Steps to completion; any rows produced are discarded.
        while (st.step()) {
        }
        if (sqlite3_stmt_readonly(st.get()))
            return 0;
        const long long n = sqlite3_changes64(c.handle());
        // The write is counted as at least one, so a statement that changed no rows, such as
        // CREATE, still counts once.
        c.noteWrite(n > 0 ? n : 1);
        return n;
    } catch (const DaoError&) {
        // Every DaoError, the SELECT rejection included, is reported to the connection before it
        // is rethrown.
        c.writeFailed();
        throw;
    }
}

void Database::beginTransaction() { conn().beginTransaction(); }
void Database::commitTransaction() { conn().commit(); }
void Database::rollback() { conn().rollback(); }
bool Database::inTransaction() const { return isOpen() && c_->mode() == detail::TxMode::Transaction; }
void Database::beginBatch(int rowsPerCommit) { conn().beginBatch(rowsPerCommit); }
void Database::endBatch() { conn().endBatch(); }
bool Database::inBatch() const { return isOpen() && c_->mode() == detail::TxMode::Batch; }

std::vector<std::string> Database::tableNames() const
{
    // The engine's own tables, whose names start with sqlite, are left out, and rowid order gives
    // creation order.
    detail::Stmt st(conn(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid");
    std::vector<std::string> out;
    while (st.step())
        out.push_back(st.column(0).asText());
    return out;
}

bool Database::hasTable(std::string_view name) const { return conn().hasTable(name); }

Transaction::~Transaction()
{
    // A rollback failure cannot be thrown from a destructor, so it is written to standard error.
    if (!done_) {
        try {
            db_.rollback();
        } catch (const std::exception& e) {
            detail::reportOnStderr(e);
        }
    }
}

void Transaction::commit()
{
    db_.commitTransaction();
    // Set only after the commit returns, so a failed commit is still rolled back by the
    // destructor.
    done_ = true;
}

// The destructor checks inBatch(), so it does not end the batch a second time after end().
void Batch::end() { db_.endBatch(); }

Batch::~Batch()
{
    // Reached with the batch still open only when an exception passes (or endBatch was forgotten): the
    // rows written so far are committed. A failure here cannot be thrown over the one in flight, so it
    // is written to standard error.
    try {
        if (db_.inBatch())
            db_.endBatch();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error al terminar la escritura por lotes en \"%s\": ", db_.path().c_str());
        detail::reportOnStderr(e);
        std::fflush(stderr);
    }
}

} // namespace q47::dao
