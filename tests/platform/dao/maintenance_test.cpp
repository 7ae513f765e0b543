#include "tests/platform/dao/dao_fixture.h"

#include <sqlite3.h>

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of n punches with an index; the index is built last so its pages lie at the end of the file.
void makeFile(const std::string& path, int n)
{
    Database db = Database::create(path);
    db.execute("CREATE TABLE REG (REGTAR INTEGER, REGLEG VARCHAR(10) COLLATE NOCASE, PAD VARCHAR(200))");
    db.execute("CREATE TABLE FER (FERCOD VARCHAR(8) COLLATE NOCASE)");
    db.execute("INSERT INTO FER VALUES ('20240101')");
    {
        Batch b(db);
        for (int i = 0; i < n; ++i)
            db.execute("INSERT INTO REG VALUES (?,?,?)", {i, "L" + std::to_string(i % 50), std::string(150, 'p')});
    }
    db.execute("CREATE INDEX REG_LEG ON REG (REGLEG)");
    db.execute("CREATE UNIQUE INDEX FER_FERCOD ON FER (FERCOD)");
    db.close();
}

void smash(const std::string& path, std::size_t pageNumber)
{
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>((pageNumber - 1) * 4096));
    const std::string junk(4096, '\x5A');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

std::string integrity(const std::string& path)
{
    Database db = Database::open(path);
    Recordset r = db.openRecordset("SELECT * FROM pragma_integrity_check", RecordsetType::Snapshot);
    return r.get(0).asText();
}

TEST(Compact, IntoANewFileOnly)
{
    TempDir dir;
    const std::string src = dir.file("VORDAT.MDB");
    makeFile(src, 300);
    struct Case {
        const char* name;
        bool precreate;
        const char* content;
        DaoErrorCode code;
    } cases[] = {
        {"existing empty file", true, "", DaoErrorCode::FileExists},
        {"existing file", true, "x", DaoErrorCode::FileExists},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string to = dir.file("PROCESO.TMP");
        writeBytes(to, c.content);
        try {
            compactDatabase(src, to);
            ADD_FAILURE();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.description().find("ya existe"), std::string::npos);
        }
        EXPECT_EQ(readAll(to), c.content);
        std::filesystem::remove(to);
    }
    EXPECT_THROW(compactDatabase(dir.file("NOPE.MDB"), dir.file("X.TMP")), DaoError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.TMP")));

    {
        Database db = Database::open(src);
        db.execute("DELETE FROM REG WHERE REGTAR < 250");
    }
    const auto before = std::filesystem::file_size(src);
    compactDatabase(src, dir.file("PROCESO.TMP"));
    EXPECT_LT(std::filesystem::file_size(dir.file("PROCESO.TMP")), before);
    replaceFile(dir.file("PROCESO.TMP"), src);
    EXPECT_FALSE(std::filesystem::exists(dir.file("PROCESO.TMP")));
    Database db = Database::open(src);
    Recordset rs = db.openRecordset("REG");
    EXPECT_EQ(rs.recordCount(), 50);
    EXPECT_EQ(rs["REGTAR"].asInt(), 250); // stored order kept
    rs.setIndex("LEG");
    rs.seek({"l7"});
    EXPECT_FALSE(rs.noMatch());
}

TEST(Repair, CasesOfDamage)
{
    struct Case {
        const char* name;
        int rows;
        int page;             // 0: no damage; negative: counted from the end
        bool damaged;
        int minRows, maxRows;
    } cases[] = {
        {"healthy", 400, 0, false, 400, 400},
        {"index page", 400, -1, true, 400, 400},
        {"table page", 400, 6, true, 300, 399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("VORDAT.MDB");
        makeFile(path, c.rows);
        const auto pages = std::filesystem::file_size(path) / 4096;
        if (c.page != 0)
            smash(path, c.page > 0 ? static_cast<std::size_t>(c.page) : pages + 1 + static_cast<std::size_t>(c.page));
        const std::string bytes = readAll(path);
        const RepairReport r = repairDatabase(path);
        EXPECT_EQ(r.damaged, c.damaged);
        if (!c.damaged) {
            EXPECT_EQ(readAll(path), bytes); // untouched
        }
        EXPECT_EQ(integrity(path), "ok");
        Database db = Database::open(path);
        const long long n = db.openRecordset("REG").recordCount();
        EXPECT_GE(n, c.minRows);
        EXPECT_LE(n, c.maxRows);
        EXPECT_EQ(db.openRecordset("FER").recordCount(), 1);
        Recordset rs = db.openRecordset("REG");
        rs.setIndex("LEG"); // indexes rebuilt
        rs.seek({"L1"});
        EXPECT_FALSE(rs.noMatch());
        EXPECT_FALSE(std::filesystem::exists(path + ".reparacion"));
    }
}

TEST(Repair, RefusesWhatIsNoDatabase)
{
    TempDir dir;
    const std::string path = dir.file("VORDAT.MDB");
    writeBytes(path, std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20));
    try {
        repairDatabase(path);
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::JetFormat);
    }
    EXPECT_THROW(repairDatabase(dir.file("NOPE.MDB")), DaoError);
}

} // namespace
