// The employee record logic on a real database from the template: list, read, checks in their order,
// write, and the delete guards. Message boxes through the scripted operator.
#include "app/staff/empleados/clsEmp.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/staff/empleados/empleados_base.h"

#include <gtest/gtest.h>

using namespace q47;
using enum core::EstadoEdicion;
using pruebas::EmpleadoCrudo;
using staff::clsEmp;
using staff::FormEmp;

namespace {

// Tests clsEmp on a temporary database: saving a form into EMP, reading it back, the order of the
// validation checks with one message each, and card numbers in card and touch mode. It also covers
// the EMPHOR quota that the time picker cannot show, the delete guards, and database errors
// reaching the caller. Each test gets a fresh BaseTemporal, a ScriptedUi whose message boxes are
// read back through messages(), and a clsEmp in card mode. kTarjeta and kTouch differ in the touch
// flag and the width of the listed card: 5 decimal digits versus 8 hexadecimal digits.
constexpr core::ModoTarjeta kTarjeta{.touch = false, .longTarjeta = 5, .longTouch = 4};
constexpr core::ModoTarjeta kTouch{.touch = true, .longTarjeta = 5, .longTouch = 8};

// Members are built in declaration order, so operador exists before instalado takes it, and
// base.db exists before emp is built on it.
class ClsEmpTest : public ::testing::Test {
protected:
    // A form that passes every check: the defaults of a new employee and a few entries.
    static FormEmp Valido(const QString& leg, const QString& trj)
    {
        FormEmp f;
        f.TxtTrj = trj;
        f.TxtLeg = leg;
        f.TxtNom = "GOMEZ ANA";
        f.TxtSec = "ADMINISTRACION";
        f.TxtCUI = "27-11111111-2";
        f.TxtFichadas = "2";
        f.CHKEXTRAS = true;
        f.CHKHORAS = true;
        f.EMPHONO = QTime(8, 0);
        clsEmp::setDefaultHours(f);
        return f;
    }

    // Returns one column, or an SQL expression such as a || concatenation, of the EMP row with
    // that EMPLEG as text. "<sin fila>" puts a missing row into the failure output.
    std::string Campo(const std::string& leg, const std::string& campo)
    {
        dao::Recordset rs = base.db.openRecordset("SELECT " + campo + " FROM EMP WHERE EMPLEG=?",
                                                  dao::RecordsetType::Snapshot, {dao::Value(leg)});
        return rs.eof() ? "<sin fila>" : rs.get(0).asText();
    }
    // Counts every EMP row, so refused saves can be shown to have inserted nothing.
    long long Filas() { return base.Contar("SELECT COUNT(*) FROM EMP"); }

    pruebas::BaseTemporal base;
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
    clsEmp emp{base.db, kTarjeta};
};

TEST_F(ClsEmpTest, AgregarGuardaCadaCampo)
{
    FormEmp f = Valido(" l-7 ", " 0042 ");
    f.TxtNom = "  núñez maría ";
    f.TxtSec = " depósito";
    f.TxtCUI = " 27-11111111-2 ";
    f.TxtFichadas = "4";
    f.CHKEXTRAS = false;
    f.CHKPARTIDO = true;
    f.EMPHONO = QTime(7, 30);
    f.EMPHOEX = QTime(1, 0);
    f.EMPHOEX2 = QTime(2, 0);
    f.EMPSAHNO = QTime(4, 0);
    f.EMPSAEX1 = QTime(0, 30);
    f.EMPSAEX2 = QTime(0, 45);
    f.EMPDOHNO = QTime(3, 15);
    f.EMPDOEX1 = QTime(1, 5);
    f.EMPDOEX2 = QTime(23, 59);
    // The editing state chosen here decides how SaveFields treats the legajo. Under Modificando a
    // legajo with no row is refused.
    emp.setEditando(Agregando);
    ASSERT_TRUE(emp.SaveFields(f));
    EXPECT_TRUE(operador.messages().empty());
    // The boxes now hold what was stored; the card box is left as typed.
    EXPECT_EQ(f.TxtLeg, "L-7");
    EXPECT_EQ(f.TxtNom, "NÚÑEZ MARÍA");
    EXPECT_EQ(f.TxtTrj, " 0042 ");

    // EMPTRJ holds the card as a number (" 0042 " gives 42), and EMPXTA holds the trimmed typed
    // text. EMPHOR holds the normal quota in minutes (07:30 gives 450). Check boxes are stored as
    // 0 or 1, and times as "HH:MM" text.
    const std::pair<const char*, const char*> esperado[] = {
        {"EMPTRJ", "42"},          {"EMPXTA", "0042"},        {"EMPNOM", "NÚÑEZ MARÍA"}, {"EMPSEC", "DEPÓSITO"},
        {"EMPCUI", "27-11111111-2"}, {"EMPHOR", "450"},       {"EMPFIC", "4"},           {"EMPEXT", "0"},
        {"EMPCAL", "1"},           {"EMPPAR", "1"},           {"EMPHOEX1", "01:00"},     {"EMPHOEX2", "02:00"},
        {"EMPSAHNO", "04:00"},     {"EMPSAEX1", "00:30"},     {"EMPSAEX2", "00:45"},     {"EMPDOHNO", "03:15"},
        {"EMPDOEX1", "01:05"},     {"EMPDOEX2", "23:59"},
    };
    for (const auto& [campo, valor] : esperado)
        EXPECT_EQ(Campo("L-7", campo), valor) << campo;
    // Fields this window neither reads nor writes stay unset.
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM EMP WHERE EMPDAT1 IS NULL AND EMPDAT2 IS NULL AND EMPCUC IS NULL"), 1);

    // Read back, every box as it was saved.
    FormEmp l;
    // The card box is rebuilt from EMPTRJ, so "0042" comes back as "42".
    ASSERT_TRUE(emp.LoadFields("L-7", l));
    EXPECT_EQ(l.TxtTrj, "42");
    EXPECT_EQ(l.TxtNom, "NÚÑEZ MARÍA");
    EXPECT_EQ(l.TxtSec, "DEPÓSITO");
    EXPECT_EQ(l.TxtCUI, "27-11111111-2");
    EXPECT_EQ(l.TxtFichadas, "4");
    EXPECT_EQ(l.EMPHONO, QTime(7, 30));
    EXPECT_EQ(l.EMPDOEX2, QTime(23, 59));
    EXPECT_EQ(l.EMPHOEX, QTime(1, 0));
    EXPECT_FALSE(l.CHKEXTRAS);
    EXPECT_TRUE(l.CHKPARTIDO);
    EXPECT_TRUE(l.CHKHORAS);
    // EMPHORGuardado stays empty because 450 minutes fits the picker.
    EXPECT_FALSE(l.EMPHORGuardado.has_value());
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(ClsEmpTest, TarjetaEnModoTarjetaYTouch)
{
    // Card mode: the value and the text as typed, listed with LongTarjeta digits.
    emp.setEditando(Agregando);
    // "1234567", longer than longTarjeta, is accepted and later listed without padding.
    for (auto [leg, trj] : {std::pair{"1", "0042"}, {"2", "17"}, {"3", "1234567"}}) {
        FormEmp f = Valido(leg, trj);
        ASSERT_TRUE(emp.SaveFields(f)) << trj;
    }
    EXPECT_EQ(Campo("1", "EMPTRJ"), "42");
    EXPECT_EQ(Campo("1", "EMPXTA"), "0042");
    EXPECT_EQ(Campo("2", "EMPTRJ"), "17");
    auto lista = emp.CargarLista();
    ASSERT_EQ(lista.size(), 3u);
    // Card 42 is listed padded to five digits.
    EXPECT_EQ(lista[0].tarjeta, "00042");
    EXPECT_EQ(lista[2].tarjeta, "1234567");

    // A second employee typing 42 (with zeros or blanks) is refused.
    for (const char* texto : {"42", " 00042 "}) {
        operador.clear();
        FormEmp f = Valido("9", texto);
        EXPECT_FALSE(emp.SaveFields(f));
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, "El número de tarjeta ya se encuentra asignado");
    }
    // A card is its digits only: a sign or a fraction is no card, never card 5, 30 or 42.
    for (const char* texto : {"-5", "+30", "42.0", "42.5", "-17"}) {
        operador.clear();
        FormEmp f = Valido("9", texto);
        EXPECT_FALSE(emp.SaveFields(f)) << texto;
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, "Error: Número de Tarjeta/Touch es incorrecto");
    }
    // None of the refused saves wrote a row.
    EXPECT_EQ(Filas(), 3);

    // Touch mode: hexadecimal in either case, kept upper case, listed with LongTouch digits.
    clsEmp touch(base.db, kTouch);
    touch.setEditando(Agregando);
    // Lower-case hexadecimal is accepted: "ff" is stored as value 255 with text "FF".
    FormEmp t = Valido("T1", "ff");
    ASSERT_TRUE(touch.SaveFields(t));
    EXPECT_EQ(Campo("T1", "EMPTRJ"), "255");
    EXPECT_EQ(Campo("T1", "EMPXTA"), "FF");
    // 7FFFFFFF, the largest positive 32-bit value, is accepted.
    FormEmp t2 = Valido("T2", "7FFFFFFF");
    ASSERT_TRUE(touch.SaveFields(t2));
    FormEmp l;
    ASSERT_TRUE(touch.LoadFields("T1", l));
    EXPECT_EQ(l.TxtTrj, "FF");
    lista = touch.CargarLista();
    // All five employees share the table, listed in legajo order, so T1 and T2 come after "1", "2"
    // and "3".
    ASSERT_EQ(lista.size(), 5u);
    EXPECT_EQ(lista[3].legajo, "T1");
    EXPECT_EQ(lista[3].tarjeta, "000000FF");
    EXPECT_EQ(lista[4].tarjeta, "7FFFFFFF");
    // A card saved in card mode is shown as hexadecimal in touch mode: 42 is 0x2A, padded to eight
    // digits.
    EXPECT_EQ(lista[0].tarjeta, "0000002A");   // card 42 read in touch mode
}

TEST_F(ClsEmpTest, ChequeosEnSuOrdenUnMensajeYNadaEscrito)
{
    // Row 100 owns card 42, which the Modificando clash case reuses.
    pruebas::InsertarEmpleado(base, {.leg = "100", .nom = "PRIMERO", .trj = 42});
    // Concatenating four columns into one snapshot lets any write to row 100 show up in a single
    // comparison.
    const std::string antes = Campo("100", "EMPNOM || EMPTRJ || EMPHOR || EMPSEC");

    // Each case breaks a valid form and expects only the first failing check's message. The first
    // case breaks card, fichadas, name and legajo at once, yet only the card error appears. The
    // icon varies by check: none for fichadas, Exclamation for an existing legajo.
    struct Caso {
        const char* nombre;
        core::EstadoEdicion editando;
        std::function<void(FormEmp&)> cambiar;
        const char* mensaje;
        ui::Icon icono;
    } casos[] = {
        {"tarjeta vacia antes que todo", Agregando,
         [](FormEmp& f) { f.TxtTrj = " "; f.TxtFichadas = "9"; f.TxtNom = ""; f.TxtLeg = ""; },
         "Error: Número de Tarjeta/Touch es incorrecto", ui::Icon::Critical},
        {"tarjeta cero", Agregando, [](FormEmp& f) { f.TxtTrj = "0"; }, "Error: Número de Tarjeta/Touch es incorrecto",
         ui::Icon::Critical},
        {"tarjeta con letras", Agregando, [](FormEmp& f) { f.TxtTrj = "12AB"; },
         "Error: Número de Tarjeta/Touch es incorrecto", ui::Icon::Critical},
        {"fichadas 1 antes que el nombre", Agregando, [](FormEmp& f) { f.TxtFichadas = "1"; f.TxtNom = ""; },
         "Error: Mínimo de fichadas Incorrecto(2 A 6)", ui::Icon::None},
        {"fichadas 7", Agregando, [](FormEmp& f) { f.TxtFichadas = "7"; }, "Error: Mínimo de fichadas Incorrecto(2 A 6)",
         ui::Icon::None},
        {"fichadas vacio", Agregando, [](FormEmp& f) { f.TxtFichadas = ""; }, "Error: Mínimo de fichadas Incorrecto(2 A 6)",
         ui::Icon::None},
        {"nombre en blanco antes que el legajo", Agregando, [](FormEmp& f) { f.TxtNom = "   "; f.TxtLeg = ""; },
         "Error: Faltan datos", ui::Icon::Critical},
        {"legajo vacio", Agregando, [](FormEmp& f) { f.TxtLeg = " "; }, "Legajo Incorrecto", ui::Icon::Critical},
        {"legajo XX de las tarjetas desconocidas", Agregando, [](FormEmp& f) { f.TxtLeg = " xx "; }, "Legajo Incorrecto",
         ui::Icon::Critical},
        {"legajo fuera de Windows-1252", Agregando, [](FormEmp& f) { f.TxtLeg = "Ω1"; },
         "Error: El Legajo tiene caracteres no admitidos", ui::Icon::Critical},
        {"nombre fuera de Windows-1252", Agregando, [](FormEmp& f) { f.TxtNom = "LI 李"; },
         "Error: El Nombre tiene caracteres no admitidos", ui::Icon::Critical},
        {"sector fuera de Windows-1252", Agregando, [](FormEmp& f) { f.TxtSec = "PLANTA ✓"; },
         "Error: El Sector tiene caracteres no admitidos", ui::Icon::Critical},
        {"CUIL fuera de Windows-1252", Agregando, [](FormEmp& f) { f.TxtCUI = "20-中-3"; },
         "Error: El CUIL tiene caracteres no admitidos", ui::Icon::Critical},
        {"retorno de carro en el legajo", Agregando, [](FormEmp& f) { f.TxtLeg = "11\r5"; },
         "Error: El Legajo tiene caracteres no admitidos", ui::Icon::Critical},
        {"tabulador en el legajo antes que el nombre", Agregando, [](FormEmp& f) { f.TxtLeg = "11\t4"; f.TxtNom = "A\nB"; },
         "Error: El Legajo tiene caracteres no admitidos", ui::Icon::Critical},
        {"salto de linea en el nombre", Agregando, [](FormEmp& f) { f.TxtNom = "GOMEZ\nANA"; },
         "Error: El Nombre tiene caracteres no admitidos", ui::Icon::Critical},
        {"Ctrl-Z en el sector", Agregando, [](FormEmp& f) { f.TxtSec = "TALLER\x1a" "2"; },
         "Error: El Sector tiene caracteres no admitidos", ui::Icon::Critical},
        {"tabulador en el CUIL", Agregando, [](FormEmp& f) { f.TxtCUI = "20\t1-3"; },
         "Error: El CUIL tiene caracteres no admitidos", ui::Icon::Critical},
        {"control C1 en el nombre", Agregando, [](FormEmp& f) { f.TxtNom = QStringLiteral("GOMEZ\u0085ANA"); },
         "Error: El Nombre tiene caracteres no admitidos", ui::Icon::Critical},
        {"normales de menos de una hora", Agregando, [](FormEmp& f) { f.EMPHONO = QTime(0, 59); },
         "Error: Las horas Normales deben ser 00:00 o de 01:00 en adelante", ui::Icon::Critical},
        {"tarjeta ajena antes que el legajo existente", Agregando, [](FormEmp& f) { f.TxtTrj = "7"; f.TxtLeg = "100"; },
         "El número de tarjeta ya se encuentra asignado", ui::Icon::Critical},
        {"tarjeta ajena en una modificacion", Modificando, [](FormEmp& f) { f.TxtTrj = "0042"; f.TxtLeg = "200"; },
         "El número de tarjeta ya se encuentra asignado", ui::Icon::Critical},
        {"legajo existente", Agregando, [](FormEmp& f) { f.TxtLeg = "100"; }, "ERROR: Legajo Existente",
         ui::Icon::Exclamation},
        {"legajo existente en otra caja de letras", Agregando, [](FormEmp& f) { f.TxtLeg = "a1"; },
         "ERROR: Legajo Existente", ui::Icon::Exclamation},
        {"modificacion de un legajo que ya no esta", Modificando, [](FormEmp& f) { f.TxtLeg = "999"; },
         "Error: No se pudo actualizar el empleado", ui::Icon::Exclamation},
    };
    // A1 is inserted after the snapshot with card 7. The "tarjeta ajena" case clashes with its
    // card, and the "a1" case clashes with its legajo despite the different case.
    pruebas::InsertarEmpleado(base, {.leg = "A1", .nom = "SEGUNDO", .trj = 7});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        operador.clear();
        // Each case starts from a fresh valid form with legajo NUEVO and unused card 55, so only
        // the case's own change can fail.
        FormEmp f = Valido("NUEVO", "55");
        c.cambiar(f);
        emp.setEditando(c.editando);
        EXPECT_FALSE(emp.SaveFields(f));
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, c.mensaje);
        EXPECT_EQ(operador.messages()[0].icon, c.icono);
        EXPECT_EQ(operador.messages()[0].buttons, ui::Buttons::Ok);
        // A refused save writes nothing: still two rows, and row 100 is unchanged.
        EXPECT_EQ(Filas(), 2);
        EXPECT_EQ(Campo("100", "EMPNOM || EMPTRJ || EMPHOR || EMPSEC"), antes);
    }
}

TEST_F(ClsEmpTest, LasCajasSeNormalizanAunqueFalleUnChequeoPosterior)
{
    // Legajo, name, sector and CUIL are trimmed and upper-cased even though the card " 0" check
    // then fails. The card box keeps its blanks.
    FormEmp f = Valido(" ab-1 ", " 0 ");
    f.TxtNom = " gomez ";
    f.TxtSec = " taller ";
    f.TxtCUI = " 20-1-x ";
    emp.setEditando(Agregando);
    EXPECT_FALSE(emp.SaveFields(f));
    EXPECT_EQ(f.TxtLeg, "AB-1");
    EXPECT_EQ(f.TxtNom, "GOMEZ");
    EXPECT_EQ(f.TxtSec, "TALLER");
    EXPECT_EQ(f.TxtCUI, "20-1-X");
    EXPECT_EQ(f.TxtTrj, " 0 ");
}

TEST_F(ClsEmpTest, ModificarConservaSuTarjetaYLosCamposAjenos)
{
    pruebas::InsertarEmpleado(base, {.leg = "100", .nom = "PRIMERO", .trj = 42});
    // These columns are not carried by the form, so an update must leave them as set here.
    base.db.execute("UPDATE EMP SET EMPDAT1=3, EMPDAT2=4, EMPCUC=5");
    FormEmp f;
    // The loaded form still carries card 42, and saving it under Modificando does not count as a
    // clash with its own row.
    ASSERT_TRUE(emp.LoadFields("100", f));
    f.TxtNom = "primero bis";
    emp.setEditando(Modificando);
    ASSERT_TRUE(emp.SaveFields(f));
    EXPECT_EQ(Campo("100", "EMPNOM"), "PRIMERO BIS");
    EXPECT_EQ(Campo("100", "EMPTRJ"), "42");
    EXPECT_EQ(Campo("100", "EMPDAT1 || EMPDAT2 || EMPCUC"), "345");
    EXPECT_EQ(Filas(), 1);
}

TEST_F(ClsEmpTest, LecturaDeEMPHOR)
{
    // The cases show how EMPHOR is read. Values 0 to 23 are whole hours (8 shows 08:00 and is
    // saved back as 480). Values 60 to 1439 are minutes. Anything else (24 to 59, 1440 and above,
    // negatives) is kept as it was.
    struct Caso {
        long long hor;
        std::optional<QTime> picker;   // nothing: the picker cannot show it, a notice says so
        long long guardado;            // EMPHOR after saving without touching "Normales"
    } casos[] = {
        {0, QTime(0, 0), 0},      {8, QTime(8, 0), 480},    {23, QTime(23, 0), 1380}, {24, {}, 24},
        {39, {}, 39},             {40, {}, 40},             {49, {}, 49},             {50, {}, 50},
        {59, {}, 59},             {60, QTime(1, 0), 60},    {480, QTime(8, 0), 480},  {1439, QTime(23, 59), 1439},
        {1440, {}, 1440},         {3000, {}, 3000},         {-30, {}, -30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hor);
        base.db.execute("DELETE FROM EMP");
        pruebas::InsertarEmpleado(base, {.leg = "100", .hor = c.hor});
        operador.clear();
        FormEmp f;
        ASSERT_TRUE(emp.LoadFields("100", f));
        if (c.picker) {
            EXPECT_EQ(f.EMPHONO, *c.picker);
            EXPECT_FALSE(f.EMPHORGuardado.has_value());
            EXPECT_TRUE(operador.messages().empty());
        } else {
            EXPECT_EQ(f.EMPHONO, QTime(0, 0));
            // An unshowable quota leaves the picker at 00:00 and keeps the raw value in
            // EMPHORGuardado, which the later save writes back.
            EXPECT_EQ(f.EMPHORGuardado, c.hor);
            ASSERT_EQ(operador.messages().size(), 1u);
            EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);
            EXPECT_NE(operador.messages()[0].text.find("Normales"), std::string::npos);
        }
        // Editing the name never rewrites the quota it could not show.
        f.TxtNom = "OTRO NOMBRE";
        emp.setEditando(Modificando);
        operador.clear();
        ASSERT_TRUE(emp.SaveFields(f));
        EXPECT_EQ(Campo("100", "EMPHOR"), std::to_string(c.guardado));
    }

    // The notice names the quota as it was read.
    base.db.execute("UPDATE EMP SET EMPHOR=30");
    operador.clear();
    FormEmp f;
    ASSERT_TRUE(emp.LoadFields("100", f));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_NE(operador.messages()[0].text.find("30:00"), std::string::npos) << operador.messages()[0].text;

    // Once "Normales" is changed (the window drops the kept value), the picker is stored.
    f.EMPHORGuardado.reset();
    f.EMPHONO = QTime(9, 0);
    ASSERT_TRUE(emp.SaveFields(f));
    EXPECT_EQ(Campo("100", "EMPHOR"), "540");
}

TEST_F(ClsEmpTest, CamposNulosYHorasVacias)
{
    // The CUIL is stored as NULL and the time columns as a blank "  :  " mask.
    pruebas::InsertarEmpleado(base, {.leg = "100", .cui = std::nullopt, .horas = "  :  "});
    FormEmp f;
    f.TxtCUI = "algo";
    // The NULL CUIL clears the "algo" already in the box, and blank times read as 00:00.
    ASSERT_TRUE(emp.LoadFields("100", f));
    EXPECT_EQ(f.TxtCUI, "");
    EXPECT_EQ(f.EMPSAHNO, QTime(0, 0));
    EXPECT_EQ(f.EMPHOEX2, QTime(0, 0));
    emp.setEditando(Modificando);
    ASSERT_TRUE(emp.SaveFields(f));
    // The blank time is written back as "00:00".
    EXPECT_EQ(Campo("100", "EMPSAHNO"), "00:00");
    EXPECT_EQ(Campo("100", "EMPCUI"), "");

    // A legajo that is not there: false, no message, the form untouched.
    FormEmp g;
    g.TxtNom = "SIN CAMBIO";
    // A missing legajo returns false and leaves the form and the message list as they were.
    EXPECT_FALSE(emp.LoadFields("NO-ESTA", g));
    EXPECT_EQ(g.TxtNom, "SIN CAMBIO");
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(ClsEmpTest, HoraDesdeTexto)
{
    // Blank or empty text gives 00:00, and a missing minute part gives 0. getTimeField pads hours
    // and minutes to two digits.
    EXPECT_EQ(clsEmp::setTimeField("08:30"), QTime(8, 30));
    EXPECT_EQ(clsEmp::setTimeField("  :  "), QTime(0, 0));
    EXPECT_EQ(clsEmp::setTimeField(""), QTime(0, 0));
    EXPECT_EQ(clsEmp::setTimeField("8:"), QTime(8, 0));
    EXPECT_EQ(clsEmp::getTimeField(QTime(7, 5)), "07:05");
}

TEST_F(ClsEmpTest, BorrarConSusGuardas)
{
    // When a legajo has both punches and processed days, the punches message is the one shown.
    // Deleting while editing is refused with no message, marked by the empty mensaje.
    struct Caso {
        const char* nombre;
        bool fichadas, dias;
        core::EstadoEdicion editando;
        const char* mensaje;   // nullptr: deleted without a message
    } casos[] = {
        {"con fichadas y sin dias", true, false, Consultando, "ERROR: Existen registros para este legajo"},
        {"con fichadas y dias", true, true, Consultando, "ERROR: Existen registros para este legajo"},
        {"con dias procesados", false, true, Consultando, "ERROR: Existen tarjetas para este legajo"},
        {"editando", false, false, Modificando, ""},
        {"libre", false, false, Consultando, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        base.db.execute("DELETE FROM EMP");
        base.db.execute("DELETE FROM REG");
        base.db.execute("DELETE FROM AUREG");
        pruebas::InsertarEmpleado(base, {.leg = "L1", .trj = 5});
        pruebas::InsertarEmpleado(base, {.leg = "L2", .trj = 6});
        if (c.fichadas)
            pruebas::InsertarFichada(base, "l1", 5);
        if (c.dias)
            pruebas::InsertarDiaProcesado(base, "L1");
        operador.clear();
        emp.setEditando(c.editando);
        const bool borrado = emp.Borrar("L1");
        EXPECT_EQ(borrado, c.mensaje == nullptr);
        // Only L1 can be removed, and L2 always stays.
        EXPECT_EQ(Filas(), borrado ? 1 : 2);
        if (c.mensaje && *c.mensaje) {
            ASSERT_EQ(operador.messages().size(), 1u);
            EXPECT_EQ(operador.messages()[0].text, c.mensaje);
            EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        } else {
            EXPECT_TRUE(operador.messages().empty());
        }
        emp.setEditando(Consultando);
    }
    operador.clear();
    // A legajo with no row is refused with "Empleado no encontrado".
    EXPECT_FALSE(emp.Borrar("NO-ESTA"));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Empleado no encontrado");
}

TEST_F(ClsEmpTest, ListaEnOrdenDeLegajo)
{
    // Adding the code of the legajo's second character to 1000 gives each employee its own card,
    // so no insert clashes.
    for (const char* leg : {"B2", "a1", "C3", "A0"})
        pruebas::InsertarEmpleado(base, {.leg = leg, .trj = 1000 + leg[1]});
    std::vector<QString> orden;
    for (const auto& f : emp.CargarLista())
        orden.push_back(f.legajo);
    // The order ignores case, so "a1" sorts between "A0" and "B2".
    EXPECT_EQ(orden, (std::vector<QString>{"A0", "a1", "B2", "C3"}));
}

TEST_F(ClsEmpTest, UnaFallaDeLaBaseLlegaAlLlamador)
{
    // With EMP gone, the exception from the database reaches the caller of both SaveFields and
    // CargarLista.
    base.db.execute("DROP TABLE EMP");
    FormEmp f = Valido("1", "5");
    emp.setEditando(Agregando);
    EXPECT_ANY_THROW(emp.SaveFields(f));
    EXPECT_ANY_THROW(emp.CargarLista());
}

} // namespace
