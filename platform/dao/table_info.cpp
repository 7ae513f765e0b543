#include "platform/dao/table_info.h"

#include "platform/dao/sql_text.h"
#include "platform/dao/statement.h"
#include "platform/text/names.h"

#include <cstdlib>

namespace q47::dao::detail {

// The tests run in a fixed order, so CHAR wins over INT, and SMALLINT and BIGINT are caught before
// the general INT. Examples: VARCHAR(10) is Text of size 10, TEXT(0) and plain TEXT are Memo,
// INTEGER is Long, DATETIME is Date.
FieldType fieldTypeOf(std::string_view declared, int& size)
{
    const std::string d = text::asciiUpper(declared);
    size = 0;
    const auto paren = d.find('(');
    if (paren != std::string::npos)
        size = std::atoi(d.c_str() + paren + 1);
    if (d.find("CHAR") != std::string::npos || (d.rfind("TEXT", 0) == 0 && paren != std::string::npos))
        return size > 0 ? FieldType::Text : FieldType::Memo;
    if (d.find("SMALLINT") != std::string::npos)
        return FieldType::Integer;
    if (d.find("BIGINT") != std::string::npos)
        return FieldType::BigInt;
    if (d.find("INT") != std::string::npos)
        return FieldType::Long;
    if (d.find("DATE") != std::string::npos || d.find("TIME") != std::string::npos)
        return FieldType::Date;
    if (d.find("REAL") != std::string::npos || d.find("DOUB") != std::string::npos || d.find("FLOA") != std::string::npos)
        return FieldType::Real;
    if (d.find("TEXT") != std::string::npos || d.find("CLOB") != std::string::npos || d.find("MEMO") != std::string::npos)
        return FieldType::Memo;
    return FieldType::Any;
}

int TableInfo::column(std::string_view name) const
{
    return byName.find(name);
}

// All logical names are tried before any physical name, so a logical name wins over another
// index's physical name spelled the same way.
const IndexInfo* TableInfo::index(std::string_view name) const
{
    for (const auto& ix : indexes)
        if (text::sameAsciiName(ix.logical, name))
            return &ix;
    for (const auto& ix : indexes)
        if (text::sameAsciiName(ix.physical, name))
            return &ix;
    return nullptr;
}

std::shared_ptr<const TableInfo> readTableInfo(Connection& c, const std::string& stored)
{
    auto t = std::make_shared<TableInfo>();
    t->name = stored;
    {
        Stmt st(c, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
        st.bind(1, Value(stored));
        while (st.step()) {
            ColumnInfo col;
            col.name = st.column(0).asText();
            col.type = fieldTypeOf(st.column(1).asText(), col.size);
            t->byName.add(col.name, static_cast<int>(t->columns.size()));
            t->columns.push_back(std::move(col));
        }
    }
    {
        Stmt st(c, "SELECT name, \"unique\" FROM pragma_index_list(?) ORDER BY seq");
        st.bind(1, Value(stored));
        while (st.step()) {
            IndexInfo ix;
            ix.physical = st.column(0).asText();
            ix.unique = st.column(1).asInt() != 0;
            const std::string prefix = text::asciiUpper(stored) + "_";
            // The table-name prefix is removed without regard to case. Example: table REG with
            // index REG_PPAL gives PPAL; a name without the prefix stays as it is.
            ix.logical = text::asciiUpper(ix.physical).rfind(prefix, 0) == 0 ? ix.physical.substr(prefix.size()) : ix.physical;
            t->indexes.push_back(std::move(ix));
        }
    }
    for (auto& ix : t->indexes) {
        Stmt st(c, "SELECT cid FROM pragma_index_info(?) ORDER BY seqno");
        st.bind(1, Value(ix.physical));
        while (st.step())
            ix.columns.push_back(static_cast<int>(st.column(0).asInt()));
    }
    // rowid comes first in `selectList`, so cursors read it as result column 0 and column i as
    // i+1. `insertSql` has one ? per column.
    std::string cols, marks;
    t->selectList = "rowid";
    for (std::size_t i = 0; i < t->columns.size(); ++i) {
        cols += (i ? "," : "") + quoteIdent(t->columns[i].name);
        marks += i ? ",?" : "?";
        t->selectList += "," + quoteIdent(t->columns[i].name);
    }
    t->insertSql = "INSERT INTO " + quoteIdent(stored) + " (" + cols + ") VALUES (" + marks + ")";
    return t;
}

} // namespace q47::dao::detail
