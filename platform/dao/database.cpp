#include "platform/dao/database.h"

#include "platform/dao/connection.h"
#include "platform/dao/cursor.h"
#include "platform/text/syserror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace q47::dao {

namespace fs = std::filesystem;

namespace {

// What the first bytes of a file say it is.
enum class FileKind { Sqlite, Jet, Other, Unreadable };

FileKind sniff(const std::string& path, int& error)
{
    error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return FileKind::Unreadable;
    }
    char head[32] = {};
    ssize_t n = 0;
    do
        n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        error = errno;
    ::close(fd);
    if (n < 0)
        return FileKind::Unreadable;
    if (n >= 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0)
        return FileKind::Sqlite;
    if (n >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
        return FileKind::Jet;
    return FileKind::Other;
}

std::shared_ptr<detail::Connection> connect(const std::string& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The system's reason says more than the engine's text ("unable to open database file").
        const int sys = db ? sqlite3_system_errno(db) : 0;
        if (db)
            sqlite3_close_v2(db);
        const std::string why = sys != 0 ? text::systemErrorText(sys) : std::string("no se pudo abrir ni crear el archivo");
        const bool creating = (flags & SQLITE_OPEN_CREATE) != 0;
        throw DaoError(sys == EACCES || sys == EPERM || sys == EROFS ? DaoErrorCode::ReadOnly : DaoErrorCode::FileNotFound,
                       std::string(creating ? "No se puede crear" : "No se puede abrir") + " la base de datos '" + path + "': " + why + ".");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    auto c = std::make_shared<detail::Connection>(db, path);
    try {
        // The main file alone holds every committed change once the connection is closed.
        try {
            c->execSimple("PRAGMA journal_mode=DELETE");
        } catch (const DaoError& e) {
            // Another connection of this program is writing a batch; it returns the file to the
            // rollback journal when it ends.
            if (e.code() != DaoErrorCode::Locked)
                throw;
        }
        c->execSimple("PRAGMA synchronous=FULL");
        c->execSimple("PRAGMA cache_size=-16384"); // 16 MiB: bulk writes spill to the file less often
        detail::Stmt st(*c, "SELECT count(*) FROM sqlite_master");
        st.step();
    } catch (...) {
        c->close();
        throw;
    }
    return c;
}

bool isSelect(std::string_view s)
{
    std::size_t p = 0;
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p])))
        ++p;
    const std::string head = detail::upper(s.substr(p, 7));
    return head.rfind("SELECT", 0) == 0 || head.rfind("WITH", 0) == 0;
}

} // namespace

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::Database(std::shared_ptr<detail::Connection> c) : c_(std::move(c)) {}

std::shared_ptr<detail::Connection> detail::openConnection(const std::string& path)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        throw DaoError(DaoErrorCode::FileNotFound, "No se encuentra el archivo de base de datos '" + path + "'.");
    if (fs::is_directory(path, ec))
        throw DaoError(DaoErrorCode::NotADatabase, "'" + path + "' es una carpeta, no una base de datos.");
    int error = 0;
    switch (sniff(path, error)) {
    case FileKind::Sqlite:
        break;
    case FileKind::Unreadable:
        throw DaoError(DaoErrorCode::Unreadable,
                       "No se puede leer el archivo de base de datos '" + path + "': " + text::systemErrorText(error) + ".");
    case FileKind::Jet:
        throw DaoError(DaoErrorCode::JetFormat,
                       "El archivo '" + path +
                           "' es una base de datos del formato anterior (Jet/Access), que este programa no abre; "
                           "debe convertirse al formato actual.");
    case FileKind::Other:
        throw DaoError(DaoErrorCode::NotADatabase,
                       "El archivo '" + path + "' no es una base de datos de este programa (formato no reconocido o archivo vacío).");
    }
    return connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

Database Database::open(const std::string& path)
{
    return Database(detail::openConnection(path));
}

std::shared_ptr<detail::Connection> detail::createConnection(const std::string& path)
{
    std::error_code ec;
    if (fs::exists(path, ec))
        throw DaoError(DaoErrorCode::FileExists, "El archivo '" + path + "' ya existe.");
    auto c = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    c->execSimple("PRAGMA user_version=1"); // writes the file header at once
    return c;
}

Database Database::create(const std::string& path)
{
    return Database(detail::createConnection(path));
}

detail::Connection& Database::conn() const
{
    if (!c_ || !c_->isOpen())
        throw DaoError(DaoErrorCode::ObjectClosed, "La base de datos está cerrada.");
    return *c_;
}

bool Database::isOpen() const { return c_ && c_->isOpen(); }
std::string Database::path() const { return c_ ? c_->path() : std::string(); }

void Database::close()
{
    if (c_)
        c_->close();
    c_.reset();
}

Recordset Database::openRecordset(std::string_view source, RecordsetType type, const std::vector<Value>& params)
{
    detail::Connection& c = conn();
    (void)c;
    const bool sql = isSelect(source);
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
        if (!sql) {
            auto info = c_->table(source);
            return Recordset(detail::openRowCursor(c_, "SELECT * FROM " + detail::quoteIdent(info->name) + " ORDER BY rowid", {}, type));
        }
        return Recordset(detail::openRowCursor(c_, std::string(source), params, type));
    }
    throw DaoError(DaoErrorCode::InvalidOperation, "Tipo de conjunto de registros no válido.");
}

long long Database::execute(std::string_view sql, const std::vector<Value>& params)
{
    detail::Connection& c = conn();
    try {
        detail::Stmt st(c, std::string(sql));
        if (sqlite3_stmt_readonly(st.get()) && st.columnCount() > 0)
            throw DaoError(DaoErrorCode::SelectInExecute, "No se puede ejecutar una consulta de selección; use un conjunto de registros.");
        st.bindAll(params);
        while (st.step()) {
        }
        if (sqlite3_stmt_readonly(st.get()))
            return 0;
        const long long n = sqlite3_changes64(c.handle());
        c.noteWrite(n > 0 ? n : 1);
        return n;
    } catch (const DaoError&) {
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
    detail::Stmt st(conn(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid");
    std::vector<std::string> out;
    while (st.step())
        out.push_back(st.column(0).asText());
    return out;
}

bool Database::hasTable(std::string_view name) const { return conn().hasTable(name); }

Transaction::~Transaction()
{
    if (!done_) {
        try {
            db_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    db_.commitTransaction();
    done_ = true;
}

Batch::~Batch()
{
    try {
        if (db_.isOpen())
            db_.endBatch();
    } catch (...) {
    }
}

} // namespace q47::dao
