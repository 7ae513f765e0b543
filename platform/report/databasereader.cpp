// Reads report tables through the database layer: one snapshot per table, in stored order or sorted,
// with the selection's numeric conditions applied by the database as parameters.

#include "platform/dao/dao.h"
#include "platform/report/reporterror.h"
#include "platform/report/tablereader.h"
#include "platform/text/ruta.h"

#include <QDir>

namespace q47::report {

namespace {

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and the
// name cannot end the quoted identifier early.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Gives the SQL text for a comparison; the return after the switch is reached only for a value
// outside the enum.
const char* sqlOperator(CompareOp op)
{
    switch (op) {
    case CompareOp::Equal: return "=";
    case CompareOp::NotEqual: return "<>";
    case CompareOp::Less: return "<";
    case CompareOp::LessEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterEqual: return ">=";
    }
    return "=";
}

// Converts one database value by its kind: Integer becomes a qint64 Value, Real a double, Text a
// QString, and Null or any unlisted kind an empty Value.
Value fromDao(const dao::Value& v)
{
    switch (v.kind()) {
    case dao::ValueKind::Null: return {};
    case dao::ValueKind::Integer: return Value(qint64(v.asInt()));
    case dao::ValueKind::Real: return Value(v.asDouble());
    case dao::ValueKind::Text: return Value(QString::fromStdString(v.asText()));
    }
    return {};
}

class DatabaseReader : public TableReader {
public:
    // All rows that pass the conditions, in stored (rowid) order, with no limit and no offset.
    TableData read(const QString& location, const QString& table, const std::vector<FieldCondition>& conditions) override
    {
        return query(location, table, conditions, {}, 0, -1);
    }

    bool canReadOrdered() const override { return true; }

    TableData readOrdered(const QString& location, const QString& table, const std::vector<FieldCondition>& conditions,
                          const QStringList& orderFields, int offset, int limit) override
    {
        return query(location, table, conditions, orderFields, offset, limit);
    }

    // An empty field name is passed on as a null inField, so query returns the table's field names
    // with no rows.
    TableData readMatching(const QString& location, const QString& table, const std::vector<FieldCondition>& conditions,
                           const QString& field, const std::vector<Value>& values) override
    {
        return query(location, table, conditions, {}, 0, -1, field.isEmpty() ? nullptr : &field, &values);
    }

private:
    // Compares names without regard to case and returns the first match, or -1 when the table has
    // no such field.
    static qsizetype fieldAt(const QStringList& fields, const QString& name)
    {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Opens the database, reads the table's field names, builds one parameterised SELECT from
    // them, then copies the snapshot into out. Any DaoError is rethrown as a ReportError (ErrData)
    // naming the table and the location.
    TableData query(const QString& location, const QString& table, const std::vector<FieldCondition>& conditions,
                    const QStringList& orderFields, int offset, int limit, const QString* inField = nullptr,
                    const std::vector<Value>* inValues = nullptr)
    {
        try {
            dao::Database db = dao::Database::open(text::rutaDeTexto(QDir::toNativeSeparators(location).toStdU16String()));
            TableData out;
            {
                // The table's own field names, so that only names it has reach the SQL text.
                dao::Recordset shape = db.openRecordset(table.toStdString(), dao::RecordsetType::Table);
                for (int i = 0; i < shape.fieldCount(); ++i)
                    out.fields << QString::fromStdString(shape.fieldName(i));
            }
            // This is reached only from readMatching: with no field or no values, the result is
            // the field names and zero rows.
            if (inValues && (!inField || inValues->empty()))
                return out;  // the field names only, or no value to match
            // Turns the name into the table's stored spelling, then quotes it. For example,
            // "precio" becomes the quoted stored "PRECIO". A name the table lacks throws
            // ErrUnknownName.
            auto known = [&](const QString& name) {
                const qsizetype at = fieldAt(out.fields, name);
                if (at < 0)
                    throw ReportError(ErrUnknownName, QStringLiteral("la tabla %1 no tiene el campo %2.").arg(table, name));
                return quoted(out.fields[at]);
            };
            QStringList columns;
            for (const QString& f : out.fields)
                columns << quoted(f);
            // Columns are listed in the table's own order, so each row's values line up index by
            // index with out.fields.
            QString sql = QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + quoted(table);
            std::vector<dao::Value> params;
            QStringList where;
            // Each '?' and its parameter are added in the same pass, so placeholders and params
            // stay in matching order.
            for (const FieldCondition& c : conditions) {
                where << known(c.field) + QString::fromLatin1(sqlOperator(c.op)) + u'?';
                params.emplace_back(c.number);
            }
            if (inField) {
                QStringList marks;
                // Each value goes in as its printed form, as links compare in memory: the column's
                // own type then decides, so a number 20240131 finds a text "20240131" (a value with
                // no type takes the column's) and a text "20240131" a number.
                for (const Value& v : *inValues) {
                    marks << QStringLiteral("?");
                    params.emplace_back(v.toDisplay().toStdString());
                }
                where << known(*inField) + QStringLiteral(" IN (") + marks.join(u',') + u')';
            }
            // Numeric conditions and the IN test are joined with AND.
            if (!where.isEmpty())
                sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
            QStringList order;
            for (const QString& f : orderFields)
                order << known(f);  // in the column's own collation, so an index on them serves
            // rowid is the last key, so rows equal on the order fields keep their stored order and
            // offset paging splits them consistently.
            order << QStringLiteral("rowid");
            sql += QStringLiteral(" ORDER BY ") + order.join(u',');
            // A negative limit with a zero offset adds no clause. Limit and offset are bound last,
            // matching the two final placeholders.
            if (limit >= 0 || offset > 0) {
                sql += QStringLiteral(" LIMIT ? OFFSET ?");
                params.emplace_back(limit);
                params.emplace_back(offset);
            }

            dao::Recordset rs = db.openRecordset(sql.toStdString(), dao::RecordsetType::Snapshot, params);
            const int n = rs.fieldCount();
            for (; !rs.eof(); rs.moveNext()) {
                std::vector<Value> row;
                row.reserve(std::size_t(n));
                for (int i = 0; i < n; ++i)
                    row.push_back(fromDao(rs.get(i)));
                out.rows.push_back(std::move(row));
            }
            return out;
        } catch (const dao::DaoError& e) {
            throw ReportError(ErrData, QStringLiteral("No se pudo leer la tabla %1 de %2: %3")
                                           .arg(table, QDir::toNativeSeparators(location), QString::fromStdString(e.description())));
        }
    }
};

} // namespace

// Each call gives a new reader; readers keep no state, and every query opens the database anew.
std::shared_ptr<TableReader> defaultTableReader()
{
    return std::make_shared<DatabaseReader>();
}

} // namespace q47::report
