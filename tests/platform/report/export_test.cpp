/*
 * Exports the demo time card to PDF, CSV and XLSX files and checks the written files, partly by
 * running external command-line tools on them and reading their standard output. Each test builds
 * a card over in-memory tables through card(), calls exportReport with a format and a path, and
 * then inspects the file. The failure tests instead catch ReportError and compare its code and its
 * Spanish text. The TMPDIR test changes the process environment and puts it back before it
 * returns.
 */
#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexport.h"
#include "platform/text/ruta.h"
#include "tests/main/carpeta_temporal.h"
#include "tests/main/small_fs.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/memoryreader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>

using namespace q47::report;

namespace {

// Starts the program, waits up to sixty seconds and returns only what it wrote to standard output,
// read as UTF-8. A program that is missing or fails to start gives an empty string. The callers'
// contains checks then fail and print the empty output, instead of crashing.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a time card over a fresh in-memory reader with the given number of employees and days. It
// sets PERIODO to a quoted literal, so the period text prints on the pages and can be searched for
// in the output.
std::unique_ptr<demo::TimeCard> card(int employees, int days)
{
    auto c = std::make_unique<demo::TimeCard>();
    auto r = std::make_shared<test::MemoryReader>();
    r->tables = test::timeCardData(employees, days);
    c->setTableReader(r);
    c->findFormula(QStringLiteral("PERIODO"))->setText(formulaLiteral(QStringLiteral("01/01/2024 - 31/01/2024")));
    return c;
}

// Returns the whole file, or an empty array when it cannot be opened. A missing file therefore
// compares unequal to any expected content.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Export, PdfHasOnePagePerLaidOutPageAndItsTexts)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tarjeta.pdf"));
    auto c = card(3, 60);
    exportReport(*c, exportFormatFor(exportFilters()[0], file), file);
    // The page count is read after the export from the same card: three employees of sixty days
    // give two pages each.
    const int pages = c->layout().pageCount();
    ASSERT_EQ(pages, 6);

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // The page line must hold exactly the laid-out count up to the line end, so for six pages a
    // report of 60 would not match.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842"))) << info.toStdString();  // A4 in points

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // The grand total 84960 is three times the per-employee total 28320, one total for each
    // employee.
    for (const char* s : {"Pérez y O'Donnell S.A.", "01/01/2024 - 31/01/2024", "EMPLEADO NÚMERO 3", "Nota del día 3", "Ausente",
                          "Total: 28320 minutos", "Total general: 84960 minutos", "Página 1 de 6", "Página 6 de 6"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // The company name is printed once per page, so six pages must give exactly six occurrences.
    EXPECT_EQ(text.count(QStringLiteral("Pérez y O'Donnell S.A.")), pages);

    // A page as an image, for a look (kept beside the test's build folder).
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), file,
                                     QStringLiteral(Q47_BIN_DIR "/../report-page")});
}

TEST(Export, CsvIsWindows1252WithCrLfAndQuotedFields)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tarjeta.csv"));
    auto c = card(1, 3);
    // The format event gives every detail row a status text holding double quotes, a semicolon and
    // an accented letter, all of which the CSV writer must quote or re-encode.
    c->detail().onFormat([](Section& s) { s.text(QStringLiteral("TxtEstado")).setText(QStringLiteral("dice \"sí\"; bien")); });
    exportReport(*c, exportFormatFor(exportFilters()[1], file), file);
    const QByteArray bytes = readAll(file);
    // Expected bytes: semicolon separators, CR LF after every line including the last, and the
    // quoted field wrapped in double quotes with each inner quote doubled. Accented letters are
    // single bytes. An empty field sits between two semicolons on the days without a note, and
    // only day 3 has one.
    EXPECT_EQ(bytes,
              QByteArray("Legajo;Nombre;XFEC;TOHN;TxtEstado;DIA_OBS;XTOHN\r\n"
                         "L0001;EMPLEADO N\xDAMERO 1;20240101;08:00;\"dice \"\"s\xED" "\"\"; bien\";;480\r\n"
                         "L0001;EMPLEADO N\xDAMERO 1;20240102;08:00;\"dice \"\"s\xED" "\"\"; bien\";;480\r\n"
                         "L0001;EMPLEADO N\xDAMERO 1;20240103;08:00;\"dice \"\"s\xED" "\"\"; bien\";Nota del d\xED" "a 3;480\r\n"));
}

TEST(Export, XlsxKeepsNumbersAsNumbers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tarjeta.xlsx"));
    auto c = card(2, 3);
    exportReport(*c, exportFormatFor(QString(), file), file);
    // The XLSX file is a zip archive, and unzip -p prints one member to standard output, so the
    // sheet, shared strings and workbook XML can be searched as text.
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
    const QString book = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/workbook.xml")});
    // A date and a minute count must appear as numeric cell values, while the note text must land
    // in the shared strings.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>20240103</v>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>480</v>")));
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 7);  // headings and six days
    EXPECT_TRUE(strings.contains(QStringLiteral("Nota del día 3")));
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"Tarjeta\"")));
}

// A file that cannot be written is an error with the reason, and an earlier file stays whole.
TEST(Export, FailuresAreReportedAndLeaveNoHalfFile)
{
    QTemporaryDir dir;
    auto c = card(1, 3);
    // Each format is tried on a path inside a folder that does not exist. Any return without an
    // exception counts as a failure.
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx}) {
        try {
            exportReport(*c, f, dir.filePath(QStringLiteral("no/existe/informe")));
            ADD_FAILURE() << "written";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), ErrExport);
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("No se pudo escribir el archivo"))) << e.text().toStdString();
        }
    }
    const QString kept = dir.filePath(QStringLiteral("previo.pdf"));
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
    f.close();
    // The selection formula ends right after its operator, so building the report throws. The file
    // that already held other bytes must still hold them afterwards: a failed export may not
    // truncate or replace its target.
    c->setSelectionFormula(QStringLiteral("{AUREG.XFEC}="));
    EXPECT_THROW(exportReport(*c, ExportFormat::Pdf, kept), ReportError);
    EXPECT_EQ(readAll(kept), QByteArray("anterior"));
}

// Every cause of a failed export is told in the program's Spanish, whatever the format: the system's
// reason for a file that cannot be written, and the same for the spreadsheet's own temporary file.
TEST(Export, EachFailureSaysItsCauseInSpanish)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const QString soloLectura = dir.filePath(QStringLiteral("previo"));
    QFile previo(soloLectura);
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("anterior");
    previo.close();
    // Mode 0444 gives read permission only, for owner, group and others.
    fs::permissions(soloLectura.toStdString(), fs::perms(0444));
    // The test uses a one-megabyte file system of its own as the full disk. Where the machine
    // cannot provide one, the test is skipped with the reason, and fill(0) must succeed before any
    // export is tried.
    q47::testing::SmallFileSystem disco(1 << 20);
    if (!disco.available())
        GTEST_SKIP() << disco.reason();
    ASSERT_TRUE(disco.fill(0));
    const QString lleno = QString::fromStdString(disco.path() + "/informe");

    auto c = card(40, 31);
    struct Caso {
        const char* nombre;
        QString archivo;
        QString causa;
        const char* tmpdir;   // for the spreadsheet's temporary file
    };
    const Caso casos[] = {
        {"a folder that does not exist", dir.filePath(QStringLiteral("no/existe/informe")), QStringLiteral("no existe el archivo o la carpeta"),
         nullptr},
        {"a file marked read-only", soloLectura, QStringLiteral("es de sólo lectura"), nullptr},
        {"a full disk", lleno, QStringLiteral("no queda espacio en el disco"), nullptr},
    };
    // Every case is tried with every format, nine exports in all. Each is traced with the case
    // name and the format's integer value, so a failure names the pair that broke.
    for (const Caso& k : casos)
        for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx}) {
            SCOPED_TRACE(std::string(k.nombre) + " " + std::to_string(int(f)));
            try {
                exportReport(*c, f, k.archivo);
                ADD_FAILURE() << "written";
            } catch (const ReportError& e) {
                EXPECT_EQ(e.code(), ErrExport);
                // The whole message is compared: the fixed prefix, the path exactly as passed, a
                // colon and the cause in Spanish.
                EXPECT_EQ(e.text(), QStringLiteral("No se pudo escribir el archivo %1: %2").arg(k.archivo, k.causa));
            }
        }
    // The failed exports must leave the read-only file's content alone, and on the full disk no
    // file, empty or partial, may remain.
    EXPECT_EQ(readAll(soloLectura), QByteArray("anterior"));
    EXPECT_FALSE(QFileInfo::exists(lleno));

    // The spreadsheet is first made in a temporary file of its own.
    const QByteArray antes = qgetenv("TMPDIR");
    // With TMPDIR pointing at a folder that does not exist, the spreadsheet's temporary file
    // cannot be made. The error must still name the requested file, with the missing-folder cause.
    qputenv("TMPDIR", dir.filePath(QStringLiteral("no-existe")).toUtf8());
    try {
        exportReport(*c, ExportFormat::Xlsx, dir.filePath(QStringLiteral("t.xlsx")));
        ADD_FAILURE() << "written";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("No se pudo escribir el archivo %1: no existe el archivo o la carpeta").arg(dir.filePath(QStringLiteral("t.xlsx"))));
    }
    // Restores the old value, or removes the variable when it was not set, so later tests in the
    // same process run with the environment they started with.
    if (antes.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", antes);
}

// A file name's bytes reach the file system as they are, a name in Latin-1 included.
TEST(Export, ANameInLatin1IsWrittenAsItsBytes)
{
    namespace fs = std::filesystem;
    q47::testing::CarpetaTemporal dir;
    auto c = card(2, 3);
    const char* extensiones[] = {".pdf", ".csv", ".xlsx"};
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Csv, ExportFormat::Xlsx}) {
        // The path is built from raw bytes with a non-ASCII byte in the name and turned into a
        // QString by textoDeRuta. file_size on those same bytes proves the file was written under
        // exactly that name. The extension array is indexed by the format's integer value, so its
        // order must follow the enum.
        const std::string bytes = (dir.path() / ("n\xf3mina" + std::string(extensiones[int(f)]))).string();
        exportReport(*c, f, QString::fromStdU16String(q47::text::textoDeRuta(bytes)));
        EXPECT_GT(fs::file_size(bytes), 0u) << bytes;
    }
}

// Exported rows are what a person needs to use them: the headings as printed, the employee on every
// row, no column hidden by the design or empty in every row; every format written with the same
// file mode.
TEST(Export, RowsCarryTheGroupAndNoHiddenOrEmptyColumns)
{
    QTemporaryDir dir;
    auto c = card(2, 3);
    // A field hidden in the design and a constant text in a zero-sized box are added to the
    // detail, and neither may become a column.
    c->detail().addField(QStringLiteral("FldOculto"), {560, 0, 10, 14}, QStringLiteral("{AUREG.XTOHN}")).setVisible(false);
    c->detail().addText(QStringLiteral("TxtRotulo"), {0, 0, 0, 0}, QStringLiteral("rótulo"));
    const QString csv = dir.filePath(QStringLiteral("t.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("t.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
    exportReport(*c, ExportFormat::Csv, csv);
    exportReport(*c, ExportFormat::Xlsx, xlsx);
    exportReport(*c, ExportFormat::Pdf, pdf);
    const QList<QByteArray> lines = readAll(csv).split('\n');
    ASSERT_EQ(lines.size(), 8);  // headings, six days, the end of the last line
    EXPECT_EQ(lines[0], QByteArray("Legajo;Nombre;XFEC;TOHN;DIA_OBS;XTOHN\r"));  // no TxtEstado: empty in all
    // Index 4 is the second employee's first day, after the headings and three days of L0001, and
    // the row repeats the group's legajo and name.
    EXPECT_EQ(lines[4], QByteArray("L0002;EMPLEADO N\xDAMERO 2;20240101;08:00;;480\r"));
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    EXPECT_TRUE(strings.contains(QStringLiteral("EMPLEADO NÚMERO 2")));
    EXPECT_FALSE(strings.contains(QStringLiteral("TxtEstado")));
    EXPECT_FALSE(strings.contains(QStringLiteral("FldOculto")));
    // All three formats must get the same permission bits, however each writer creates its file.
    EXPECT_EQ(QFileInfo(xlsx).permissions(), QFileInfo(csv).permissions());
    EXPECT_EQ(QFileInfo(pdf).permissions(), QFileInfo(csv).permissions());
}
