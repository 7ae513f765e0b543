/*
 * Tests of the report window: each test writes a fresh time-card database (timeCardData(4, 31))
 * into its own temporary folder, points the demo TimeCard layout's tables at it, shows the window
 * and drives it through its toolbar, zoom list, page box and group tree, by clicks, direct
 * Tb_Click calls or synthetic key events. Where dialogs or message boxes appear, a ScriptedUi is
 * installed for the test's scope, so file choices are queued before the click and messages are
 * read back afterwards. Exports and prints are checked by the written files' first bytes and by
 * running pdfinfo and pdftotext.
 */
#include "app/hours/informes/IconosVisor.h"
#include "app/hours/informes/frmReport.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportviewer.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/fixturedb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace q47;
using q47::hours::frmReport;

namespace {

class FrmReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One database per test in its own temporary folder, so files exported or printed by one
        // test are never seen by another.
        file = dir.filePath(QStringLiteral("VORDAT.MDB"));
        report::test::writeDatabase(file, report::test::timeCardData(4, 31));
    }

    // Every table of the layout is pointed at the fixture file before setReport takes the report;
    // ShowReport comes before show, and processEvents lets the first page and the widget sizes
    // settle before a test reads them.
    std::unique_ptr<frmReport> open()
    {
        auto w = std::make_unique<frmReport>();
        auto card = std::make_unique<report::demo::TimeCard>();
        for (int t = 0; t < card->tableCount(); ++t)
            card->table(t).setLocation(file);
        w->setReport(std::move(card));
        w->setWindowTitle(QStringLiteral("Tarjeta"));
        w->ShowReport();
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Keystrokes carry text only (key code 0), then Return is what makes the window act on the
    // box; clearing first leaves exactly the typed text, and an empty text still sends Return.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }

    QTemporaryDir dir;
    QString file;
};

} // namespace

TEST_F(FrmReportTest, ToolbarZoomListAndItsDefault)
{
    auto w = open();
    const char* tips[] = {"Exportar datos a otros programas", "Primero", "Anterior", "Siguiente", "Ultimo", "Imprimir",
                          "Mostrar/Ocultar navegador por grupos"};
    for (int i = 0; i < 7; ++i) {
        auto* b = w->findChild<QToolButton*>(QStringLiteral("Tb%1").arg(i));
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(tips[i]));
        EXPECT_TRUE(b->text().isEmpty());
    }
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("TxtPage"))->toolTip(), QStringLiteral("Ver una página determinada"));

    auto* zoom = w->findChild<QComboBox*>(QStringLiteral("cmbZOOM"));
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->toolTip(), QStringLiteral("Zoom del reporte"));
    // Sixteen percentages from 25 to 400 whose data is the percentage (index 15 gives "400%",
    // 400), then two fitting modes with data 1 and 2; index 3, 100 %, is the default.
    ASSERT_EQ(zoom->count(), 18);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(zoom->itemText(i), QStringLiteral("%1%").arg(25 * (i + 1)));
        EXPECT_EQ(zoom->itemData(i).toInt(), 25 * (i + 1));
    }
    EXPECT_EQ(zoom->itemText(16), QStringLiteral("Ancho de Página"));
    EXPECT_EQ(zoom->itemData(16).toInt(), 1);
    EXPECT_EQ(zoom->itemText(17), QStringLiteral("Página Entera"));
    EXPECT_EQ(zoom->itemData(17).toInt(), 2);
    EXPECT_EQ(zoom->currentIndex(), 3);
    EXPECT_EQ(w->viewer()->zoom(), 100);
    // At 100 % an A4 page (595 points wide) is as wide as on paper.
    auto* page = w->findChild<QWidget*>(QStringLiteral("Page"));
    auto* pages = w->findChild<QScrollArea*>(QStringLiteral("Pages"));
    ASSERT_TRUE(page && pages);
    // At 96 dpi, 595 * 96 / 72 = 793.3, rounded to 793, so the page widget should be about 817
    // pixels wide; the one-pixel tolerance covers the rounding.
    const int margin = page->width() - qRound(595.0 * page->logicalDpiX() / 72.0);
    EXPECT_LE(std::abs(margin - 24), 1);

    zoom->setCurrentIndex(16);
    EXPECT_EQ(w->viewer()->zoom(), 1);
    EXPECT_LE(std::abs(page->width() - pages->viewport()->width()), 1);
    zoom->setCurrentIndex(17);
    EXPECT_EQ(w->viewer()->zoom(), 2);
    EXPECT_LE(page->height(), pages->viewport()->height() + 1);
    zoom->setCurrentIndex(0);
    EXPECT_EQ(w->viewer()->zoom(), 25);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarjeta"));

    // The window as the operator sees it, for a look (kept in the build folder).
    zoom->setCurrentIndex(3);
    w->resize(1000, 760);
    QApplication::processEvents();
    // Saved beside the build folder, outside the temporary folder, so it survives the test.
    w->grab().save(QStringLiteral(Q47_BIN_DIR "/../frmReport.png"));
}

TEST_F(FrmReportTest, PageBoxGoesToTheTypedPage)
{
    auto w = open();
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("TxtPage"));
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_EQ(w->viewer()->currentPage(), 1);

    struct Case { const char* typed; int page; };
    // The cases run in order and each starts on the page the previous one left: "letras" keeps 3,
    // and "5" on this four-page report and the empty text both stay on 4.
    const Case cases[] = {
        {"3", 3},
        {"letras", 3},      // not a number: the page stays, the box shows it again
        {" 2 ", 2},
        {"3.5", 4},         // a half goes to the even neighbour
        {"2.5", 2},
        {"99999", 4},       // beyond the 16-bit range: the last page, the program goes on
        {"0", 1},
        {"-40000", 1},
        {"5", 4},           // past the last page: the last one
        {"", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(w->viewer()->currentPage(), c.page);
        EXPECT_EQ(box->text(), QString::number(c.page));
        // No typed text, however bad, may close or hide the window.
        EXPECT_TRUE(w->isVisible());
    }
}

// Keys other than Enter in the page box change nothing: typing goes into the box, and Escape does
// not close the window (it closes with its close box only).
TEST_F(FrmReportTest, OtherKeysInThePageBoxChangeNothing)
{
    auto w = open();
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("TxtPage"));
    type(box, QStringLiteral("2"));
    ASSERT_EQ(w->viewer()->currentPage(), 2);
    box->setFocus();
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_3), int(Qt::Key_Tab), int(Qt::Key_Escape)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_3 ? QStringLiteral("3") : QString());
        // After Tab the focus may have left the box, so each key goes to whichever widget holds
        // the focus.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box, &press);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << key;
        EXPECT_EQ(w->viewer()->currentPage(), 2) << key;
    }
    EXPECT_EQ(w->result(), 0);
}

TEST_F(FrmReportTest, ToolbarMovesThroughThePages)
{
    auto w = open();
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("TxtPage"));
    // By the tooltips, 1 is first, 2 previous, 3 next and 4 last: last gives 4, previous 3, first
    // then previous stays on 1, next gives 2.
    auto click = [&](int i) { w->findChild<QToolButton*>(QStringLiteral("Tb%1").arg(i))->click(); };
    click(4);
    EXPECT_EQ(w->viewer()->currentPage(), 4);
    EXPECT_TRUE(w->viewer()->isLayoutComplete());
    EXPECT_EQ(box->text(), QStringLiteral("4"));
    click(2);
    EXPECT_EQ(box->text(), QStringLiteral("3"));
    click(1);
    click(2);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    click(3);
    EXPECT_EQ(box->text(), QStringLiteral("2"));
}

TEST_F(FrmReportTest, GroupTreeToggledTwiceIsAsBefore)
{
    auto w = open();
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("GroupTree"));
    ASSERT_TRUE(tree);
    const bool initial = w->viewer()->groupTreeVisible();
    EXPECT_TRUE(initial);
    // Calling Tb_Click directly takes the same path as a click on the seventh button.
    w->Tb_Click(6);
    EXPECT_NE(w->viewer()->groupTreeVisible(), initial);
    EXPECT_FALSE(tree->isVisible());
    w->Tb_Click(6);
    EXPECT_EQ(w->viewer()->groupTreeVisible(), initial);
    EXPECT_TRUE(tree->isVisible());

    // The tree lists the employees; a click shows the page where one starts.
    w->viewer()->showLastPage();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("L0003"));
    // The third employee, "L0003", starts on page 3.
    emit tree->itemClicked(tree->topLevelItem(2), 0);
    EXPECT_EQ(w->viewer()->currentPage(), 3);
}

TEST_F(FrmReportTest, ShrinkingBelowTheToolbarLeavesTheViewerNoHeight)
{
    auto w = open();
    auto* bar = w->findChild<QWidget*>(QStringLiteral("Coolbar"));
    // Ten pixels is less than the toolbar's height: the viewer gets a height of 0.
    w->resize(600, 10);
    QApplication::processEvents();
    EXPECT_EQ(w->viewer()->height(), 0);
    w->resize(800, 600);
    QApplication::processEvents();
    // Once the window grows again, the viewer takes the whole width and every pixel below the
    // toolbar.
    EXPECT_EQ(w->viewer()->geometry(), QRect(0, bar->height(), w->width(), w->height() - bar->height()));
}

namespace {

// Waits at most 60 seconds and returns standard output only; if the program cannot start, the
// output is empty and the caller's check fails.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(FrmReportTest, ViewerErrorsShowTheCodeAndTextInTheErrorBox)
{
    ui::ScriptedUi scripted;
    ui::ScopedUi use(scripted);
    auto w = std::make_unique<frmReport>();
    auto card = std::make_unique<report::demo::TimeCard>();
    for (int t = 0; t < card->tableCount(); ++t)
        card->table(t).setLocation(file);
    // The formula is 14 characters long and ends after ">=", so the expected message names
    // position 15, one past its end.
    card->setSelectionFormula(QStringLiteral("{AUREG.XFEC}>="));
    w->setReport(std::move(card));
    w->ShowReport();
    ASSERT_EQ(scripted.messages().size(), 1u);
    const ui::Message& m = scripted.messages()[0];
    EXPECT_EQ(m.text, "Error(501):En la selección de registros: Error en la fórmula \"{AUREG.XFEC}>=\": la fórmula termina antes "
                      "de tiempo: falta un valor (posición 15).");
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.icon, ui::Icon::Critical);
    // The window stays usable: paging does nothing more and shows no further box.
    w->Tb_Click(3);
    w->Tb_Click(4);
    EXPECT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("TxtPage"))->text(), QStringLiteral("1"));
}

TEST_F(FrmReportTest, ExportAsksForFormatAndDestination)
{
    ui::ScriptedUi scripted;
    ui::ScopedUi use(scripted);
    auto w = open();
    struct Case { const char* name; const char* check; };
    // Checked by the first bytes: "%PDF", the CSV header, "PK" for the xlsx container; the name
    // without an extension is looked for with ".pdf" added.
    const Case cases[] = {{"tarjetas.pdf", "%PDF"}, {"tarjetas.csv", "Legajo;Nombre;"}, {"tarjetas.xlsx", "PK"}, {"tarjetas", "%PDF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.queueFile(dir.filePath(QString::fromUtf8(c.name)).toStdString());
        w->Tb_Click(0);
        QString written = dir.filePath(QString::fromUtf8(c.name));
        if (!written.contains(u'.'))
            written += QStringLiteral(".pdf");
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(16).startsWith(c.check));
    }
    // One save dialog per case, and its filter offers xlsx.
    ASSERT_EQ(scripted.fileDialogs().size(), 4u);
    EXPECT_TRUE(scripted.fileDialogs()[0].save);
    EXPECT_NE(scripted.fileDialogs()[0].filter.find("(*.xlsx)"), std::string::npos);
    EXPECT_TRUE(scripted.messages().empty());
    // The PDF holds four pages, as many as the viewer shows.
    EXPECT_EQ(run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("tarjetas.pdf"))}).contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))), true);

    // A name without a known extension: the file type chosen in the dialog decides, and names it.
    struct Chosen { const char* filter; const char* file; const char* check; };
    const QStringList filters = report::exportFilters();
    const Chosen chosen[] = {{"csv", "resumen.csv", "Legajo;"}, {"xlsx", "resumen.v2.xlsx", "PK"}};
    for (const Chosen& c : chosen) {
        // In exportFilters() index 1 is csv and index 2 xlsx; section(u'.', 0, -2) drops the last
        // extension, so "resumen.v2.xlsx" is typed as "resumen.v2", and ".v2" must not be taken as
        // the type: the chosen filter adds ".xlsx".
        const QString filter = filters[c.filter == std::string("csv") ? 1 : 2];
        const QString typed = dir.filePath(QString::fromUtf8(c.file)).section(u'.', 0, -2);
        scripted.queueFile(typed.toStdString(), filter.toStdString());
        w->Tb_Click(0);
        QFile f(dir.filePath(QString::fromUtf8(c.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_TRUE(f.read(16).startsWith(c.check));
    }

    // Cancelling writes nothing and says nothing.
    scripted.queueFile(std::nullopt);
    w->Tb_Click(0);
    EXPECT_TRUE(scripted.messages().empty());
}

// A failed export or print is reported, not taken for success; the pages stay on view.
TEST_F(FrmReportTest, ExportAndPrintFailuresAreShown)
{
    ui::ScriptedUi scripted;
    ui::ScopedUi use(scripted);
    auto w = open();
    // The folder "no/existe" is not there, so writing fails and the window shows Error(530) as a
    // critical box.
    scripted.queueFile(dir.filePath(QStringLiteral("no/existe/tarjetas.pdf")).toStdString());
    w->Tb_Click(0);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text.rfind("Error(530):No se pudo escribir el archivo ", 0), 0u) << scripted.messages()[0].text;
    EXPECT_EQ(scripted.messages()[0].icon, ui::Icon::Critical);

    // The print setup replaces the print dialog: returning true goes on to print, here into a PDF
    // in the missing folder, which must give Error(540).
    w->viewer()->setPrintSetup([&](QPrinter& printer, int, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("no/existe/impreso.pdf")));
        return true;
    });
    w->Tb_Click(5);
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_EQ(scripted.messages()[1].text.rfind("Error(540):", 0), 0u) << scripted.messages()[1].text;

    // The window goes on working: paging and a good print.
    w->Tb_Click(3);
    EXPECT_EQ(w->viewer()->currentPage(), 2);
    const QString printed = dir.filePath(QStringLiteral("impreso.pdf"));
    // Pages 2 to 3 of 4 give a two-page PDF whose text still reads "Página 2 de 4", so the total
    // is counted over the whole report.
    w->viewer()->setPrintSetup([&](QPrinter& printer, int pages, QWidget*) {
        EXPECT_EQ(pages, 4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    w->Tb_Click(5);
    EXPECT_EQ(scripted.messages().size(), 2u);
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {printed}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")}).contains(QStringLiteral("Página 2 de 4")));
}

// A caller that changes the report after it is shown gets new pages, never a stale one.
TEST_F(FrmReportTest, ChangingTheReportAfterShowingIt)
{
    auto w = open();
    // The formula is changed through Report() after ShowReport; paging afterwards must still reach
    // page 2 with the box following.
    w->Report()->findFormula(QStringLiteral("PERIODO"))->setText(QStringLiteral("'Enero'"));
    w->repaint();
    w->Tb_Click(3);
    EXPECT_EQ(w->viewer()->currentPage(), 2);
    w->repaint();
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("TxtPage"))->text(), QStringLiteral("2"));
}

// "Ancho de Página" fills the view beside the group tree and again once the tree is hidden, without a
// horizontal scroll bar; the toolbar shows the program's own pictures.
TEST_F(FrmReportTest, PageWidthFollowsTheGroupTreeWithoutAScrollBarAcross)
{
    auto w = open();
    w->resize(1000, 700);
    auto* zoom = w->findChild<QComboBox*>(QStringLiteral("cmbZOOM"));
    auto* page = w->findChild<QWidget*>(QStringLiteral("Page"));
    auto* pages = w->findChild<QScrollArea*>(QStringLiteral("Pages"));
    // Index 16 is "Ancho de Página"; the loop checks it first beside the tree, then again after
    // Tb_Click(6) hides the tree.
    zoom->setCurrentIndex(16);
    QApplication::processEvents();
    for (bool tree : {true, false}) {
        SCOPED_TRACE(tree);
        EXPECT_EQ(w->viewer()->groupTreeVisible(), tree);
        for (int turn = 0; turn < 3; ++turn)  // the layout, then what it posts
            QApplication::processEvents();
        EXPECT_FALSE(pages->horizontalScrollBar()->isVisible());
        EXPECT_LE(page->width(), pages->viewport()->width());
        // The page may fall short of the viewport by two pixels at most, and never exceed it.
        EXPECT_GE(page->width(), pages->viewport()->width() - 2);
        if (tree)
            w->Tb_Click(6);
    }
    EXPECT_GT(pages->width(), 900);  // the tree's room went to the page

    for (int i = 0; i < 7; ++i) {
        const QIcon icon = w->findChild<QToolButton*>(QStringLiteral("Tb%1").arg(i))->icon();
        // Each of the seven buttons must show IconoVisor of its own index, compared as 24x24
        // images.
        EXPECT_EQ(icon.pixmap(24, 24).toImage(), hours::IconoVisor(i).pixmap(24, 24).toImage()) << i;
    }
}
