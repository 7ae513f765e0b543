#pragma once
// Rows for the demo time card: `employees` employees with `days` processed days each from
// 1 January 2024; every third day has a note; the day 5 of each employee is an absence (00:00).
// One processed day belongs to a legajo no employee has ("HUERFANO").

#include "platform/report/tablereader.h"

#include <QHash>

namespace q47::report::test {

inline QHash<QString, TableData> timeCardData(int employees, int days)
{
    QHash<QString, TableData> t;
    TableData& emp = t[QStringLiteral("EMP")];
    emp.fields = QStringList{QStringLiteral("EMPLEG"), QStringLiteral("EMPNOM"), QStringLiteral("EMPSEC")};
    TableData& aureg = t[QStringLiteral("AUREG")];
    aureg.fields = QStringList{QStringLiteral("LINK"), QStringLiteral("XFEC"), QStringLiteral("TOHN"), QStringLiteral("XTOHN")};
    TableData& diario = t[QStringLiteral("DIARIO")];
    diario.fields = QStringList{QStringLiteral("DIA_LEG"), QStringLiteral("DIA_FEC"), QStringLiteral("DIA_OBS")};

    // Employees are stored in reverse legajo order so that grouping has to sort them.
    for (int e = employees; e >= 1; --e) {
        const QString leg = QStringLiteral("L%1").arg(e, 4, 10, QChar(u'0'));
        emp.rows.push_back({Value(leg), Value(QStringLiteral("EMPLEADO NÚMERO %1").arg(e)), Value(QStringLiteral("SECTOR %1").arg(e % 3))});
        for (int d = 1; d <= days; ++d) {
            const int day = 20240100 + d;  // up to 31 days of January
            const bool absent = d == 5;
            aureg.rows.push_back({Value(leg), Value(day), Value(absent ? QStringLiteral("00:00") : QStringLiteral("08:00")), Value(absent ? 0 : 480)});
            if (d % 3 == 0)
                diario.rows.push_back({Value(leg), Value(day), Value(QStringLiteral("Nota del día %1").arg(d))});
        }
    }
    aureg.rows.push_back({Value(QStringLiteral("HUERFANO")), Value(20240102), Value(QStringLiteral("08:00")), Value(480)});
    return t;
}

} // namespace q47::report::test
