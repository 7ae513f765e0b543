#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"
#include "tests/platform/report/demodata.h"
#include "tests/platform/report/demolayout.h"
#include "tests/platform/report/fixturedb.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace q47::report;

// The demo time card over a real database file, its tables located as the program locates them.
TEST(DatabaseReport, TablesAtTheirLocationWithTheSelectionAsParameters)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VORDAT.MDB"));
    test::writeDatabase(file, test::timeCardData(3, 31));

    demo::TimeCard card;
    for (int t = 0; t < card.tableCount(); ++t)
        card.table(t).setLocation(file, QString(), QString());
    card.setSelectionFormula(QStringLiteral("{AUREG.XFEC}>=20240110 AND {AUREG.XFEC}<=20240119"));
    LayoutEngine& layout = card.layout();
    layout.layoutAll();
    EXPECT_EQ(layout.recordCount(), 30);
    ASSERT_EQ(layout.pageCount(), 3);
    EXPECT_EQ(layout.rows().rows[2][3].text, QStringLiteral("Nota del día 12"));
    EXPECT_TRUE(layout.rows().rows[3][3].value.isNull());  // a day without a note is still there
    EXPECT_EQ(layout.groups()[2].text, QStringLiteral("L0003"));

    // A text typed by the operator stays a literal: it selects nothing and harms nothing.
    card.setSelectionFormula(QStringLiteral("{EMP.EMPLEG}=") + formulaLiteral(QStringLiteral("L0001' OR '1'='1")));
    card.layout().layoutAll();
    EXPECT_EQ(card.layout().recordCount(), 0);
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
            card.layout();
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message))) << e.text().toStdString();
        }
    }
    demo::TimeCard card;
    card.addTable(QStringLiteral("FER"));
    for (int t = 0; t < card.tableCount(); ++t)
        card.table(t).setLocation(file);
    EXPECT_THROW(card.layout(), ReportError);
}
