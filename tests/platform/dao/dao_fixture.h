#pragma once
// A temporary folder with a small punch database for the database layer's tests.

#include "platform/dao/dao.h"

#include <gtest/gtest.h>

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
