#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexport.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/memoryreader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace q47::report;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::unique_ptr<demo::TimeCard> card(int employees, int days)
{
    auto c = std::make_unique<demo::TimeCard>();
    auto r = std::make_shared<test::MemoryReader>();
    r->tables = test::timeCardData(employees, days);
    c->setTableReader(r);
    c->findFormula(QStringLiteral("PERIODO"))->setText(formulaLiteral(QStringLiteral("01/01/2024 - 31/01/2024")));
    return c;
}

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
    const int pages = c->layout().pageCount();
    ASSERT_EQ(pages, 6);

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842"))) << info.toStdString();  // A4 in points

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const char* s : {"Pérez y O'Donnell S.A.", "01/01/2024 - 31/01/2024", "EMPLEADO NÚMERO 3", "Nota del día 3", "Ausente",
                          "Total: 28320 minutos", "Total general: 84960 minutos", "Página 1 de 6", "Página 6 de 6"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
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
    c->detail().onFormat([](Section& s) { s.text(QStringLiteral("TxtEstado")).setText(QStringLiteral("dice \"sí\"; bien")); });
    exportReport(*c, exportFormatFor(exportFilters()[1], file), file);
    const QByteArray bytes = readAll(file);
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
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
    const QString book = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/workbook.xml")});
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
    c->setSelectionFormula(QStringLiteral("{AUREG.XFEC}="));
    EXPECT_THROW(exportReport(*c, ExportFormat::Pdf, kept), ReportError);
    EXPECT_EQ(readAll(kept), QByteArray("anterior"));
}

// Exported rows are what a person needs to use them: the headings as printed, the employee on every
// row, no column hidden by the design or empty in every row; every format written with the same
// file mode.
TEST(Export, RowsCarryTheGroupAndNoHiddenOrEmptyColumns)
{
    QTemporaryDir dir;
    auto c = card(2, 3);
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
    EXPECT_EQ(lines[4], QByteArray("L0002;EMPLEADO N\xDAMERO 2;20240101;08:00;;480\r"));
    const QString strings = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    EXPECT_TRUE(strings.contains(QStringLiteral("EMPLEADO NÚMERO 2")));
    EXPECT_FALSE(strings.contains(QStringLiteral("TxtEstado")));
    EXPECT_FALSE(strings.contains(QStringLiteral("FldOculto")));
    EXPECT_EQ(QFileInfo(xlsx).permissions(), QFileInfo(csv).permissions());
    EXPECT_EQ(QFileInfo(pdf).permissions(), QFileInfo(csv).permissions());
}
