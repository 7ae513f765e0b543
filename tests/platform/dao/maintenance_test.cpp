/*
 * Tests compaction, repair and template copying of SQLite database files, along with the Spanish
 * wording of their errors, on files built here. makeFile builds a small punch file and makeMainDb
 * builds a full one from the shipped template. smash overwrites 4096-byte pages, and a case may
 * also cut pages off the end. integrity, pagesOf and rowsOf read a file back through SQLite's
 * integrity check, its dbstat page list and a row-by-row dump. The repair cases record the sound
 * file's pages and rows before damaging a copy, so they can work out exactly which rows must
 * survive and compare each survivor field by field.
 */
#include "tests/platform/dao/dao_fixture.h"
#include "tests/main/unprivileged.h"
#include "tests/main/archivo.h"

#include <sqlite3.h>

#include <map>
#include <set>

using namespace q47::dao;
using namespace q47::dao::testing;

namespace {

using q47::testing::LeerArchivo;

// A file of n punches with an index; the index is built last so its pages lie at the end of the file.
void makeFile(const std::string& path, int n)
{
    Database db = Database::create(path);
    // COLLATE NOCASE on REGLEG is what lets later seeks with a lower-case key such as "l7" match
    // "L7".
    db.execute("CREATE TABLE REG (REGTAR INTEGER, REGLEG VARCHAR(10) COLLATE NOCASE, PAD VARCHAR(200))");
    db.execute("CREATE TABLE FER (FERCOD VARCHAR(8) COLLATE NOCASE)");
    db.execute("INSERT INTO FER VALUES ('20240101')");
    {
        Batch b(db);
        for (int i = 0; i < n; ++i)
            db.execute("INSERT INTO REG VALUES (?,?,?)", {i, "L" + std::to_string(i % 50), std::string(150, 'p')});
        db.endBatch();
    }
    db.execute("CREATE INDEX REG_LEG ON REG (REGLEG)");
    db.execute("CREATE UNIQUE INDEX FER_FERCOD ON FER (FERCOD)");
    db.close();
}

// Treats the file as 4096-byte pages numbered from 1, as SQLite numbers them, so page 1 starts at
// offset 0 and page 6 at 20480. The stream is closed when f leaves scope, which flushes the junk
// to the file.
void smash(const std::string& path, std::size_t pageNumber)
{
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>((pageNumber - 1) * 4096));
    const std::string junk(4096, '\x5A');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// Returns the first row of SQLite's integrity check, which reads "ok" only for a sound file.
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
    // 300 rows; the DELETE below, of those with REGTAR < 250, leaves 50 rows with REGTAR 250 to
    // 299.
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
        // writeBytes creates the target before each attempt, so both cases meet an existing file;
        // the check after the catch proves the refused compaction left its content as it was.
        writeBytes(to, c.content);
        try {
            compactDatabase(src, to);
            ADD_FAILURE();
        } catch (const DaoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_NE(e.description().find("ya existe"), std::string::npos);
        }
        EXPECT_EQ(LeerArchivo(to), c.content);
        std::filesystem::remove(to);
    }
    // A missing source fails and leaves no target file behind.
    EXPECT_THROW(compactDatabase(dir.file("NOPE.MDB"), dir.file("X.TMP")), DaoError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("X.TMP")));

    {
        Database db = Database::open(src);
        db.execute("DELETE FROM REG WHERE REGTAR < 250");
    }
    // Compaction must shrink the file once 250 of the 300 rows are gone; replaceFile then moves
    // the copy over the source, so the temporary name no longer exists.
    const auto before = std::filesystem::file_size(src);
    compactDatabase(src, dir.file("PROCESO.TMP"));
    EXPECT_LT(std::filesystem::file_size(dir.file("PROCESO.TMP")), before);
    replaceFile(dir.file("PROCESO.TMP"), src);
    EXPECT_FALSE(std::filesystem::exists(dir.file("PROCESO.TMP")));
    Database db = Database::open(src);
    Recordset rs = db.openRecordset("REG");
    EXPECT_EQ(rs.recordCount(), 50);
    EXPECT_EQ(rs["REGTAR"].asInt(), 250); // stored order kept
    // LEG names the REG_LEG index made in makeFile; the lower-case key still matching shows the
    // index survived compaction.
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
        // Page count of the undamaged file, against which negative page numbers in the cases are
        // resolved.
        const auto pages = std::filesystem::file_size(path) / 4096;
        // For a negative page, the cast of the int to size_t wraps and the unsigned sum wraps
        // back, so with 40 pages, -1 gives 40 + 1 - 1 = 40: the last page, where makeFile put the
        // indexes.
        if (c.page != 0)
            smash(path, c.page > 0 ? static_cast<std::size_t>(c.page) : pages + 1 + static_cast<std::size_t>(c.page));
        // Bytes before repair, so the healthy case can prove that repair wrote nothing.
        const std::string bytes = LeerArchivo(path);
        const RepairReport r = repairDatabase(path);
        EXPECT_EQ(r.damaged, c.damaged);
        if (!c.damaged) {
            EXPECT_EQ(LeerArchivo(path), bytes); // untouched
        }
        // Every case, damaged or not, must end with a file that passes the integrity check, still
        // holds FER's single row, has a working LEG index and leaves no .reparacion file behind.
        EXPECT_EQ(integrity(path), "ok");
        Database db = Database::open(path);
        const long long n = db.openRecordset("REG").recordCount();
        // A lost index page costs no rows (400 to 400); a smashed table page may cost some rows
        // but not all (300 to 399).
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

// A main database as the program keeps it: the template's tables, 20,000 punches, a few employees
// and holidays.
constexpr int kPunches = 20000;

// Starts from a copy of the template in Q47_BIN_DIR, so the file has the program's real tables;
// copy_file throws if path already exists.
void makeMainDb(const std::string& path)
{
    std::filesystem::copy_file(std::string(Q47_BIN_DIR) + "/Q47BDA.Q47", path);
    Database db = Database::open(path);
    // All inserts run in one transaction, committed before close.
    Transaction tx(db);
    for (int e = 0; e < 50; ++e)
        db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPLEG, EMPHOR) VALUES (?,?,?,480)",
                   {1000 + e, "EMPLEADO " + std::to_string(e), "L" + std::to_string(e)});
    db.execute("INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES ('2024-05-01', 'Día del Trabajador', '20240501')");
    // Each punch gets REGTAR 1000 + i % 50, so it belongs to one of the 50 employees, REGHOR (i *
    // 7) % 1440 in 0 to 1439, and a REGFEC that steps one day every 200 rows over 28 days,
    // 20240101 to 20240128.
    for (int i = 0; i < kPunches; ++i)
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL) VALUES (?,?,?,?,?,?,?,?)",
                   {1000 + i % 50, (i * 7) % 1440, 20240101 + (i / 200) % 28, "01", i % 2 ? "21" : "20", 1,
                    "L" + std::to_string(i % 50), 2});
    tx.commit();
    db.close();
}

// One REG page from dbstat: its number, whether SQLite calls it a leaf, and its cell count, which
// on a leaf of a rowid table is the number of rows stored there.
struct PageOfTable {
    long long page;
    bool leaf;
    long long rows;
};

// The pages of one table of a sound file, as the engine's page statistics list them.
std::vector<PageOfTable> pagesOf(const std::string& path, const char* table)
{
    std::vector<PageOfTable> out;
    Database db = Database::open(path);
    // dbstat is SQLite's virtual table of page statistics; ORDER BY pageno lists the table's pages
    // in file order.
    Recordset rs = db.openRecordset("SELECT pageno, pagetype, ncell FROM dbstat WHERE name=? ORDER BY pageno",
                                    RecordsetType::Snapshot, {table});
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.get(0).asInt(), rs.get(1).asText() == "leaf", rs.get(2).asInt()});
    return out;
}

// Every row of a table by row id, all fields joined.
std::map<long long, std::string> rowsOf(const std::string& path, const char* table)
{
    std::map<long long, std::string> out;
    Database db = Database::open(path);
    Recordset rs = db.openRecordset(std::string("SELECT rowid, * FROM ") + table, RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        std::string all;
        // Column 0 is the rowid, which becomes the key, so joining starts at column 1; each
        // field's text ends with '|', and a null field reads as empty text.
        for (int i = 1; i < rs.fieldCount(); ++i)
            all += rs.get(i).asText() + "|";
        out[rs.get(0).asInt()] = all;
    }
    return out;
}

TEST(Repair, KeepsEveryRowThatStillReads)
{
    TempDir dir;
    const std::string sound = dir.file("SANA.MDB");
    makeMainDb(sound);
    // The leaf and interior pages of REG come from the sound file before any case damages a copy;
    // with more than 100 leaves, the leaves picked at a quarter, a third and three quarters are
    // distinct pages.
    const auto pages = pagesOf(sound, "REG");
    std::vector<PageOfTable> leaves, interior;
    for (const auto& p : pages)
        (p.leaf ? leaves : interior).push_back(p);
    ASSERT_GT(leaves.size(), 100u);
    ASSERT_FALSE(interior.empty());
    const auto original = rowsOf(sound, "REG");
    // With the file at, say, 800 pages, cut is 100, and the cut case keeps pages 1 to 700.
    const long long filePages = static_cast<long long>(std::filesystem::file_size(sound) / 4096);
    const long long cut = filePages / 8;

    struct Case {
        const char* name;
        std::vector<long long> smashed;  // pages overwritten with junk
        long long cutPages;              // pages cut off the end
        bool withTemplate;
    } cases[] = {
        {"one leaf page", {leaves[leaves.size() / 3].page}, 0, false},
        {"two leaf pages", {leaves[leaves.size() / 4].page, leaves[3 * leaves.size() / 4].page}, 0, false},
        {"interior page", {interior.front().page}, 0, false},
        {"last pages cut off", {}, cut, false},
        {"first page", {1}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("VORDAT.MDB");
        // Each case starts from a fresh copy of the sound file, overwriting what the previous case
        // repaired.
        std::filesystem::copy_file(sound, path, std::filesystem::copy_options::overwrite_existing);
        for (const long long p : c.smashed)
            smash(path, static_cast<std::size_t>(p));
        // resize_file shortens the file to filePages - cutPages whole pages.
        if (c.cutPages > 0)
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>((filePages - c.cutPages) * 4096));
        // The rows on REG leaf pages that are gone: smashed or beyond the cut.
        std::set<long long> lost;
        // A leaf is lost when it was smashed or its number lies past the new end: with 800 pages
        // and 100 cut, pages 701 to 800. Only leaves are checked, since rows live on table leaves,
        // so the interior-page case expects all 20000 rows.
        for (const auto& p : leaves) {
            const bool gone = std::count(c.smashed.begin(), c.smashed.end(), p.page) > 0 ||
                              (c.cutPages > 0 && p.page > filePages - c.cutPages);
            if (gone)
                lost.insert(p.page);
        }
        // lostRows sums the dbstat cell counts of the lost leaves; the repair must keep exactly
        // the rest, no fewer and no more.
        long long lostRows = 0;
        for (const auto& p : leaves)
            lostRows += lost.count(p.page) ? p.rows : 0;

        // Only the first-page case passes the template, and schemaFromTemplate must report that
        // the schema came from it.
        const RepairReport r = c.withTemplate ? repairDatabase(path, std::string(Q47_BIN_DIR) + "/Q47BDA.Q47")
                                              : repairDatabase(path);
        EXPECT_TRUE(r.damaged);
        EXPECT_EQ(r.schemaFromTemplate, c.withTemplate);
        EXPECT_EQ(integrity(path), "ok");
        const auto kept = rowsOf(path, "REG");
        EXPECT_EQ(static_cast<long long>(kept.size()), kPunches - lostRows);
        EXPECT_EQ(r.rowsByTable.at("REG"), kPunches - lostRows);
        // Each surviving row must equal, field for field, the row that had the same rowid before
        // the damage; ASSERT stops at the first mismatch.
        for (const auto& [rowid, all] : kept)
            ASSERT_EQ(original.at(rowid), all) << "row " << rowid;
        // Every overwritten page number must appear in the report's damagedPages.
        for (const long long p : c.smashed)
            EXPECT_TRUE(std::count(r.damagedPages.begin(), r.damagedPages.end(), static_cast<std::uint32_t>(p)));
        // The other tables come through whole, indexes included.
        Database db = Database::open(path);
        // EMP's 50 rows, FER with its FERCOD index, REG's LEG index (searched here with lower-case
        // "l7") and the SYSTEM table's DBV value of 4 must all come through.
        EXPECT_EQ(db.openRecordset("EMP").recordCount(), 50);
        Recordset fer = db.openRecordset("FER");
        fer.setIndex("FERCOD");
        fer.seek({"20240501"});
        ASSERT_FALSE(fer.noMatch());
        EXPECT_EQ(fer["FERDES"].asText(), "Día del Trabajador");
        Recordset reg = db.openRecordset("REG");
        reg.setIndex("LEG");
        reg.seek({"l7"});
        EXPECT_FALSE(reg.noMatch());
        EXPECT_EQ(db.openRecordset("SYSTEM")["DBV"].asInt(), 4);
    }
}

TEST(Repair, FirstPageWithoutTemplateIsRefusedAndKept)
{
    TempDir dir;
    const std::string path = dir.file("VORDAT.MDB");
    makeFile(path, 300);
    // Page 1 holds the schema; without a template, repair refuses, and the byte comparison checks
    // that it did not touch the file.
    smash(path, 1);
    const std::string bytes = LeerArchivo(path);
    EXPECT_THROW(repairDatabase(path), DaoError);
    EXPECT_EQ(LeerArchivo(path), bytes);
    // A file that holds nothing of the template's tables is no database to rebuild from it.
    writeBytes(path, std::string(20000, 'x'));
    try {
        repairDatabase(path, std::string(Q47_BIN_DIR) + "/Q47BDA.Q47");
        ADD_FAILURE();
    } catch (const DaoError& e) {
        EXPECT_EQ(e.code(), DaoErrorCode::NotADatabase);
    }
    EXPECT_EQ(LeerArchivo(path), std::string(20000, 'x'));
}

TEST(Repair, FolderThatCannotBeWrittenIsNamedInSpanish)
{
    TempDir dir;
    const std::string folder = dir.file("prog");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/VORDAT.MDB";
    // 400 rows with page 6 smashed, so the repair has real damage to deal with inside the
    // read-only folder.
    makeFile(path, 400);
    smash(path, 6);
    ::chmod(dir.file("").c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    // The lambda's string is the outcome: "reparada" if the repair went through, otherwise the
    // error description.
    const std::string msg = q47::testing::RunUnprivileged([&] {
        try {
            repairDatabase(path);
            return std::string("reparada");
        } catch (const DaoError& e) {
            return e.description();
        }
    });
    ::chmod(folder.c_str(), 0755);
    // The message must be in Spanish, name the folder and the denied permission, and contain no
    // "unable".
    EXPECT_NE(msg.find("no admite escritura"), std::string::npos) << msg;
    EXPECT_NE(msg.find("permiso denegado"), std::string::npos) << msg;
    EXPECT_NE(msg.find(folder), std::string::npos) << msg;
    EXPECT_EQ(msg.find("unable"), std::string::npos) << msg;
}

TEST(Messages, NameTheFileAndTheRealCause)
{
    TempDir dir;
    ::chmod(dir.file("").c_str(), 0755);
    const std::string db = dir.file("VORDAT.MDB");
    makeFile(db, 50);

    // A database file that may not be read.
    ::chmod(db.c_str(), 0200);
    // The chmod just above sets the file to mode 0200, so the owner may write it but not read it,
    // and opening must fail.
    std::string msg = q47::testing::RunUnprivileged([&] {
        try {
            Database::open(db);
            return std::string("abierta");
        } catch (const DaoError& e) {
            return std::to_string(static_cast<int>(e.code())) + " " + e.description();
        }
    });
    ::chmod(db.c_str(), 0644);
    // rfind with position 0 looks only at the start, so this checks that the message begins with
    // the Unreadable code number; the cause must be the permission, not a claim that the file is
    // no database.
    EXPECT_EQ(msg.rfind(std::to_string(static_cast<int>(DaoErrorCode::Unreadable)), 0), 0u) << msg;
    EXPECT_NE(msg.find("permiso denegado"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("no es una base de datos"), std::string::npos) << msg;

    // Compaction into a folder that may not be written names the copy, not the database.
    const std::string ro = dir.file("ro");
    std::filesystem::create_directory(ro);
    ::chmod(ro.c_str(), 0555);
    // The ro folder is mode 0555; the error must name the copy's path inside it rather than the
    // database, and must not contain "inicie el programa".
    msg = q47::testing::RunUnprivileged([&] {
        try {
            compactDatabase(db, ro + "/PROCESO.TMP");
            return std::string("compactada");
        } catch (const DaoError& e) {
            return e.description();
        }
    });
    EXPECT_NE(msg.find(ro + "/PROCESO.TMP"), std::string::npos) << msg;
    EXPECT_NE(msg.find("permiso denegado"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("inicie el programa"), std::string::npos) << msg;

    // A template copy that cannot be written whole says why.
    msg = q47::testing::RunWithFileSizeLimit(10000, [&] {
        try {
            // A file size limit of 10000 bytes is below the size of this file, which has at least
            // five 4096-byte pages, so the copy cannot be written whole. The error must name
            // COPIA.MDB and say the file is too large without a "Success" text, and must leave
            // neither COPIA.MDB nor COPIA.MDB.copia behind.
            copyDatabaseFile(db, dir.file("COPIA.MDB"));
            return std::string("copiada");
        } catch (const DaoError& e) {
            return e.description();
        }
    });
    EXPECT_NE(msg.find("COPIA.MDB"), std::string::npos) << msg;
    EXPECT_NE(msg.find("demasiado grande"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("Success"), std::string::npos) << msg;
    EXPECT_FALSE(std::filesystem::exists(dir.file("COPIA.MDB")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("COPIA.MDB.copia")));
}

TEST(CopyDatabaseFile, ReplacesWholeOrLeavesTheTargetAlone)
{
    TempDir dir;
    makeFile(dir.file("Q47BDA.Q47"), 10);
    writeBytes(dir.file("VORDAT.MDB"), "old");
    // The copy of the template replaces the three-byte "old" file byte for byte.
    copyDatabaseFile(dir.file("Q47BDA.Q47"), dir.file("VORDAT.MDB"));
    EXPECT_EQ(LeerArchivo(dir.file("VORDAT.MDB")), LeerArchivo(dir.file("Q47BDA.Q47")));
    EXPECT_EQ(Database::open(dir.file("VORDAT.MDB")).openRecordset("REG").recordCount(), 10);
    // A missing source and a missing target folder both fail, and the count after them shows the
    // earlier copy stayed intact.
    EXPECT_THROW(copyDatabaseFile(dir.file("NOPE.Q47"), dir.file("VORDAT.MDB")), DaoError);
    EXPECT_THROW(copyDatabaseFile(dir.file("Q47BDA.Q47"), dir.file("no/folder/VORDAT.MDB")), DaoError);
    EXPECT_EQ(Database::open(dir.file("VORDAT.MDB")).openRecordset("REG").recordCount(), 10);
}

TEST(Repair, RefusesWhatIsNoDatabase)
{
    TempDir dir;
    const std::string path = dir.file("VORDAT.MDB");
    // The explicit length of 20 keeps the embedded null bytes, where a plain C-string constructor
    // would stop at the first one; repair must reject this file as JetFormat.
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
