/*
 * Checks how Recordset::update validates and stores values in the fixture's T and REG tables, and
 * how the current row and the edit buffer behave around addNew, edit, update and cancelUpdate. The
 * table-driven test assigns each case's given value to one field. It then reads back the stored
 * value, or expects a DaoError that carries the case's code and names the field, stores nothing
 * and keeps the add buffer. Other tests cover null versus empty fields, the current row after adds
 * and edits, writes outside edit mode, rows deleted under an edit, and copying fields between
 * recordsets in two databases.
 */
#include "tests/platform/dao/dao_fixture.h"

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

// One assignment to one field of T: given is written, then either stored must read back or update
// must throw with refusal; stored is not compared when a refusal is expected.
struct StoreCase {
    const char* field;
    Value given;
    Value stored;          // what reads back when it is accepted
    DaoErrorCode refusal;  // General: accepted
};

TEST(RecordsetUpdate, ChecksTypeRangeAndSizeAndStoresNothingWhenRefused)
{
    const DaoErrorCode ok = DaoErrorCode::General;
    const StoreCase cases[] = {
        {"I", 32767, 32767, ok},
        {"I", -32768, -32768, ok},
        {"I", 32768, {}, DaoErrorCode::NumericOverflow},
        {"I", -32769, {}, DaoErrorCode::NumericOverflow},
        {"L", 2147483647LL, 2147483647LL, ok},
        {"L", 2147483648LL, {}, DaoErrorCode::NumericOverflow},
        {"L", -2147483649LL, {}, DaoErrorCode::NumericOverflow},
        {"L", " 12 ", 12, ok},
        {"L", "-7", -7, ok},
        {"L", 2.5, 2, ok},          // rounded half to even
        {"L", 3.5, 4, ok},
        {"L", "1.5", 2, ok},
        {"L", "abc", {}, DaoErrorCode::TypeConversion},
        {"L", "", {}, DaoErrorCode::TypeConversion},
        {"L", "12abc", {}, DaoErrorCode::TypeConversion},
        {"I", 1e12, {}, DaoErrorCode::NumericOverflow},
        {"L", Value(), Value(), ok},
        {"S", "1234567890", "1234567890", ok},
        {"S", "12345678901", {}, DaoErrorCode::FieldTooSmall},
        {"S", "ÑANDÚ ÁÉÍÓ", "ÑANDÚ ÁÉÍÓ", ok},   // ten characters, more bytes
        {"S", "ÑANDÚ ÁÉÍÓÚ", {}, DaoErrorCode::FieldTooSmall},
        {"S", "", "", ok},                       // empty stays empty, not null
        {"S", 42, "42", ok},
        {"D", "2024-02-29", "2024-02-29", ok},
        {"D", "2024-02-29 08:30", "2024-02-29 08:30:00", ok},
        {"D", "2023-02-29", {}, DaoErrorCode::TypeConversion},
        {"D", "29/02/2024", {}, DaoErrorCode::TypeConversion},
        {"D", 20240229, {}, DaoErrorCode::TypeConversion},
        {"R", "2.25", 2.25, ok},
        {"R", 3, 3.0, ok},
        {"M", std::string(1000, 'x'), std::string(1000, 'x'), ok},
    };
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    for (const auto& c : cases) {
        // Names the field and given value, so a failing case can be told apart from the rest of
        // the list.
        SCOPED_TRACE(std::string(c.field) + " <- " + c.given.asText());
        // T is emptied before each case, so the read-back and the zero count below see only this
        // case's row.
        db.execute("DELETE FROM T");
        Recordset rs = db.openRecordset("T");
        rs.addNew();
        rs[c.field] = c.given;
        try {
            rs.update();
            EXPECT_EQ(c.refusal, ok);
            // A fresh recordset reads from the table, not from rs's buffer, so the comparison
            // checks what actually reached the file.
            Recordset back = db.openRecordset("T");
            EXPECT_EQ(back[c.field].value(), c.stored);
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), c.refusal) << e.description();
            EXPECT_NE(e.description().find(c.field), std::string::npos) << e.description();
            EXPECT_EQ(db.openRecordset("T").recordCount(), 0);
            EXPECT_EQ(rs.editMode(), EditMode::Add); // the buffer stays for a correction
            // Drops the refused buffer before the next case opens its own recordset.
            rs.cancelUpdate();
        }
    }
}

TEST(RecordsetUpdate, NeverWrittenFieldsReadAsNullDistinctFromEmpty)
{
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    Recordset rs = db.openRecordset("T");
    rs.addNew();
    rs["S"] = "";
    rs.update();
    rs.moveFirst();
    EXPECT_TRUE(rs["I"].isNull());
    EXPECT_TRUE(rs["D"].isNull());
    EXPECT_FALSE(rs["S"].isNull());
    EXPECT_EQ(rs["S"].asText(), "");
    EXPECT_EQ(rs["I"].asInt(), 0);
    // No row has a null S, which shows the empty string was stored as empty and not turned into
    // null.
    EXPECT_EQ(db.openRecordset("SELECT count(*) AS N FROM T WHERE S IS NULL", RecordsetType::Snapshot)["N"].asInt(), 0);
    // A row added after one that had every field: what it is not given is null again, read and stored.
    rs.addNew();
    rs["I"] = 7;
    rs["D"] = "2024-01-01";
    rs["S"] = "x";
    rs.update();
    rs.addNew();
    rs["S"] = "y";
    EXPECT_TRUE(rs["I"].isNull());
    EXPECT_TRUE(rs["D"].isNull());
    rs.update();
    EXPECT_EQ(db.openRecordset("SELECT count(*) AS N FROM T WHERE S='y' AND I IS NULL AND D IS NULL", RecordsetType::Snapshot)["N"].asInt(),
              1);
}

TEST(RecordsetUpdate, EditingAndAddingKeepTheCurrentRowAsTheFormerEngineDid)
{
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    addPunch(db, 1, 20240101, 10, "A");
    addPunch(db, 2, 20240101, 20, "C");
    Recordset rs = db.openRecordset("REG");
    // With index LEG, rows follow REGLEG order, so the seek lands on the row holding A.
    rs.setIndex("LEG");
    rs.seek({"A"});
    // Adding B does not move the current row: after update it is still A.
    rs.addNew();
    rs["REGLEG"] = "B";
    EXPECT_EQ(rs["REGLEG"].asText(), "B"); // the buffer reads back while adding
    rs.update();
    EXPECT_EQ(rs["REGLEG"].asText(), "A"); // still the row current before addNew
    // Editing A to D moves it to the end of the LEG order while it stays current, so movePrevious
    // reaches C and moveFirst reaches the added B.
    rs.edit();
    rs["REGLEG"] = "D"; // the row moves to the end of the index order and stays current
    rs.update();
    EXPECT_EQ(rs["REGLEG"].asText(), "D");
    rs.movePrevious();
    EXPECT_EQ(rs["REGLEG"].asText(), "C");
    rs.moveFirst();
    EXPECT_EQ(rs["REGLEG"].asText(), "B");

    // Assignment without addNew/edit, update without either.
    for (auto f : std::vector<std::function<void()>>{[&] { rs["REGLEG"] = "X"; }, [&] { rs.update(); }}) {
        try {
            f();
            ADD_FAILURE();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), DaoErrorCode::UpdateWithoutEdit);
        }
    }
    // Cancel and moving away drop the pending change.
    rs.edit();
    rs["REGLEG"] = "X";
    rs.cancelUpdate();
    // After cancelUpdate, the field reads the row's stored B again, not the pending X.
    EXPECT_EQ(rs["REGLEG"].asText(), "B");

    // A row deleted by another statement between edit() and update() is not reported as updated.
    for (RecordsetType t : {RecordsetType::Table, RecordsetType::Dynaset}) {
        Recordset ed = db.openRecordset(t == RecordsetType::Table ? "REG" : "SELECT * FROM REG", t);
        ed.edit();
        db.execute("DELETE FROM REG WHERE REGLEG=?", {ed["REGLEG"].value()});
        ed["REGHOR"] = 99;
        try {
            ed.update();
            ADD_FAILURE() << "updated a deleted row";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), DaoErrorCode::NoCurrentRecord);
        }
    }
}

TEST(RecordsetUpdate, AssigningAFieldFromAnotherRecordsetCopiesItsValue)
{
    TempDir dir;
    Database db = makePunchDb(dir.file("a.mdb"));
    addPunch(db, 7, 20240105, 480, "L7");
    Recordset src = db.openRecordset("REG");
    Database other = Database::create(dir.file("b.mdb"));
    // A second database file gets a REG with the same column names, so each field of src can be
    // assigned to dst by name.
    other.execute("CREATE TABLE REG (REGTAR INTEGER, REGHOR INTEGER, REGFEC INTEGER, REGREL VARCHAR(2) COLLATE NOCASE, "
                  "REGLEC VARCHAR(2) COLLATE NOCASE, REGDWN SMALLINT, REGLEG VARCHAR(10) COLLATE NOCASE, REGMNL SMALLINT)");
    Recordset dst = other.openRecordset("REG");
    dst.addNew();
    for (int i = 0; i < src.fieldCount(); ++i)
        dst[src.fieldName(i)] = src[src.fieldName(i)];
    dst.update();
    dst.moveFirst();
    for (int i = 0; i < src.fieldCount(); ++i)
        EXPECT_EQ(dst.get(i), src.get(i)) << src.fieldName(i);
}

} // namespace
