/*
 * Writes a laid-out report to a file as a PDF document, as semicolon-separated text in the CP1252
 * encoding, or as an XLSX workbook. exportReport picks the writer and lays out the whole report
 * first. CSV and XLSX take the layout's rows with the columns that hold no text removed. Every
 * writer builds the complete bytes first and hands them to writeWhole, which replaces the
 * destination in a single step. Failures throw ReportError with ErrExport and the file's native
 * path.
 */
#include "platform/report/reportexport.h"

#include "platform/report/layoutengine.h"
#include "platform/report/pagepainter.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/cp1252.h"
#include "platform/text/ruta.h"
#include "platform/text/syserror.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace q47::report {

namespace {

[[noreturn]] void cannotWrite(const QString& file, const QString& why)
{
    throw ReportError(ErrExport, QStringLiteral("No se pudo escribir el archivo %1: %2").arg(QDir::toNativeSeparators(file), why));
}

[[noreturn]] void cannotWrite(const QString& file, const std::error_code& error)
{
    cannotWrite(file, QString::fromStdString(text::systemErrorText(error)));
}

// The file written whole or not at all (a temporary file beside it takes its name), its name reaching the
// file system as the bytes it stands for (text::textoDeRuta). A new file gets 0666 less the umask, as
// any program's file; a replaced one keeps its mode; one marked read-only is not replaced.
void writeWhole(const QString& file, std::string_view bytes)
{
    const std::string path = text::rutaDeTexto(file.toStdU16String());
    // Links are followed first, so a link whose target is read-only is refused.
    if (profile::isReadOnlyFile(profile::followLinks(path)))
        cannotWrite(file, QStringLiteral("es de sólo lectura"));
    std::error_code error;
    if (!profile::replaceFile(path, bytes, error, 0666))
        cannotWrite(file, error);
}

// Why the spreadsheet library could not make the file: the system's reason when a call of its own on
// the disk failed, otherwise the library's error number (its own texts are English).
QString spreadsheetFailure(lxw_error error, int systemError)
{
    // A failed allocation is reported with the system's text for ENOMEM, rather than the library's
    // error number.
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED)
        systemError = ENOMEM;
    if (systemError != 0)
        return QString::fromStdString(text::systemErrorText(systemError));
    return QStringLiteral("la biblioteca de planillas no pudo armar el archivo (su error %1)").arg(int(error));
}

QString csvField(const QString& text)
{
    // A field is quoted only when it holds a semicolon, a quote, CR or LF, and its quotes are
    // doubled. For example, a;"b" becomes "a;""b""".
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

// An exact filter match decides first. Otherwise the file's suffix decides, ignoring case, so
// "x.XLSX" gives Xlsx. Anything else gives PDF.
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
    // A column is kept when some row has text in it. A header alone does not keep it.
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
    // Every page is laid out first, so pageCount() covers the whole report.
    layout.layoutAll();

    // The document is made in memory and then written as every export is.
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setTitle(report.text());
        pdf.setCreator(QStringLiteral("Q47Win"));
        // The page is exactly the layout's size in points, with no margins. target is in the
        // writer's device pixels at 300 dpi, so paintPage scales each page onto the whole sheet.
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(layout.pageSize(), QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            cannotWrite(file, QStringLiteral("no se pudo crear el documento PDF"));
        const QRectF target(0, 0, pdf.width(), pdf.height());
        const int count = layout.pageCount();
        for (int i = 0; i < count; ++i) {
            // A new page is started before every page but the first, since the writer starts with
            // one already.
            if (i > 0)
                pdf.newPage();
            paintPage(painter, layout.page(i), layout.pageSize(), target, i + 1, count);
        }
        // The painter is ended, and the writer and buffer leave scope, before the bytes are
        // written, so the document is complete.
        painter.end();
    }
    writeWhole(file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void writeCsv(const ExportTable& rows, const QString& file)
{
    QString text;
    auto line = [&](const QStringList& cells) {
        QStringList fields;
        for (const QString& c : cells)
            fields << csvField(c);
        // Each line ends in CRLF, and the header line comes first.
        text += fields.join(u';') + QStringLiteral("\r\n");
    };
    line(rows.columns);
    for (const auto& row : rows.rows) {
        QStringList cells;
        for (const ExportCell& c : row)
            cells << c.text;
        line(cells);
    }
    // The text goes through UTF-8 to CP1252 before writing.
    writeWhole(file, text::utf8ToCp1252(text.toStdString()));
}

void writeXlsx(const ExportTable& rows, const QString& file, const QString& sheet)
{
    // The library writes a file by name: it writes a private temporary file, whose bytes then reach
    // the destination as every other export does (whole or not at all, with the same file mode).
    std::error_code error;
    std::string temp = (std::filesystem::temp_directory_path(error) / "q47xlsx-XXXXXX").string();
    // mkostemp makes a unique file. The descriptor is closed at once because the library opens the
    // file by its name. Removed then deletes the file on every way out, including a throw.
    const int fd = error ? -1 : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        cannotWrite(file, error ? error : std::error_code(errno, std::generic_category()));
    ::close(fd);
    struct Removed {
        const std::string& path;
        ~Removed() { ::unlink(path.c_str()); }
    } removed{temp};

    lxw_workbook* book = workbook_new(temp.c_str());
    // A null workbook is reported as an allocation failure.
    if (!book)
        cannotWrite(file, spreadsheetFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    // Sheet names: at most 31 characters, none of []:*?/\ .
    QString title = sheet;
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        title.replace(bad, u' ');
    // The name is cut to 31 characters and then trimmed, and an empty result falls back to
    // "Informe".
    title = title.left(31).trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Informe");
    lxw_worksheet* ws = workbook_add_worksheet(book, title.toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Headers take row 0 in bold, so data row r is written at row r + 1.
    for (int c = 0; c < rows.columns.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), rows.columns[c].toUtf8().constData(), bold);
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const auto& row = rows.rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            const ExportCell& cell = row[c];
            const lxw_row_t xr = lxw_row_t(r + 1);
            // A number is written as a number only when its text is the value's plain display
            // form; formatted text stays a string. Empty cells are left blank.
            if (cell.value.isNumber() && cell.text == cell.value.toDisplay())
                worksheet_write_number(ws, xr, lxw_col_t(c), cell.value.number(), nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(ws, xr, lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
        }
    }
    // errno is cleared so that spreadsheetFailure sees only what workbook_close set.
    errno = 0;
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        cannotWrite(file, spreadsheetFailure(err, errno));

    // The finished workbook is read back from the temporary file and written like every other
    // export.
    const std::optional<std::string> bytes = profile::readFile(temp, error);
    if (!bytes)
        cannotWrite(file, error);
    writeWhole(file, *bytes);
}

} // namespace q47::report
