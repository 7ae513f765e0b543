// The hours editor window under offscreen Qt, driven as the operator does it.
#include "app/hours/modificar/FrmMMD.h"
#include "tests/app/hours/modificar/dias_procesados.h"
#include "tests/main/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace q47;
using namespace q47::hours;

namespace {

// What the operator can use, as one line.
struct Controles {
    // Text of CmdEditar, which reads "&Editar" while navigating and "A&ctualizar" while editing.
    QString editar;
    // Each flag folds several widgets into one. navegacion is true only when all four navigation
    // buttons are enabled. filtros covers the legajo combo and the month box. cajas covers Fr1,
    // Fr2, Fr3 and the note.
    bool editarOn, navegacion, salir, leer, filtros, cajas, cancelar;
    bool operator==(const Controles&) const = default;
};

// Lets gtest print two states that do not match as one readable line.
std::ostream& operator<<(std::ostream& os, const Controles& c)
{
    return os << c.editar.toStdString() << " editar=" << c.editarOn << " nav=" << c.navegacion << " salir=" << c.salir
              << " leer=" << c.leer << " filtros=" << c.filtros << " cajas=" << c.cajas << " cancelar=" << c.cancelar;
}

const Controles kSinConsulta{"&Editar", false, false, true, true, true, false, false};
const Controles kNavegando{"&Editar", true, true, true, true, true, false, false};
// While editing, only A&ctualizar, Cancelar, the boxes and the note remain usable. Navigation,
// Visualizar, the filters and Salir are locked.
const Controles kEditando{"A&ctualizar", true, false, false, false, false, true, true};

class FrmMMDTest : public pruebas::DiasProcesados {
protected:
    FrmMMDTest()
    {
        // "55" serves as the legajo whose query finds no days.
        Empleado("1234", 42, "PEREZ JUAN");
        Empleado("55", 43, "GOMEZ ANA");
    }
    void Abrir()
    {
        // The window opens with the given date as its month filter.
        ventana = std::make_unique<FrmMMD>(db, QDate(2024, 2, 29));
        ventana->show();
        // Lets the events queued by show() run before the test inspects the widgets.
        QCoreApplication::processEvents();
    }
    QPushButton* Boton(const char* n) { return ventana->findChild<QPushButton*>(n); }
    void Clic(const char* n) { QTest::mouseClick(Boton(n), Qt::LeftButton); }
    void Elegir(const QString& legajo)
    {
        // Combo items begin with the legajo padded to 10 characters, followed by the name.
        // Matching the padded prefix keeps "1234" from also matching a legajo such as "12345". A
        // legajo that is not found gives index -1, which leaves nothing chosen.
        ventana->CmbLeg()->setCurrentIndex(
            ventana->CmbLeg()->findText(legajo.leftJustified(10, ' '), Qt::MatchStartsWith));
    }
    void Visualizar(const QString& legajo)
    {
        Elegir(legajo);
        Clic("CmdLeer");
    }
    void Escribir(int hr, const QString& texto)
    {
        // Selects the box first so the typed keys replace its text instead of being inserted into
        // it.
        ventana->HR(hr)->selectAll();
        QTest::keyClicks(ventana->HR(hr), texto);
    }
    Controles Actual()
    {
        const bool nav = Boton("CmdPrimero")->isEnabled() && Boton("CmdAnterior")->isEnabled() &&
                         Boton("CmdSiguiente")->isEnabled() && Boton("CmdUltimo")->isEnabled();
        auto* fr1 = ventana->findChild<QGroupBox*>("Fr1");
        auto* fr2 = ventana->findChild<QGroupBox*>("Fr2");
        auto* fr3 = ventana->findChild<QGroupBox*>("Fr3");
        return {Boton("CmdEditar")->text(),
                Boton("CmdEditar")->isEnabled(),
                nav,
                Boton("CmdSalir")->isEnabled(),
                Boton("CmdLeer")->isEnabled(),
                ventana->CmbLeg()->isEnabled() && ventana->FltMes()->isEnabled(),
                fr1->isEnabled() && fr2->isEnabled() && fr3->isEnabled() && ventana->TxtObs()->isEnabled(),
                Boton("CmdCancelar")->isEnabled()};
    }
    QStringList Cajas()
    {
        QStringList r;
        for (int i = 0; i < 5; ++i)
            r << ventana->HR(i)->text();
        return r;
    }

    std::unique_ptr<FrmMMD> ventana;
};

TEST_F(FrmMMDTest, AlAbrir)
{
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Modificación de Datos Procesados");
    EXPECT_EQ(ventana->FltMes()->date(), QDate(2024, 2, 29));
    EXPECT_EQ(ventana->FltMes()->displayFormat(), "MM/yyyy");
    ASSERT_EQ(ventana->CmbLeg()->count(), 2);
    EXPECT_EQ(ventana->CmbLeg()->itemText(0), "1234        PEREZ JUAN");
    EXPECT_EQ(ventana->CmbLeg()->currentIndex(), -1);
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Fr0")->title(), "Datos Resultantes del Proceso");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Fr1")->title(), "Observaciones");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Fr2")->title(), "Liquidación de Horas");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Fr3")->title(), "Cuenta Corriente de Horas");
    EXPECT_EQ(Boton("CmdPrimero")->text(), "|<");
    EXPECT_EQ(Boton("CmdAnterior")->text(), "&<");
    EXPECT_EQ(Boton("CmdSiguiente")->text(), "&>");
    EXPECT_EQ(Boton("CmdUltimo")->text(), ">|");
    EXPECT_EQ(Boton("CmdUltimo")->toolTip(), "Ultimo");
    EXPECT_EQ(Boton("CmdLeer")->text(), "&Visualizar");
    EXPECT_EQ(Cajas(), QStringList(5, "  :  "));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ventana->HR(i)->maxLength(), 5);
    EXPECT_EQ(ventana->HR(4)->maxLength(), 6);
    EXPECT_EQ(ventana->TxtObs()->maxLength(), 100);
    EXPECT_EQ(Actual(), kSinConsulta);

    // Nothing chosen: a beep.
    Clic("CmdLeer");
    EXPECT_EQ(operador.beeps(), 1);
    EXPECT_TRUE(operador.messages().empty());
}

// The steps run in order on one window, and each expected state follows from the previous step.
// Editing and then updating with no change asks nothing and goes back to navigating. The only
// message comes from the "55" query.
TEST_F(FrmMMDTest, TablaDeEstados)
{
    Dia("1234", 20240201);
    Dia("1234", 20240202);
    Abrir();
    struct Paso {
        const char* accion;
        std::function<void()> hacer;
        Controles esperado;
    };
    const std::vector<Paso> pasos = {
        {"Visualizar con días", [&] { Visualizar("1234"); }, kNavegando},
        {"&Editar", [&] { Clic("CmdEditar"); }, kEditando},
        {"&Cancelar", [&] { Clic("CmdCancelar"); }, kNavegando},
        {"&Editar y A&ctualizar sin cambios", [&] { Clic("CmdEditar"); Clic("CmdEditar"); }, kNavegando},
        {"Visualizar sin días", [&] { Visualizar("55"); }, kSinConsulta},
        {"Visualizar de nuevo con días", [&] { Visualizar("1234"); }, kNavegando},
    };
    for (const Paso& p : pasos) {
        p.hacer();
        EXPECT_EQ(Actual(), p.esperado) << p.accion;
    }
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "NO SE ENCONTRARON DATOS");
}

TEST_F(FrmMMDTest, MuestraElDiaYNavega)
{
    Dia("1234", 20240205, {.TOHN = "07:00", .XTOHN = 420, .TOHE = "01:00", .XTOHE = 60, .XCCH = -150, .CCH = "-02:30"});
    Dia("1234", 20240206);
    Nota("1234", 20240205, "MEDICO");
    Abrir();
    Visualizar("1234");
    EXPECT_EQ(ventana->D(8)->text(), "05/02/2024");
    EXPECT_EQ(ventana->D(7)->text(), "LUN ");
    EXPECT_EQ(ventana->D(6)->text(), "00042");
    EXPECT_EQ(ventana->D(9)->text(), "CANT");
    EXPECT_EQ(ventana->D(14)->text(), "09:00");
    EXPECT_EQ(ventana->ES()->text(), "08:00 17:00");
    EXPECT_EQ(Cajas(), (QStringList{"07:00", "01:00", "  :  ", "  :  ", "02:30"}));
    // D(10) shows the bank's sign, while HR(4) shows only its magnitude.
    EXPECT_EQ(ventana->D(10)->text(), "-");
    EXPECT_EQ(ventana->TxtObs()->text(), "MEDICO");
    EXPECT_TRUE(ventana->LblCnt()->text().isEmpty());

    Clic("CmdSiguiente");
    EXPECT_EQ(ventana->D(8)->text(), "06/02/2024");
    EXPECT_EQ(ventana->D(10)->text(), "+");
    EXPECT_EQ(ventana->HR(4)->text(), "00:00");
    EXPECT_TRUE(ventana->TxtObs()->text().isEmpty());
    Clic("CmdSiguiente");
    // Siguiente on the last day beeps. Anterior on the first day does not, so the count stays at
    // 1.
    EXPECT_EQ(operador.beeps(), 1);
    EXPECT_EQ(ventana->D(8)->text(), "06/02/2024");
    Clic("CmdPrimero");
    Clic("CmdAnterior");
    EXPECT_EQ(operador.beeps(), 1);
    EXPECT_EQ(ventana->D(8)->text(), "05/02/2024");
    Clic("CmdUltimo");
    EXPECT_EQ(ventana->D(8)->text(), "06/02/2024");
}

TEST_F(FrmMMDTest, SinDatosYLegajoIncorrecto)
{
    Dia("1234", 20240205);
    Abrir();
    Visualizar("1234");
    // Another month without days: the message, "0", the boxes keep what they showed.
    ventana->FltMes()->setDate(QDate(2024, 3, 1));
    Clic("CmdLeer");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "NO SE ENCONTRARON DATOS");
    EXPECT_EQ(ventana->LblCnt()->text(), "0");
    EXPECT_EQ(ventana->HR(0)->text(), "08:00");
    EXPECT_EQ(Actual(), kSinConsulta);

    // The combo still lists "55" after its employee row is deleted. The query is therefore made
    // and answers "Legajo Incorrecto".
    db.execute("DELETE FROM EMP WHERE EMPLEG='55'");
    Visualizar("55");
    EXPECT_EQ(operador.messages().back().text, "Legajo Incorrecto");
    EXPECT_EQ(Actual(), kSinConsulta);
}

// The month shown is the one the box shows, typed key by key; a month that does not exist is refused
// with its reason, nothing is shown and the box keeps the text with the focus.
TEST_F(FrmMMDTest, ElMesSeTomaComoSeVe)
{
    Dia("1234", 20240205);
    Dia("1234", 20230306);
    Abrir();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    Elegir("1234");
    ventana->FltMes()->setFocus(Qt::TabFocusReason);
    // Typed key by key into the MM/yyyy box, the digits show as "03/0000", and the refusal quotes
    // that text.
    QTest::keyClicks(ventana->FltMes(), "030000");
    Clic("CmdLeer");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "El mes 03/0000 no existe");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ventana->FltMes()->text(), "03/0000");
    EXPECT_EQ(QApplication::focusWidget(), ventana->FltMes());
    EXPECT_EQ(Actual(), kSinConsulta);
    EXPECT_TRUE(ventana->D(8)->text().isEmpty());

    ventana->FltMes()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ventana->FltMes(), "032023");
    Clic("CmdLeer");
    // Still one message: the valid month 03/2023 is read without a new one.
    EXPECT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(Actual(), kNavegando);
    EXPECT_EQ(ventana->D(8)->text(), "06/03/2023");
}

TEST_F(FrmMMDTest, ElSignoSoloCambiaEditando)
{
    Dia("1234", 20240205, {.XCCH = 150, .CCH = "+02:30"});
    Abrir();
    Visualizar("1234");
    // While navigating, a click on the sign label does nothing. Only in edit mode does it toggle
    // the sign, and D_Click on another label (9) leaves it as it is.
    QTest::mouseClick(ventana->D(10), Qt::LeftButton);
    EXPECT_EQ(ventana->D(10)->text(), "+");
    Clic("CmdEditar");
    EXPECT_EQ(ventana->focusWidget(), ventana->TxtObs());
    QTest::mouseClick(ventana->D(10), Qt::LeftButton);
    EXPECT_EQ(ventana->D(10)->text(), "-");
    ventana->D_Click(9);
    EXPECT_EQ(ventana->D(10)->text(), "-");

    // Both answers Yes: the bank keeps the total, +02:30 stays.
    operador.queueAnswer(ui::Answer::Yes);
    operador.queueAnswer(ui::Answer::Yes);
    // Turning +150 into -150 lowers the total by 300. Two Yes answers let the bank take that back,
    // so the row keeps +02:30 and the window shows it again.
    Clic("CmdEditar");
    EXPECT_EQ(Actual(), kNavegando);
    EXPECT_EQ(ventana->D(10)->text(), "+");
    EXPECT_EQ(ventana->HR(4)->text(), "02:30");
    EXPECT_EQ(Texto("SELECT CCH FROM AUREG"), "+02:30");
}

TEST_F(FrmMMDTest, GuardarDesdeLaVentana)
{
    Dia("1234", 20240205);
    Abrir();
    Visualizar("1234");
    Clic("CmdEditar");
    // "7:0" is normalized to 07:00, which drops the total from 480 to 420. With two Yes answers
    // the bank stores 60, shown as "01:00", and the note is shown trimmed.
    Escribir(0, "7:0");
    QTest::keyClicks(ventana->TxtObs(), "  SALIO ANTES ");
    operador.queueAnswer(ui::Answer::Yes);
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[0].text, "Se han quitado horas a la liquidación. Continúa?");
    EXPECT_EQ(Actual(), kNavegando);
    EXPECT_EQ(Cajas(), (QStringList{"07:00", "  :  ", "  :  ", "  :  ", "01:00"}));
    EXPECT_EQ(ventana->TxtObs()->text(), "SALIO ANTES");
    EXPECT_EQ(Contar("SELECT XTOHN FROM AUREG"), 420);
    EXPECT_EQ(Contar("SELECT XCCH FROM AUREG"), 60);
}

TEST_F(FrmMMDTest, HoraIncorrectaDejaLaEdicionComoSeEscribio)
{
    Dia("1234", 20240205);
    Abrir();
    Visualizar("1234");
    Clic("CmdEditar");
    Escribir(2, "1:75");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Hora Incorrecta");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(Actual(), kEditando);
    // A refused box keeps the text as typed. After a valid entry and a No, it shows "01:15", so
    // normalization happens before the first question and still nothing is written.
    EXPECT_EQ(ventana->HR(2)->text(), "1:75");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 0);

    // Declining the first question keeps the edit open too.
    Escribir(2, "1:15");
    operador.queueAnswer(ui::Answer::No);
    Clic("CmdEditar");
    EXPECT_EQ(Actual(), kEditando);
    EXPECT_EQ(ventana->HR(2)->text(), "01:15");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 0);
}

// A note pasted with a line break, or typed in a script the reports cannot print, is refused at
// "A&ctualizar": the edit stays open with the note as it came in, nothing is asked or written.
TEST_F(FrmMMDTest, UnaNotaQueNoSePuedeGuardarDejaLaEdicionAbierta)
{
    Dia("1234", 20240205);
    Abrir();
    Visualizar("1234");
    using enum q47::testing::Como;
    // The line-break and tab notes are pasted, and the CJK note is typed. Each round opens an edit
    // and ends with Cancelar, so the next round starts again from navigating.
    for (const auto& [nota, como] : {std::pair{QStringLiteral("LLEGO\r\nTARDE"), Pegado},
                                     {QStringLiteral("PARO\tTRANSPORTE"), Pegado},
                                     {QString::fromUtf8("医生 CERTIFICADO"), Tecleado}}) {
        SCOPED_TRACE(nota.toStdString());
        Clic("CmdEditar");
        Escribir(0, "7:0");
        q47::testing::Entrar(ventana->TxtObs(), nota, como);
        operador.clear();
        Clic("CmdEditar");
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, "Error: Las Observaciones tienen caracteres no admitidos");
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(Actual(), kEditando);
        EXPECT_EQ(ventana->TxtObs()->text(), nota);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 0);
        EXPECT_EQ(Contar("SELECT XTOHN FROM AUREG"), 480);
        Clic("CmdCancelar");
    }
}

// An edit belongs to the day it was opened for: no query and no navigation while it is open, and
// leaving by "&Salir", the close box or Escape drops it.
TEST_F(FrmMMDTest, LaEdicionQuedaEnSuDia)
{
    Dia("1234", 20240205);
    Dia("1234", 20240206);
    Dia("55", 20240205);
    Abrir();
    Visualizar("1234");
    Clic("CmdEditar");
    Escribir(0, "01:00");
    // Calling the slots directly goes around the disabled buttons. The window itself has to ignore
    // a query or a move while the edit is open.
    ventana->CmdLeer_Click();
    ventana->CmdSiguiente_Click();
    ventana->CmdUltimo_Click();
    EXPECT_EQ(ventana->D(8)->text(), "05/02/2024");
    EXPECT_EQ(ventana->Dias().Dia().XFEC, 20240205);
    EXPECT_EQ(ventana->Dias().Dia().LINK, "1234");
    EXPECT_EQ(ventana->HR(0)->text(), "01:00");

    // Salir hides the window and drops the edit. The boxes show the stored 08:00 again, and no
    // AUREG row changed.
    ventana->CmdSalir_Click();
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->Editando(), 0);
    EXPECT_EQ(ventana->HR(0)->text(), "08:00");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XTOHN=480"), 3);

    // A new window is created, and Escape closes it just as Salir does, without writing.
    Abrir();
    Visualizar("1234");
    Clic("CmdEditar");
    Escribir(0, "02:00");
    QTest::keyClick(ventana.get(), Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUREG WHERE XTOHN=480"), 3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 0);
}

// A failing save is shown; nothing is half-saved and the editor stays in edit state.
TEST_F(FrmMMDTest, FalloAlGuardar)
{
    Dia("1234", 20240205);
    // Every UPDATE on AUREG aborts, and the database error text is expected inside the message
    // shown.
    db.execute("CREATE TRIGGER falla BEFORE UPDATE ON AUREG BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    Abrir();
    Visualizar("1234");
    Clic("CmdEditar");
    QTest::keyClicks(ventana->TxtObs(), "NOTA");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_NE(operador.messages()[0].text.find("disco lleno"), std::string::npos);
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(Actual(), kEditando);
    EXPECT_EQ(ventana->TxtObs()->text(), "NOTA");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM DIARIO"), 0);

    // Once the trigger is dropped, the same A&ctualizar click saves the note kept in the box.
    db.execute("DROP TRIGGER falla");
    Clic("CmdEditar");
    EXPECT_EQ(Actual(), kNavegando);
    EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO"), "NOTA");
}

// A bank of a thousand hours is shown whole and saved exactly.
TEST_F(FrmMMDTest, BancoMuyGrande)
{
    // An XCCH of 61000 minutes is 1016 hours 40 minutes. The box shows it whole, while the CCH
    // text stays clamped at "+99:99".
    Dia("1234", 20240205, {.XCCH = 61000, .CCH = "+99:99"});
    Abrir();
    Visualizar("1234");
    EXPECT_EQ(ventana->HR(4)->text(), "1016:40");
    Clic("CmdEditar");
    QTest::keyClicks(ventana->TxtObs(), "BANCO");
    // Only the note changed, and the box reads back as the same 61000 minutes. No question is
    // asked, and XCCH is stored exactly as before.
    Clic("CmdEditar");
    EXPECT_TRUE(operador.messages().empty()) << operador.messages()[0].text;
    EXPECT_EQ(Contar("SELECT XCCH FROM AUREG"), 61000);
    EXPECT_EQ(Texto("SELECT CCH FROM AUREG"), "+99:99");
    EXPECT_EQ(Texto("SELECT DIA_OBS FROM DIARIO"), "BANCO");
}

} // namespace
