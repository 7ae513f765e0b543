// The hours editor's work on AUREG and DIARIO, without widgets.
#include "app/hours/modificar/clsMMD.h"
#include "tests/app/hours/modificar/dias_procesados.h"

using namespace q47;
using namespace q47::hours;

namespace {

// Fixture for the clsMMD tests. It registers legajo "1234" with the number 42 before each test.
// mmd is a member, so it is built on the base fixture's db before the constructor body inserts
// that employee. Every test therefore reads its data through Consultar rather than at
// construction.
class ClsMMDTest : public pruebas::DiasProcesados {
protected:
    ClsMMDTest() { Empleado("1234", 42); }
    clsMMD mmd{db};
};

// Stores days for "1234" on both sides of February and one February day for "55". A query for any
// February date, here the 15th, is expected to bring back only the "1234" days with XFEC from
// 20240201 to 20240231. So 20240131 and 20240301 are left out. 20240231, an XFEC with no real
// calendar date, still counts as inside the month.
TEST_F(ClsMMDTest, ElMesVaDelDia01AlDia31)
{
    for (int dia : {20240131, 20240201, 20240229, 20240231, 20240301})
        Dia("1234", dia);
    Dia("55", 20240210);
    ASSERT_EQ(mmd.Consultar("1234", QDate(2024, 2, 15)), clsMMD::Consulta::ConDatos);
    ASSERT_EQ(mmd.Cantidad(), 3);
    std::vector<int> dias;
    // The loop stops on the vector's size, not on the end of the days, because Siguiente on the
    // last day stays where it is (see Navegacion).
    for (mmd.Primero(); dias.size() < 3; mmd.Siguiente())
        dias.push_back(mmd.Dia().XFEC);
    EXPECT_EQ(dias, (std::vector<int>{20240201, 20240229, 20240231}));
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(ClsMMDTest, ConsultasQueNoEncuentran)
{
    Dia("1234", 20240201);
    ASSERT_EQ(mmd.Consultar("1234", QDate(2024, 2, 1)), clsMMD::Consulta::ConDatos);

    // An unknown legajo answers LegajoIncorrecto with a plain message carrying no icon.
    EXPECT_EQ(mmd.Consultar("999", QDate(2024, 2, 1)), clsMMD::Consulta::LegajoIncorrecto);
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Legajo Incorrecto");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(mmd.Cantidad(), 1);   // the former query stays

    // A known legajo with no days in the month gives SinDatos, a critical "Atención" message and
    // no current day. busyDepth is back to 0, so a busy state raised for the query is released on
    // this path as well.
    EXPECT_EQ(mmd.Consultar("1234", QDate(2024, 3, 1)), clsMMD::Consulta::SinDatos);
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[1].text, "NO SE ENCONTRARON DATOS");
    EXPECT_EQ(operador.messages()[1].title, "Atención");
    EXPECT_EQ(operador.messages()[1].icon, ui::Icon::Critical);
    EXPECT_FALSE(mmd.HayDia());
    EXPECT_EQ(ui::Ui::current().busyDepth(), 0);
}

// The two ends are not handled alike. Anterior on the first day stays silent, while Siguiente past
// the last day beeps once, and the position never leaves the range 0 to 2.
TEST_F(ClsMMDTest, Navegacion)
{
    for (int dia : {20240201, 20240202, 20240203})
        Dia("1234", dia);
    mmd.Consultar("1234", QDate(2024, 2, 1));
    EXPECT_EQ(mmd.Posicion(), 0);
    mmd.Anterior();
    EXPECT_EQ(mmd.Posicion(), 0);
    EXPECT_EQ(operador.beeps(), 0);
    mmd.Siguiente();
    mmd.Siguiente();
    EXPECT_EQ(mmd.Posicion(), 2);
    EXPECT_EQ(operador.beeps(), 0);
    mmd.Siguiente();
    EXPECT_EQ(mmd.Posicion(), 2);
    EXPECT_EQ(operador.beeps(), 1);
    mmd.Primero();
    EXPECT_EQ(mmd.Posicion(), 0);
    mmd.Ultimo();
    EXPECT_EQ(mmd.Posicion(), 2);
    mmd.Anterior();
    EXPECT_EQ(mmd.Dia().XFEC, 20240202);
}

TEST_F(ClsMMDTest, FormDelDia)
{
    Dia("1234", 20240201, {.TOHN = "07:00", .XTOHN = 420, .TOHE = "01:00", .XTOHE = 60, .XCCH = -150, .CCH = "-02:30"});
    Dia("1234", 20240202, {.XCCH = 0});
    Nota("1234", 20240201, "LLEGO TARDE");
    // mmd.Form() before any query shows kHoraVacia.
    EXPECT_EQ(mmd.Form().HR[0], kHoraVacia);   // nothing shown yet
    mmd.Consultar("1234", QDate(2024, 2, 1));
    FormMMD f = mmd.Form();
    EXPECT_EQ(f.HR[0], "07:00");
    EXPECT_EQ(f.HR[1], "01:00");
    // A box stored as the blank mask is shown as the mask. The bank box HR[4] shows only the
    // magnitude of XCCH, and its sign goes to signo.
    EXPECT_EQ(f.HR[2], "  :  ");
    EXPECT_EQ(f.HR[4], "02:30");
    EXPECT_EQ(f.signo, "-");
    EXPECT_EQ(f.TxtObs, "LLEGO TARDE");
    // TotalAntes sums the stored minutes, bank included: 420 + 60 + (-150) = 330.
    EXPECT_EQ(mmd.TotalAntes(), 420 + 60 - 150);
    EXPECT_EQ(mmd.Dia().FEC, QDate(2024, 2, 1));
    EXPECT_EQ(mmd.Dia().ES, "08:00 17:00");
    mmd.Siguiente();
    f = mmd.Form();
    // The second day keeps Montos' default CCH "  :  " but has XCCH 0, and it shows "00:00" and
    // "+". So the bank box is built from XCCH, not from the stored CCH text.
    EXPECT_EQ(f.HR[4], "00:00");
    EXPECT_EQ(f.signo, "+");
    EXPECT_TRUE(f.TxtObs.isEmpty());
}

// The second argument caps the length of the normalized text. Hours and minutes take one or two
// digits, a one-digit minute is padded on the right, and minutes must stay below 60. That is why
// "7:5" (07:50) passes and "8:7" (08:70) fails. The blank mask and a bare ":" count as empty.
// Outer blanks are accepted, but a blank inside is not.
TEST(HoraCorrecta, LoQueAceptanLasCajas)
{
    for (const char* t : {"08:30", "8:3", "0:00", "  :  ", ":", " 8:30 ", "99:59", "7:5"})
        EXPECT_TRUE(HoraCorrecta(t, 5)) << t;
    for (const char* t : {"", "8", "8:", ":30", "8:75", "8:7", "-1:30", "+1:30", "ab:cd", "8 :30", "8:3x", "1.5:30",
                          "123:4", "08:300"})
        EXPECT_FALSE(HoraCorrecta(t, 5)) << t;
    // "123:4" is only 5 characters typed but normalizes to "123:40", 6 characters. So it fails
    // with a cap of 5 and passes with 6. "1234:4" would become 7 characters and fails with 6.
    EXPECT_TRUE(HoraCorrecta("123:4", 6));
    EXPECT_EQ(NormalizarCaja("123:4"), "123:40");
    EXPECT_EQ(NormalizarCaja("8:3"), "08:30");
    EXPECT_EQ(NormalizarCaja(" : "), "  :  ");
    EXPECT_FALSE(HoraCorrecta("1234:4", 6));
}

// The text always carries a sign and is written as HH:MM. From 6000 minutes (100 hours) upward in
// either direction it is clamped to 99:99 instead of growing a third hour digit. 5999 is the
// largest value written exactly.
TEST(TextoCCH, SignoYTopeDeCienHoras)
{
    EXPECT_EQ(TextoCCH(0), "+00:00");
    EXPECT_EQ(TextoCCH(90), "+01:30");
    EXPECT_EQ(TextoCCH(-150), "-02:30");
    EXPECT_EQ(TextoCCH(5999), "+99:59");
    EXPECT_EQ(TextoCCH(6000), "+99:99");
    EXPECT_EQ(TextoCCH(-6000), "-99:99");
    EXPECT_EQ(TextoCCH(123456), "+99:99");
}

// One save: the stored day, what the operator typed, the answers, and what the row holds afterwards.
struct CasoGuardar {
    const char* nombre;
    pruebas::Montos antes;
    std::array<const char*, 5> HR;
    const char* signo;
    // Answers handed in order to each question Guardar asks. Once they run out, the callback
    // answers false.
    std::vector<bool> respuestas;
    std::vector<PreguntaMMD> preguntas;   // asked, in order
    bool guardado;
    const char* mensaje;                  // "" for none
    pruebas::Montos despues;              // when not saved: the row must equal `antes`
};

using P = PreguntaMMD;
const pruebas::Montos k8h{};   // TOHN 08:00 (480), nothing else, bank 0 as processing leaves it

// Each case uses its own day. The questions appear only when the total of the five boxes changes,
// and a Yes to ComputarDiferencia makes the bank absorb the difference so the old total is kept.
// Example, "normales 08:00 a 07:00, Sí y Sí": the total goes from 480 to 420 + 0, and the bank
// takes +60. With Sí y No the total simply drops to 420. In "signo a - con 02:30" the total goes
// from 630 to 330. Sí y Sí then moves the bank by +300, back to 150.
const CasoGuardar kCasos[] = {
    {"8:3 se guarda como 08:30", {.TOHN = "08:30", .XTOHN = 510}, {"8:3", "  :  ", "  :  ", "  :  ", "00:00"}, "+",
     {}, {}, true, "", {.TOHN = "08:30", .XTOHN = 510, .CCH = "+00:00"}},
    {"caja vaciada: 0 minutos", {.TOHE = "01:00", .XTOHE = 60}, {"08:00", "  :  ", "  :  ", "  :  ", "00:00"}, "+",
     {true, false}, {P::SeQuitaronHoras, P::ComputarDiferencia}, true, "", {.CCH = "+00:00"}},
    {"banco 1:30 agregado, Sí y No", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "1:30"}, "+", {true, false},
     {P::SeAgregaronHoras, P::ComputarDiferencia}, true, "", {.XCCH = 90, .CCH = "+01:30"}},
    {"banco 1:30 agregado, Sí y Sí", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "1:30"}, "+", {true, true},
     {P::SeAgregaronHoras, P::ComputarDiferencia}, true, "", {.XCCH = 0, .CCH = "+00:00"}},
    {"normales 08:00 a 07:00, Sí y Sí", k8h, {"07:00", "  :  ", "  :  ", "  :  ", "00:00"}, "+", {true, true},
     {P::SeQuitaronHoras, P::ComputarDiferencia}, true, "",
     {.TOHN = "07:00", .XTOHN = 420, .XCCH = 60, .CCH = "+01:00"}},
    {"normales 08:00 a 07:00, Sí y No", k8h, {"07:00", "  :  ", "  :  ", "  :  ", "00:00"}, "+", {true, false},
     {P::SeQuitaronHoras, P::ComputarDiferencia}, true, "", {.TOHN = "07:00", .XTOHN = 420, .CCH = "+00:00"}},
    {"signo a - con 02:30, Sí y Sí", {.XCCH = 150, .CCH = "+02:30"}, {"08:00", "  :  ", "  :  ", "  :  ", "02:30"},
     "-", {true, true}, {P::SeQuitaronHoras, P::ComputarDiferencia}, true, "", {.XCCH = 150, .CCH = "+02:30"}},
    {"signo a - con 02:30, Sí y No", {.XCCH = 150, .CCH = "+02:30"}, {"08:00", "  :  ", "  :  ", "  :  ", "02:30"},
     "-", {true, false}, {P::SeQuitaronHoras, P::ComputarDiferencia}, true, "", {.XCCH = -150, .CCH = "-02:30"}},
    {"sin cambios no pregunta", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "00:00"}, "+", {}, {}, true, "",
     {.CCH = "+00:00"}},
    {"primera respuesta No", k8h, {"07:00", "  :  ", "  :  ", "  :  ", "00:00"}, "+", {false}, {P::SeQuitaronHoras},
     false, "", k8h},
    {"caja vacía del todo", k8h, {"", "  :  ", "  :  ", "  :  ", "00:00"}, "+", {}, {}, false, "Hora Incorrecta", k8h},
    {"caja sin dos puntos", k8h, {"08:00", "8", "  :  ", "  :  ", "00:00"}, "+", {}, {}, false, "Hora Incorrecta",
     k8h},
    {"minutos 75", k8h, {"08:00", "  :  ", "1:75", "  :  ", "00:00"}, "+", {}, {}, false, "Hora Incorrecta", k8h},
    {"8:7 es 08:70", k8h, {"08:00", "  :  ", "  :  ", "8:7", "00:00"}, "+", {}, {}, false, "Hora Incorrecta", k8h},
    {"signo escrito en la caja del banco", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "-1:30"}, "+", {}, {}, false,
     "Hora Incorrecta", k8h},
    {"letras", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "ab:cd"}, "+", {}, {}, false, "Hora Incorrecta", k8h},
    {"banco grande sin cambios", {.XCCH = 7000, .CCH = "+99:99"}, {"08:00", "  :  ", "  :  ", "  :  ", "116:40"},
     "+", {}, {}, true, "", {.XCCH = 7000, .CCH = "+99:99"}},
    {"banco grande escrito, Sí y No", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "120:00"}, "+", {true, false},
     {P::SeAgregaronHoras, P::ComputarDiferencia}, true, "", {.XCCH = 7200, .CCH = "+99:99"}},
    {"banco grande negativo sin cambios", {.XCCH = -7200, .CCH = "-99:99"}, {"08:00", "  :  ", "  :  ", "  :  ",
     "120:00"}, "-", {}, {}, true, "", {.XCCH = -7200, .CCH = "-99:99"}},
    {"99:59 cabe en CCH", k8h, {"08:00", "  :  ", "  :  ", "  :  ", "99:59"}, "+", {true, false},
     {P::SeAgregaronHoras, P::ComputarDiferencia}, true, "", {.XCCH = 5999, .CCH = "+99:59"}},
};

// Every case adds a later day. The January query reaches all of them, and Ultimo selects the
// newest one, so each save touches only its own row. operador.clear() drops messages left by
// earlier cases.
TEST_F(ClsMMDTest, TablaDeGuardado)
{
    int dia = 20240101;
    for (const CasoGuardar& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        ++dia;
        Dia("1234", dia, c.antes);
        ASSERT_EQ(mmd.Consultar("1234", QDate(2024, 1, 1)), clsMMD::Consulta::ConDatos);
        mmd.Ultimo();
        ASSERT_EQ(mmd.Dia().XFEC, dia);
        operador.clear();

        FormMMD form;
        for (int i = 0; i < 5; ++i)
            form.HR[static_cast<std::size_t>(i)] = QString::fromLatin1(c.HR[static_cast<std::size_t>(i)]);
        form.signo = QString::fromLatin1(c.signo);
        // The same padded note goes with every case so that the trimmed "nota" can be checked in
        // DIARIO afterwards.
        form.TxtObs = QStringLiteral("  nota  ");
        std::vector<PreguntaMMD> preguntas;
        std::size_t r = 0;
        // Records each question in the order asked. A case that lists fewer answers than questions
        // then fails on preguntas rather than on a stray default.
        const bool guardado = mmd.Guardar(form, [&](PreguntaMMD p) {
            preguntas.push_back(p);
            return r < c.respuestas.size() ? c.respuestas[r++] : false;
        });
        EXPECT_EQ(guardado, c.guardado);
        EXPECT_EQ(preguntas, c.preguntas);
        if (*c.mensaje) {
            ASSERT_EQ(operador.messages().size(), 1u);
            EXPECT_EQ(operador.messages()[0].text, c.mensaje);
            EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        } else {
            EXPECT_TRUE(operador.messages().empty());
        }
        const pruebas::Montos& m = c.despues;
        // Only one AUREG row carries each XFEC, because every case uses a new day.
        dao::Recordset rs = db.openRecordset(
            "SELECT TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, HOFE, xHOFE, XCCH, CCH FROM AUREG WHERE XFEC=?",
            dao::RecordsetType::Snapshot, {dia});
        EXPECT_EQ(rs.get(0).asText(), m.TOHN);
        EXPECT_EQ(rs.get(1).asInt(), m.XTOHN);
        EXPECT_EQ(rs.get(2).asText(), m.TOHE);
        EXPECT_EQ(rs.get(3).asInt(), m.XTOHE);
        EXPECT_EQ(rs.get(4).asText(), m.HOEX2);
        EXPECT_EQ(rs.get(5).asInt(), m.xHOEX2);
        EXPECT_EQ(rs.get(6).asText(), m.HOFE);
        EXPECT_EQ(rs.get(7).asInt(), m.xHOFE);
        EXPECT_EQ(rs.get(8).asInt(), m.XCCH);
        EXPECT_EQ(rs.get(9).asText(), m.CCH);
        // The note goes with every save, trimmed; nothing is written when the save stops.
        EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO WHERE DIA_LEG='1234' AND DIA_FEC=?", {dia}),
                  c.guardado ? "nota" : "<ninguna>");
        if (c.guardado) {
            // The day shown is read again: its total is the new one.
            EXPECT_EQ(mmd.TotalAntes(), m.XTOHN + m.XTOHE + m.xHOEX2 + m.xHOFE + m.XCCH);
        }
    }
}

TEST_F(ClsMMDTest, LasCajasQuedanNormalizadas)
{
    Dia("1234", 20240201, {.TOHN = "08:30", .XTOHN = 510});
    mmd.Consultar("1234", QDate(2024, 2, 1));
    // Guardar writes the normalized text back into the form it receives. " 0:5 " becomes "00:50",
    // ":" becomes the blank mask, and "0:0" becomes "00:00". The total changes from 510 to 560, so
    // every question is answered Yes here.
    FormMMD form{{"8:3", " 0:5 ", "  :  ", ":", "0:0"}, "+", ""};
    ASSERT_TRUE(mmd.Guardar(form, [](PreguntaMMD) { return true; }));
    EXPECT_EQ(form.HR, (std::array<QString, 5>{"08:30", "00:50", "  :  ", "  :  ", "00:00"}));
}

// A note with a control character, or a character the time cards cannot print, is refused after the
// hour boxes and before the questions: nothing is asked and nothing is written.
TEST_F(ClsMMDTest, UnaNotaQueNoSePuedeGuardarSeRechaza)
{
    Dia("1234", 20240201);
    Nota("1234", 20240201, "ANTES");
    mmd.Consultar("1234", QDate(2024, 2, 1));
    // CR LF, tab, 0x1A and CJK characters are refused. "  BIEN\t" passes because its tab sits at
    // the end and is trimmed away.
    for (const char* nota : {"LLEGO\r\nTARDE", "A\tB", "FIN\x1a", "病假", "  BIEN\t"}) {
        SCOPED_TRACE(nota);
        operador.clear();
        FormMMD form = mmd.Form();
        form.HR[0] = "07:00";   // a total that changes: a save would ask first
        form.TxtObs = QString::fromUtf8(nota);
        int preguntas = 0;
        const bool guardado = mmd.Guardar(form, [&](PreguntaMMD) { ++preguntas; return true; });
        if (std::string(nota) == "  BIEN\t") {   // blanks at the ends are trimmed, never stored
            EXPECT_TRUE(guardado);
            EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO"), "BIEN");
            continue;
        }
        EXPECT_FALSE(guardado);
        EXPECT_EQ(preguntas, 0);
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, "Error: Las Observaciones tienen caracteres no admitidos");
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO"), "ANTES");
        // XTOHN is still 480, so the refused note left the AUREG row untouched as well.
        EXPECT_EQ(Contar("SELECT XTOHN FROM AUREG"), 480);
    }
    // A hour box that is no time speaks first.
    operador.clear();
    FormMMD form = mmd.Form();
    form.HR[1] = "1:75";
    form.TxtObs = "A\nB";
    EXPECT_FALSE(mmd.Guardar(form, [](PreguntaMMD) { return true; }));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Hora Incorrecta");
}

// The note and the day are one unit: when the day cannot be written, the note stays as it was.
TEST_F(ClsMMDTest, NotaYDiaTodoONada)
{
    Dia("1234", 20240201);
    Dia("1234", 20240202);
    Nota("1234", 20240202, "ANTES");
    // The trigger aborts every UPDATE on AUREG.
    db.execute("CREATE TRIGGER falla BEFORE UPDATE ON AUREG BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    mmd.Consultar("1234", QDate(2024, 2, 1));
    FormMMD form = mmd.Form();
    form.TxtObs = "NUEVA";
    form.HR[0] = "07:00";
    EXPECT_THROW(mmd.Guardar(form, [](PreguntaMMD) { return true; }), std::exception);
    // The first day had no note, and after the failure it still has no DIARIO row, so the note
    // insert was undone together with the failed day update.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO WHERE DIA_FEC=20240201"), 0);
    mmd.Siguiente();
    form = mmd.Form();
    form.TxtObs = "NUEVA";
    // Only the note changed here, yet the save still throws. The AUREG row is updated even when
    // the hour boxes are unchanged.
    EXPECT_THROW(mmd.Guardar(form, [](PreguntaMMD) { return true; }), std::exception);
    EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO WHERE DIA_FEC=20240202"), "ANTES");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XTOHN=480"), 2);
    // After the throw, no transaction is left open on db.
    EXPECT_FALSE(db.inTransaction());
    // The failure gone, the same save goes through.
    db.execute("DROP TRIGGER falla");
    EXPECT_TRUE(mmd.Guardar(form, [](PreguntaMMD) { return true; }));
    EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO WHERE DIA_FEC=20240202"), "NUEVA");
}

TEST_F(ClsMMDTest, LegajoConComilla)
{
    const std::string leg = "O'NEIL";
    Empleado(leg, 77);
    Dia(leg, 20240201);
    Nota(leg, 20240201, "NOTA");
    ASSERT_EQ(mmd.Consultar(QString::fromStdString(leg), QDate(2024, 2, 1)), clsMMD::Consulta::ConDatos);
    FormMMD form = mmd.Form();
    EXPECT_EQ(form.TxtObs, "NOTA");
    form.TxtObs = "D'ALESSANDRO";
    ASSERT_TRUE(mmd.Guardar(form, [](PreguntaMMD) { return true; }));
    EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO WHERE DIA_LEG=?", {leg}), "D'ALESSANDRO");
    // One DIARIO row remains, so the existing note was updated rather than inserted again, and the
    // quote in the legajo and in the note is stored as text.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 1);
}

TEST_F(ClsMMDTest, PreguntasAlOperador)
{
    // The queued answers are consumed in the order the questions are asked.
    operador.queueAnswer(ui::Answer::Yes);
    operador.queueAnswer(ui::Answer::No);
    operador.queueAnswer(ui::Answer::Yes);
    EXPECT_TRUE(PreguntarAlOperador(PreguntaMMD::SeQuitaronHoras));
    EXPECT_FALSE(PreguntarAlOperador(PreguntaMMD::SeAgregaronHoras));
    EXPECT_TRUE(PreguntarAlOperador(PreguntaMMD::ComputarDiferencia));
    const auto& m = operador.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].text, "Se han quitado horas a la liquidación. Continúa?");
    EXPECT_EQ(m[1].text, "Se han agregado horas a la liquidación. Continúa?");
    EXPECT_EQ(m[2].text, "¿Desea computar como Cta. Cte. de horas la diferencia?");
    for (const auto& x : m) {
        EXPECT_EQ(x.icon, ui::Icon::Question);
        EXPECT_EQ(x.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(x.title, "Q47Win");
    }
    // The default answer is No for the two questions about changed hours and Yes for the question
    // about computing the difference.
    EXPECT_EQ(m[0].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(m[1].defaultAnswer, ui::Answer::No);
    EXPECT_EQ(m[2].defaultAnswer, ui::Answer::Yes);
}

} // namespace
