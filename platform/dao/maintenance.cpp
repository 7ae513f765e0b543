#include "platform/dao/maintenance.h"

#include "platform/dao/connection.h"
#include "platform/dao/database.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace q47::dao {

namespace fs = std::filesystem;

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
    for (const char* suffix : {"-journal", "-wal", "-shm"})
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
        throw DaoError(DaoErrorCode::DiskIo,
                       "No se pudo cambiar el nombre de '" + from + "' a '" + to + "': " + std::strerror(errno) + ".");
    syncDirOf(to);
}

void compactDatabase(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (fs::exists(to, ec))
        throw DaoError(DaoErrorCode::FileExists,
                       "No se puede compactar en '" + to + "': el archivo ya existe.");
    Database db = Database::open(from);
    try {
        db.execute("VACUUM INTO ?", {Value(to)});
    } catch (...) {
        db.close();
        fs::remove(to, ec);
        throw;
    }
    db.close();
    syncFile(to);
    syncDirOf(to);
}

namespace {

struct SchemaEntry {
    std::string type, name, table, sql;
};

using detail::Connection;
using detail::quoteIdent;
using detail::Stmt;

long long copyRows(Connection& src, Connection& dst, const std::string& table, bool& damaged)
{
    std::vector<std::string> cols;
    {
        Stmt st(src, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        st.bind(1, Value(table));
        while (st.step())
            cols.push_back(st.column(0).asText());
    }
    std::string list = "rowid", marks = "?";
    for (const auto& c : cols) {
        list += "," + quoteIdent(c);
        marks += ",?";
    }
    const std::string insert = "INSERT OR IGNORE INTO " + quoteIdent(table) + " (" + list + ") VALUES (" + marks + ")";
    long long copied = 0;
    long long lastGood = -9223372036854775807LL - 1;
    auto pump = [&](const std::string& sql, bool forward) -> bool {
        try {
            Stmt st(src, sql);
            if (!forward)
                st.bind(1, Value(lastGood));
            while (st.step()) {
                const long long rowid = st.column(0).asInt();
                if (forward)
                    lastGood = rowid;
                Stmt ins(dst, insert);
                for (int i = 0; i <= static_cast<int>(cols.size()); ++i)
                    ins.bind(i + 1, st.column(i));
                ins.step();
                ++copied;
            }
            return true;
        } catch (const DaoError& e) {
            if (e.code() != DaoErrorCode::Corrupt && e.code() != DaoErrorCode::DiskIo && e.code() != DaoErrorCode::SqlError &&
                e.code() != DaoErrorCode::NotADatabase)
                throw;
            return false;
        }
    };
    const std::string from = " FROM " + quoteIdent(table);
    if (!pump("SELECT " + list + from + " ORDER BY rowid", true)) {
        damaged = true;
        // Read from the other end up to where the forward pass stopped.
        pump("SELECT " + list + from + " WHERE rowid>? ORDER BY rowid DESC", false);
    }
    return copied;
}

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

} // namespace

RepairReport repairDatabase(const std::string& path)
{
    RepairReport report;
    // Opening rolls back a hot journal and refuses files that are no database of this program.
    auto src = detail::openConnection(path);
    std::vector<SchemaEntry> schema;
    long long userVersion = 0;
    try {
        try {
            Stmt st(*src, "PRAGMA integrity_check");
            std::vector<std::string> lines;
            while (st.step())
                lines.push_back(st.column(0).asText());
            report.damaged = !(lines.size() == 1 && lines[0] == "ok");
        } catch (const DaoError&) {
            report.damaged = true; // the check itself could not get through the damage
        }
        if (!report.damaged) {
            src->close();
            return report;
        }
        Stmt st(*src, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                      "ORDER BY rowid");
        while (st.step())
            schema.push_back({st.column(0).asText(), st.column(1).asText(), st.column(2).asText(), st.column(3).asText()});
        Stmt uv(*src, "PRAGMA user_version");
        if (uv.step())
            userVersion = uv.column(0).asInt();
    } catch (const DaoError&) {
        src->close();
        throw DaoError(DaoErrorCode::Corrupt,
                       "La base de datos '" + path + "' está dañada y no se puede reparar: su estructura no se puede leer.");
    }

    const std::string tmp = path + ".reparacion";
    std::error_code ec;
    fs::remove(tmp, ec);
    removeSidecars(tmp);
    try {
        auto dst = detail::createConnection(tmp);
        dst->execSimple("BEGIN");
        for (const auto& e : schema)
            if (e.type == "table")
                dst->execSimple(e.sql.c_str());
        for (const auto& e : schema) {
            if (e.type != "table")
                continue;
            bool damaged = false;
            report.rowsCopied += copyRows(*src, *dst, e.name, damaged);
            if (damaged)
                report.damagedTables.push_back(e.name);
        }
        for (const auto& e : schema) {
            if (e.type != "index")
                continue;
            try {
                dst->execSimple(e.sql.c_str());
            } catch (const DaoError&) {
                // A damaged table may hold the same key twice now: keep the first row of each key.
                dst->execSimple(("DROP INDEX IF EXISTS " + quoteIdent(e.name)).c_str());
                std::string plain = e.sql;
                const auto at = detail::upper(plain).find("UNIQUE");
                if (at != std::string::npos)
                    plain.erase(at, 6);
                dst->execSimple(plain.c_str());
                dropDuplicatesFor(*dst, e.table, e.name);
                dst->execSimple(("DROP INDEX " + quoteIdent(e.name)).c_str());
                dst->execSimple(e.sql.c_str());
            }
        }
        for (const auto& e : schema)
            if (e.type == "view" || e.type == "trigger")
                dst->execSimple(e.sql.c_str());
        dst->execSimple(("PRAGMA user_version=" + std::to_string(userVersion)).c_str());
        dst->execSimple("COMMIT");
        dst->close();
    } catch (...) {
        src->close();
        fs::remove(tmp, ec);
        removeSidecars(tmp);
        throw;
    }
    src->close();
    replaceFile(tmp, path);
    return report;
}

} // namespace q47::dao
