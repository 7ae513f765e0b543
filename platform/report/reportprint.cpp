/*
 * Prints a report's pages on a Qt printer. The whole report is laid out first, then the printer's
 * range is clamped to the pages that exist. Each page is drawn by paintPage, scaled to fill the
 * paper and centred on it.
 */
#include "platform/report/reportprint.h"

#include "platform/report/layoutengine.h"
#include "platform/report/pagepainter.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace q47::report {

void printReport(Report& report, QPrinter& printer)
{
    LayoutEngine& layout = report.layout();
    layout.layoutAll();
    const int count = layout.pageCount();
    int from = printer.fromPage();
    int to = printer.toPage();
    // When no range is chosen (from is 0) or all pages are asked for, pages 1 to count are
    // printed.
    if (from <= 0 || printer.printRange() == QPrinter::AllPages) {
        from = 1;
        to = count;
    }
    // A "to" before "from" becomes "from", and one past the end becomes the last page: 3..2 of 10
    // prints page 3, and 8..15 prints 8..10.
    to = std::min(std::max(to, from), count);

    printer.setPageSize(QPageSize(layout.pageSize(), QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(ErrPrint, QStringLiteral("No se pudo comenzar la impresión en %1.").arg(printer.printerName()));
    const QRectF paper = printer.pageRect(QPrinter::DevicePixel);
    for (int n = from; n <= to; ++n) {
        if (n > from && !printer.newPage())
            throw ReportError(ErrPrint, QStringLiteral("La impresora no aceptó la página %1.").arg(n));
        // Fit the page to the paper, keeping its proportions.
        QSizeF size = layout.pageSize().scaled(paper.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), size);
        target.moveCenter(paper.center() - paper.topLeft());
        paintPage(painter, layout.page(n - 1), layout.pageSize(), target, n, count);
    }
    if (!painter.end())
        throw ReportError(ErrPrint, QStringLiteral("La impresión no terminó bien."));
}

} // namespace q47::report
