#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/memoryreader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace q47::report;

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

QStringList texts(const Page& page)
{
    QStringList out;
    for (const DrawItem& item : page.items)
        if (const auto* t = std::get_if<DrawText>(&item))
            out << t->text;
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
    EXPECT_EQ(layout.rows().columns, (QStringList{QStringLiteral("XFEC"), QStringLiteral("TOHN"), QStringLiteral("TxtEstado"),
                                                  QStringLiteral("DIA_OBS"), QStringLiteral("XTOHN")}));
    EXPECT_EQ(row3[3].text, QStringLiteral("Nota del día 3"));
    EXPECT_EQ(row4[0].text, QStringLiteral("20240104"));
    EXPECT_TRUE(row4[3].value.isNull());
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
    const QStringList rowsFirst = [&] { QStringList r; for (auto& row : card.layout().rows().rows) r << row[4].text; return r; }();

    card.invalidate();  // as a print after a preview with a changed selection would
    card.layout().layoutAll();
    ASSERT_EQ(card.layout().pageCount(), int(first.size()));
    for (int p = 0; p < card.layout().pageCount(); ++p)
        EXPECT_EQ(dump(card.layout().page(p)), first[std::size_t(p)]) << p;
    EXPECT_TRUE(texts(card.layout().page(card.layout().pageCount() - 1)).contains(QStringLiteral("Total general: 57600 minutos")));
    QStringList rowsSecond;
    for (auto& row : card.layout().rows().rows)
        rowsSecond << row[4].text;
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
    EXPECT_EQ(layout.rows().rows.front()[0].text, QStringLiteral("20240110"));
    EXPECT_EQ(layout.rows().rows.back()[0].text, QStringLiteral("20240119"));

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
