/*
 * Rebuilds the INF report table in its own work database from one aggregate query over the main
 * database. The DELETE and every insert happen inside one transaction that is committed only after
 * the last employee, so a throw midway never commits a partial table. TextoINF gives the "HHH:MM"
 * text stored beside each sum.
 */
#include "app/hours/informes/ArmarINF.h"

#include "app/core/AppError.h"
#include "app/core/Helpers.h"

#include <array>
#include <limits>

namespace q47::hours::informes {

namespace {

// The employees in stored order with the sums of their processed days of the period (one aggregate
// query: an employee without days gets nulls, read as 0).
constexpr const char* kSumas =
    "SELECT E.EMPSEC, E.EMPLEG, E.EMPNOM, E.EMPXTA, E.EMPCUI, "
    "SUM(A.XHORE), SUM(A.XTOHN), SUM(A.XTOHE), SUM(A.xHOEX2), SUM(A.xHOFE), SUM(A.XCCH) "
    "FROM EMP E LEFT JOIN AUREG A ON A.LINK = E.EMPLEG AND A.XFEC >= ? AND A.XFEC <= ? "
    "GROUP BY E.rowid ORDER BY E.rowid";

constexpr const char* kAlta =
    "INSERT INTO INF (SEC, LEG, NOM, TAR, CUIT, HR, XHR, HN, XHN, HE, XHE, HOE2, XHOE2, HOFE, XHOFE, CCH, XCCH) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

} // namespace

QString TextoINF(std::int64_t minutos)
{
    // A negative sum is formatted as its positive value with "-" in front: -75 gives "-" followed
    // by the text of 75.
    if (minutos < 0)
        return u'-' + TextoINF(-minutos);
    return QString::fromStdString(MinutosAHora(std::int32_t(minutos), "000"));
}

void ArmarINF(dao::Database& principal, const std::string& tarinf, std::int32_t D, std::int32_t H,
              const std::function<void(const QString&)>& progreso)
{
    dao::Database inf = dao::Database::open(tarinf);
    dao::Transaction tx(inf);
    inf.execute("DELETE FROM INF");
    // D and H fill the two placeholders in the JOIN condition. Because the day filter sits in the
    // ON clause rather than in WHERE, employees with no days in the period still get a row.
    dao::Recordset rs = principal.openRecordset(kSumas, dao::RecordsetType::Snapshot, {D, H});
    for (; !rs.eof(); rs.moveNext()) {
        const QString nombre = QString::fromStdString(rs.get(2).asText());
        if (progreso)
            progreso(nombre);
        // XHORE, XTOHN, XTOHE, xHOEX2, xHOFE, XCCH: signed 32-bit sums, as the table keeps them.
        std::array<std::int64_t, 6> suma{};
        for (int i = 0; i < 6; ++i) {
            const dao::Value v = rs.get(5 + i);
            // SUM over no matched rows is null, so an employee without days stores zeros.
            suma[std::size_t(i)] = v.isNull() ? 0 : v.asInt();
            // The range check keeps each sum within the table's 32-bit columns: two days of
            // 2,000,000,000 minutes add up to 4,000,000,000, which is above the 32-bit maximum and
            // throws with the employee's name.
            if (suma[std::size_t(i)] > std::numeric_limits<std::int32_t>::max()
                || suma[std::size_t(i)] < std::numeric_limits<std::int32_t>::min())
                throw core::AppError("Desbordamiento al sumar las horas de " + nombre.toStdString() + ".");
        }
        // The names follow the SELECT's sum columns: XHORE, XTOHN, XTOHE, xHOEX2, xHOFE, XCCH.
        const auto& [hr, hn, he, hoe2, hofe, cch] = suma;
        // The values follow kAlta's column order: SEC, LEG, NOM, TAR and CUIT straight from EMP,
        // then for each sum its text and its minutes.
        inf.execute(kAlta, {rs.get(0), rs.get(1), rs.get(2), rs.get(3), rs.get(4),
                            TextoINF(hr).toStdString(), hr, TextoINF(hn).toStdString(), hn, TextoINF(he).toStdString(), he,
                            TextoINF(hoe2).toStdString(), hoe2, TextoINF(hofe).toStdString(), hofe,
                            TextoINF(cch).toStdString(), cch});
    }
    tx.commit();
}

} // namespace q47::hours::informes
