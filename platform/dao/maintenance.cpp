#include "platform/dao/maintenance.h"

#include "platform/dao/connection.h"
#include "platform/dao/database.h"
#include "platform/dao/salvage.h"
#include "platform/dao/sql_text.h"
#include "platform/text/names.h"
#include "platform/text/syserror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace q47::dao {

namespace fs = std::filesystem;
using detail::Connection;
using detail::quoteIdent;
using detail::Stmt;

void syncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

void syncDirOf(const std::string& path)
{
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty())
        dir = ".";
    syncFile(dir.string());
}

void removeSidecars(const std::string& path)
{
    std::error_code ec;
    for (const char* suffix : kJournalSuffixes)
        fs::remove(path + suffix, ec);
}

} // namespace

void replaceFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (!fs::exists(from, ec))
        throw DaoError(DaoErrorCode::FileNotFound, "No se encuentra el archivo '" + from + "'.");
    syncFile(from);
    removeSidecars(to);
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw DaoError(DaoErrorCode::DiskIo, "No se pudo cambiar el nombre de '" + from + "' a '" + to + "': " +
                                                 text::systemErrorText(errno) + ".");
    syncDirOf(to);
}

namespace {

// Copies the bytes of `from` into the new file `to` and flushes them; the reason of a failure is the
// system's own, in Spanish, naming the file it concerns.
void copyBytes(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw DaoError(errno == ENOENT ? DaoErrorCode::FileNotFound : DaoErrorCode::Unreadable,
                       "No se puede leer el archivo '" + from + "': " + text::systemErrorText(errno) + ".");
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw DaoError(e == EACCES || e == EPERM || e == EROFS ? DaoErrorCode::ReadOnly : DaoErrorCode::DiskIo,
                       "No se puede crear el archivo '" + to + "': " + text::systemErrorText(e) + ".");
    }
    auto fail = [&](const std::string& what, int e) {
        ::close(in);
        ::close(out);
        std::error_code ec;
        fs::remove(to, ec);
        throw DaoError(DaoErrorCode::DiskIo, what + ": " + text::systemErrorText(e) + ".");
    };
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("No se pudo leer el archivo '" + from + "'", errno);
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                fail("No se pudo escribir el archivo '" + to + "'", errno);
            done += w;
        }
    }
    if (::fsync(out) != 0)
        fail("No se pudo escribir el archivo '" + to + "'", errno);
    ::close(in);
    if (::close(out) != 0) {
        const int e = errno;
        std::error_code ec;
        fs::remove(to, ec);
        throw DaoError(DaoErrorCode::DiskIo, "No se pudo escribir el archivo '" + to + "': " + text::systemErrorText(e) + ".");
    }
}

} // namespace

void copyDatabaseFile(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (!fs::exists(from, ec))
        throw DaoError(DaoErrorCode::FileNotFound, "No se encuentra el archivo '" + from + "'.");
    const std::string tmp = to + ".copia";
    fs::remove(tmp, ec);
    try {
        copyBytes(from, tmp);
    } catch (const DaoError& e) {
        throw DaoError(e.code(), "No se pudo copiar '" + from + "' a '" + to + "'. " + e.description());
    }
    replaceFile(tmp, to);
}

namespace {

// The system error of creating the new file `path` (0 when it can be created); nothing is left.
int creationError(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(path.c_str());
    return 0;
}

} // namespace

void compactDatabase(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (fs::is_directory(to, ec))
        throw DaoError(DaoErrorCode::FileExists,
                       "No se puede compactar en '" + to + "': ya existe una carpeta con ese nombre.");
    if (fs::exists(to, ec))
        throw DaoError(DaoErrorCode::FileExists,
                       "No se puede compactar en '" + to + "': el archivo ya existe.");
    auto src = detail::openConnection(from);
    try {
        Stmt st(*src, "VACUUM INTO ?");
        st.bind(1, Value(to));
        st.step();
    } catch (const DaoError& e) {
        // The engine's text names the open database; what failed is writing the copy. Creating the
        // file by hand tells why when it cannot be created at all.
        src->close();
        fs::remove(to, ec);
        removeSidecars(to);
        std::string why;
        const int sys = creationError(to);
        if (sys != 0)
            why = text::systemErrorText(sys);
        else if (e.code() == DaoErrorCode::DiskIo)
            why = e.description().find("espacio") != std::string::npos ? "no queda espacio en el disco"
                                                                       : "error de escritura en el disco";
        if (why.empty())
            throw;
        throw DaoError(sys == EACCES || sys == EPERM || sys == EROFS ? DaoErrorCode::ReadOnly : DaoErrorCode::DiskIo,
                       "No se pudo escribir la copia compactada '" + to + "' de la base de datos '" + from + "': " + why + ".");
    }
    src->close();
    removeSidecars(to);
    syncFile(to);
    syncDirOf(to);
}

namespace {

struct SchemaEntry {
    std::string type, name, table, sql;
    std::uint32_t rootPage = 0;
};

// Removes later rows whose key repeats an earlier one, so a unique index can be built again.
void dropDuplicatesFor(Connection& dst, const std::string& table, const std::string& indexName)
{
    std::vector<std::string> cols;
    {
        Stmt st(dst, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        st.bind(1, Value(indexName));
        while (st.step())
            cols.push_back(st.column(0).asText());
    }
    if (cols.empty())
        return;
    std::string on;
    for (const auto& c : cols)
        on += (on.empty() ? "" : " AND ") + std::string("a.") + quoteIdent(c) + "=b." + quoteIdent(c);
    dst.execSimple(("DELETE FROM " + quoteIdent(table) + " WHERE rowid IN (SELECT b.rowid FROM " + quoteIdent(table) +
                    " a JOIN " + quoteIdent(table) + " b ON " + on + " AND a.rowid<b.rowid)")
                       .c_str());
}

// Whether the check finds the file sound. Errors that say nothing about damage (a missing file, a
// folder, a lock, a file of the former format, no permission) reach the caller.
bool fileIsSound(const std::string& path)
{
    try {
        // Opening rolls back a hot journal first.
        auto src = detail::openConnection(path);
        bool sound = false;
        try {
            Stmt st(*src, "PRAGMA integrity_check");
            std::vector<std::string> lines;
            while (st.step())
                lines.push_back(st.column(0).asText());
            sound = lines.size() == 1 && lines[0] == "ok";
        } catch (const DaoError& e) {
            // The check itself could not get through the damage; a file another process holds is
            // not damaged and must not be rebuilt under it.
            if (e.code() == DaoErrorCode::Locked) {
                src->close();
                throw;
            }
        }
        src->close();
        return sound;
    } catch (const DaoError& e) {
        if (e.code() == DaoErrorCode::Corrupt || e.code() == DaoErrorCode::NotADatabase || e.code() == DaoErrorCode::DiskIo)
            return false;
        throw;
    }
}

std::vector<SchemaEntry> templateSchema(const std::string& schemaTemplate, long long& userVersion)
{
    std::vector<SchemaEntry> schema;
    auto t = detail::openConnection(schemaTemplate);
    Stmt st(*t, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                "ORDER BY rowid");
    while (st.step())
        schema.push_back({st.column(0).asText(), st.column(1).asText(), st.column(2).asText(), st.column(3).asText(), 0});
    Stmt uv(*t, "PRAGMA user_version");
    if (uv.step())
        userVersion = uv.column(0).asInt();
    return schema;
}

// Writes salvaged rows into one table of the rebuilt file, each under its own row id; rows the
// table refuses (a check, a row id taken already) are left out. Returns the rows written.
class RowWriter {
public:
    RowWriter(Connection& dst, const std::string& table, int columns) : dst_(dst), table_(table), columns_(columns) {}

    long long write(const std::vector<detail::SalvagedRow>& rows, bool orIgnore = true)
    {
        long long written = 0;
        for (const auto& r : rows) {
            const int n = static_cast<int>(r.values.size());
            if (n > columns_)
                continue;
            Stmt ins(dst_, sql(n, orIgnore));
            ins.bind(1, Value(r.rowid));
            for (int i = 0; i < n; ++i)
                ins.bind(i + 2, r.values[static_cast<std::size_t>(i)]);
            ins.step();
            written += sqlite3_changes(dst_.handle());
        }
        return written;
    }

private:
    std::string sql(int n, bool orIgnore)
    {
        if (names_.empty()) {
            Stmt st(dst_, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
            st.bind(1, Value(table_));
            while (st.step())
                names_.push_back(st.column(0).asText());
        }
        std::string cols = "rowid", marks = "?";
        for (int i = 0; i < n; ++i) {
            cols += "," + quoteIdent(names_[static_cast<std::size_t>(i)]);
            marks += ",?";
        }
        return std::string(orIgnore ? "INSERT OR IGNORE" : "INSERT") + " INTO " + quoteIdent(table_) + " (" + cols +
               ") VALUES (" + marks + ")";
    }

    Connection& dst_;
    std::string table_;
    int columns_;
    std::vector<std::string> names_;
};

int columnCount(Connection& c, const std::string& table)
{
    Stmt st(c, "SELECT count(*) FROM pragma_table_info(?)");
    st.bind(1, Value(table));
    st.step();
    return static_cast<int>(st.column(0).asInt());
}

// Whether every row of an orphan page goes into `table` (checks, free row ids); nothing is kept.
bool rowsFit(Connection& dst, const std::string& table, int columns, const std::vector<detail::SalvagedRow>& rows)
{
    dst.execSimple("SAVEPOINT q47_prueba");
    bool fit = true;
    try {
        RowWriter w(dst, table, columns);
        fit = w.write(rows, false) == static_cast<long long>(rows.size());
    } catch (const DaoError&) {
        fit = false;
    }
    dst.execSimple("ROLLBACK TO q47_prueba");
    dst.execSimple("RELEASE q47_prueba");
    return fit;
}

std::string folderOf(const std::string& path)
{
    const fs::path dir = fs::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// What a repair cut short left behind is only ever a half-built copy: it goes first.
void removeLeftover(const std::string& tmp)
{
    std::error_code ec;
    if (!fs::is_directory(tmp, ec)) {
        fs::remove(tmp, ec);
        removeSidecars(tmp);
    }
}

void requireWritableFolder(const std::string& path, const std::string& tmp)
{
    if (::access(folderOf(path).c_str(), W_OK) != 0)
        throw DaoError(DaoErrorCode::ReadOnly,
                       "No se puede reparar la base de datos '" + path + "': la carpeta '" + folderOf(path) +
                           "' no admite escritura (" + text::systemErrorText(errno) +
                           ") y la reparación necesita crear en ella el archivo '" + tmp + "'.");
}

// The schema the rebuilt file gets: the damaged file's own, or the template's when its own cannot
// be read (page 1 then counts as damaged).
std::vector<SchemaEntry> schemaToRebuild(const detail::PageFile& file, const std::string& path,
                                         const std::string& schemaTemplate, long long& userVersion, RepairReport& report)
{
    if (file.headerReadable() && !file.utf8())
        throw DaoError(DaoErrorCode::Corrupt, "La base de datos '" + path + "' está dañada y no se puede reparar: sus textos no están en UTF-8.");
    std::vector<SchemaEntry> schema;
    if (const auto own = detail::readSchema(file)) {
        for (const auto& r : *own)
            if (!r.sql.empty() && r.name.rfind("sqlite_", 0) != 0)
                schema.push_back({r.type, r.name, r.table, r.sql,
                                  r.type == "table" && r.rootPage > 1 && r.rootPage <= 0xFFFFFFFFLL ? static_cast<std::uint32_t>(r.rootPage) : 0});
        userVersion = file.userVersion();
    } else if (!schemaTemplate.empty()) {
        schema = templateSchema(schemaTemplate, userVersion);
        report.schemaFromTemplate = true;
        report.damagedPages.push_back(1);
    } else {
        throw DaoError(DaoErrorCode::Corrupt,
                       "La base de datos '" + path + "' está dañada y no se puede reparar: su estructura no se puede leer.");
    }
    return schema;
}

std::vector<detail::SalvageTable> createTables(Connection& dst, const std::vector<SchemaEntry>& schema)
{
    std::vector<detail::SalvageTable> tables;
    for (const auto& e : schema)
        if (e.type == "table") {
            dst.execSimple(e.sql.c_str());
            tables.push_back({e.name, columnCount(dst, e.name), e.rootPage});
        }
    return tables;
}

// The tables whose missing row ids hold every row of an orphan page, with its number of columns;
// when several do, those that take the rows as they are.
std::vector<const detail::SalvageTable*> tablesFor(Connection& dst, const std::vector<detail::SalvageTable>& tables,
                                                   detail::SalvageResult& found, const std::vector<detail::SalvagedRow>& rows)
{
    std::vector<const detail::SalvageTable*> fits;
    for (const auto& t : tables) {
        const auto& missing = found.missing[t.name];
        bool inside = !missing.empty();
        for (const auto& r : rows) {
            bool any = false;
            for (const auto& m : missing)
                any = any || m.contains(r.rowid);
            inside = inside && any && static_cast<int>(r.values.size()) == t.columns;
        }
        if (inside)
            fits.push_back(&t);
    }
    if (fits.size() > 1) {
        std::vector<const detail::SalvageTable*> strict;
        for (const auto* t : fits)
            if (rowsFit(dst, t->name, t->columns, rows))
                strict.push_back(t);
        fits = strict;
    }
    return fits;
}

// The salvaged rows into their tables; leaf pages no walk reached go to the one table they fit.
void writeRows(Connection& dst, const std::vector<detail::SalvageTable>& tables, detail::SalvageResult& found,
               RepairReport& report)
{
    for (const auto& t : tables) {
        RowWriter w(dst, t.name, t.columns);
        report.rowsByTable[t.name] = w.write(found.rows[t.name]);
    }
    for (std::size_t i = 0; i < found.orphans.size(); ++i) {
        const auto& rows = found.orphans[i];
        const auto fits = tablesFor(dst, tables, found, rows);
        if (fits.size() != 1)
            continue;
        RowWriter w(dst, fits[0]->name, fits[0]->columns);
        report.rowsByTable[fits[0]->name] += w.write(rows);
        report.recoveredPages.push_back(found.orphanPages[i]);
    }
}

// A file whose schema came from the template and gave no row at all is not taken for the program's.
void requireSomeRow(const RepairReport& report, const std::string& path)
{
    long long rows = 0;
    for (const auto& [name, n] : report.rowsByTable)
        rows += n;
    if (rows == 0)
        throw DaoError(DaoErrorCode::NotADatabase,
                       "El archivo '" + path + "' no es una base de datos de este programa o está dañado sin remedio: "
                       "no se encontró en él ningún registro que recuperar.");
}

// The indexes, views and triggers over the written rows.
void createRest(Connection& dst, const std::vector<SchemaEntry>& schema)
{
    for (const auto& e : schema) {
        if (e.type != "index")
            continue;
        try {
            dst.execSimple(e.sql.c_str());
        } catch (const DaoError&) {
            // A damaged table may hold the same key twice now: keep the first row of each key.
            dst.execSimple(("DROP INDEX IF EXISTS " + quoteIdent(e.name)).c_str());
            std::string plain = e.sql;
            const auto at = text::asciiUpper(plain).find("UNIQUE");
            if (at != std::string::npos)
                plain.erase(at, 6);
            dst.execSimple(plain.c_str());
            dropDuplicatesFor(dst, e.table, e.name);
            dst.execSimple(("DROP INDEX " + quoteIdent(e.name)).c_str());
            dst.execSimple(e.sql.c_str());
        }
    }
    for (const auto& e : schema)
        if (e.type == "view" || e.type == "trigger")
            dst.execSimple(e.sql.c_str());
}

// The rows copied, and the damaged tables and pages, in the report.
void countDamage(const std::vector<detail::SalvageTable>& tables, detail::SalvageResult& found, RepairReport& report)
{
    for (const auto& t : tables) {
        report.rowsCopied += report.rowsByTable[t.name];
        auto& pages = found.damaged[t.name];
        if (!pages.empty())
            report.damagedTables.push_back(t.name);
        report.damagedPages.insert(report.damagedPages.end(), pages.begin(), pages.end());
    }
    std::sort(report.damagedPages.begin(), report.damagedPages.end());
    report.damagedPages.erase(std::unique(report.damagedPages.begin(), report.damagedPages.end()), report.damagedPages.end());
}

} // namespace

RepairReport repairDatabase(const std::string& path)
{
    return repairDatabase(path, std::string());
}

RepairReport repairDatabase(const std::string& path, const std::string& schemaTemplate)
{
    RepairReport report;
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw DaoError(DaoErrorCode::NotADatabase, "'" + path + "' es una carpeta, no una base de datos.");
    const std::string tmp = path + ".reparacion";
    removeLeftover(tmp);
    report.damaged = !fileIsSound(path);
    if (!report.damaged)
        return report;
    requireWritableFolder(path, tmp);

    detail::PageFile file(path);
    long long userVersion = 0;
    const std::vector<SchemaEntry> schema = schemaToRebuild(file, path, schemaTemplate, userVersion, report);

    try {
        auto dst = detail::createConnection(tmp);
        dst->execSimple("BEGIN");
        const std::vector<detail::SalvageTable> tables = createTables(*dst, schema);
        detail::SalvageResult found = detail::salvageTables(file, tables);
        writeRows(*dst, tables, found, report);
        if (report.schemaFromTemplate)
            requireSomeRow(report, path);
        createRest(*dst, schema);
        dst->execSimple(("PRAGMA user_version=" + std::to_string(userVersion)).c_str());
        dst->execSimple("COMMIT");
        dst->close();
        countDamage(tables, found, report);
    } catch (...) {
        fs::remove(tmp, ec);
        removeSidecars(tmp);
        throw;
    }
    replaceFile(tmp, path);
    return report;
}

} // namespace q47::dao
