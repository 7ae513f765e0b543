/*
 * A TableReader whose read looks a table up by its upper-cased name in the tables map, copies the
 * field list and keeps each row that passes every condition. Each call adds one to reads before
 * the lookup, so a read of a missing table counts too, and tests can check how many reads a layout
 * made.
 */
#pragma once
// Tables held in memory for tests of the layout rules: applies the numeric conditions as a
// database would and counts the reads.

#include "platform/report/reporterror.h"
#include "platform/report/tablereader.h"

#include <QHash>

namespace q47::report::test {

class MemoryReader : public TableReader {
public:
    QHash<QString, TableData> tables;  // by upper-case name
    int reads = 0;

    TableData read(const QString& location, const QString& table, const std::vector<FieldCondition>& conditions) override
    {
        Q_UNUSED(location);
        ++reads;
        const auto it = tables.constFind(table.toUpper());
        if (it == tables.constEnd())
            throw ReportError(ErrData, QStringLiteral("No existe la tabla %1.").arg(table));
        TableData out;
        out.fields = it->fields;
        for (const auto& row : it->rows) {
            bool keep = true;
            for (const auto& c : conditions) {
                qsizetype f = 0;
                // Field names match ignoring case. The lookup runs once per row, so an unknown
                // field throws ErrUnknownName only when the table has a row; an empty table
                // returns no rows and no error.
                while (f < it->fields.size() && it->fields[f].compare(c.field, Qt::CaseInsensitive) != 0)
                    ++f;
                if (f == it->fields.size())
                    throw ReportError(ErrUnknownName, QStringLiteral("la tabla %1 no tiene el campo %2.").arg(table, c.field));
                const Value& v = row[std::size_t(f)];
                const double n = v.number();
                switch (c.op) {
                // A value that is not a number fails every comparison, NotEqual included, so a row
                // with text in a filtered field is always dropped.
                case CompareOp::Equal: keep = keep && v.isNumber() && n == c.number; break;
                case CompareOp::NotEqual: keep = keep && v.isNumber() && n != c.number; break;
                case CompareOp::Less: keep = keep && v.isNumber() && n < c.number; break;
                case CompareOp::LessEqual: keep = keep && v.isNumber() && n <= c.number; break;
                case CompareOp::Greater: keep = keep && v.isNumber() && n > c.number; break;
                case CompareOp::GreaterEqual: keep = keep && v.isNumber() && n >= c.number; break;
                }
            }
            if (keep)
                out.rows.push_back(row);
        }
        return out;
    }
};

} // namespace q47::report::test
