// Reports over a company's month in the program's own database files (made from the templates):
//   1. the report work table INF rebuilt for every employee, against the raw aggregate query of the
//      same rows (goal: at most 2x). The rebuild ends with a durable commit, whose flush to disk
//      depends on the device: TMPDIR on a memory file system leaves it out;
//   2. the time cards "Normal": the first page on screen against the layout of every page (goal:
//      under 0.1).
//
//   bench_informes [employees] [days] [runs]

#include "app/hours/informes/ArmarINF.h"
#include "app/hours/informes/PrepararInforme.h"
#include "app/hours/informes/layouts/Q47R0125.h"
#include "platform/dao/dao.h"
#include "platform/report/layoutengine.h"
#include "platform/report/reportviewer.h"
#include "platform/ui/application.h"
#include "platform/ui/regional.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace q47;
using namespace q47::hours::informes;

namespace {

// Sorts a copy and returns the middle element. With an even count it takes the upper of the two
// middle values, e.g. index 2 of 4.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Fills one EMP row per employee (card e, EMPLEG 100000 + e), one AUREG row per day with XFEC
// 20240100 + d, and a DIARIO note on some days, all in one transaction.
void llenar(dao::Database& db, int empleados, int dias)
{
    dao::Transaction tx(db);
    for (int e = 1; e <= empleados; ++e) {
        const std::string leg = std::to_string(100000 + e);
        db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPSEC, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPXTA, EMPCUI)"
                   " VALUES (?, ?, ?, ?, 480, 2, 1, 0, 1, ?, '20-00000000-0')",
                   {e, "EMPLEADO NUMERO " + std::to_string(e), "SECTOR " + std::to_string(e % 7), leg, std::to_string(e)});
        for (int d = 1; d <= dias; ++d) {
            // Example: d = 5 gives 20240105. It is a real date only while dias is 31 or less.
            const int fecha = 20240100 + d;
            // Days where d % 7 is 6 or 0 (6, 7, 13, 14, and so on) are stored as absences with
            // empty times. Other days get XTOHN 480 and XHORE 495.
            const bool libre = d % 7 == 6 || d % 7 == 0;
            db.execute("INSERT INTO AUREG (LINK, XFEC, DIA, TAR, ES, DIF, TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, HOFE, xHOFE,"
                       " CCH, XCCH, HORE, XHORE, AUS, FERIADO, Error, OVER)"
                       " VALUES (?, ?, 'LUN ', ?, ?, ?, ?, ?, '  :  ', 0, '  :  ', 0, '  :  ', 0, '+00:15', 15, ?, ?, ?, 0, '', 0)",
                       {leg, fecha, std::to_string(e), libre ? "" : "08:00 12:00-13:00 17:15", libre ? "" : "04:00 01:00 04:15",
                        libre ? "  :  " : "08:00", libre ? 0 : 480, libre ? "  :  " : "08:15", libre ? 0 : 495, libre ? 1 : 0});
            // With 31 days, the notes fall on days 9, 18 and 27.
            if (d % 9 == 0)
                db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS) VALUES (?, ?, 'Nota del día')", {leg, fecha});
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps any platform the environment already sets; otherwise Qt runs
    // offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    q47::ui::Application app(argc, argv);
    ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
    const int empleados = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int dias = argc > 2 ? std::atoi(argv[2]) : 31;
    const int corridas = argc > 3 ? std::atoi(argv[3]) : 5;

    QTemporaryDir dir;
    const std::string vordat = dir.filePath(QStringLiteral("VORDAT.MDB")).toStdString();
    const std::string tarinf = dir.filePath(QStringLiteral("TARINF.MDB")).toStdString();
    // Q47_BIN_DIR is joined by literal concatenation, so it must expand to a string literal.
    std::filesystem::copy_file(Q47_BIN_DIR "/Q47BDA.Q47", vordat);
    std::filesystem::copy_file(Q47_BIN_DIR "/Q47BDB.Q47", tarinf);
    dao::Database db = dao::Database::open(vordat);
    QElapsedTimer reloj;
    reloj.start();
    llenar(db, empleados, dias);
    std::printf("database: %d employees x %d days, written in %.0f ms\n", empleados, dias, double(reloj.elapsed()));

    // 1. INF against the raw aggregate query of the same rows.
    const char* consulta =
        "SELECT E.EMPSEC, E.EMPLEG, E.EMPNOM, E.EMPXTA, E.EMPCUI, SUM(A.XHORE), SUM(A.XTOHN), SUM(A.XTOHE), SUM(A.xHOEX2),"
        " SUM(A.xHOFE), SUM(A.XCCH) FROM EMP E LEFT JOIN AUREG A ON A.LINK = E.EMPLEG AND A.XFEC >= ? AND A.XFEC <= ?"
        " GROUP BY E.rowid ORDER BY E.rowid";
    std::vector<double> crudo, inf;
    for (int r = 0; r < corridas; ++r) {
        reloj.restart();
        // Counts the non-null values over the 11 columns. It is only checked against zero below,
        // as a sign that the query returned data.
        long long filas = 0;
        dao::Recordset rs = db.openRecordset(consulta, dao::RecordsetType::Snapshot, {20240101, 20240100 + dias});
        for (; !rs.eof(); rs.moveNext())
            for (int c = 0; c < 11; ++c)
                filas += rs.get(c).isNull() ? 0 : 1;
        rs.close();
        crudo.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        int nombres = 0;
        // The callback fires once per name ArmarINF reports, so the check below expects one call
        // per employee.
        ArmarINF(db, tarinf, 20240101, 20240100 + dias, [&](const QString&) { ++nombres; });
        inf.push_back(reloj.nsecsElapsed() / 1e6);
        if (nombres != empleados || filas == 0)
            std::printf("unexpected: %d names, %lld values\n", nombres, filas);
    }
    const double c = mediana(crudo), i = mediana(inf);
    std::printf("raw aggregate query:  %8.1f ms\n", c);
    std::printf("INF rebuild:          %8.1f ms\n", i);
    std::printf("INF rebuild / query:  %.2f (goal <= 2)\n", i / c);

    // 2. The time cards: first page on screen against every page laid out.
    const QString archivo = QString::fromStdString(vordat);
    // Builds a fresh report for each measurement, so no layout done in one run carries into the
    // next.
    auto tarjetas = [&] {
        auto t = std::make_unique<Q47R0125>(DatosEmpresa{});
        UbicarTablas(*t, archivo);
        t->setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=%1").arg(20240100 + dias));
        return t;
    };
    std::vector<double> primera, todas;
    int paginas = 0;
    for (int r = 0; r < corridas; ++r) {
        {
            auto t = tarjetas();
            report::ReportViewer visor;
            visor.resize(1000, 800);
            visor.show();
            reloj.restart();
            visor.setReportSource(t.get());
            visor.viewReport();
            // Grabbing forces the first page to paint, so the time includes painting as well as
            // layout.
            visor.grab();
            primera.push_back(reloj.nsecsElapsed() / 1e6);
            // The viewer lets go of the report before the block ends, while t still exists.
            visor.setReportSource(nullptr);
        }
        auto t = tarjetas();
        reloj.restart();
        // Lays out every page on a separate fresh report. pageCount is taken from the last run.
        t->layout().layoutAll();
        todas.push_back(reloj.nsecsElapsed() / 1e6);
        paginas = t->layout().pageCount();
    }
    const double p = mediana(primera), a = mediana(todas);
    std::printf("time cards: %d pages\n", paginas);
    std::printf("first page on screen: %8.1f ms\n", p);
    std::printf("lay out all pages:    %8.1f ms\n", a);
    // The goal is under 0.1: the first page should cost less than a tenth of the full layout.
    std::printf("first page / all:     %.3f (goal < 0.1)\n", p / a);
    return 0;
}
