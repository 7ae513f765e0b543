#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/memoryreader.h"
#include "tests/platform/report/pagetexts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace q47::report;
using q47::report::test::texts;

namespace {

std::shared_ptr<test::MemoryReader> reader(int employees, int days)
{
    auto r = std::make_shared<test::MemoryReader>();
    r->tables = test::timeCardData(employees, days);
    return r;
}

// A page as text, one line per drawing step, so two layouts can be compared.
QStringList dump(const Page& page)
{
    QStringList out;
    for (const DrawItem& item : page.items) {
        if (const auto* t = std::get_if<DrawText>(&item))
            out << QStringLiteral("T %1,%2 %3").arg(t->rect.x()).arg(t->rect.y()).arg(t->text);
        else if (const auto* f = std::get_if<DrawFill>(&item))
            out << QStringLiteral("F %1 %2").arg(f->rect.y()).arg(f->color.name());
        else if (const auto* n = std::get_if<DrawPageNumber>(&item))
            out << QStringLiteral("N %1").arg(n->pattern);
        else
            out << QStringLiteral("other");
    }
    return out;
}

QStringList fills(const Page& page)
{
    QStringList out;
    for (const DrawItem& item : page.items)
        if (const auto* f = std::get_if<DrawFill>(&item))
            out << f->color.name();
    return out;
}

} // namespace

TEST(Layout, PageHeaderOnEveryPageGroupsAndFooters)
{
    demo::TimeCard card;
    card.setTableReader(reader(3, 60));
    card.findFormula(QStringLiteral("periodo"))->setText(formulaLiteral(QStringLiteral("01/01/2024 - 31/01/2024")));
    LayoutEngine& layout = card.layout();
    layout.layoutAll();

    // 60 days of 14 points do not fit under the header of an A4 page: two pages per employee.
    ASSERT_EQ(layout.pageCount(), 6);
    for (int p = 0; p < layout.pageCount(); ++p) {
        const QStringList t = texts(layout.page(p));
        EXPECT_TRUE(t.contains(QStringLiteral("Pérez y O'Donnell S.A."))) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("01/01/2024 - 31/01/2024"))) << p;
    }
    // Employees sorted by legajo although stored the other way round, each on a new page.
    EXPECT_TRUE(texts(layout.page(0)).contains(QStringLiteral("L0001")));
    EXPECT_TRUE(texts(layout.page(2)).contains(QStringLiteral("L0002")));
    EXPECT_TRUE(texts(layout.page(4)).contains(QStringLiteral("L0003")));
    // Group footer after the employee's last day; report footer after the last group.
    EXPECT_TRUE(texts(layout.page(1)).contains(QStringLiteral("Total: 28320 minutos")));  // 59 x 480
    EXPECT_TRUE(texts(layout.page(5)).contains(QStringLiteral("Total general: 84960 minutos")));
    EXPECT_FALSE(texts(layout.page(4)).join(u' ').contains(QStringLiteral("Total general")));

    ASSERT_EQ(layout.groups().size(), 3u);
    EXPECT_EQ(layout.groups()[1].text, QStringLiteral("L0002"));
    EXPECT_EQ(layout.groups()[1].page, 2);
}

TEST(Layout, LinksKeepDaysWithoutNoteAndDropDaysWithoutEmployee)
{
    demo::TimeCard card;
    card.setTableReader(reader(2, 6));
    LayoutEngine& layout = card.layout();
    layout.layoutAll();
    // 12 processed days of known employees; the orphan day has no employee and is not reported.
    EXPECT_EQ(layout.recordCount(), 12);
    ASSERT_EQ(layout.rows().rows.size(), 12u);
    const auto& row3 = layout.rows().rows[2];   // day 3: a note
    const auto& row4 = layout.rows().rows[3];   // day 4: no note, still reported
    // Each row carries what its group header printed (legajo and name), then the day.
    EXPECT_EQ(layout.rows().columns, (QStringList{QStringLiteral("Legajo"), QStringLiteral("Nombre"), QStringLiteral("XFEC"),
                                                  QStringLiteral("TOHN"), QStringLiteral("TxtEstado"), QStringLiteral("DIA_OBS"),
                                                  QStringLiteral("XTOHN")}));
    EXPECT_EQ(row3[5].text, QStringLiteral("Nota del día 3"));
    EXPECT_EQ(row4[2].text, QStringLiteral("20240104"));
    EXPECT_TRUE(row4[5].value.isNull());
    EXPECT_EQ(row4[0].text, QStringLiteral("L0001"));
    EXPECT_EQ(layout.rows().rows[11][0].text, QStringLiteral("L0002"));
    EXPECT_EQ(layout.rows().rows[11][1].text, QStringLiteral("EMPLEADO NÚMERO 2"));
    for (int p = 0; p < layout.pageCount(); ++p)
        EXPECT_FALSE(texts(layout.page(p)).contains(QStringLiteral("HUERFANO")));
}

TEST(Layout, FormatEventsChangeTextColourAndSwitchesOfTheSectionLaidOut)
{
    demo::TimeCard card;
    card.setTableReader(reader(2, 6));
    LayoutEngine& layout = card.layout();
    layout.layoutAll();
    ASSERT_EQ(layout.pageCount(), 2);
    const QStringList first = texts(layout.page(0));
    EXPECT_EQ(first.count(QStringLiteral("Ausente")), 1);  // text set for day 5 only
    // Shading alternates white, grey through the report, not restarting with the group.
    EXPECT_EQ(fills(layout.page(0)), (QStringList{"#ffffff", "#f0f0f0", "#ffffff", "#f0f0f0", "#ffffff", "#f0f0f0"}));
    EXPECT_EQ(fills(layout.page(1)), (QStringList{"#ffffff", "#f0f0f0", "#ffffff", "#f0f0f0", "#ffffff", "#f0f0f0"}));

    // Switches: suppress the absence, start a new page after the third day.
    demo::TimeCard second;
    second.setTableReader(reader(1, 6));
    second.detail().onFormat([](Section& s) {
        const double day = s.field(QStringLiteral("FldDia")).value().number();
        s.setSuppress(day == 20240105);
        s.setNewPageAfter(day == 20240103);
    });
    LayoutEngine& l2 = second.layout();
    l2.layoutAll();
    ASSERT_EQ(l2.pageCount(), 2);
    EXPECT_TRUE(texts(l2.page(0)).contains(QStringLiteral("20240103")));
    EXPECT_FALSE(texts(l2.page(0)).contains(QStringLiteral("20240104")));
    EXPECT_TRUE(texts(l2.page(1)).contains(QStringLiteral("20240104")));
    EXPECT_FALSE(texts(l2.page(1)).contains(QStringLiteral("20240105")));
    EXPECT_EQ(l2.rows().rows.size(), 5u);
    // The new page repeats the page header but not the group header.
    EXPECT_TRUE(texts(l2.page(1)).contains(QStringLiteral("Pérez y O'Donnell S.A.")));
    EXPECT_FALSE(texts(l2.page(1)).contains(QStringLiteral("L0001")));
}

TEST(Layout, ASecondLayoutGivesTheSamePagesAndFigures)
{
    demo::TimeCard card;
    card.setTableReader(reader(4, 31));
    std::vector<QStringList> first;
    card.layout().layoutAll();
    for (int p = 0; p < card.layout().pageCount(); ++p)
        first.push_back(dump(card.layout().page(p)));
    const QStringList rowsFirst = [&] { QStringList r; for (auto& row : card.layout().rows().rows) r << row[6].text; return r; }();

    card.invalidate();  // as a print after a preview with a changed selection would
    card.layout().layoutAll();
    ASSERT_EQ(card.layout().pageCount(), int(first.size()));
    for (int p = 0; p < card.layout().pageCount(); ++p)
        EXPECT_EQ(dump(card.layout().page(p)), first[std::size_t(p)]) << p;
    EXPECT_TRUE(texts(card.layout().page(card.layout().pageCount() - 1)).contains(QStringLiteral("Total general: 57600 minutos")));
    QStringList rowsSecond;
    for (auto& row : card.layout().rows().rows)
        rowsSecond << row[6].text;
    EXPECT_EQ(rowsSecond, rowsFirst);
}

TEST(Layout, SelectionFormulaAndItsConditionsForTheDatabase)
{
    demo::TimeCard card;
    auto r = reader(3, 31);
    card.setTableReader(r);
    card.setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240110 AND {AUREG.XFEC}<=20240119 AND {EMP.EMPNOM}<>'EMPLEADO NÚMERO 2'"));
    LayoutEngine& layout = card.layout();
    layout.layoutAll();
    EXPECT_EQ(layout.recordCount(), 20);
    EXPECT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(layout.rows().rows.front()[2].text, QStringLiteral("20240110"));
    EXPECT_EQ(layout.rows().rows.back()[2].text, QStringLiteral("20240119"));

    // A start after the end selects nothing: one page with the headers and the report footer.
    card.setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240201 AND {AUREG.XFEC}<=20240101"));
    card.layout().layoutAll();
    EXPECT_EQ(card.layout().pageCount(), 1);
    EXPECT_TRUE(texts(card.layout().page(0)).contains(QStringLiteral("Total general: 0 minutos")));
}

TEST(Layout, TheFirstPageIsReadyBeforeTheLastIsLaidOut)
{
    demo::TimeCard card;
    card.setTableReader(reader(50, 31));
    LayoutEngine& layout = card.layout();
    layout.layoutUntil(0);
    EXPECT_FALSE(layout.isComplete());
    EXPECT_GE(layout.finishedPages(), 1);
    EXPECT_LE(layout.pageCount(), 3);
    layout.layoutUntil(5);
    EXPECT_GE(layout.finishedPages(), 6);
    layout.layoutAll();
    EXPECT_EQ(layout.pageCount(), 50);
}

TEST(Layout, ErrorsNameWhatIsWrong)
{
    struct Case { std::function<void(demo::TimeCard&)> change; int code; const char* message; };
    const Case cases[] = {
        {[](demo::TimeCard& c) { c.setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=")); }, ErrFormulaSyntax, "termina antes de tiempo"},
        {[](demo::TimeCard& c) { c.setSelectionFormula(QStringLiteral("{AUREG.XFEC}")); }, ErrFormulaValue, "debe dar verdadero o falso"},
        {[](demo::TimeCard& c) { c.setSelectionFormula(QStringLiteral("{AUREG.NADA}=1")); }, ErrUnknownName, "NADA"},
        {[](demo::TimeCard& c) { c.findFormula(QStringLiteral("EMPRESA"))->setText(QStringLiteral("{@EMPRESA}")); }, ErrFormulaSyntax, "EMPRESA se refiere a sí misma"},
        {[](demo::TimeCard& c) { c.addTable(QStringLiteral("FALTA")); }, ErrData, "FALTA"},
        {[](demo::TimeCard& c) { c.detail().onFormat([](Section& s) { s.text(QStringLiteral("NoEsta")).setText({}); }); }, ErrUnknownName, "NoEsta"},
        {[](demo::TimeCard& c) { c.detail().onFormat([](Section&) { throw std::runtime_error("fallo"); }); }, ErrLayout, "fallo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        demo::TimeCard card;
        card.setTableReader(reader(1, 3));
        c.change(card);
        try {
            card.layout().layoutAll();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
    }
}

// The page header's picture: an image file when it can be read, otherwise the picture it had.
TEST(Layout, PicturesFromAFileOrAnotherPicture)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("LOGO.BMP"));
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(logo, "BMP"));
    QImage builtIn(10, 10, QImage::Format_RGB32);
    builtIn.fill(Qt::blue);
    QFile bad(dir.filePath(QStringLiteral("MALO.BMP")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no es una imagen");
    bad.close();

    struct Case { QString file; QSize size; QRgb colour; bool loaded; };
    const Case cases[] = {
        {logo, QSize(40, 20), qRgb(255, 0, 0), true},
        {dir.filePath(QStringLiteral("NOESTA.BMP")), QSize(10, 10), qRgb(0, 0, 255), false},
        {bad.fileName(), QSize(10, 10), qRgb(0, 0, 255), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        demo::TimeCard card;
        card.setTableReader(reader(1, 3));
        card.pageHeader().addPicture(QStringLiteral("Logo"), {480, 20, 80, 24}, builtIn);
        bool loaded = false;
        card.pageHeader().onFormat([&](Section& s) { loaded = s.picture(QStringLiteral("Logo")).setPicture(c.file); });
        card.layout().layoutAll();
        EXPECT_EQ(loaded, c.loaded);
        const DrawImage* image = nullptr;
        for (const DrawItem& item : card.layout().page(0).items)
            if (const auto* i = std::get_if<DrawImage>(&item))
                image = i;
        ASSERT_TRUE(image);
        EXPECT_EQ(image->image.size(), c.size);
        EXPECT_EQ(image->image.pixel(0, 0), c.colour);
        EXPECT_NEAR(image->rect.left(), card.margins().left() + 480, 0.01);
    }
}

// What a format event changes holds for the one section instance it was raised for: the next row
// starts from the design again (a row marked red does not leave every later row red).
TEST(Layout, AFormatChangeAppliesToItsOwnInstanceOnly)
{
    demo::TimeCard card;
    card.setTableReader(reader(1, 6));
    card.detail().onFormat([](Section& s) {
        if (s.field(QStringLiteral("FldDia")).value().number() != 20240103)
            return;
        s.field(QStringLiteral("FldHoras")).style().color = Qt::red;
        s.field(QStringLiteral("FldNota")).setVisible(false);
        s.setHeight(30);
    });
    LayoutEngine& layout = card.layout();
    layout.layoutAll();
    QStringList red;
    std::vector<qreal> tops;
    for (const DrawItem& item : layout.page(0).items)
        if (const auto* t = std::get_if<DrawText>(&item)) {
            if (t->color == QColor(Qt::red))
                red << t->text;
            if (t->text.startsWith(QStringLiteral("202401")))
                tops.push_back(t->rect.top());
        }
    EXPECT_EQ(red, QStringList{QStringLiteral("08:00")});
    const QStringList t = texts(layout.page(0));
    EXPECT_FALSE(t.contains(QStringLiteral("Nota del día 3")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nota del día 6")));  // visible again on a later day
    ASSERT_EQ(tops.size(), 6u);
    EXPECT_DOUBLE_EQ(tops[3] - tops[2], 30);  // the tall row
    EXPECT_DOUBLE_EQ(tops[4] - tops[3], 14);  // back to the design's height
}

// A text longer than its box never loses its end silently: a text that can grow wraps and makes its
// section taller; other texts are cut with "…", on one line or on the lines their box holds.
TEST(Layout, LongTextsGrowTheirSectionOrEndWithAnEllipsis)
{
    const QString note = QStringLiteral("El empleado avisó por teléfono que llegaría tarde por un corte de luz en su barrio");
    auto r = std::make_shared<test::MemoryReader>();
    r->tables = test::timeCardData(1, 3);
    r->tables[QStringLiteral("DIARIO")].rows[0][2] = Value(note);  // day 3
    r->tables[QStringLiteral("EMP")].rows[0][1] = Value(QStringLiteral("BARTOLOMÉ MARÍA DE LOS SANTOS GUTIÉRREZ"));

    struct Case { bool canGrow, wrap; };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(c.canGrow * 2 + c.wrap);
        demo::TimeCard card;
        card.setTableReader(r);
        FieldObject& nota = card.detail().field(QStringLiteral("FldNota"));
        nota.setRect({200, 0, 120, c.wrap ? 28.0 : 14.0});
        nota.style().canGrow = c.canGrow;
        nota.style().wrap = c.wrap;
        card.detail().setHeight(c.wrap ? 28 : 14);
        card.employeeNameWidth(60);
        LayoutEngine& layout = card.layout();
        layout.layoutAll();
        const DrawText* printed = nullptr;
        const DrawText* name = nullptr;
        qreal dayTop[3] = {};
        int day = 0;
        for (const DrawItem& item : layout.page(0).items)
            if (const auto* t = std::get_if<DrawText>(&item)) {
                if (t->rect.left() == card.margins().left() + 200 && t->text.startsWith(QStringLiteral("El")))
                    printed = t;
                if (t->text.startsWith(QStringLiteral("BART")))
                    name = t;
                if (t->text.startsWith(QStringLiteral("202401")) && day < 3)
                    dayTop[day++] = t->rect.top();
            }
        ASSERT_TRUE(printed && name);
        // The name in its narrow box: cut where it no longer fits, with "…".
        EXPECT_TRUE(name->text.endsWith(QChar(0x2026))) << name->text.toStdString();
        EXPECT_TRUE(QStringLiteral("BARTOLOMÉ MARÍA DE LOS SANTOS GUTIÉRREZ").startsWith(name->text.chopped(1)));
        const QStringList lines = printed->text.split(u'\n');
        if (c.canGrow) {
            EXPECT_GE(lines.size(), 3);
            EXPECT_EQ(lines.join(u' '), note);  // every word, broken between words
            EXPECT_GT(printed->rect.height(), 14 * 2);
            // The grown row pushes what follows: the report footer sits below the whole note.
            bool below = false;
            for (const DrawItem& item : layout.page(0).items)
                if (const auto* t = std::get_if<DrawText>(&item))
                    if (t->text.startsWith(QStringLiteral("Total:")))
                        below = t->rect.top() >= printed->rect.bottom();
            EXPECT_TRUE(below);
        } else {
            EXPECT_EQ(lines.size(), c.wrap ? 2 : 1);
            EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << printed->text.toStdString();
            EXPECT_TRUE(note.startsWith(lines.join(u' ').chopped(1).trimmed()));
        }
        EXPECT_EQ(dayTop[1] - dayTop[0], c.wrap ? 28 : 14);
        // Exported rows keep the whole text.
        EXPECT_EQ(layout.rows().rows[2][5].text, note);
    }
}

// An error in a long record selection says it is in the selection and quotes only its start.
TEST(Layout, ASelectionErrorSaysWhereAndQuotesTheStart)
{
    QString selection = QStringLiteral("{AUREG.XFEC}>=20240101");
    for (int i = 0; i < 30; ++i)
        selection += QStringLiteral(" AND {AUREG.XTOHN}>=%1").arg(i);
    for (const QString& wrong : {selection + QStringLiteral(" AND {AUREG.XFEC}<="), selection + QStringLiteral(" AND {AUREG.NADA}=1"),
                                 QStringLiteral("{AUREG.XFEC}")}) {
        demo::TimeCard card;
        card.setTableReader(reader(1, 3));
        card.setSelectionFormula(wrong);
        try {
            card.layout().layoutAll();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("En la selección de registros: "))) << e.text().toStdString();
            EXPECT_LT(e.text().size(), 220) << e.text().toStdString();
            if (wrong.endsWith(u'=')) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("{AUREG.XFEC}>=20240101 AND"))) << e.text().toStdString();
            }
        }
    }
}

// A group header that asks for it heads every page its group continues on; others only the first.
TEST(Layout, GroupHeadersRepeatOnTheirGroupsNextPagesWhenAsked)
{
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        demo::TimeCard card;
        card.setTableReader(reader(2, 60));  // two pages per employee
        card.group(0).header().setRepeatOnNewPage(repeat);
        LayoutEngine& layout = card.layout();
        layout.layoutAll();
        ASSERT_EQ(layout.pageCount(), 4);
        const QStringList legajos{QStringLiteral("L0001"), QStringLiteral("L0001"), QStringLiteral("L0002"), QStringLiteral("L0002")};
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(texts(layout.page(p)).count(legajos[p]), p % 2 == 0 || repeat ? 1 : 0) << p;
        EXPECT_EQ(layout.rows().rows.size(), 120u);
        EXPECT_EQ(layout.rows().rows[59][0].text, QStringLiteral("L0001"));
        EXPECT_EQ(layout.groups().size(), 2u);
    }
}
