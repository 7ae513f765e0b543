#pragma once
// The layout of both database files, defined once: the templates are generated from it at build time
// and the start-up schema test and the upgrade read it.

#include <string>
#include <vector>

namespace q47db {

// File names of the program folder. They keep their historical spelling; the files are SQLite.
inline constexpr const char* kMainDb = "VORDAT.MDB";
inline constexpr const char* kWorkDb = "TARINF.MDB";
inline constexpr const char* kMainTemplate = "Q47BDA.Q47";
inline constexpr const char* kWorkTemplate = "Q47BDB.Q47";
inline constexpr const char* kRepairTemp = "REPARA.TMP";
inline constexpr const char* kUpgradeTemp = "AUXI.MDB";
inline constexpr const char* kUpgradeOld = "OLD01.Q47";
inline constexpr const char* kProcessTemp = "PROCESO.TMP";
inline constexpr const char* kPurgeTemp = "DEPURA.TMP";

// Schema version of this layout (SYSTEM.DBV).
inline constexpr int kSchemaVersion = 4;

enum class FieldKind {
    Text,     // Text n: at most n characters
    Long,     // signed 32-bit
    Integer,  // signed 16-bit
    DateTime, // date value, stored as ISO text
};

struct FieldDef {
    std::string name;
    FieldKind kind;
    int size = 0; // characters of a Text field
};

struct IndexDef {
    std::string name; // logical name ("PPAL"); the file holds it as TABLE_NAME
    std::vector<std::string> fields;
    bool unique = false;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// "VORDAT.MDB": AUREG, EMP, REG, DIARIO, FER, USU, SYSTEM.
const std::vector<TableDef>& MainDbTables();
// "TARINF.MDB": INF.
const std::vector<TableDef>& WorkDbTables();

const TableDef* FindTable(const std::vector<TableDef>& tables, const std::string& name);

// SQL of the table and of its indexes (physical index names carry the table as prefix).
std::string CreateTableSql(const TableDef& t);
std::vector<std::string> CreateIndexSql(const TableDef& t);

// Creates a new database file holding the given tables (fails when the file exists).
void CreateDatabaseFile(const std::string& path, const std::vector<TableDef>& tables);

// The two templates: every table empty except SYSTEM, which holds one row with DBV = 4.
// Each is written under a temporary name first and then renamed, replacing an older one.
void WriteMainTemplate(const std::string& path);
void WriteWorkTemplate(const std::string& path);

} // namespace q47db
