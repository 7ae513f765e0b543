// The report work table INF over real database files made from the templates.
#include "app/hours/informes/ArmarINF.h"
#include "tests/app/hours/informes/base_informes.h"

#include <gtest/gtest.h>

using namespace q47;
using namespace q47::hours::informes;
using prueba::S;

namespace {

class InfTest : public ::testing::Test, public prueba::BaseInformes {
protected:
    void Dia(const char* leg, int dia, int xhore, int xtohn, int xtohe, int xcch, int xhoex2, int xhofe)
    {
        db.execute("INSERT INTO AUREG (LINK, XFEC, XHORE, XTOHN, XTOHE, XCCH, xHOEX2, xHOFE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {leg, dia, xhore, xtohn, xtohe, xcch, xhoex2, xhofe});
    }

    QStringList Tabla()
    {
        dao::Database inf = dao::Database::open(tarinf.toStdString());
        dao::Recordset rs = inf.openRecordset("INF", dao::RecordsetType::Table);
        QStringList filas;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList f;
            for (const char* c : {"SEC", "LEG", "NOM", "TAR", "CUIT", "HR", "XHR", "HN", "XHN", "HE", "XHE", "HOE2", "XHOE2",
                                  "HOFE", "XHOFE", "CCH", "XCCH"})
                f << QString::fromStdString(rs.get(c).asText());
            filas << f.join(u'|');
        }
        return filas;
    }
};

} // namespace

// One row per employee in the table's stored order (not by legajo): an employee without days reads
// 000:00 everywhere, a negative hour bank keeps its sign and a positive one has none, 60,000 minutes
// read 1000:00; days outside the period do not count; the legajo links without regard to case.
TEST_F(InfTest, GoldenTable)
{
    Empleado("C03", 3, S("CERO, SIN DÍAS"), S("PLANTA"), 480, 0, 0, S(""));
    Empleado("A01", 1, S("O'NEILL, ANA"), S("VENTAS"), 480, 0, 0, S("27-1-1"));
    Empleado("B02", 2, S("MIL, HORAS"), S("PLANTA"), 480, 0, 0, S("20-2-2"));
    Dia("A01", 20240110, 500, 480, 20, -45, 0, 0);
    Dia("a01", 20240111, 430, 400, 0, -30, 0, 0);   // the same employee, legajo typed in lower case
    Dia("A01", 20240201, 999, 999, 999, 999, 999, 999);  // after the period
    Dia("A01", 20231231, 999, 999, 999, 999, 999, 999);  // before it
    for (int d = 1; d <= 25; ++d)
        Dia("B02", 20240100 + d, 2400, 2400, 0, 75, 30, 1);
    Dia("B02", 20240126, 0, 0, 0, 0, 0, 0);

    QStringList nombres;
    ArmarINF(db, tarinf.toStdString(), 20240101, 20240131, [&](const QString& n) { nombres << n; });
    EXPECT_EQ(nombres, (QStringList{S("CERO, SIN DÍAS"), S("O'NEILL, ANA"), S("MIL, HORAS")}));
    EXPECT_EQ(Tabla(), (QStringList{
        S("PLANTA|C03|CERO, SIN DÍAS|3||000:00|0|000:00|0|000:00|0|000:00|0|000:00|0|000:00|0"),
        S("VENTAS|A01|O'NEILL, ANA|1|27-1-1|015:30|930|014:40|880|000:20|20|000:00|0|000:00|0|-001:15|-75"),
        S("PLANTA|B02|MIL, HORAS|2|20-2-2|1000:00|60000|1000:00|60000|000:00|0|012:30|750|000:25|25|031:15|1875"),
    }));

    // A rebuild replaces the rows; a period whose start is after its end gives every employee zeros.
    ArmarINF(db, tarinf.toStdString(), 20240201, 20240101);
    const QStringList ceros = Tabla();
    ASSERT_EQ(ceros.size(), 3);
    for (const QString& f : ceros)
        EXPECT_TRUE(f.endsWith(S("|000:00|0|000:00|0|000:00|0|000:00|0|000:00|0|000:00|0"))) << f.toStdString();
}

// A failure leaves the table as it was, with the reason: a sum beyond the range of the table's
// numbers, or a work database that cannot be opened.
TEST_F(InfTest, AFailureLeavesThePreviousRows)
{
    Empleado("A01", 1, S("UNO"), S("S"), 480, 0, 0, S(""));
    Empleado("B02", 2, S("DOS"), S("S"), 480, 0, 0, S(""));
    Dia("A01", 20240110, 60, 60, 0, 0, 0, 0);
    ArmarINF(db, tarinf.toStdString(), 20240101, 20240131);
    const QStringList antes = Tabla();
    ASSERT_EQ(antes.size(), 2);

    Dia("B02", 20240110, 2000000000, 0, 0, 0, 0, 0);
    Dia("B02", 20240111, 2000000000, 0, 0, 0, 0, 0);
    try {
        ArmarINF(db, tarinf.toStdString(), 20240101, 20240131);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Desbordamiento"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("DOS"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Tabla(), antes);

    EXPECT_ANY_THROW(ArmarINF(db, (carpeta + S("NOESTA.MDB")).toStdString(), 20240101, 20240131));
    EXPECT_EQ(Tabla(), antes);
}

TEST(TextoINF, HoursOfAtLeastThreeDigits)
{
    EXPECT_EQ(TextoINF(0), S("000:00"));
    EXPECT_EQ(TextoINF(75), S("001:15"));
    EXPECT_EQ(TextoINF(-75), S("-001:15"));
    EXPECT_EQ(TextoINF(60000), S("1000:00"));
}
