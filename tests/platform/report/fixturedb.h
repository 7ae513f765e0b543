/*
 * Creates a database file and fills it from in-memory tables, one SQL table per hash entry, then
 * adds the indexes it is given. Each table is created, filled inside its own transaction and
 * committed before the next table starts. Indexes are built only after every table holds its rows.
 */
#pragma once
// Writes tables held in memory into a new database file through the database layer, so reports can
// be tested and measured over a real file. Numbers become LONG columns, texts TEXT(255) NOCASE.

#include "platform/dao/dao.h"
#include "platform/report/tablereader.h"

#include <QHash>
#include <QString>

namespace q47::report::test {

// One index to create: the table it belongs to, its name, and its columns in key order.
struct FixtureIndex {
    QString table, name;
    QStringList fields;
};

// The indexes of the program's schema that the demo tables have.
inline std::vector<FixtureIndex> timeCardIndexes()
{
    return {{QStringLiteral("AUREG"), QStringLiteral("MMD"), {QStringLiteral("LINK"), QStringLiteral("XFEC")}},
            {QStringLiteral("EMP"), QStringLiteral("LEG"), {QStringLiteral("EMPLEG")}},
            {QStringLiteral("DIARIO"), QStringLiteral("PPAL"), {QStringLiteral("DIA_LEG"), QStringLiteral("DIA_FEC")}}};
}

inline void writeDatabase(const QString& path, const QHash<QString, TableData>& tables,
                          const std::vector<FixtureIndex>& indexes = timeCardIndexes())
{
    dao::Database db = dao::Database::create(path.toStdString());
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it) {
        const TableData& t = it.value();
        QStringList columns;
        QStringList marks;
        // A column's type comes from its first non-null value, scanned from the top. A column that
        // is null in every row, or a table with no rows, gets the text type.
        for (int c = 0; c < t.fields.size(); ++c) {
            bool number = false;
            for (const auto& row : t.rows)
                if (!row[std::size_t(c)].isNull()) {
                    number = row[std::size_t(c)].isNumber();
                    break;
                }
            columns << QStringLiteral("\"%1\" %2").arg(t.fields[c], number ? QStringLiteral("LONG") : QStringLiteral("TEXT(255) COLLATE NOCASE"));
            marks << QStringLiteral("?");
        }
        db.execute(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(it.key(), columns.join(u',')).toStdString());
        const std::string insert = QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(it.key(), marks.join(u',')).toStdString();
        dao::Transaction tx(db);
        for (const auto& row : t.rows) {
            std::vector<dao::Value> values;
            for (const Value& v : row) {
                // Numbers are converted to long long, which drops any fraction, so 2.5 is stored
                // as 2. Nulls become a default-constructed dao::Value.
                if (v.isNumber())
                    values.emplace_back(static_cast<long long>(v.number()));
                else if (v.isText())
                    values.emplace_back(v.text().toStdString());
                else
                    values.emplace_back();
            }
            db.execute(insert, values);
        }
        tx.commit();
    }
    // Indexes whose table was not written are skipped. Each index is named table_name, for example
    // AUREG_MMD over LINK, XFEC.
    for (const FixtureIndex& ix : indexes)
        if (tables.contains(ix.table))
            db.execute(QStringLiteral("CREATE INDEX \"%1_%2\" ON \"%1\" (%3)").arg(ix.table, ix.name, ix.fields.join(u',')).toStdString());
    db.close();
}

} // namespace q47::report::test
