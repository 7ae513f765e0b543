/*
 * Describes the tables of the main database and of the work database as TableDef lists, and turns
 * them into SQLite statements: a CREATE TABLE per table, with a CHECK constraint on each column
 * for its kind, and a CREATE INDEX per index. CreateDatabaseFile runs these in one transaction on
 * a new file. The template writers build that file under a temporary name and then move it into
 * place, the main one after inserting its SYSTEM row with kSchemaVersion. Both table lists are
 * built on first use and kept in function statics.
 */
#include "app/core/DbSchema.h"
#include "platform/text/names.h"

#include "platform/dao/dao.h"

#include <filesystem>

namespace q47db {

namespace {

// Shorthands for field definitions; only text fields carry a size, and the other kinds take 0.
FieldDef T(const char* n, int size) { return {n, FieldKind::Text, size}; }
FieldDef L(const char* n) { return {n, FieldKind::Long, 0}; }
FieldDef I(const char* n) { return {n, FieldKind::Integer, 0}; }
FieldDef D(const char* n) { return {n, FieldKind::DateTime, 0}; }

std::vector<TableDef> buildMain()
{
    std::vector<TableDef> t;
    // Each index is a name, its columns in order and a flag that CreateIndexSql reads as unique.
    t.push_back({"AUREG",
                 {T("TOHN", 6), T("LINK", 10), I("OVER"), T("DIA", 7), T("Error", 30), T("TOHE", 6), T("TAR", 15), D("FEC"),
                  L("XTOHN"), L("XTOHE"), I("ORDEN"), L("XFEC"), I("XMNL"), T("CCH", 6), L("XCCH"), L("XHORE"), T("HORE", 5),
                  T("HOEX2", 5), T("HOFE", 5), L("xHOEX2"), L("xHOFE"), T("ES", 255), T("DIF", 255), I("AUS"), I("FERIADO")},
                 {{"LINK", {"LINK"}, false}, {"MMD", {"LINK", "XFEC"}, false}}});
    t.push_back({"EMP",
                 {L("EMPTRJ"), T("EMPNOM", 40), T("EMPSEC", 20), T("EMPLEG", 10), L("EMPHOR"), L("EMPFIC"), I("EMPEXT"), I("EMPPAR"),
                  I("EMPCAL"), I("EMPDAT1"), I("EMPDAT2"), T("EMPXTA", 15), L("EMPCUC"), T("EMPCUI", 15), T("EMPSAHNO", 5),
                  T("EMPSAEX1", 5), T("EMPDOHNO", 5), T("EMPDOEX1", 5), T("EMPDOEX2", 5), T("EMPHOEX2", 5), T("EMPSAEX2", 5),
                  T("EMPHOEX1", 5)},
                 {{"LEG", {"EMPLEG"}, false}, {"NOM", {"EMPNOM"}, false}, {"TRJ", {"EMPTRJ"}, false}}});
    t.push_back({"REG",
                 {L("REGTAR"), L("REGHOR"), L("REGFEC"), T("REGREL", 2), T("REGLEC", 2), I("REGDWN"), T("REGLEG", 10), I("REGMNL")},
                 {{"LEG", {"REGLEG"}, false},
                  {"PPAL", {"REGTAR", "REGFEC", "REGHOR", "REGREL", "REGLEC"}, false},
                  {"RPT", {"REGTAR"}, false}}});
    t.push_back({"DIARIO",
                 {T("DIA_LEG", 10), L("DIA_FEC"), T("DIA_OBS", 100), L("DIA_CCH"), L("DIA_SIG")},
                 {{"PPAL", {"DIA_LEG", "DIA_FEC"}, false}}});
    // FERCOD is the only unique index in either database.
    t.push_back({"FER", {D("FERFEC"), T("FERDES", 30), T("FERCOD", 8)}, {{"FERCOD", {"FERCOD"}, true}}});
    // USUPSW holds the libsodium argon2id text (crypto_pwhash_STRBYTES = 128 with its terminator).
    t.push_back({"USU", {T("USUNOM", 30), T("USUPSW", 128), I("USUADM")}, {{"PPAL", {"USUNOM"}, false}}});
    // SYSTEM has no index; writeTemplate inserts its single row.
    t.push_back({"SYSTEM", {L("DBV")}, {}});
    return t;
}

std::vector<TableDef> buildWork()
{
    // The work database holds the single table INF, with no indexes.
    return {{"INF",
             {T("SEC", 20), T("LEG", 10), T("NOM", 40), T("TAR", 15), T("HR", 10), T("HN", 10), T("HE", 10), T("CCH", 10), L("XHR"),
              L("XHN"), L("XHE"), L("XCCH"), T("CUIT", 15), T("HOE2", 10), L("XHOE2"), T("HOFE", 10), L("XHOFE")},
             {}}};
}

std::string columnType(const FieldDef& f)
{
    switch (f.kind) {
    // SQLite's NOCASE collation compares text, and orders the indexes over it, without regard to
    // the case of ASCII letters.
    case FieldKind::Text: return "VARCHAR(" + std::to_string(f.size) + ") COLLATE NOCASE";
    case FieldKind::Long: return "INTEGER";
    case FieldKind::Integer: return "SMALLINT";
    case FieldKind::DateTime: return "DATETIME";
    }
    return "";
}

// The file itself refuses what the field cannot hold, whoever writes it (a statement, another tool):
// texts longer than their size, numbers out of range or no numbers at all, dates that are no ISO dates.
std::string columnCheck(const FieldDef& f)
{
    // Each constraint takes its field's name, and NULL passes every check.
    const std::string c = "\"" + f.name + "\"";
    const std::string head = " CONSTRAINT \"" + f.name + "\" CHECK (" + c + " IS NULL OR ";
    switch (f.kind) {
    // Example: T("TOHN", 6) gives CONSTRAINT "TOHN" CHECK ("TOHN" IS NULL OR length("TOHN")<=6).
    case FieldKind::Text: return head + "length(" + c + ")<=" + std::to_string(f.size) + ")";
    // typeof is checked too, because a text that looks like a number would otherwise be compared
    // against the bounds.
    case FieldKind::Long: return head + "(typeof(" + c + ")='integer' AND " + c + " BETWEEN -2147483648 AND 2147483647))";
    case FieldKind::Integer: return head + "(typeof(" + c + ")='integer' AND " + c + " BETWEEN -32768 AND 32767))";
    // A value passes only when it equals its own date() or datetime() form, that is "YYYY-MM-DD"
    // or "YYYY-MM-DD HH:MM:SS"; any other text or a number fails.
    case FieldKind::DateTime: return head + c + "=date(julianday(" + c + ")) OR " + c + "=datetime(julianday(" + c + ")))";
    }
    return "";
}

void writeTemplate(const std::string& path, const std::vector<TableDef>& tables, bool systemRow)
{
    namespace fs = std::filesystem;
    // The file is built under ".tmp" and moved into place at the end, so `path` only ever holds a
    // finished template.
    const std::string tmp = path + ".tmp";
    std::error_code ec;
    // A leftover temporary file from an earlier attempt is removed first; an error here, such as
    // no such file, is ignored.
    fs::remove(tmp, ec);
    CreateDatabaseFile(tmp, tables);
    if (systemRow) {
        auto db = q47::dao::Database::open(tmp);
        // Only the main tables include SYSTEM, so only the main template gets this row.
        db.execute("INSERT INTO SYSTEM (DBV) VALUES (?)", {kSchemaVersion});
        db.close();
    }
    q47::dao::replaceFile(tmp, path);
}

} // namespace

const std::vector<TableDef>& MainDbTables()
{
    // Built once on first call; later calls return the same list.
    static const std::vector<TableDef> t = buildMain();
    return t;
}

const std::vector<TableDef>& WorkDbTables()
{
    static const std::vector<TableDef> t = buildWork();
    return t;
}

const TableDef* FindTable(const std::vector<TableDef>& tables, const std::string& name)
{
    // Returns the first table whose name matches under sameAsciiName, or nullptr when none does.
    for (const auto& t : tables)
        if (q47::text::sameAsciiName(t.name, name))
            return &t;
    return nullptr;
}

std::string CreateTableSql(const TableDef& t)
{
    std::string sql = "CREATE TABLE \"" + t.name + "\" (";
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        sql += (i ? ", \"" : "\"") + t.fields[i].name + "\" " + columnType(t.fields[i]) + columnCheck(t.fields[i]);
    return sql + ")";
}

std::vector<std::string> CreateIndexSql(const TableDef& t)
{
    std::vector<std::string> out;
    for (const auto& ix : t.indexes) {
        std::string cols;
        for (const auto& f : ix.fields)
            cols += (cols.empty() ? "\"" : ", \"") + f + "\"";
        // Index names take the table's name as a prefix because they share one namespace in the
        // file, and EMP and REG both have an index named LEG: REG's becomes "REG_LEG".
        out.push_back(std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX \"" + t.name + "_" + ix.name + "\" ON \"" + t.name +
                      "\" (" + cols + ")");
    }
    return out;
}

void CreateDatabaseFile(const std::string& path, const std::vector<TableDef>& tables)
{
    auto db = q47::dao::Database::create(path);
    // All tables and indexes are created inside one transaction, which is committed only after the
    // last statement.
    q47::dao::Transaction tx(db);
    for (const auto& t : tables) {
        db.execute(CreateTableSql(t));
        for (const auto& sql : CreateIndexSql(t))
            db.execute(sql);
    }
    tx.commit();
    db.close();
}

void WriteMainTemplate(const std::string& path) { writeTemplate(path, MainDbTables(), true); }
void WriteWorkTemplate(const std::string& path) { writeTemplate(path, WorkDbTables(), false); }

} // namespace q47db
