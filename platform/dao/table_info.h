#pragma once
// Internal to the database layer: the description of one table as the file declares it (columns
// with the field type their declaration means, indexes under the names callers use) and the SQL the
// cursors build from it.

#include "platform/dao/name_index.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace q47::dao::detail {

class Connection;

enum class FieldType { Any, Integer, Long, BigInt, Real, Date, Text, Memo };

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Any;
    int size = 0; // characters of a Text field
};

struct IndexInfo {
    std::string physical;         // name in the file, table-prefixed ("REG_PPAL")
    std::string logical;          // name callers use ("PPAL")
    std::vector<int> columns;     // column positions, in key order
    bool unique = false;
};

struct TableInfo {
    std::string name;             // as stored
    std::vector<ColumnInfo> columns;
    std::vector<IndexInfo> indexes;
    NameIndex byName;
    std::string insertSql;        // INSERT of every column
    std::string selectList;       // "rowid","c1",... for SELECT
    int column(std::string_view name) const;            // -1 when none; letter case ignored
    const IndexInfo* index(std::string_view name) const; // logical name first, then physical
};

// The field type of a declared column type ("VARCHAR(10)", "SMALLINT", "DATETIME", ...); `size`
// receives the number in parentheses (0 when none).
FieldType fieldTypeOf(std::string_view declared, int& size);

// Reads the description of the table stored as `storedName` from the connection's file.
std::shared_ptr<const TableInfo> readTableInfo(Connection& c, const std::string& storedName);

} // namespace q47::dao::detail
