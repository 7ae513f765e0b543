// Time cards of 1,000 employees x 31 days over a real database file: time to the first page on
// screen, time to lay out every page, and PDF export of every page. Prints the figures and the ratio
// of first page to full layout (goal: under 0.1).
//
//   bench_report [employees] [days] [runs]

#include "platform/report/layoutengine.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportviewer.h"
#include "platform/ui/application.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/fixturedb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace q47::report;

namespace {

// Points every table of the report at the file. The period text and selection are fixed to January
// 2024, whatever the days argument.
std::unique_ptr<demo::TimeCard> card(const QString& file)
{
    auto c = std::make_unique<demo::TimeCard>();
    for (int t = 0; t < c->tableCount(); ++t)
        c->table(t).setLocation(file);
    c->findFormula(QStringLiteral("PERIODO"))->setText(formulaLiteral(QStringLiteral("01/01/2024 - 31/01/2024")));
    c->setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131"));
    return c;
}

// Returns the upper middle value for an even count, e.g. index 1 of 2.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the environment already names a platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    q47::ui::Application app(argc, argv);
    const int employees = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int days = argc > 2 ? std::atoi(argv[2]) : 31;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VORDAT.MDB"));
    QElapsedTimer clock;
    clock.start();
    test::writeDatabase(file, test::timeCardData(employees, days));
    std::printf("database: %d employees x %d days, %.0f KB, written in %.0f ms\n", employees, days,
                QFileInfo(file).size() / 1024.0, double(clock.elapsed()));

    std::vector<double> first, firstLaid, all, pdf;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        {
            // First page on screen: a viewer shows the report and paints its first page.
            auto c = card(file);
            ReportViewer viewer;
            viewer.resize(1000, 800);
            viewer.show();
            clock.restart();
            viewer.setReportSource(c.get());
            viewer.viewReport();
            // Taken after viewReport and before grab, so it measures layout only; the next time
            // point adds painting.
            firstLaid.push_back(clock.nsecsElapsed() / 1e6);
            viewer.grab();
            first.push_back(clock.nsecsElapsed() / 1e6);
            // Detached before the block ends, while c still exists.
            viewer.setReportSource(nullptr);
        }
        {
            auto c = card(file);
            clock.restart();
            c->layout().layoutAll();
            all.push_back(clock.nsecsElapsed() / 1e6);
            pages = c->layout().pageCount();
        }
        {
            auto c = card(file);
            clock.restart();
            // Every run writes to the same path, so the size printed comes from the last run.
            writePdf(*c, dir.filePath(QStringLiteral("tarjetas.pdf")));
            pdf.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    const double f = median(first), a = median(all), p = median(pdf);
    std::printf("pages: %d (median of %d runs)\n", pages, runs);
    std::printf("first page on screen: %8.1f ms (laid out after %.1f ms, then painted)\n", f, median(firstLaid));
    std::printf("lay out all pages:    %8.1f ms\n", a);
    std::printf("PDF of all pages:     %8.1f ms (%.0f KB)\n", p, QFileInfo(dir.filePath(QStringLiteral("tarjetas.pdf"))).size() / 1024.0);
    // First page on screen over full layout, with the goal printed beside it.
    std::printf("first page / full layout: %.3f (goal < 0.1)\n", f / a);
    return 0;
}
