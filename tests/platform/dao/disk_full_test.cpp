// Writing into a full disk, on a real file system of a few megabytes: every failure is thrown or, where
// it cannot be (a guard's destructor), written to standard error; the main file alone stays whole in
// every case, and after space is freed the next open holds everything.
#include "tests/main/sanitizers.h"
#include "tests/main/small_fs.h"
#include "tests/platform/dao/dao_fixture.h"

#include <sqlite3.h>

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

namespace fs = std::filesystem;

bool isDiskFull(const DaoError& e)
{
    return e.code() == DaoErrorCode::DiskIo && e.description().find("No hay espacio suficiente en el disco") != std::string::npos;
}

// Appends punches through a table recordset, the way bulk work appends them.
void appendPunches(Database& db, int from, int count)
{
    Recordset rs = db.openRecordset("REG");
    for (int i = from; i < from + count; ++i) {
        rs.addNew();
        rs["REGTAR"] = 100000 + i;
        rs["REGFEC"] = 20240101 + i % 28;
        rs["REGHOR"] = i % 1440;
        rs["REGREL"] = "01";
        rs["REGLEC"] = "20";
        rs["REGLEG"] = "L" + std::to_string(i % 5000);
        rs.update();
    }
}

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!small_.available())
            GTEST_SKIP() << small_.reason();
        path_ = small_.path() + "/VORDAT.MDB";
        Database db = makePunchDb(path_);
        appendPunches(db, 0, 1000);
        db.close();
    }

    q47::testing::SmallFileSystem small_{4 << 20};
    std::string path_;
};

// 30,000 punches take about 2.3 MB in this file, far more than the 300 KB left free.
constexpr int kMany = 30000;

// The tests that fill the disk in one go need the kMany appends to end before a batch's timed commit
// (kBatchCommitInterval); under the sanitizers they take longer, the commit fails half-way and the
// failure comes from the appends instead of from the end being tested.
constexpr const char* kDemasiadoLento = "con los sanitizers las altas tardan más que el intervalo de confirmación "
                                        "de un lote, y la falla llega antes del final que se prueba";

TEST_F(DiskFull, EveryWayOfEndingWritesThatDoNotFitFailsAndKeepsTheFileAsItWas)
{
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << kDemasiadoLento;
    struct Case {
        const char* what;
        std::function<void(Database&)> begin;
        std::function<void(Database&)> end;
    } cases[] = {
        {"batch ended", [](Database& db) { db.beginBatch(); }, [](Database& db) { db.endBatch(); }},
        {"batch ended by the guard's end()", nullptr,
         [](Database& db) {
             Batch batch(db);
             appendPunches(db, 1000, kMany);
             batch.end();
         }},
        {"database closed in a batch", [](Database& db) { db.beginBatch(); }, [](Database& db) { db.close(); }},
        {"batch of a fixed number of rows", [](Database& db) { db.beginBatch(kMany + 1); }, [](Database& db) { db.endBatch(); }},
        {"transaction committed", [](Database& db) { db.beginTransaction(); }, [](Database& db) { db.commitTransaction(); }},
    };
    ASSERT_TRUE(small_.fill(300 * 1024));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database db = Database::open(path_);
        try {
            if (c.begin) {
                c.begin(db);
                appendPunches(db, 1000, kMany);
            }
            c.end(db);
            ADD_FAILURE() << "no error";
        } catch (const DaoError& e) {
            EXPECT_TRUE(isDiskFull(e)) << e.description();
        }
        EXPECT_FALSE(db.inBatch());
        EXPECT_FALSE(db.inTransaction());
        db.close();
        EXPECT_FALSE(hasSidecars(path_));
        const MainFileAlone a = readAlone(path_);
        EXPECT_EQ(a.check, "ok");
        EXPECT_EQ(a.punches, 1000);
    }
    small_.release();
    Database db = Database::open(path_);
    Batch batch(db);
    appendPunches(db, 1000, kMany);
    batch.end();
    db.close();
    EXPECT_FALSE(hasSidecars(path_));
    const MainFileAlone a = readAlone(path_);
    EXPECT_EQ(a.check, "ok");
    EXPECT_EQ(a.punches, 1000 + kMany);
}

TEST_F(DiskFull, ABatchThatFitsLeavesEverythingInTheMainFileAlone)
{
    // 16,000 punches take about 1.2 MB: room for them once, not twice.
    ASSERT_TRUE(small_.fill(1800 * 1024));
    Database db = Database::open(path_);
    db.beginBatch();
    appendPunches(db, 1000, 16000);
    db.endBatch();
    EXPECT_FALSE(hasSidecars(path_));
    const MainFileAlone a = readAlone(path_);
    EXPECT_EQ(a.check, "ok");
    EXPECT_EQ(a.punches, 17000);
}

TEST_F(DiskFull, TheBatchGuardWritesAFailureItCannotThrowToStandardError)
{
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << kDemasiadoLento;
    ASSERT_TRUE(small_.fill(300 * 1024));
    Database db = Database::open(path_);
    struct Case {
        const char* what;
        bool throwing;
    } cases[] = {{"left by an exception", true}, {"left by a return", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        try {
            Batch batch(db);
            appendPunches(db, 1000, kMany);
            if (c.throwing)
                throw std::runtime_error("falla del llamador");
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "falla del llamador");
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("No hay espacio suficiente en el disco para la base de datos '" + path_ + "'"), std::string::npos) << err;
        EXPECT_FALSE(db.inBatch());
    }
    db.close();
    EXPECT_EQ(readAlone(path_).punches, 1000);
}

// A main file with a write-ahead log beside it, as an older version, an outside tool or a stop in the
// middle leaves it: `logged` punches are only in the log.
void leaveLog(const std::string& path, int logged)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO REG (REGTAR, REGFEC, REGHOR, REGREL, REGLEC, REGLEG) VALUES (?, 20240301, ?, '01', '20', 'W')",
                       -1, &st, nullptr);
    for (int i = 0; i < logged; ++i) {
        sqlite3_bind_int(st, 1, 500000 + i);
        sqlite3_bind_int(st, 2, i % 1440);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    ASSERT_TRUE(fs::exists(path + "-wal"));
}

TEST_F(DiskFull, ALogThatCannotBeTakenInFailsTheOpenAndTheMainFileStaysWhole)
{
    leaveLog(path_, 12000);
    ASSERT_TRUE(small_.fill(64 * 1024));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Database::open(path_);
            ADD_FAILURE() << "opened";
        } catch (const DaoError& e) {
            EXPECT_TRUE(isDiskFull(e)) << e.description();
            EXPECT_NE(e.description().find(path_ + "-wal"), std::string::npos) << e.description();
        }
        // The log is still there for the next open, and the main file alone is as it was before it.
        EXPECT_TRUE(fs::exists(path_ + "-wal"));
        const MainFileAlone a = readAlone(path_);
        EXPECT_EQ(a.check, "ok");
        EXPECT_EQ(a.punches, 1000);
    }
    small_.release();
    Database db = Database::open(path_);
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
    Recordset mode = db.openRecordset("SELECT * FROM pragma_journal_mode", RecordsetType::Snapshot);
    EXPECT_EQ(mode.get(0).asText(), "delete");
    db.close();
    const MainFileAlone a = readAlone(path_);
    EXPECT_EQ(a.check, "ok");
    EXPECT_EQ(a.punches, 13000);
}

} // namespace
