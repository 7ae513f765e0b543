/*
 * Exercises the transaction and batch-writing behaviour of the data-access layer against the
 * fixture's punch database. A Transaction scope either commits explicitly or discards its rows,
 * and batch mode commits in groups, either by row count or by elapsed time. Results are judged
 * through countFromOutside, so only rows already committed count. The tests also check that a
 * batch cannot start inside an open transaction, that the Batch guard ends the batch when its
 * scope ends even while an exception passes, and that execute binds its parameters as data.
 */
#include "tests/platform/dao/dao_fixture.h"
#include "tests/main/small_fs.h"

#include <stdexcept>

#include <thread>

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

// Opens the file anew on each call and returns the REG row count, so each check reflects what has
// reached the file at that moment, not db's pending work.
long long countFromOutside(const std::string& path)
{
    // A second connection sees only what is committed.
    Database other = Database::open(path);
    return other.openRecordset("REG").recordCount();
}

TEST(Transactions, AllOrNothing)
{
    TempDir dir;
    const std::string path = dir.file("a.mdb");
    Database db = makePunchDb(path);
    {
        // The scope ends without commit(), so both rows must be discarded; the count of 2 inside
        // the scope shows db itself saw them meanwhile.
        Transaction tx(db);
        addPunch(db, 1, 20240101, 1, "A");
        addPunch(db, 2, 20240101, 2, "B");
        EXPECT_EQ(db.openRecordset("REG").recordCount(), 2);
        // left without commit: rolled back
    }
    EXPECT_EQ(db.openRecordset("REG").recordCount(), 0);
    // The second row's text is longer than REGLEG allows, so update throws, commit() is never
    // reached, and the row from addPunch is rolled back with the transaction.
    try {
        Transaction tx(db);
        addPunch(db, 1, 20240101, 1, "A");
        Recordset rs = db.openRecordset("REG");
        rs.addNew();
        rs["REGLEG"] = "MUCHO MAS LARGO";
        rs.update();
        tx.commit();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::FieldTooSmall);
    }
    EXPECT_EQ(db.openRecordset("REG").recordCount(), 0);
    {
        Transaction tx(db);
        addPunch(db, 1, 20240101, 1, "A");
        // beginBatch is refused while a transaction is open, and the refusal leaves the
        // transaction usable: the commit after it still stores the single row.
        EXPECT_THROW(db.beginBatch(), DaoError);
        tx.commit();
    }
    EXPECT_EQ(countFromOutside(path), 1);
}

TEST(Transactions, BatchCommitsEveryNRowsAndKeepsRowsBeforeAFailure)
{
    TempDir dir;
    const std::string path = dir.file("a.mdb");
    Database db = makePunchDb(path);
    // With a row count of 10, every tenth update commits, so after 25 rows 20 are visible outside
    // and 5 are still pending.
    db.beginBatch(10);
    Recordset rs = db.openRecordset("REG");
    for (int i = 0; i < 25; ++i) {
        rs.addNew();
        rs["REGTAR"] = i;
        rs["REGLEG"] = "A";
        rs.update();
    }
    EXPECT_EQ(countFromOutside(path), 20); // two full batches
    rs.addNew();
    // Text that is not a number makes update throw on REGTAR; the check below expects all 25
    // earlier rows on disk, although only 5 of a batch of 10 were pending.
    rs["REGTAR"] = "no es un número";
    EXPECT_THROW(rs.update(), DaoError);
    EXPECT_EQ(countFromOutside(path), 25); // the failure committed what came before it
    // Drops the refused buffer so it is not carried into later writes.
    rs.cancelUpdate();
    // Rows from execute count in the batch too: one good insert plus one that fails on an unknown
    // column gives 26 visible rows, and the failure does not end the batch.
    db.execute("INSERT INTO REG (REGTAR) VALUES (99)");
    try {
        db.execute("INSERT INTO REG (NOPE) VALUES (1)");
    } catch (const DaoError&) {
    }
    EXPECT_EQ(countFromOutside(path), 26);
    EXPECT_TRUE(db.inBatch());
    db.endBatch();
    EXPECT_FALSE(db.inBatch());
    // Once the batch is over the main file alone holds everything, with the database still open.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    Recordset mode = db.openRecordset("SELECT * FROM pragma_journal_mode", RecordsetType::Snapshot);
    EXPECT_EQ(mode.get(0).asText(), "delete");
    std::filesystem::copy_file(path, dir.file("copy.mdb"));
    EXPECT_EQ(Database::open(dir.file("copy.mdb")).openRecordset("REG").recordCount(), 26);
}

TEST(Transactions, ABatchWithoutARowCountCommitsByTime)
{
    TempDir dir;
    const std::string path = dir.file("a.mdb");
    Database db = makePunchDb(path);
    // Without a row count, commits follow kBatchCommitInterval. The sleep before the third write
    // carries it past the interval, so that write commits rows 1 to 3, the fourth stays pending,
    // and end() commits it: 0, 0, 3, 3, 4.
    Batch batch(db);
    // Rows seen from outside after each write; the first write after the interval commits.
    std::vector<long long> seen;
    for (int i = 1; i <= 4; ++i) {
        if (i == 3)
            std::this_thread::sleep_for(kBatchCommitInterval + std::chrono::milliseconds(100));
        addPunch(db, i, 20240101, i, "A");
        seen.push_back(countFromOutside(path));
    }
    batch.end();
    seen.push_back(countFromOutside(path));
    EXPECT_EQ(seen, (std::vector<long long>{0, 0, 3, 3, 4}));
}

TEST(Transactions, BatchGuardCommitsWhenAnExceptionPasses)
{
    TempDir dir;
    const std::string path = dir.file("a.mdb");
    Database db = makePunchDb(path);
    try {
        // The runtime_error leaves this scope, and the guard must still commit both rows and end
        // the batch on its way out.
        Batch batch(db);
        addPunch(db, 1, 20240101, 1, "A");
        addPunch(db, 2, 20240101, 2, "B");
        throw std::runtime_error("falla del llamador");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.inBatch());
    EXPECT_EQ(countFromOutside(path), 2);
}

// The guard cannot throw over the exception in flight: a commit of its own that fails (no room left for
// the rows) is written to standard error, and the caller's exception is the one that arrives.
TEST(Transactions, BatchGuardReportsAFailedCommitOnStandardError)
{
    q47::testing::SmallFileSystem disco(1 << 20);
    // Where the small file system cannot be set up, the test is skipped with the reason it gives.
    if (!disco.available())
        GTEST_SKIP() << disco.reason();
    const std::string path = disco.path() + "/a.mdb";
    Database db = Database::create(path);
    db.execute("CREATE TABLE REG (REGLEG VARCHAR(10), RELLENO TEXT)");
    ::testing::internal::CaptureStderr();
    try {
        Batch batch(db);
        // 200 rows of about 2000 bytes each stay pending in the batch, so the guard's commit on
        // exit has data to write once the disk is full.
        for (int i = 0; i < 200; ++i)
            db.execute("INSERT INTO REG VALUES (?, ?)", {std::to_string(i), std::string(2000, 'x')});
        ASSERT_TRUE(disco.fill(0));
        throw std::runtime_error("falla del llamador");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "falla del llamador");
    }
    const std::string error = ::testing::internal::GetCapturedStderr();
    // rfind at position 0 checks that the captured text starts with the prefix naming the file;
    // the error text after the colon is not checked.
    EXPECT_EQ(error.rfind("Error al terminar la escritura por lotes en \"" + path + "\": ", 0), 0u) << error;
    // Even when its commit failed, the guard leaves the batch ended.
    EXPECT_FALSE(db.inBatch());
    disco.release();
}

TEST(Transactions, ExecuteTakesParametersAndCountsRows)
{
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    for (int d = 1; d <= 9; ++d)
        addPunch(db, d, 20240100 + d, 0, d % 2 ? "O'NEIL" : "X");
    // Days 3 to 7 fall in the date range, and days 3, 5 and 7 carry the apostrophe name, so 3 rows
    // go; this also shows that the lower-case parameter matches the upper-case value and that the
    // quote inside it is bound as data.
    EXPECT_EQ(db.execute("DELETE FROM REG WHERE REGFEC>=? AND REGFEC<=? AND REGLEG=?", {20240103, 20240107, "o'neil"}), 3);
    // A value shaped like SQL is bound as a plain string: it matches no row, and REG keeps its 6
    // rows.
    EXPECT_EQ(db.execute("DELETE FROM REG WHERE REGLEG=?", {"'; DROP TABLE REG; --"}), 0);
    EXPECT_EQ(db.openRecordset("REG").recordCount(), 6);
}

} // namespace
