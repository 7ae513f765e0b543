/*
 * Opens SQLite connections for the database layer after checking a file's first bytes. Those bytes
 * tell a SQLite file, an older Jet/ACE file and anything else apart, so each kind gets its own
 * DaoError before the engine sees it. openConnection checks existence, folder and kind, then has
 * connect open the file read-write without creating it. createConnection refuses an existing path
 * and lets connect create the file. connect sets the connection up and closes it again if any
 * setup step fails, so a caller gets either a ready connection or an exception.
 */
#include "platform/dao/connection.h"

#include "platform/text/syserror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace q47::dao::detail {

namespace fs = std::filesystem;

namespace {

// What the first bytes of a file say it is.
enum class FileKind { Sqlite, Jet, Other, Unreadable };

// Kind of file at `path`, judged from its first bytes. On an open or read failure it returns
// Unreadable and leaves the system error number in `error`; otherwise `error` is 0.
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
    // A file shorter than the 16-byte SQLite header text, an empty one included, falls through to
    // Other.
    if (n >= 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0)
        return FileKind::Sqlite;
    // The Jet and ACE texts sit at offset 4, so at least 19 bytes must have been read.
    if (n >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
        return FileKind::Jet;
    return FileKind::Other;
}

std::shared_ptr<Connection> connect(const std::string& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The system's reason says more than the engine's text ("unable to open database file").
        const int sys = db ? sqlite3_system_errno(db) : 0;
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle still has to
        // be closed.
        if (db)
            sqlite3_close_v2(db);
        const std::string why = sys != 0 ? text::systemErrorText(sys) : std::string("no se pudo abrir ni crear el archivo");
        const bool creating = (flags & SQLITE_OPEN_CREATE) != 0;
        // Permission and read-only-file-system errors become ReadOnly; every other failure,
        // including one with no system error, becomes FileNotFound.
        throw DaoError(sys == EACCES || sys == EPERM || sys == EROFS ? DaoErrorCode::ReadOnly : DaoErrorCode::FileNotFound,
                       std::string(creating ? "No se puede crear" : "No se puede abrir") + " la base de datos '" + path + "': " + why + ".");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    auto c = std::make_shared<Connection>(db, path);
    try {
        // The main file alone holds every committed change: rollback journal, flushed at every commit.
        c->takeInLeftoverLog();
        c->execSimple("PRAGMA synchronous=FULL");
        c->execSimple("PRAGMA cache_size=-16384"); // 16 MiB: bulk writes spill to the file less often
        // sqlite3_open_v2 does not read the file. Stepping a query over the schema makes a file
        // the engine cannot read fail here, inside the try, where the connection is closed before
        // the error is rethrown.
        Stmt st(*c, "SELECT count(*) FROM sqlite_master");
        st.step();
    } catch (...) {
        c->close();
        throw;
    }
    return c;
}

} // namespace

std::shared_ptr<Connection> openConnection(const std::string& path)
{
    std::error_code ec;
    // The error_code form never throws: a path whose existence cannot be checked is reported as
    // not found.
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
    // Without SQLITE_OPEN_CREATE, a file removed since the checks above is not created again.
    return connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
}

std::shared_ptr<Connection> createConnection(const std::string& path)
{
    std::error_code ec;
    if (fs::exists(path, ec))
        throw DaoError(DaoErrorCode::FileExists, "El archivo '" + path + "' ya existe.");
    auto c = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    c->execSimple("PRAGMA user_version=1"); // writes the file header at once
    return c;
}

} // namespace q47::dao::detail
