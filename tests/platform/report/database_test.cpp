/*
 * Tests the report engine on real database files written by the fixture helpers, using the demo
 * time card and a totals report built in place. A selection formula picks the records, and an
 * operator's text passed through formulaLiteral stays a literal. A missing file, table or field
 * surfaces as a ReportError with a code and a reason. Reading rows from the database in report
 * order must give the same pages as reading everything and sorting in memory. Grouping by a named
 * formula and a link from a number to a text key are checked on every page.
 */
#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/fixturedb.h"
#include "tests/platform/report/memoryreader.h"
#include "tests/platform/report/pagetexts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace q47::report;
using q47::report::test::texts;

// The demo time card over a real database file, its tables located as the program locates them.
TEST(DatabaseReport, TablesAtTheirLocationWithTheSelectionAsParameters)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VORDAT.MDB"));
    // Three employees with 31 days each, plus one day for a legajo no employee has.
    test::writeDatabase(file, test::timeCardData(3, 31));

    demo::TimeCard card;
    for (int t = 0; t < card.tableCount(); ++t)
        card.table(t).setLocation(file, QString(), QString());
    // Days 10 to 19 inclusive for three employees gives 10 × 3 = 30 records. The orphan day, the
    // 2nd, falls outside the range.
    card.setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240110 AND {AUREG.XFEC}<=20240119"));
    LayoutEngine& layout = card.layout();
    layout.layoutAll();
    EXPECT_EQ(layout.recordCount(), 30);
    // The employee group header starts a new page, so three employees make three pages.
    ASSERT_EQ(layout.pageCount(), 3);
    // The first employee's rows are days 10, 11, 12 and 13. Row 2 is day 12, a multiple of three,
    // so it has a note in column 5.
    EXPECT_EQ(layout.rows().rows[2][5].text, QStringLiteral("Nota del día 12"));
    EXPECT_TRUE(layout.rows().rows[3][5].value.isNull());  // a day without a note is still there
    // Employees are stored in reverse legajo order, yet the third group is L0003, so the groups
    // come out sorted.
    EXPECT_EQ(layout.groups()[2].text, QStringLiteral("L0003"));

    // A text typed by the operator stays a literal: it selects nothing and harms nothing.
    card.setSelectionFormula(QStringLiteral("{EMP.EMPLEG}=") + formulaLiteral(QStringLiteral("L0001' OR '1'='1")));
    // The quotes in the typed text stay part of the value, no legajo equals it, and nothing is
    // selected.
    card.layout().layoutAll();
    EXPECT_EQ(card.layout().recordCount(), 0);
    // The lowercase "l0002" still selects all 31 days of L0002.
    card.setSelectionFormula(QStringLiteral("{EMP.EMPLEG}=") + formulaLiteral(QStringLiteral("l0002")));
    card.layout().layoutAll();
    EXPECT_EQ(card.layout().recordCount(), 31);
}

TEST(DatabaseReport, MissingFileTableOrFieldIsAnErrorWithTheReason)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VORDAT.MDB"));
    test::writeDatabase(file, test::timeCardData(1, 3));
    struct Case { QString location; QString selection; int code; const char* message; };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("NOESTA.MDB")), QString(), ErrData, "No se pudo leer la tabla AUREG"},
        {file, QStringLiteral("{AUREG.NADA}>=1"), ErrUnknownName, "NADA"},
    };
    for (const Case& c : cases) {
        demo::TimeCard card;
        for (int t = 0; t < card.tableCount(); ++t)
            card.table(t).setLocation(c.location);
        card.setSelectionFormula(c.selection);
        try {
            // The error is raised by layout() itself, before any page is laid out.
            card.layout();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
    }
    demo::TimeCard card;
    // The written database has no FER table, so preparing the layout fails.
    card.addTable(QStringLiteral("FER"));
    for (int t = 0; t < card.tableCount(); ++t)
        card.table(t).setLocation(file);
    EXPECT_THROW(card.layout(), ReportError);
}

namespace {

// Flattens every page into lines, one per text item (position and text) and one per fill (top and
// colour), with a marker line at each page start. Equal lists therefore mean the same items on the
// same pages; other item kinds are not compared.
QStringList dumpAll(LayoutEngine& layout)
{
    QStringList out;
    for (int p = 0; p < layout.pageCount(); ++p) {
        out << QStringLiteral("page %1").arg(p + 1);
        for (const DrawItem& item : layout.page(p).items) {
            if (const auto* t = std::get_if<DrawText>(&item))
                out << QStringLiteral("T %1,%2 %3").arg(t->rect.x()).arg(t->rect.y()).arg(t->text);
            else if (const auto* f = std::get_if<DrawFill>(&item))
                out << QStringLiteral("F %1 %2").arg(f->rect.y()).arg(f->color.name());
        }
    }
    return out;
}

} // namespace

// Read in report order a part at a time from the database, or all at once and sorted in memory:
// the same pages. The first page needs only the first rows.
TEST(DatabaseReport, ReadingInOrderGivesTheSamePagesAsSortingInMemory)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VORDAT.MDB"));
    // Twelve employees with 31 days each, plus the orphan day.
    const auto data = test::timeCardData(12, 31);
    test::writeDatabase(file, data);
    auto memory = std::make_shared<test::MemoryReader>();
    memory->tables = data;

    demo::TimeCard fromDatabase, fromMemory;
    for (int t = 0; t < fromDatabase.tableCount(); ++t)
        fromDatabase.table(t).setLocation(file);
    fromMemory.setTableReader(memory);
    for (demo::TimeCard* c : {&fromDatabase, &fromMemory})
        c->setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240102 AND {AUREG.XFEC}<=20240130 AND {EMP.EMPNOM}<>'EMPLEADO NÚMERO 7'"));

    LayoutEngine& db = fromDatabase.layout();
    // Lays out only the first page, which reads only part of the rows.
    db.layoutUntil(0);
    EXPECT_TRUE(db.data().readsInOrder());
    EXPECT_LT(db.recordCount(), 29 * 11);
    db.layoutAll();
    LayoutEngine& mem = fromMemory.layout();
    mem.layoutAll();
    // The memory reader does not read in report order, so its rows are sorted in memory.
    EXPECT_FALSE(mem.data().readsInOrder());
    EXPECT_EQ(db.recordCount(), 29 * 11);
    EXPECT_EQ(dumpAll(db), dumpAll(mem));
}

// The totals report groups by its formula SECTOR: by section, or all rows in one group.
TEST(DatabaseReport, GroupingByANamedFormula)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TARINF.MDB"));
    QHash<QString, TableData> tables;
    TableData& inf = tables[QStringLiteral("INF")];
    inf.fields = QStringList{QStringLiteral("SEC"), QStringLiteral("LEG"), QStringLiteral("NOM"), QStringLiteral("XHR")};
    const char* sections[] = {"VENTAS", "ADMINISTRACION", "ventas", "PLANTA", "ADMINISTRACION"};
    // Sections cycle through five names, one of them lowercase "ventas". Row 7 has an empty name.
    // The hours equal the row number, so they add up to 0 + … + 199 = 19900.
    for (int i = 0; i < 200; ++i)
        inf.rows.push_back({Value(QString::fromUtf8(sections[i % 5])), Value(QStringLiteral("L%1").arg(i)),
                            i == 7 ? Value(QString()) : Value(QStringLiteral("N%1").arg(i)), Value(i)});
    test::writeDatabase(file, tables, {});

    struct Case { const char* sector; QStringList groups; bool inOrder; };
    const Case cases[] = {
        {"{INF.SEC}", {QStringLiteral("ADMINISTRACION"), QStringLiteral("PLANTA"), QStringLiteral("VENTAS")}, true},
        {"if {INF.NOM}<>'' then ''", {QString()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        Report totals(QStringLiteral("Totales"));
        totals.addTable(QStringLiteral("INF")).setLocation(file);
        totals.addFormula(QStringLiteral("SECTOR"), QString::fromUtf8(c.sector));
        Group& g = totals.addGroup(QStringLiteral("{@SECTOR}"));
        g.header().setHeight(20);
        g.header().addField(QStringLiteral("Sector"), {0, 0, 200, 20}, QStringLiteral("{@SECTOR}"));
        totals.detail().setHeight(12);
        totals.detail().addField(QStringLiteral("Horas"), {0, 0, 100, 12}, QStringLiteral("{INF.XHR}"));
        double sum = 0;
        QStringList sums;
        // Each detail row adds its hours, and each group footer records and clears the running
        // sum. The sums of all footers must therefore cover every row once.
        totals.detail().onFormat([&](Section& s) { sum += s.field(QStringLiteral("Horas")).value().number(); });
        g.footer().onFormat([&](Section&) { sums << QString::number(sum); sum = 0; });
        LayoutEngine& layout = totals.layout();
        layout.layoutAll();
        EXPECT_EQ(layout.data().readsInOrder(), c.inOrder);
        QStringList groups;
        for (const GroupEntry& e : layout.groups())
            groups << e.text;
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(layout.recordCount(), 200);
        double all = 0;
        for (const QString& s : sums)
            all += s.toDouble();
        EXPECT_EQ(all, 199 * 200 / 2);
    }
}

// A link from a number field to a text field (a day as a number, a holiday's key as eight-digit text)
// matches as the engine promises on every page: on the rows read first for the first page as on the
// rows read later.
TEST(DatabaseReport, NumberToTextLinkMatchesOnEveryPage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VORDAT.MDB"));
    // 310 days is more than the first page needs, so the early and late reads are both checked.
    auto data = test::timeCardData(10, 31);  // 310 days: more than are read for the first page
    TableData& fer = data[QStringLiteral("FER")];
    fer.fields = QStringList{QStringLiteral("FERDES"), QStringLiteral("FERCOD")};
    // The key is eight-digit text, while XFEC is the number 20240101.
    fer.rows.push_back({Value(QStringLiteral("Año nuevo")), Value(QStringLiteral("20240101"))});
    fer.rows.push_back({Value(QStringLiteral("Día de prueba")), Value(QStringLiteral("20240120"))});
    test::writeDatabase(file, data);

    demo::TimeCard card;
    card.addTable(QStringLiteral("FER"));
    // KeepUnmatched keeps the days that have no holiday, with an empty FERDES.
    card.addLink(QStringLiteral("AUREG"), {QStringLiteral("XFEC")}, QStringLiteral("FER"), {QStringLiteral("FERCOD")}, Link::Kind::KeepUnmatched);
    card.detail().addField(QStringLiteral("FldFeriado"), {400, 0, 100, 14}, QStringLiteral("{FER.FERDES}"));
    for (int t = 0; t < card.tableCount(); ++t)
        card.table(t).setLocation(file);
    LayoutEngine& layout = card.layout();
    layout.layoutUntil(0);
    ASSERT_TRUE(layout.data().readsInOrder());
    ASSERT_LT(layout.recordCount(), 310);  // only the first rows are read so far
    EXPECT_TRUE(texts(layout.page(0)).contains(QStringLiteral("Año nuevo")));
    EXPECT_TRUE(texts(layout.page(0)).contains(QStringLiteral("Día de prueba")));
    layout.layoutAll();
    // The link neither drops nor repeats days.
    ASSERT_EQ(layout.recordCount(), 310);  // each day once
    int holidays = 0;
    const auto at = std::size_t(layout.rows().columns.indexOf(QStringLiteral("FERDES")));
    for (const auto& row : layout.rows().rows) {
        // Column 2 holds the day as text.
        const QString day = row[2].text;
        const QString name = row[at].text;
        EXPECT_EQ(name, day == u"20240101" ? QStringLiteral("Año nuevo") : day == u"20240120" ? QStringLiteral("Día de prueba") : QString()) << day.toStdString();
        holidays += !name.isEmpty();
    }
    // Ten employees with two holidays each gives 20.
    EXPECT_EQ(holidays, 20);
}
