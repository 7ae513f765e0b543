#include "platform/report/reportexport.h"

#include "platform/report/layoutengine.h"
#include "platform/report/pagepainter.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/text/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace q47::report {

namespace {

[[noreturn]] void cannotWrite(const QString& file, const QString& why)
{
    throw ReportError(ErrExport, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(file), why));
}

QString csvField(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QStringList exportFilters()
{
    return {QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("Texto separado por punto y coma (*.csv)"),
            QStringLiteral("Planilla de cálculo Excel (*.xlsx)")};
}

ExportFormat exportFormatFor(const QString& filter, const QString& file)
{
    const QStringList filters = exportFilters();
    if (filter == filters[1])
        return ExportFormat::Csv;
    if (filter == filters[2])
        return ExportFormat::Xlsx;
    if (filter == filters[0])
        return ExportFormat::Pdf;
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == u"csv")
        return ExportFormat::Csv;
    if (ext == u"xlsx")
        return ExportFormat::Xlsx;
    return ExportFormat::Pdf;
}

void exportReport(Report& report, ExportFormat format, const QString& file)
{
    switch (format) {
    case ExportFormat::Pdf:
        writePdf(report, file);
        return;
    case ExportFormat::Csv:
        report.layout().layoutAll();
        writeCsv(withoutEmptyColumns(report.layout().rows()), file);
        return;
    case ExportFormat::Xlsx:
        report.layout().layoutAll();
        writeXlsx(withoutEmptyColumns(report.layout().rows()), file, report.text());
        return;
    }
}

ExportTable withoutEmptyColumns(const ExportTable& rows)
{
    std::vector<std::size_t> kept;
    for (qsizetype c = 0; c < rows.columns.size(); ++c) {
        const auto at = std::size_t(c);
        for (const auto& row : rows.rows)
            if (at < row.size() && !row[at].text.isEmpty()) {
                kept.push_back(at);
                break;
            }
    }
    ExportTable out;
    for (std::size_t c : kept)
        out.columns << rows.columns[qsizetype(c)];
    out.rows.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        std::vector<ExportCell> cells;
        cells.reserve(kept.size());
        for (std::size_t c : kept)
            cells.push_back(c < row.size() ? row[c] : ExportCell{});
        out.rows.push_back(std::move(cells));
    }
    return out;
}

void writePdf(Report& report, const QString& file)
{
    LayoutEngine& layout = report.layout();
    layout.layoutAll();

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(file, out.errorString());
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(report.text());
        pdf.setCreator(QStringLiteral("Q47Win"));
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(layout.pageSize(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            cannotWrite(file, QStringLiteral("no se pudo crear el documento PDF"));
        const QRectF target(0, 0, pdf.width(), pdf.height());
        const int count = layout.pageCount();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                pdf.newPage();
            paintPage(painter, layout.page(i), layout.pageSize(), target, i + 1, count);
        }
        painter.end();
    }
    if (!out.commit())
        cannotWrite(file, out.errorString());
}

void writeCsv(const ExportTable& rows, const QString& file)
{
    QString text;
    auto line = [&](const QStringList& cells) {
        QStringList fields;
        for (const QString& c : cells)
            fields << csvField(c);
        text += fields.join(u';') + QStringLiteral("\r\n");
    };
    line(rows.columns);
    for (const auto& row : rows.rows) {
        QStringList cells;
        for (const ExportCell& c : row)
            cells << c.text;
        line(cells);
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(file, out.errorString());
    const std::string bytes = text::utf8ToCp1252(text.toStdString());
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !out.commit())
        cannotWrite(file, out.errorString());
}

void writeXlsx(const ExportTable& rows, const QString& file, const QString& sheet)
{
    // The library writes a file by name: it writes a private temporary file, whose bytes then reach
    // the destination as every other export does (whole or not at all, with the same file mode).
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/q47xlsx-XXXXXX"));
    if (!temp.open())
        cannotWrite(file, temp.errorString());
    const QString tempName = temp.fileName();

    const QByteArray name = QFile::encodeName(tempName);
    lxw_workbook* book = workbook_new(name.constData());
    if (!book)
        cannotWrite(file, QStringLiteral("no se pudo crear la planilla"));
    // Sheet names: at most 31 characters, none of []:*?/\ .
    QString title = sheet;
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        title.replace(bad, u' ');
    title = title.left(31).trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Informe");
    lxw_worksheet* ws = workbook_add_worksheet(book, title.toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int c = 0; c < rows.columns.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), rows.columns[c].toUtf8().constData(), bold);
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const auto& row = rows.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const ExportCell& cell = row[c];
            const lxw_row_t xr = lxw_row_t(r + 1);
            if (cell.value.isNumber() && cell.text == cell.value.toDisplay())
                worksheet_write_number(ws, xr, lxw_col_t(c), cell.value.number(), nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(ws, xr, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
        }
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        cannotWrite(file, QString::fromUtf8(lxw_strerror(err)));

    QFile written(tempName);
    if (!written.open(QIODevice::ReadOnly))
        cannotWrite(file, written.errorString());
    const QByteArray bytes = written.readAll();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(file, out.errorString());
    if (out.write(bytes) != bytes.size() || !out.commit())
        cannotWrite(file, out.errorString());
}

} // namespace q47::report
