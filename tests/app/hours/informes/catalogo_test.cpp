// The report chooser's catalogue and what each entry gives its layout.
#include "app/hours/informes/Catalogo.h"
#include "platform/report/formula.h"
#include "platform/ui/regional.h"

#include <gtest/gtest.h>

using namespace q47;
using namespace q47::hours::informes;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

class CatalogoTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina)); }
};
} // namespace

TEST_F(CatalogoTest, SevenEntriesWithTheirLayoutFileCaptionAndSelection)
{
    struct Caso { const char* nombre; const char* layout; const char* archivo; const char* titulo; const char* seleccion; bool inf; };
    const Caso casos[] = {
        {"Normal", "Q47R0125", "VORDAT.MDB", "Tarjeta", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131", false},
        {"Detalle", "Q47R0225", "VORDAT.MDB", "Detallado", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131", false},
        {"Totales x Empleado", "Q47R0325", "TARINF.MDB", "Totales", "", true},
        {"Estadístico", "Q47R0525", "VORDAT.MDB", "Estadística", "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131", false},
        {"Total x Sector", "Q47R0325", "TARINF.MDB", "Totales x  Sector", "", true},
        {"Registraciones", "Q47R0625", "VORDAT.MDB", "Registraciones", "{REG.REGFEC}>=20240101 AND {REG.REGFEC}<=20240131", false},
        {"Ausentes", "Q47R0725", "VORDAT.MDB", "Ausentes",
         "{AUREG.XFEC}>=20240101 AND {AUREG.XFEC}<=20240131 AND {AUREG.AUS}>0", false},
    };
    ASSERT_EQ(Catalogo().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const EntradaCatalogo& e = Catalogo()[i];
        SCOPED_TRACE(e.nombre);
        EXPECT_EQ(e.numero, int(i) + 1);
        EXPECT_STREQ(e.nombre, casos[i].nombre);
        EXPECT_STREQ(e.layout, casos[i].layout);
        EXPECT_STREQ(e.archivo, casos[i].archivo);
        EXPECT_STREQ(e.titulo, casos[i].titulo);
        EXPECT_EQ(e.armaINF, casos[i].inf);
        EXPECT_EQ(FormulaSeleccion(e, S("20240101"), S("20240131")), S(casos[i].seleccion));
        // The layout exists and brings every formula field the chooser fills.
        auto informe = CrearInforme(S(e.layout), DatosEmpresa{});
        ASSERT_TRUE(informe);
        for (const char* f : {"EMPRESA", "EMPCUIT", "TITULO", "PERIODO", "MES"})
            EXPECT_TRUE(informe->findFormula(S(f))) << f;
        EXPECT_EQ(bool(informe->findFormula(S("SECTOR"))), e.armaINF);
    }
    EXPECT_FALSE(CrearInforme(S("Q47R0825"), DatosEmpresa{}));
}

// The texts of the formula fields per entry: the company name with its quote doubled inside the
// literal, " Cuit: " before the tax number, TITULO and SECTOR only where the catalogue gives them.
TEST_F(CatalogoTest, FormulaTextsPerEntry)
{
    const QString empresa = S("Pérez y O'Donnell S.A.");
    const QDate desde(2024, 1, 1), hasta(2024, 1, 31);
    for (const EntradaCatalogo& e : Catalogo()) {
        SCOPED_TRACE(e.nombre);
        const auto t = TextosFormulas(e, empresa, S("30-12345678-9"), desde, hasta);
        EXPECT_EQ(t.value(S("EMPRESA")), S("'Pérez y O''Donnell S.A.'"));
        EXPECT_EQ(t.value(S("EMPCUIT")), S("' Cuit: 30-12345678-9'"));
        EXPECT_EQ(t.value(S("PERIODO")), S("'01/01/2024 - 31/01/2024'"));
        EXPECT_EQ(t.value(S("MES")), S("'ENERO'"));
        const char* titulo[] = {nullptr, nullptr, "'Totales Por Empleado'", nullptr, "'Totales Por Sector'", "'Registraciones'",
                                "'Listado de Ausentes'"};
        const char* sector[] = {nullptr, nullptr, "if {INF.NOM}<>'' then ''", nullptr, "{INF.SEC}", nullptr, nullptr};
        const int i = e.numero - 1;
        EXPECT_EQ(t.contains(S("TITULO")), titulo[i] != nullptr);
        EXPECT_EQ(t.contains(S("SECTOR")), sector[i] != nullptr);
        EXPECT_EQ(t.value(S("TITULO")), titulo[i] ? S(titulo[i]) : QString());
        EXPECT_EQ(t.value(S("SECTOR")), sector[i] ? S(sector[i]) : QString());
        // Every text is a formula of the language: the quote cannot end the literal early.
        for (const QString& texto : t)
            EXPECT_NO_THROW(report::Formula::parse(texto)) << texto.toStdString();
    }
}

// MES compares month numbers only: the same month of two years shows one name; two months show both.
TEST_F(CatalogoTest, MonthAndPeriodTexts)
{
    struct Caso { QDate desde, hasta; const char* mes; const char* periodo; };
    const Caso casos[] = {
        {QDate(2024, 1, 1), QDate(2025, 1, 31), "'ENERO'", "'01/01/2024 - 31/01/2025'"},
        {QDate(2024, 1, 15), QDate(2024, 3, 14), "'ENERO/MARZO'", "'15/01/2024 - 14/03/2024'"},
        {QDate(2024, 12, 20), QDate(2025, 1, 19), "'DICIEMBRE/ENERO'", "'20/12/2024 - 19/01/2025'"},
        {QDate(2024, 2, 1), QDate(2024, 1, 1), "'FEBRERO/ENERO'", "'01/02/2024 - 01/01/2024'"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(FormulaMes(c.desde, c.hasta), S(c.mes));
        EXPECT_EQ(FormulaPeriodo(c.desde, c.hasta), S(c.periodo));
    }
    // Another Spanish locale keeps its own date order; a locale of another language gives Spanish.
    ui::Regional::setCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormulaMes(QDate(2024, 8, 1), QDate(2024, 8, 31)), S("'AGOSTO'"));
    EXPECT_EQ(FormulaPeriodo(QDate(2024, 8, 1), QDate(2024, 8, 31)), S("'01/08/2024 - 31/08/2024'"));
    EXPECT_EQ(TextoDia(QDate(2024, 8, 1)), S("20240801"));
}
