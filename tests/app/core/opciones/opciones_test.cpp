// The options' logic without widgets: loading the form from the configuration, the checks of
// accepting in their order, storing, and committing settings and clock list together.
#include "app/core/opciones/Opciones.h"
#include "tests/app/core/opciones/estado_programa.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace q47::core;
using pruebas::Reloj;

namespace {

// A form whose four numbers all pass, so each case only needs to set the fields it tests. The
// other fields keep FormOpciones' defaults.
FormOpciones Valido()
{
    FormOpciones f;
    f.Redondeo = "15";
    f.UL = "30";
    f.Tul = "01";
    f.DifDup = "00";
    return f;
}

struct CasoValidacion {
    const char* redondeo;
    const char* ul;
    const char* tul;
    const char* dif;
    // The expected message, or nullptr when the form must be accepted.
    const char* mensaje;   // nullptr: accepted
};

// The checks run in this order: Redondeo from 1 to 60, UL from 1 to 60, Tul from 0 to 60, Tul not
// above UL, then DifDup from 0 to 30. A leading blank, as in " 5", still reads as a number. Tul
// has two messages: "61" with UL "60" fails the range check, while "31" with UL "30" fails the
// check against UL.
TEST(ValidarOpciones, FirstFailingCheckInOrderGivesItsMessage)
{
    const CasoValidacion casos[] = {
        {"0", "30", "01", "00", "Error: Redondeo Incorrecto(1 A 60)"},
        {"61", "30", "01", "00", "Error: Redondeo Incorrecto(1 A 60)"},
        {"ab", "30", "01", "00", "Error: Redondeo Incorrecto(1 A 60)"},
        {"", "30", "01", "00", "Error: Redondeo Incorrecto(1 A 60)"},
        {"60", "30", "01", "00", nullptr},
        {" 5", "30", "01", "00", nullptr},
        {"15", "0", "01", "00", "Unidad de Liq. Errónea(1 a 60 min)"},
        {"15", "61", "01", "00", "Unidad de Liq. Errónea(1 a 60 min)"},
        {"15", "60", "60", "00", nullptr},
        {"15", "30", "-1", "00", "Tolerancia para Unidad de Liq. Erróneo(1 a 60 min)"},
        {"15", "61", "61", "00", "Unidad de Liq. Errónea(1 a 60 min)"},
        {"15", "60", "61", "00", "Tolerancia para Unidad de Liq. Erróneo(1 a 60 min)"},
        {"15", "30", "00", "00", nullptr},
        {"15", "30", "31", "00", "Tolerancia(1 a 60 min)"},
        {"15", "30", "30", "00", nullptr},
        {"15", "30", "01", "30", nullptr},
        {"15", "30", "01", "31", "Diferencia(1 a 30 min)"},
        {"15", "30", "01", "-1", "Diferencia(1 a 30 min)"},
        // Several bad fields: the first check in order speaks.
        {"0", "0", "99", "99", "Error: Redondeo Incorrecto(1 A 60)"},
        {"15", "0", "99", "99", "Unidad de Liq. Errónea(1 a 60 min)"},
    };
    for (const auto& c : casos) {
        FormOpciones f = Valido();
        f.Redondeo = c.redondeo;
        f.UL = c.ul;
        f.Tul = c.tul;
        f.DifDup = c.dif;
        const auto m = ValidarOpciones(f);
        SCOPED_TRACE(std::string(c.redondeo) + "/" + c.ul + "/" + c.tul + "/" + c.dif);
        // value_or makes an accepted form print "(aceptado)" in a mismatch instead of reading an
        // empty optional.
        if (c.mensaje)
            EXPECT_EQ(m.value_or("(aceptado)").toStdString(), c.mensaje);
        else
            EXPECT_FALSE(m.has_value()) << m->toStdString();
    }
}

TEST(ValidarOpciones, TextsThatCannotBeStoredAreRefusedAfterTheNumbersEachWithItsBox)
{
    // caja is a pointer to one of the form's text members. When it is null, the text goes into
    // Ex[ex], one of the five export code boxes.
    const struct {
        QString FormOpciones::*caja;
        int ex;   // the export code box, when caja is null
        const char* texto;
        const char* mensaje;   // nullptr: accepted
    } casos[] = {
        {&FormOpciones::Empresa, 0, "Café € “SA”", nullptr},
        {&FormOpciones::Empresa, 0, " ACME\t", nullptr},   // stored trimmed: the tab is not stored
        {&FormOpciones::Empresa, 0, "AC\tME", "Error: La Empresa tiene caracteres no admitidos"},
        {&FormOpciones::Empresa, 0, "李 SA", "Error: La Empresa tiene caracteres no admitidos"},
        {&FormOpciones::Direccion, 0, "Calle 1\r\n", "Error: La Dirección tiene caracteres no admitidos"},
        {&FormOpciones::Telefono, 0, "4444\x7f", "Error: El Teléfono tiene caracteres no admitidos"},
        {&FormOpciones::CUIT, 0, "20-中-3", "Error: El CUIT tiene caracteres no admitidos"},
        {nullptr, 0, "1\x1a" "2", "Error: El código de exportación Hs. Norm. tiene caracteres no admitidos"},
        {nullptr, 1, "Ω", "Error: El código de exportación Ext. A tiene caracteres no admitidos"},
        {nullptr, 2, "1\n2", "Error: El código de exportación Ext. B tiene caracteres no admitidos"},
        {nullptr, 3, "1\xc2\x85" "2", "Error: El código de exportación Hs. Feriado tiene caracteres no admitidos"},
        {nullptr, 4, "9\t9", "Error: El código de exportación Cta. Cte. Hs. tiene caracteres no admitidos"},
        {nullptr, 4, " 104 ", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        FormOpciones f = Valido();
        (c.caja ? f.*c.caja : f.Ex[std::size_t(c.ex)]) = QString::fromUtf8(c.texto);
        const auto m = ValidarOpciones(f);
        if (c.mensaje)
            EXPECT_EQ(m.value_or("(aceptado)").toStdString(), c.mensaje);
        else
            EXPECT_FALSE(m.has_value()) << m->toStdString();
    }

    // The numbers speak first, then the boxes in the dialog's order.
    FormOpciones f = Valido();
    // Three fields are bad at once. The number is reported first, and once it is fixed, Empresa is
    // reported before the export box Ex[0].
    f.Empresa = "A\nB";
    f.Ex[0] = "1\t2";
    f.Redondeo = "0";
    EXPECT_EQ(ValidarOpciones(f).value_or("").toStdString(), "Error: Redondeo Incorrecto(1 A 60)");
    f.Redondeo = "15";
    EXPECT_EQ(ValidarOpciones(f).value_or("").toStdString(), "Error: La Empresa tiene caracteres no admitidos");
}

class OpcionesTest : public ::testing::Test {
protected:
    // Accepting the dialog: nothing when both files were written, otherwise the message it shows.
    std::optional<QString> Grabar(const FormOpciones& f, const TRelojes& editados)
    {
        try {
            // It is given the form, the live configuration, the edited clock list, the live clock
            // list it replaces and the clock file's path.
            GrabarOpciones(f, *gCfg, editados, gRelojes, estado.ArchivoRelojes());
            return std::nullopt;
        } catch (const AppError& e) {
            return QString::fromStdString(e.what());
        }
    }

    pruebas::EstadoPrograma estado;
};

// Numbers load as at least two digits, e.g. UL 5 becomes "05", but 123 is not cut. Check boxes map
// 1 to ticked, 0 to unticked and 2 to indeterminate, except ModoTouch, where 2 leaves Touch
// unticked. Cn is minutes after midnight: 6*60+45 = 405 gives 6 and 45. Texts load untrimmed.
TEST_F(OpcionesTest, LoadingFormatsNumbersAndTakesChecksAndTheNightCutOff)
{
    CCfgFile& c = *gCfg;
    c.UL = 5;
    c.Tul = 0;
    c.Redondeo = 123;   // hand-edited: shown whole
    c.DiferenciaDuplicado = 7;
    c.ModoTouch = 2;    // only 1 ticks Touch and the continuous schedule
    c.continuo = 1;
    c.ImprimirDatosEmpresa = 2;
    c.ExcedenteCC = 0;
    c.Cn = 6 * 60 + 45;
    c.Empresa = "  ACME  ";
    c.EXHEX2 = "X7";
    const FormOpciones f = LeerOpciones(c);
    EXPECT_EQ(f.UL, "05");
    EXPECT_EQ(f.Tul, "00");
    EXPECT_EQ(f.Redondeo, "123");
    EXPECT_EQ(f.DifDup, "07");
    EXPECT_EQ(f.Touch, kSinTildar);
    EXPECT_EQ(f.Continuo, kTildada);
    EXPECT_EQ(f.ImprimirDatosEmpresa, kIndeterminada);
    EXPECT_EQ(f.ExcedenteCC, kSinTildar);
    EXPECT_EQ(f.CnHora, 6);
    EXPECT_EQ(f.CnMinuto, 45);
    EXPECT_EQ(f.Empresa, "  ACME  ");
    EXPECT_EQ(f.Ex[2], "X7");
}

// The picker shows a time of day: a stored cut-off it cannot show is a failure of the load, with a
// text that names the value; the ends of the day load as they are.
TEST_F(OpcionesTest, ANightCutOffThatIsNoTimeOfDayFailsTheLoad)
{
    // Cn 0 and 1439 load as 00:00 and 23:59. 1440 and above, and any negative value, throw
    // AppError instead.
    const struct {
        std::int32_t cn;
        int hora, minuto;   // -1: the load fails
    } casos[] = {{0, 0, 0}, {1439, 23, 59}, {1440, -1, 0}, {1500, -1, 0}, {-1, -1, 0}, {-600, -1, 0}, {99999, -1, 0}};
    for (const auto& c : casos) {
        gCfg->Cn = c.cn;
        if (c.hora >= 0) {
            const FormOpciones f = LeerOpciones(*gCfg);
            EXPECT_EQ(f.CnHora, c.hora) << c.cn;
            EXPECT_EQ(f.CnMinuto, c.minuto) << c.cn;
            continue;
        }
        try {
            LeerOpciones(*gCfg);
            ADD_FAILURE() << "CN=" << c.cn << " loaded";
        } catch (const AppError& e) {
            // The expected text embeds the stored value, so each failing case is checked against
            // its own message.
            EXPECT_EQ(std::string(e.what()),
                      "Error: El corte para horarios nocturnos de Q47WIN.CFG (CN=" + std::to_string(c.cn) +
                          ") no es una hora del día (0 a 1439 minutos, 00:00 a 23:59).\nEsta ventana no puede "
                          "mostrar ese valor: corríjalo en \"Q47WIN.CFG\" (clave CN de la sección COMMON).");
        }
    }
}

// Loading fills the form in the dialog's order and stops at the night cut-off it cannot show: what
// comes before the cut-off is filled, what comes after keeps the form's start.
TEST_F(OpcionesTest, ANightCutOffThatFailsStopsTheLoadWithWhatCameBeforeItFilled)
{
    // CargarOpciones reports in pasos how many steps were done, so pasos equals the cut-off's
    // place in PasoCarga. Touch, the numbers and the four company texts are filled before it.
    // ImprimirDatosEmpresa, ExcedenteCC and the export codes come after it and keep the values of
    // a default-built form.
    CCfgFile& c = *gCfg;
    c.ModoTouch = 1;
    c.continuo = 1;
    c.UL = 20;
    c.Tul = 5;
    c.Redondeo = 10;
    c.DiferenciaDuplicado = 7;
    c.Empresa = "ACME";
    c.Direccion = "Calle 1";
    c.Telefono = "555";
    c.CUIT = "20-1";
    c.Cn = 1500;
    c.ImprimirDatosEmpresa = 1;
    c.ExcedenteCC = 1;
    c.EXHNO = "N";
    c.EXHCCH = "C";
    const CargaOpciones carga = CargarOpciones(c);
    EXPECT_EQ(carga.pasos, static_cast<int>(PasoCarga::CorteNocturno));
    ASSERT_TRUE(carga.error);
    EXPECT_NE(carga.error->indexOf("(CN=1500)"), -1);
    const FormOpciones& f = carga.form;
    EXPECT_EQ(f.Touch, kTildada);
    EXPECT_EQ(f.Continuo, kTildada);
    EXPECT_EQ(QStringList({f.UL, f.Tul, f.Redondeo, f.DifDup}), (QStringList{"20", "05", "10", "07"}));
    EXPECT_EQ(QStringList({f.Empresa, f.Direccion, f.Telefono, f.CUIT}), (QStringList{"ACME", "Calle 1", "555", "20-1"}));
    const FormOpciones inicio;
    EXPECT_EQ(f.CnHora, inicio.CnHora);
    EXPECT_EQ(f.CnMinuto, inicio.CnMinuto);
    EXPECT_EQ(f.ImprimirDatosEmpresa, kSinTildar);
    EXPECT_EQ(f.ExcedenteCC, kSinTildar);
    EXPECT_EQ(f.Ex, inicio.Ex);

    // With a valid cut-off all kPasosCarga steps run, and EXHCCH reaches Ex[4].
    c.Cn = 1439;
    const CargaOpciones entera = CargarOpciones(c);
    EXPECT_EQ(entera.pasos, kPasosCarga);
    EXPECT_FALSE(entera.error);
    EXPECT_EQ(entera.form.ImprimirDatosEmpresa, kTildada);
    EXPECT_EQ(entera.form.Ex[4], "C");
}

// Storing trims Empresa, CUIT and the export codes, but keeps Direccion and Telefono as typed.
// Numbers round half to even: "1.5" and "2.5" both give 2, and " 2" gives 2. Hour and minute
// become Cn = 6*60+0 = 360. Version is set to 3. The box order maps to EXHNO, EXHEX1, EXHEX2,
// EXHOFE and EXHCCH, and an all-blank code is stored empty.
TEST_F(OpcionesTest, StoringTrimsWhatThePartTrimsAndRoundsNumbers)
{
    FormOpciones f = Valido();
    f.Empresa = "  Nueva SA  ";
    f.CUIT = " 20-1 ";
    f.Direccion = "  Calle 1  ";
    f.Telefono = " 555 ";
    f.Redondeo = "1.5";   // rounded to even, as the former runtime did
    f.UL = "2.5";
    f.Tul = " 2";
    f.DifDup = "9";
    f.CnHora = 6;
    f.CnMinuto = 0;
    f.Touch = kTildada;
    f.ImprimirDatosEmpresa = kSinTildar;
    f.Ex = {" A1 ", "B", "", "  ", "CC  "};
    gCfg->Version = 0;
    GuardarOpciones(f, *gCfg);
    EXPECT_EQ(gCfg->Version, 3);
    EXPECT_EQ(gCfg->Empresa, "Nueva SA");
    EXPECT_EQ(gCfg->CUIT, "20-1");
    EXPECT_EQ(gCfg->Direccion, "  Calle 1  ");
    EXPECT_EQ(gCfg->Telefono, " 555 ");
    EXPECT_EQ(gCfg->Redondeo, 2);
    EXPECT_EQ(gCfg->UL, 2);
    EXPECT_EQ(gCfg->Tul, 2);
    EXPECT_EQ(gCfg->DiferenciaDuplicado, 9);
    EXPECT_EQ(gCfg->Cn, 360);
    EXPECT_EQ(gCfg->ModoTouch, 1);
    EXPECT_EQ(gCfg->ImprimirDatosEmpresa, 0);
    EXPECT_EQ(gCfg->EXHNO, "A1");
    EXPECT_EQ(gCfg->EXHEX1, "B");
    EXPECT_EQ(gCfg->EXHEX2, "");
    EXPECT_EQ(gCfg->EXHOFE, "");
    EXPECT_EQ(gCfg->EXHCCH, "CC");
}

// Rows come in slot order, not in the order the slots were filled. Neither the slot marked
// Programa -1 nor the slots left at their start give a row. The program is shown in three digits,
// the model by name, and the speed exactly as stored, trailing blank included.
TEST_F(OpcionesTest, ClockRowsAreTheDefinedClocksInProgramOrder)
{
    TRelojes r{};
    r[7] = Reloj(7, "B", 4, "COM3", "19200");
    r[2] = Reloj(2, "1", 0, "COM1", "9600 ");
    r[3] = Reloj(3, "2", 1, "COM1", "9600 ");
    r[3].Programa = -1;
    const auto filas = FilasRelojes(r);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].programa, 2);
    EXPECT_EQ(filas[0].textos, (std::array<QString, 5>{"002", "1", "Ardel", "COM1", "9600 "}));
    EXPECT_EQ(filas[1].textos, (std::array<QString, 5>{"007", "B", "Markon II", "COM3", "19200"}));
}

TEST_F(OpcionesTest, CommittingWritesBothFilesAndTakesTheEditedClockList)
{
    gRelojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
    TRelojes editados = gRelojes;
    editados[1].Programa = -1;
    editados[4] = Reloj(4, "C", 2, "COM4", "2400 ");
    FormOpciones f = Valido();
    f.Empresa = "Otra";
    const auto error = Grabar(f, editados);
    ASSERT_FALSE(error.has_value()) << error->toStdString();
    EXPECT_EQ(gRelojes[1].Programa, -1);
    EXPECT_EQ(gRelojes[4].Numero, "C");
    // The clock file is the encoded clocks of slots 1 to kMaxRelojes, one after another, with slot
    // 0 not written.
    std::string esperado;
    for (int n = 1; n <= kMaxRelojes; ++n)
        esperado += CodificarReloj(editados[static_cast<std::size_t>(n)]);
    EXPECT_EQ(q47::testing::LeerArchivo(estado.ArchivoRelojes()), esperado);
    EXPECT_NE(q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG")).find("COMPANY=Otra"), std::string::npos);
}

TEST_F(OpcionesTest, ConfigurationThatCannotBeSavedPutsEverythingBack)
{
    // A folder where the configuration file should be: it cannot be written.
    std::filesystem::create_directory(estado.Archivo("Q47WIN.CFG"));
    gRelojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
    const TRelojes antes = gRelojes;
    pruebas::Escribir(estado.ArchivoRelojes(), "viejo");
    gCfg->Empresa = "Anterior";
    gCfg->Redondeo = 15;
    gCfg->Version = 0;
    TRelojes editados = gRelojes;
    editados[1].Programa = -1;
    FormOpciones f = Valido();
    f.Empresa = "Nueva";
    f.Redondeo = "30";
    const auto error = Grabar(f, editados);
    ASSERT_TRUE(error.has_value());
    // After the failure, every configuration field goes back to its earlier value, Version
    // included, which storing would have set to 3. The live clock list keeps its earlier value,
    // and the clock file keeps its old bytes.
    EXPECT_TRUE(error->startsWith("Error: No se pudo grabar la configuración.")) << error->toStdString();
    EXPECT_EQ(gCfg->Empresa, "Anterior");
    EXPECT_EQ(gCfg->Redondeo, 15);
    EXPECT_EQ(gCfg->Version, 0);
    EXPECT_EQ(gRelojes[1].Programa, antes[1].Programa);
    EXPECT_EQ(q47::testing::LeerArchivo(estado.ArchivoRelojes()), "viejo");
}

TEST_F(OpcionesTest, ClockListThatCannotBeWrittenPutsTheSettingsBackInMemoryAndFile)
{
    // This time the configuration is written, but the clock file's path is a directory. The
    // configuration is saved beforehand, so the file has a known earlier content to return to.
    std::filesystem::create_directory(estado.ArchivoRelojes());
    gCfg->Empresa = "Anterior";
    ASSERT_TRUE(gCfg->SaveCfg());
    gRelojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
    TRelojes editados = gRelojes;
    editados[1].Programa = -1;
    FormOpciones f = Valido();
    f.Empresa = "Nueva";
    const auto error = Grabar(f, editados);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith("Error: No se pudo grabar la lista de relojes.")) << error->toStdString();
    EXPECT_EQ(gCfg->Empresa, "Anterior");
    EXPECT_EQ(gRelojes[1].Programa, 1);
    const std::string cfg = q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG"));
    // The earlier configuration is back both in memory and on disk, and the new company name is
    // nowhere in the file.
    EXPECT_NE(cfg.find("COMPANY=Anterior"), std::string::npos);
    EXPECT_EQ(cfg.find("Nueva"), std::string::npos);
}

// The configuration file goes back byte for byte, not rewritten with every key: a file written by hand
// keeps its comment and its few keys.
TEST_F(OpcionesTest, ClockListThatCannotBeWrittenLeavesTheConfigurationFileAsItWas)
{
    const std::string aMano = "[COMMON]\r\n; puesto a mano\r\nVERSION=3\r\nCOMPANY=Anterior\r\n";
    pruebas::Escribir(estado.Archivo("Q47WIN.CFG"), aMano);
    gCfg->LoadCfg();
    std::filesystem::create_directory(estado.ArchivoRelojes());
    FormOpciones f = Valido();
    f.Empresa = "Nueva";
    const auto error = Grabar(f, gRelojes);
    ASSERT_TRUE(error.has_value());
    // The message must not contain "Tampoco": only the clock list's failure is reported.
    // Byte-for-byte equality shows that the comment line and the short key set survive.
    EXPECT_EQ(error->count("Tampoco"), 0) << error->toStdString();
    EXPECT_EQ(q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG")), aMano);
    EXPECT_EQ(gCfg->Empresa, "Anterior");
}

// In a program folder whose name is not UTF-8 (Latin-1 bytes) too, the configuration file goes back as
// it was when the clock list cannot be written.
TEST(OpcionesCarpetaLatin1, LaConfiguracionVuelveAlArchivoDeEsaCarpeta)
{
    // The program folder's name is a Latin-1 byte string, so every path built from it must carry
    // those bytes unchanged.
    pruebas::EstadoPrograma estado(false, q47::testing::kNombreLatin1);
    const std::string aMano = "[COMMON]\r\n; puesto a mano\r\nVERSION=3\r\nCOMPANY=Anterior\r\n";
    pruebas::Escribir(estado.Archivo("Q47WIN.CFG"), aMano);
    gCfg->LoadCfg();
    EXPECT_EQ(gCfg->Empresa, "Anterior");
    std::filesystem::create_directory(estado.ArchivoRelojes());
    FormOpciones f = Valido();
    f.Empresa = "Nueva";
    EXPECT_THROW(GrabarOpciones(f, *gCfg, gRelojes, gRelojes, estado.ArchivoRelojes()), AppError);
    EXPECT_EQ(q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG")), aMano);
    // The search stops before the accented letter, so it does not depend on how ó is encoded. The
    // log read from that folder holds the session start.
    EXPECT_NE(estado.Log().find("inicio de sesi"), std::string::npos);
}

} // namespace
