// The export engine on a real database file: both layouts byte for byte, the concept slots, the
// rounding, and what a failure leaves in the target folder.
#include "app/hours/exportacion/ArchivoExportacion.h"
#include "app/hours/exportacion/Exportacion.h"
#include "tests/app/hours/exportacion/base_exportacion.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace q47;
using namespace q47::hours;
using pruebas::Golden;
using pruebas::LeerArchivo;

namespace {

// Argentina writes hours with a decimal comma ("8,50" in the expected texts); the Mexico setting
// below writes the same values with a point.
const ui::Regional kArgentina{QLocale(QLocale::Spanish, QLocale::Argentina)};
const ui::Regional kMexico{QLocale(QLocale::Spanish, QLocale::Mexico)};   // decimal "."
// Codes in the order of the kinds of hours: normal, extra A, extra B, holiday and bank, as the
// slot checks in TablaConceptos show.
const CodigosExportacion kCodigos = {"100", "101", "102", "103", "104"};
// March 2024 leaves out the 29 February row of legajo 100, so its 999 minutes never reach the
// files.
const QDate kDesde(2024, 3, 1), kHasta(2024, 3, 31);

// Names in a folder, so a test can tell that nothing but the file was left there.
std::vector<std::string> Contenido(const fs::path& carpeta)
{
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta))
        r.push_back(e.path().filename().string());
    // Sorted so that two listings compare equal whatever order the directory iterator returns
    // names in.
    std::sort(r.begin(), r.end());
    return r;
}

// Each test gets its own temporary program folder whose database already holds the rows of the
// shared table.
class ExportacionTest : public ::testing::Test {
protected:
    void SetUp() override { base.Llenar(); }

    // Returns what Exportar returns: 0 on success, 1 on failure with the reason left in `error`;
    // the defaults give the standard codes, Argentina and all of March.
    std::int16_t Correr(const std::string& nombre, bool detallado, const CodigosExportacion& codigos = kCodigos,
                        const ui::Regional& regional = kArgentina, QDate desde = kDesde, QDate hasta = kHasta)
    {
        return Exportar(base.db, codigos, {desde, hasta, base.Ruta(nombre), detallado, base.carpeta.string()}, error, regional);
    }

    pruebas::BaseExportacion base;
    std::string error;
};

TEST_F(ExportacionTest, BothLayoutsByteForByte)
{
    // "100" twice: normal and extra B share one slot, and the holiday minutes have no code, so
    // they are left out.
    const CodigosExportacion fusion = {"100", "101", "100", "", "103"};
    struct Caso {
        const char* golden;
        bool detallado;
        const CodigosExportacion* codigos;
        const ui::Regional* regional;
    } casos[] = {
        {"detallado.txt", true, &kCodigos, &kArgentina},
        {"resumen.txt", false, &kCodigos, &kArgentina},
        {"detallado_punto.txt", true, &kCodigos, &kMexico},
        {"resumen_punto.txt", false, &kCodigos, &kMexico},
        {"detallado_fusion.txt", true, &fusion, &kArgentina},
        {"resumen_fusion.txt", false, &fusion, &kArgentina},
    };
    // Every case writes the same salida.txt, so each comparison also shows that an earlier run's
    // file is replaced whole.
    for (const Caso& c : casos) {
        ASSERT_EQ(Correr("salida.txt", c.detallado, *c.codigos, *c.regional), 0) << c.golden << ": " << error;
        EXPECT_EQ(LeerArchivo(base.Ruta("salida.txt")), Golden(c.golden)) << c.golden;
    }
}

TEST_F(ExportacionTest, WidthsOfTheLayoutsAndLongerValuesWrittenWhole)
{
    ASSERT_EQ(Correr("d.txt", true), 0) << error;
    ASSERT_EQ(Correr("r.txt", false), 0) << error;
    const std::string d = LeerArchivo(base.Ruta("d.txt"));
    const std::string r = LeerArchivo(base.Ruta("r.txt"));
    // "      100  10004/03/2024   8,50": 31 characters and CR LF; the 10-character legajo one more.
    EXPECT_EQ(d.substr(0, 33), "      100  10004/03/2024   8,50\r\n");
    // The legajo field is 9 wide; a 10-character legajo is written whole and pushes the line one
    // character wider. 450 minutes give 7,50.
    EXPECT_NE(d.find("\r\n1234567890  10004/03/2024   7,50\r\n"), std::string::npos);
    // The bank total is taken from the 6040 minutes, not the stored text "+99:99": 6040 / 60 =
    // 100,666… gives 100,67, written whole even though it fills the field.
    EXPECT_NE(r.find("\r\n1234567890  104 100,67\r\n"), std::string::npos);
    // "Ñ" is one byte.
    EXPECT_NE(r.find("\r\n    PE\xD1" "A7  101   0,75\r\n"), std::string::npos);

    // Only normal hours have a code here, so only they are written.
    const CodigosExportacion largo = {"ABCDEFG", "", "", "", ""};
    ASSERT_EQ(Correr("largo.txt", false, largo), 0) << error;
    // Legajo 100 in March has 510 + 480 + 480 = 1470 normal minutes, which is 24,50. The
    // 7-character code overflows its 5-wide field unpadded.
    EXPECT_EQ(LeerArchivo(base.Ruta("largo.txt")).substr(0, 25), "      100ABCDEFG  24,50\r\n");
}

TEST_F(ExportacionTest, NothingToWriteGivesAnEmptyFileAndSuccess)
{
    struct Caso {
        const char* que;
        CodigosExportacion codigos;
        QDate desde, hasta;
    } casos[] = {
        {"all codes empty", {"", "", "", "", ""}, kDesde, kHasta},
        {"period without rows", kCodigos, QDate(2023, 1, 1), QDate(2023, 1, 31)},
    };
    for (const Caso& c : casos)
        for (bool detallado : {false, true}) {
            // The file is filled first, so a size of 0 shows it was emptied, not just left alone.
            std::ofstream(base.Ruta("vacio.txt")) << "contenido anterior";
            ASSERT_EQ(Correr("vacio.txt", detallado, c.codigos, kArgentina, c.desde, c.hasta), 0) << c.que << error;
            EXPECT_EQ(fs::file_size(base.Ruta("vacio.txt")), 0u) << c.que;
        }
}

// A period that ends before it starts is refused with both days named; an earlier file stays as it
// was and no new one appears, in either layout.
TEST_F(ExportacionTest, AReversedPeriodIsRefusedAndWritesNothing)
{
    std::ofstream(base.Ruta("nomina.txt")) << "contenido anterior";
    const auto antes = Contenido(base.carpeta);
    for (bool detallado : {false, true}) {
        for (const char* nombre : {"nomina.txt", "nuevo.txt"}) {
            // The same refusal happens whether the target already exists or not.
            ASSERT_EQ(Correr(nombre, detallado, kCodigos, kArgentina, QDate(2026, 10, 31), QDate(2026, 10, 1)), 1) << nombre;
            EXPECT_EQ(error, "Error: el período no puede terminar antes de empezar (Desde 31/10/2026, Hasta 01/10/2026).");
        }
        EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), "contenido anterior");
        EXPECT_EQ(Contenido(base.carpeta), antes);
    }
}

// Minutes are divided by 60 and rounded to two decimals only once: 1 gives 0,0166… and becomes
// 0,02, 6039 is exactly 100,65, and -1 rounds away from zero to -0,02.
TEST(HorasConDecimales, MinutesOverSixtyRoundedOnceHalfAwayFromZero)
{
    struct Caso {
        long long minutos;
        const char* texto;
    } casos[] = {
        {510, "8,50"},     {1, "0,02"},     {-1, "-0,02"},   {59, "0,98"},    {61, "1,02"},
        {-90, "-1,50"},    {6040, "100,67"}, {6039, "100,65"}, {599999, "9999,98"}, {600000, "10000,00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(HorasConDecimales(c.minutos, ','), c.texto) << c.minutos;
    // The separator argument alone picks the decimal mark.
    EXPECT_EQ(HorasConDecimales(-90, '.'), "-1.50");
}

TEST(TablaConceptos, SlotsInFirstAppearanceOrderWithExactCodes)
{
    // Repeated codes share the slot of their first appearance, and an empty code takes no slot, so
    // five codes give three slots.
    TablaConceptos t({"100", "101", "100", "", "103"});
    ASSERT_EQ(t.Cantidad(), 3);
    EXPECT_EQ(t.Codigo(0), "100");
    EXPECT_EQ(t.Codigo(1), "101");
    EXPECT_EQ(t.Codigo(2), "103");
    t.SumarHoras(TipoHoras::Normales, 480);
    t.SumarHoras(TipoHoras::ExtrasB, 30);
    t.SumarHoras(TipoHoras::Feriado, 120);      // its code is empty: not exported
    t.SumarHoras(TipoHoras::CuentaCorriente, -90);
    // Normal 480 and extra B 30 both land in the "100" slot: 510.
    EXPECT_EQ(t.Total(0), 510);
    EXPECT_EQ(t.Total(1), 0);
    EXPECT_EQ(t.Total(2), -90);
    // The totals go back to zero.
    t.LimpiarTotales();
    EXPECT_EQ(t.Total(0), 0);

    // Case and blanks count: three codes, three slots.
    TablaConceptos u({"a1", "A1", "a1 ", "a1", "A1"});
    // Codes are compared exactly, so "a1", "A1" and "a1 " are three different codes.
    EXPECT_EQ(u.Cantidad(), 3);
}

TEST(Exportacion, MergedKindsAreSummedInMinutesAndAZeroSumWritesNoLine)
{
    std::string error;
    pruebas::BaseExportacion otra;
    // 90 + (-90) = 0 under the one code, so that day gets no detailed line.
    otra.Dia("7", 2024, 3, 4, 90, 0, 0, 0, -90);    // normal and bank under one code: 0 minutes
    // The three kinds are summed as 3 minutes before rounding: 3 / 60 = 0,05, where rounding each
    // minute first would give 0,06.
    otra.Dia("7", 2024, 3, 5, 1, 1, 1, 0, 0);       // 3 minutes: 0,05, not 3 x 0,02
    const CodigosExportacion uno = {"9", "9", "9", "9", "9"};
    for (bool detallado : {true, false}) {
        ASSERT_EQ(Exportar(otra.db, uno, {kDesde, kHasta, otra.Ruta("x.txt"), detallado, otra.carpeta.string()}, error, kArgentina), 0) << error;
        // The summary also has a single line, since the month's total is 0 + 3 minutes.
        EXPECT_EQ(LeerArchivo(otra.Ruta("x.txt")),
                  detallado ? "        7    905/03/2024   0,05\r\n" : "        7    9   0,05\r\n");
    }
}

TEST_F(ExportacionTest, AFailureKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    std::ofstream(base.Ruta("nomina.txt")) << "nómina anterior";
    const auto antes = Contenido(base.carpeta);

    // A legajo that Windows-1252 cannot hold, after rows that were already formatted.
    base.Dia("ZZ\xC4\x80", 2024, 3, 4, 480, 0, 0, 0, 0);   // "ZZĀ"
    for (bool detallado : {true, false}) {
        EXPECT_EQ(Correr("nomina.txt", detallado), 1);
        EXPECT_NE(error.find("ZZ\xC4\x80"), std::string::npos) << error;
        EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), "nómina anterior");
        // An unchanged listing shows that no temporary file was left beside the target.
        EXPECT_EQ(Contenido(base.carpeta), antes);
    }

    // A code that Windows-1252 cannot hold names the legajo of the first line that needs it.
    base.db.execute("DELETE FROM AUREG WHERE LINK = ?", {"ZZ\xC4\x80"});
    // The fifth code is only needed for bank minutes; legajo 100's bank line is the first to need
    // it.
    EXPECT_EQ(Correr("nomina.txt", true, {"100", "101", "102", "103", "\xCE\xA9"}), 1);   // "Ω"
    EXPECT_NE(error.find("'100'"), std::string::npos) << error;
    EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), "nómina anterior");
    EXPECT_EQ(Contenido(base.carpeta), antes);

    // The database gone.
    base.db.close();
    // With the database closed, the export still fails with a reason and leaves the folder as it
    // was.
    EXPECT_EQ(Correr("nomina.txt", false), 1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), "nómina anterior");
    EXPECT_EQ(Contenido(base.carpeta), antes);
}

TEST_F(ExportacionTest, ReadOnlyTargetFolderTargetAndMissingFolderAreRefused)
{
    std::ofstream(base.Ruta("solo.txt")) << "protegido";
    // Read permission only, so the export must refuse to write the file.
    fs::permissions(base.Ruta("solo.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A folder carrying a file's name.
    fs::create_directory(base.Ruta("carpeta.txt"));
    const auto antes = Contenido(base.carpeta);
    struct Caso {
        std::string nombre;
        const char* texto;
    } casos[] = {
        {"solo.txt", "sólo lectura"},
        {"carpeta.txt", "es una carpeta"},
        {"no-existe/nomina.txt", "No se pudo grabar el archivo"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Correr(c.nombre, false), 1) << c.nombre;
        EXPECT_NE(error.find(c.texto), std::string::npos) << error;
        // Each error names the full target path as well as its reason.
        EXPECT_NE(error.find(base.Ruta(c.nombre)), std::string::npos) << error;
    }
    EXPECT_EQ(LeerArchivo(base.Ruta("solo.txt")), "protegido");
    EXPECT_EQ(Contenido(base.carpeta), antes);
}

TEST_F(ExportacionTest, ALinkIsWrittenThroughToItsFile)
{
    fs::create_directory(base.Ruta("real"));
    std::ofstream(base.Ruta("real/nomina.txt")) << "anterior";
    fs::permissions(base.Ruta("real/nomina.txt"), fs::perms(0640));
    // A relative link target is resolved from the link's folder, so it points to real/nomina.txt.
    fs::create_symlink("real/nomina.txt", base.Ruta("enlace.txt"));
    ASSERT_EQ(Correr("enlace.txt", false), 0) << error;
    // The link stays a link after the write.
    EXPECT_TRUE(fs::is_symlink(base.Ruta("enlace.txt")));
    EXPECT_EQ(LeerArchivo(base.Ruta("real/nomina.txt")), Golden("resumen.txt"));
    // The target file keeps its 0640 mode after being written.
    EXPECT_EQ(fs::status(base.Ruta("real/nomina.txt")).permissions() & fs::perms::all, fs::perms(0640));
    // Nothing else, such as a temporary file, is left beside the real file.
    EXPECT_EQ(Contenido(base.carpeta / "real"), std::vector<std::string>{"nomina.txt"});

    // A link to a file not there yet creates it.
    fs::create_symlink("real/nuevo.txt", base.Ruta("nuevo.txt"));
    // Here the link is dangling; the export creates the file it points to.
    ASSERT_EQ(Correr("nuevo.txt", true), 0) << error;
    EXPECT_EQ(LeerArchivo(base.Ruta("real/nuevo.txt")), Golden("detallado.txt"));
}

} // namespace
