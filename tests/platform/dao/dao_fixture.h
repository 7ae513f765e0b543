#pragma once
// A temporary folder with a small punch database for the database layer's tests.

#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace q47::dao::testing {

class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "q47dao-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What a main database file holds when it is read alone, from a copy with nothing beside it, by the
// engine itself: the first line of its integrity check ("ok" when whole; empty when it cannot be read)
// and its number of punches.
struct MainFileAlone {
    std::string check;
    long long punches = -1;
};

inline MainFileAlone readAlone(const std::string& path)
{
    TempDir elsewhere;
    const std::string copy = elsewhere.file("alone.mdb");
    std::filesystem::copy_file(path, copy);
    MainFileAlone a;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            a.check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM REG", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            a.punches = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return a;
}

// A journal or a write-ahead log beside the file.
inline bool hasSidecars(const std::string& path)
{
    return std::filesystem::exists(path + "-journal") || std::filesystem::exists(path + "-wal");
}

// Punches as the main database keeps them, plus a table of every field type.
inline Database makePunchDb(const std::string& path)
{
    Database db = Database::create(path);
    db.execute("CREATE TABLE REG (REGTAR INTEGER, REGHOR INTEGER, REGFEC INTEGER, REGREL VARCHAR(2) COLLATE NOCASE, "
               "REGLEC VARCHAR(2) COLLATE NOCASE, REGDWN SMALLINT, REGLEG VARCHAR(10) COLLATE NOCASE, REGMNL SMALLINT)");
    db.execute("CREATE INDEX REG_LEG ON REG (REGLEG)");
    db.execute("CREATE INDEX REG_PPAL ON REG (REGTAR, REGFEC, REGHOR, REGREL, REGLEC)");
    db.execute("CREATE TABLE T (I SMALLINT, L INTEGER, S VARCHAR(10) COLLATE NOCASE, D DATETIME, R DOUBLE, M TEXT COLLATE NOCASE)");
    return db;
}

inline void addPunch(Database& db, long long card, long long day, long long minutes, const char* leg, const char* rel = "01")
{
    db.execute("INSERT INTO REG (REGTAR, REGFEC, REGHOR, REGREL, REGLEC, REGLEG) VALUES (?,?,?,?,?,?)",
               {card, day, minutes, rel, "20", leg});
}

} // namespace q47::dao::testing
