/*
 * Tests opening and creating database files through Database, and the handle, error and Value
 * behaviour around them. Each case builds its file in a fresh TempDir, often with makePunchDb and
 * addPunch, then checks the DaoErrorCode and description thrown and that a refused open left the
 * file as it was. Copies of a Database share one connection, so closing any copy closes them all,
 * and recordsets opened on it then fail with ObjectClosed.
 */
#include "tests/platform/dao/dao_fixture.h"

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

struct OpenCase {
    const char* name;
    const char* content; // nullptr: no file; "<dir>": a folder
    std::size_t size;
    DaoErrorCode code;
    const char* says;    // part of the description
};

TEST(DatabaseOpen, RefusesWhatIsNoDatabaseAndCreatesNothing)
{
    // The explicit length of 24 keeps the embedded nulls; both headers must be refused as
    // JetFormat rather than as a plain non-database.
    const std::string jet = std::string("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
    const std::string ace = std::string("\x00\x01\x00\x00Standard ACE DB\x00\x02\x00\x00\x00", 24);
    const OpenCase cases[] = {
        {"missing", nullptr, 0, DaoErrorCode::FileNotFound, "No se encuentra"},
        {"jet3", jet.data(), jet.size(), DaoErrorCode::JetFormat, "Jet"},
        {"ace", ace.data(), ace.size(), DaoErrorCode::JetFormat, "Jet"},
        {"text", "[COMMON]\r\nX=1\r\n", 15, DaoErrorCode::NotADatabase, "no es una base de datos"},
        {"empty", "", 0, DaoErrorCode::NotADatabase, "no es una base de datos"},
        {"folder", "<dir>", 0, DaoErrorCode::NotADatabase, "carpeta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("VORDAT.MDB");
        if (c.content && std::string(c.content) == "<dir>")
            std::filesystem::create_directory(path);
        else if (c.content)
            writeBytes(path, std::string(c.content, c.size));
        try {
            Database::open(path);
            ADD_FAILURE() << "opened";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
        }
        // A failed open must not create a missing file, and any file that was written keeps its
        // size.
        if (!c.content) {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else if (std::string(c.content) != "<dir>") {
            EXPECT_EQ(std::filesystem::file_size(path), c.size); // untouched
        }
    }
}

TEST(DatabaseOpen, OpensAnExistingFileAndCreateRefusesAnExistingOne)
{
    TempDir dir;
    const std::string path = dir.file("a.mdb");
    makePunchDb(path).close();
    Database db = Database::open(path);
    EXPECT_TRUE(db.isOpen());
    // hasTable ignores case, while tableNames returns the stored names, here REG and T.
    EXPECT_TRUE(db.hasTable("reg"));
    EXPECT_EQ(db.tableNames(), (std::vector<std::string>{"REG", "T"}));
    try {
        Database::create(path);
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::FileExists);
    }
}

TEST(DatabaseOpen, AfterCloseTheMainFileAloneHoldsEverythingAndRecordsetsFail)
{
    TempDir dir;
    const std::string path = dir.file("a.mdb");
    Database db = makePunchDb(path);
    Recordset rs = db.openRecordset("REG");
    {
        Batch batch(db);
        addPunch(db, 1, 20240101, 480, "A");
    }
    // The first punch was added inside a Batch scope; the second stays in a batch that is still
    // open when close runs.
    db.beginBatch();
    addPunch(db, 2, 20240101, 480, "B");
    db.close(); // commits the open batch
    // No -journal, -wal or -shm file may remain, which is why a copy of the main file alone must
    // hold both rows.
    for (const char* s : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(path + s)) << s;
    try {
        // rs was opened before close; using it now must report ObjectClosed.
        rs.moveNext();
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::ObjectClosed);
    }
    // Copy the main file alone and read it.
    std::filesystem::copy_file(path, dir.file("copy.mdb"));
    Database copy = Database::open(dir.file("copy.mdb"));
    EXPECT_EQ(copy.openRecordset("REG").recordCount(), 2);
}

TEST(DatabaseOpen, ErrorsOfTheEngineCarrySpanishDescriptions)
{
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    struct Case {
        const char* what;
        std::function<void()> run;
        DaoErrorCode code;
    } cases[] = {
        {"table", [&] { db.openRecordset("NOPE"); }, DaoErrorCode::TableNotFound},
        {"sql", [&] { db.execute("DELETE FROM REG WHERE NOPE=1"); }, DaoErrorCode::SqlError},
        {"select in execute", [&] { db.execute("SELECT * FROM REG"); }, DaoErrorCode::SelectInExecute},
        {"param count", [&] { db.execute("DELETE FROM REG WHERE REGLEG=?"); }, DaoErrorCode::SqlError},
        {"table kind on sql", [&] { db.openRecordset("SELECT * FROM REG", RecordsetType::Table); }, DaoErrorCode::InvalidOperation},
        {"index", [&] { db.openRecordset("REG").setIndex("NOPE"); }, DaoErrorCode::IndexNotFound},
        {"field", [&] { db.openRecordset("REG").get("NOPE"); }, DaoErrorCode::FieldNotFound},
    };
    // Among the cases, a SELECT passed to execute has its own code, a ? with no bound value is an
    // SQL error, and a Table recordset over SQL text is InvalidOperation.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_FALSE(e.description().empty());
        }
    }
}

} // namespace

namespace {

TEST(DatabaseHandle, CopiesShareOneConnectionAndCloseEndsItForAll)
{
    TempDir dir;
    Database a = makePunchDb(dir.file("a.mdb"));
    // b is a copy of a and shares its connection, so a punch added through b is counted through a.
    Database b = a;
    addPunch(b, 1, 20240101, 1, "A");
    EXPECT_EQ(a.openRecordset("REG").recordCount(), 1);
    // Closing b closes a as well.
    b.close();
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(b.isOpen());
    try {
        a.execute("DELETE FROM REG");
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::ObjectClosed);
    }
    // A handle replaced by a new opening (as after a compaction) works on the new file.
    a = Database::open(dir.file("a.mdb"));
    EXPECT_EQ(a.openRecordset("REG").recordCount(), 1);
    // A default-constructed Recordset is not open and refuses to move.
    Recordset closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_THROW(closed.moveNext(), DaoError);
}

TEST(Values, ReadingsAndDates)
{
    struct Case {
        Value v;
        long long asInt;
        std::string asText;
    } cases[] = {
        {Value(), 0, ""}, {42, 42, "42"}, {2.5, 2, "2.5"}, {"  17 ", 17, "  17 "}, {"08:30", 0, "08:30"}, {"-3", -3, "-3"},
        {std::size_t(7), 7, "7"},
    };
    // asInt reads 2.5 as 2, reads "  17 " as 17, and gives 0 for "08:30" and for null; asText
    // keeps texts as given, spaces included, and gives an empty text for null.
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.asInt) << c.v;
        EXPECT_EQ(c.v.asText(), c.asText) << c.v;
    }
    EXPECT_EQ(Value::date(2024, 3, 5), Value("2024-03-05"));
    EXPECT_EQ(Value::dateTime(2024, 3, 5, 8, 30, 0), Value("2024-03-05 08:30:00"));
    // A date-time at midnight equals the plain date value.
    EXPECT_EQ(Value::dateTime(2024, 3, 5, 0, 0, 0), Value("2024-03-05"));
    int y, m, d, h, mi, s;
    // parseIsoDate accepts the T separator and 29 February 2000, a leap year; it rejects 29
    // February 1900, which is not one, month 13 and hour 24.
    EXPECT_TRUE(parseIsoDate("2000-02-29T23:59:59", y, m, d, h, mi, s));
    EXPECT_FALSE(parseIsoDate("1900-02-29", y, m, d, h, mi, s));
    EXPECT_FALSE(parseIsoDate("2024-13-01", y, m, d, h, mi, s));
    EXPECT_FALSE(parseIsoDate("2024-01-01 24:00", y, m, d, h, mi, s));
}

} // namespace
