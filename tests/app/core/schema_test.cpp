// The generated templates hold the layout the program's files have always had, field for field.
#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace q47::dao;

namespace {

// name:type, type as the file declares it; T = VARCHAR(n) COLLATE NOCASE, L = INTEGER, I = SMALLINT, D = DATETIME.
struct Expected {
    // Table name as stored; checkFile also expects the tables in this array's order.
    const char* table;
    // Columns in declaration (cid) order, each name followed by shortType of its declared type, so
    // "EMPLEG T10" means VARCHAR(10).
    std::vector<std::string> fields;                 // "NAME T10", "NAME L", ...
    // Indexes sorted by physical name, with the table prefix and underscore removed, then the
    // columns in key order; the unique FER_FERCOD on FERCOD reads "!FERCOD:FERCOD".
    std::vector<std::string> indexes;                // "LOGICAL:F1,F2" ("!" first when unique)
};

const Expected kMain[] = {
    {"AUREG",
     {"TOHN T6", "LINK T10", "OVER I", "DIA T7", "Error T30", "TOHE T6", "TAR T15", "FEC D", "XTOHN L", "XTOHE L", "ORDEN I",
      "XFEC L", "XMNL I", "CCH T6", "XCCH L", "XHORE L", "HORE T5", "HOEX2 T5", "HOFE T5", "xHOEX2 L", "xHOFE L", "ES T255",
      "DIF T255", "AUS I", "FERIADO I"},
     {"LINK:LINK", "MMD:LINK,XFEC"}},
    {"EMP",
     {"EMPTRJ L", "EMPNOM T40", "EMPSEC T20", "EMPLEG T10", "EMPHOR L", "EMPFIC L", "EMPEXT I", "EMPPAR I", "EMPCAL I",
      "EMPDAT1 I", "EMPDAT2 I", "EMPXTA T15", "EMPCUC L", "EMPCUI T15", "EMPSAHNO T5", "EMPSAEX1 T5", "EMPDOHNO T5",
      "EMPDOEX1 T5", "EMPDOEX2 T5", "EMPHOEX2 T5", "EMPSAEX2 T5", "EMPHOEX1 T5"},
     {"LEG:EMPLEG", "NOM:EMPNOM", "TRJ:EMPTRJ"}},
    {"REG",
     {"REGTAR L", "REGHOR L", "REGFEC L", "REGREL T2", "REGLEC T2", "REGDWN I", "REGLEG T10", "REGMNL I"},
     {"LEG:REGLEG", "PPAL:REGTAR,REGFEC,REGHOR,REGREL,REGLEC", "RPT:REGTAR"}},
    {"DIARIO", {"DIA_LEG T10", "DIA_FEC L", "DIA_OBS T100", "DIA_CCH L", "DIA_SIG L"}, {"PPAL:DIA_LEG,DIA_FEC"}},
    {"FER", {"FERFEC D", "FERDES T30", "FERCOD T8"}, {"!FERCOD:FERCOD"}},
    {"USU", {"USUNOM T30", "USUPSW T128", "USUADM I"}, {"PPAL:USUNOM"}},
    {"SYSTEM", {"DBV L"}, {}},
};

const Expected kWork[] = {
    {"INF",
     {"SEC T20", "LEG T10", "NOM T40", "TAR T15", "HR T10", "HN T10", "HE T10", "CCH T10", "XHR L", "XHN L", "XHE L", "XCCH L",
      "CUIT T15", "HOE2 T10", "XHOE2 L", "HOFE T10", "XHOFE L"},
     {}},
};

// Maps a declared type to the code used in Expected; for "VARCHAR(10)" the length is the text from
// offset 8 up to the closing parenthesis, giving "T10".
std::string shortType(const std::string& declared)
{
    if (declared == "INTEGER") return "L";
    if (declared == "SMALLINT") return "I";
    if (declared == "DATETIME") return "D";
    if (declared.rfind("VARCHAR(", 0) == 0) return "T" + declared.substr(8, declared.find(')') - 8);
    // Any other type keeps its full text after "?", so a mismatch shows the real declaration.
    return "?" + declared;
}

void checkFile(const std::string& path, const Expected* begin, const Expected* end)
{
    // ASSERT ends only checkFile, so a missing file skips all of its table checks.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    Database db = Database::open(path);
    std::vector<std::string> names;
    for (auto e = begin; e != end; ++e)
        names.push_back(e->table);
    // Compares names and order at once, so an extra, missing or reordered table fails here.
    EXPECT_EQ(db.tableNames(), names);
    for (auto e = begin; e != end; ++e) {
        SCOPED_TRACE(e->table);
        Recordset cols = db.openRecordset("SELECT name, type FROM pragma_table_info(?) ORDER BY cid", RecordsetType::Snapshot, {e->table});
        std::vector<std::string> got;
        for (; !cols.eof(); cols.moveNext())
            got.push_back(cols["name"].asText() + " " + shortType(cols["type"].asText()));
        EXPECT_EQ(got, e->fields);
        // The DAO's own recordset on the table must see as many fields as SQLite declares.
        EXPECT_EQ(db.openRecordset(e->table).fieldCount(), static_cast<int>(e->fields.size()));
        // Text fields compare ignoring case, as the program expects.
        Recordset sql = db.openRecordset("SELECT sql FROM sqlite_master WHERE name=?", RecordsetType::Snapshot, {e->table});
        const std::string create = sql["sql"].asText();
        std::size_t varchars = 0, nocase = 0;
        // Counts occurrences rather than pairing them: every VARCHAR column is expected to carry
        // COLLATE NOCASE, so the two counts must match.
        for (auto p = create.find("VARCHAR"); p != std::string::npos; p = create.find("VARCHAR", p + 1)) ++varchars;
        for (auto p = create.find("COLLATE NOCASE"); p != std::string::npos; p = create.find("COLLATE NOCASE", p + 1)) ++nocase;
        EXPECT_EQ(varchars, nocase);
        std::vector<std::string> ix;
        // "unique" is quoted because it is an SQL keyword; ordering by name matches the sorted
        // lists in Expected.
        Recordset il = db.openRecordset("SELECT name, \"unique\" AS u FROM pragma_index_list(?) ORDER BY name", RecordsetType::Snapshot,
                                        {e->table});
        for (; !il.eof(); il.moveNext()) {
            const std::string phys = il["name"].asText();
            // Every index must be named table_logical; any index without that prefix fails here.
            EXPECT_EQ(phys.rfind(std::string(e->table) + "_", 0), 0u) << phys;
            // Strips the prefix: for table FER and index FER_FERCOD, substr(4) gives "FERCOD"; a
            // nonzero unique flag puts "!" in front.
            std::string s = (il["u"].asInt() ? "!" : "") + phys.substr(std::string(e->table).size() + 1) + ":";
            Recordset ii = db.openRecordset("SELECT name FROM pragma_index_info(?) ORDER BY seqno", RecordsetType::Snapshot, {phys});
            // first is cleared after each row, so commas go only between column names.
            for (bool first = true; !ii.eof(); ii.moveNext(), first = false)
                s += (first ? "" : ",") + ii["name"].asText();
            ix.push_back(s);
        }
        EXPECT_EQ(ix, e->indexes);
    }
}

TEST(Templates, MainTemplateMatchesTheLayoutFieldForField)
{
    const std::string path = std::string(Q47_BIN_DIR) + "/Q47BDA.Q47";
    checkFile(path, std::begin(kMain), std::end(kMain));
    Database db = Database::open(path);
    EXPECT_EQ(db.openRecordset("AUREG").fieldCount(), 25);
    EXPECT_EQ(db.openRecordset("EMP").fieldCount(), 22);
    Recordset sys = db.openRecordset("SELECT * FROM SYSTEM", RecordsetType::Snapshot);
    EXPECT_EQ(sys.recordCount(), 1);
    EXPECT_EQ(sys["DBV"].value(), Value(4));
    for (const char* t : {"AUREG", "EMP", "REG", "DIARIO", "FER", "USU"})
        EXPECT_EQ(db.openRecordset(t).recordCount(), 0) << t; // no user row: the bootstrap login works
}

TEST(Templates, WorkTemplateMatchesTheLayoutFieldForField)
{
    checkFile(std::string(Q47_BIN_DIR) + "/Q47BDB.Q47", std::begin(kWork), std::end(kWork));
}

TEST(Templates, IndexedTextKeysCompareIgnoringCaseInACopy)
{
    // Works on a copy so that the generated template stays empty for the other tests.
    const std::string dir = ::testing::TempDir() + "/q47schema";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/VORDAT.MDB";
    // copy_file with default options fails when the target exists, so a copy left from an earlier
    // run is removed first.
    std::filesystem::remove(path);
    std::filesystem::copy_file(std::string(Q47_BIN_DIR) + "/Q47BDA.Q47", path);
    Database db = Database::open(path);
    Recordset emp = db.openRecordset("EMP");
    emp.addNew();
    emp["EMPLEG"] = "ab12";
    emp["EMPTRJ"] = 5;
    emp.update();
    emp.setIndex("LEG");
    // The row was stored as "ab12"; finding it by "AB12" through the LEG index shows that the key
    // compares ignoring case.
    emp.seek({"AB12"});
    EXPECT_FALSE(emp.noMatch());
    Recordset fer = db.openRecordset("FER");
    // The same FERCOD twice: the first update stores the row, and the second must raise DaoError
    // from the unique FERCOD index.
    for (int i = 0; i < 2; ++i) {
        fer.addNew();
        fer["FERCOD"] = "20240101";
        fer["FERFEC"] = "2024-01-01";
        if (i == 0)
            fer.update();
        else
            EXPECT_THROW(fer.update(), DaoError); // unique key
    }
    // Statements cannot put into the file what a field cannot hold either.
    struct Case {
        const char* sql;
        Value value;
        const char* field;
    } cases[] = {
        {"UPDATE EMP SET EMPLEG=?", "ABCDEFGHIJK", "EMPLEG"},
        {"UPDATE EMP SET EMPTRJ=?", 2147483648LL, "EMPTRJ"},
        {"UPDATE EMP SET EMPEXT=?", 40000, "EMPEXT"},
        {"UPDATE EMP SET EMPHOR=?", "ocho", "EMPHOR"},
        {"UPDATE FER SET FERFEC=?", "2023-02-29", "FERFEC"},
    };
    // Each statement must raise a DaoError naming the field: 11 characters into VARCHAR(10),
    // 2147483648 (one past 2147483647), 40000 (past SMALLINT's 32767), text into INTEGER, and 29
    // February of 2023, which is not a leap year.
    for (const auto& c : cases) {
        try {
            db.execute(c.sql, {c.value});
            // Reached only when execute did not throw, which fails the test for that statement.
            ADD_FAILURE() << c.sql;
        } catch (const DaoError& e) {
            EXPECT_NE(e.description().find(c.field), std::string::npos) << e.description();
        }
    }
    // The limits themselves pass: exactly 10 characters and a plain number update the single EMP
    // row, so execute returns 1.
    EXPECT_EQ(db.execute("UPDATE EMP SET EMPLEG=?, EMPHOR=?", {"ABCDEFGHIJ", 480}), 1);
    // A real leap day with a time of day is accepted for the DATETIME field.
    EXPECT_EQ(db.execute("UPDATE FER SET FERFEC=?", {"2024-02-29 08:30:00"}), 1);
    // The database is closed before the folder holding its file is removed.
    db.close();
    std::filesystem::remove_all(dir);
}

} // namespace
