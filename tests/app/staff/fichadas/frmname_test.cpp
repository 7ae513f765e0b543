// The punch editor window under offscreen Qt, driven as the operator does it.
#include "app/staff/fichadas/FrmName.h"
#include "tests/app/staff/fichadas/base_registros.h"
#include "tests/main/teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace q47;
using namespace q47::staff;

namespace {

// What the operator can use, as one line, so a table of states reads at a glance.
struct Estado {
    // Caption of CmdEditar, which reads A&gregar when idle and A&ctualizar while a punch is being
    // added.
    QString editar;
    // detalle is true only when all four detail boxes are enabled. reasignarVisible reads whether
    // CmdReasignar is visible, not whether it is enabled.
    bool agregar, cancelar, borrar, leer, reasignarVisible, detalle;
    // The defaulted comparison checks every field, so EXPECT_EQ on two states fails on any single
    // difference.
    bool operator==(const Estado&) const = default;
};

// Each test inserts its rows first and then builds the window with Abrir, because the window loads
// what it shows when it opens.
class FrmNameTest : public pruebas::BaseRegistros {
protected:
    void Abrir()
    {
        // The employee combo is filled here and not refreshed later. LegajoQueYaNoEsta relies on
        // that when it deletes an employee after opening.
        ventana = std::make_unique<FrmName>(base.db, cfg);
        ventana->show();
        // Runs the pending show and layout events, so sizes, focus and header widths are settled
        // before the checks.
        QCoreApplication::processEvents();
    }
    // Looks the button up by object name on every call, so the names used in the tests must match
    // the window's objectName values.
    QPushButton* Boton(const char* nombre) { return ventana->findChild<QPushButton*>(nombre); }
    void Clic(const char* nombre) { QTest::mouseClick(Boton(nombre), Qt::LeftButton); }
    void Elegir(const QString& legajo)
    {
        // Combo entries pad the legajo to ten columns before the name. Matching the padded legajo
        // as a prefix picks exactly that employee: "55" plus eight spaces cannot match an entry
        // for "550". On failure, ASSERT_GE returns only from this helper, not from the test.
        const int i = ventana->CmbLeg()->findText(legajo.leftJustified(10, ' '), Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << legajo.toStdString();
        ventana->CmbLeg()->setCurrentIndex(i);
    }
    // Returns the text of column c for every top-level row, in list order. Column 0 is Fecha, 1
    // Hora, 4 Tarjeta and 5 Tipo.
    QStringList Columna(int c)
    {
        QStringList r;
        for (int i = 0; i < ventana->Lst()->topLevelItemCount(); ++i)
            r << ventana->Lst()->topLevelItem(i)->text(c);
        return r;
    }

    // Reads the seven Estado fields from the live widgets, in declaration order.
    Estado Actual()
    {
        return {Boton("CmdEditar")->text(),           Boton("CmdEditar")->isEnabled(),
                Boton("CmdCancelar")->isEnabled(),    Boton("CmdBorrar")->isEnabled(),
                Boton("CmdLeer")->isEnabled(),        Boton("CmdReasignar")->isVisible(),
                ventana->TxtRel()->isEnabled() && ventana->TXTFec()->isEnabled() &&
                    ventana->TxtHor()->isEnabled() && ventana->TxtLec()->isEnabled()};
    }
    // Readable form of an Estado for failure messages, with each boolean printed as 0 or 1.
    static std::string Texto(const Estado& e)
    {
        return e.editar.toStdString() + " agregar=" + std::to_string(e.agregar) + " cancelar=" +
               std::to_string(e.cancelar) + " borrar=" + std::to_string(e.borrar) + " leer=" + std::to_string(e.leer) +
               " reasignar=" + std::to_string(e.reasignarVisible) + " detalle=" + std::to_string(e.detalle);
    }

    // Typed key by key into a date box reached with Tab.
    static void Escribir(QWidget* caja, const char* teclas)
    {
        // Focus is given as if reached with Tab, so the keys typed next are entered the way an
        // operator tabbing into the box would enter them.
        caja->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(caja, teclas);
    }

    // Destroyed before the fixture's base members, because derived members go first. The window
    // therefore never outlives the database or the scripted UI.
    std::unique_ptr<FrmName> ventana;
};

// State before any Visualizar: adding is off. Borrar and Leer stay enabled; AlAbrir shows that
// clicking them only beeps or does nothing.
const Estado kSinEmpleado{"A&gregar", false, false, true, true, false, false};
const Estado kEmpleado{"A&gregar", true, false, true, true, false, false};
// Unassigned punches shown: adding is off, and CmdReasignar is visible only in this one of the
// four states.
const Estado kNoAsignados{"A&gregar", false, false, true, true, true, false};
// Add mode: the caption turns to A&ctualizar, which confirms the entry. Cancelar and the detail
// boxes are enabled, Borrar and Leer disabled.
const Estado kAgregando{"A&ctualizar", true, true, false, false, false, true};

TEST_F(FrmNameTest, AlAbrir)
{
    Empleado("1234", 10, "PEREZ JUAN");
    Empleado("55", 11, "GOMEZ ANA");
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Registros");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm1")->title(), "Registros");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm2")->title(), "Detalle");
    // The month filter starts at cfg.Hasta, which the fixture sets to 29 February 2024.
    EXPECT_EQ(ventana->FltMes()->date(), cfg.Hasta);
    EXPECT_EQ(ventana->CmbLeg()->count(), 3);
    // The legajo is left-justified to ten columns, then two spaces and the name. "1234" therefore
    // gets 6 + 2 = 8 spaces before PEREZ JUAN.
    EXPECT_EQ(ventana->CmbLeg()->itemText(0), "1234        PEREZ JUAN");
    EXPECT_EQ(ventana->CmbLeg()->itemText(2), "XX          REGISTROS NO ASIGNADOS");
    // No entry is chosen at open, so CmdLeer has nothing to show until the operator picks one.
    EXPECT_EQ(ventana->CmbLeg()->currentIndex(), -1);
    // Either the requested font or the font actually resolved for it must be fixed pitch, so the
    // padded legajos line up.
    EXPECT_TRUE(ventana->CmbLeg()->font().fixedPitch() || QFontInfo(ventana->CmbLeg()->font()).fixedPitch());
    QStringList cabeceras;
    for (int i = 0; i < 6; ++i)
        cabeceras << ventana->Lst()->headerItem()->text(i);
    EXPECT_EQ(cabeceras, (QStringList{"Fecha", "Hora", "Reloj", "Lector", "Tarjeta", "Tipo"}));
    // The columns keep the proportions 4:3:2:2:6:5 and fit the list's width.
    const int ancho = ventana->Lst()->viewport()->width();
    // The proportions add up to 4+3+2+2+6+5 = 22. Tarjeta gets 6/22 of the viewport width with
    // integer division; for example, a 440-pixel viewport gives 120.
    EXPECT_EQ(ventana->Lst()->header()->sectionSize(4), ancho * 6 / 22);
    // Rounding each section down keeps the total at or below the list's width.
    EXPECT_LE(ventana->Lst()->header()->length(), ancho);
    EXPECT_EQ(ventana->Lst()->topLevelItemCount(), 0);
    EXPECT_TRUE(ventana->LblCnt()->text().isEmpty());
    EXPECT_EQ(ventana->TxtRel()->maxLength(), 2);
    EXPECT_EQ(ventana->TxtLec()->maxLength(), 2);
    EXPECT_EQ(Actual(), kSinEmpleado) << Texto(Actual());

    // Nothing chosen: a beep and nothing else. Delete with an empty list does nothing.
    Clic("CmdLeer");
    // With no entry chosen, CmdLeer only beeps through the scripted UI and records no message.
    EXPECT_EQ(operador.beeps(), 1);
    Clic("CmdBorrar");
    Clic("CmdEditar");
    EXPECT_TRUE(operador.messages().empty());
    EXPECT_EQ(Actual(), kSinEmpleado);
}

// Each step acts and then compares the whole state. Steps run in order, and each starts from the
// state the previous one left.
TEST_F(FrmNameTest, TablaDeEstados)
{
    Empleado("1234", 10);
    Fichada("1234", 10, 20240210, 480, 2);
    Fichada("1234", 10, 20240210, 1020, 1);
    Fichada("XX", 99, 20240211, 480);
    Abrir();

    struct Paso {
        const char* accion;
        std::function<void()> hacer;
        Estado esperado;
    };
    // Clicking A&gregar while XX is shown changes nothing. Choosing another entry without CmdLeer
    // changes nothing either, because the state follows the employee shown, not the one chosen.
    // The last step adds and confirms at once.
    const std::vector<Paso> pasos = {
        {"Visualizar empleado", [&] { Elegir("1234"); Clic("CmdLeer"); }, kEmpleado},
        {"A&gregar", [&] { Clic("CmdEditar"); }, kAgregando},
        {"&Cancelar", [&] { Clic("CmdCancelar"); }, kEmpleado},
        {"Visualizar no asignados", [&] { Elegir("XX"); Clic("CmdLeer"); }, kNoAsignados},
        {"A&gregar con XX", [&] { Clic("CmdEditar"); }, kNoAsignados},
        {"otra entrada sin Visualizar", [&] { Elegir("1234"); }, kNoAsignados},
        {"Visualizar de nuevo", [&] { Clic("CmdLeer"); }, kEmpleado},
        {"A&gregar y A&ctualizar", [&] { Clic("CmdEditar"); Clic("CmdEditar"); }, kEmpleado},
    };
    for (const Paso& p : pasos) {
        p.hacer();
        EXPECT_EQ(Actual(), p.esperado) << p.accion << ": " << Texto(Actual());
    }
    EXPECT_TRUE(operador.messages().empty());
    // Only the last step stores a row. It has REGMNL 3, the value Agregar writes, while the
    // Fichada rows used 2 and 1.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='1234' AND REGMNL=3"), 1);
}

TEST_F(FrmNameTest, VisualizarMuestraElMesYEligeLaPrimeraFila)
{
    Empleado("1234", 6699);
    Fichada("1234", 6699, 20240212, 1020, 1);
    Fichada("1234", 6699, 20240212, 480, 2);
    // Day 31 of February is stored as a number and still listed with February; the March row is
    // not.
    Fichada("1234", 6699, 20240231, 600, 3);
    Fichada("1234", 6699, 20240301, 600, 3);
    // In touch mode with LongTouch 6, card 6699 (hex 1A2B) shows as 001A2B, padded to six
    // characters.
    cfg.ModoTouch = 1;
    cfg.LongTouch = 6;
    Abrir();
    Elegir("1234");
    Clic("CmdLeer");
    // Rows come sorted by day and then by time, so 08:00 comes before 17:00 although it was
    // inserted after it.
    EXPECT_EQ(Columna(0), (QStringList{"12/02/2024", "12/02/2024", "31/02/2024"}));
    EXPECT_EQ(Columna(1), (QStringList{"08:00", "17:00", "10:00"}));
    EXPECT_EQ(Columna(4), (QStringList{"001A2B", "001A2B", "001A2B"}));
    // Tipo follows REGMNL: 2 shows LEIDO, 1 IMPORTADO and 3 MANUAL.
    EXPECT_EQ(Columna(5), (QStringList{"LEIDO", "IMPORTADO", "MANUAL"}));
    ASSERT_NE(ventana->Lst()->currentItem(), nullptr);
    EXPECT_EQ(ventana->Lst()->indexOfTopLevelItem(ventana->Lst()->currentItem()), 0);
    // LblCnt shows the current row's 1-based position over the row count.
    EXPECT_EQ(ventana->LblCnt()->text(), "1/3");
    ventana->Lst()->setCurrentItem(ventana->Lst()->topLevelItem(2));
    EXPECT_EQ(ventana->LblCnt()->text(), "3/3");
}

TEST_F(FrmNameTest, LegajoQueYaNoEsta)
{
    Empleado("1234", 10);
    Empleado("55", 11);
    Fichada("55", 11, 20240212, 480);
    Abrir();
    Elegir("55");
    Clic("CmdLeer");
    ASSERT_EQ(ventana->Lst()->topLevelItemCount(), 1);
    // The combo is not refreshed after this delete, so 1234 can still be chosen. Visualizar then
    // refuses it, and the list and legajo shown before stay.
    base.db.execute("DELETE FROM EMP WHERE EMPLEG='1234'");
    Elegir("1234");
    Clic("CmdLeer");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Legajo Incorrecto");
    EXPECT_EQ(ventana->Lst()->topLevelItemCount(), 1);
    EXPECT_EQ(ventana->Registros().Legajo(), "55");
}

TEST_F(FrmNameTest, AgregarYRelojIncorrecto)
{
    Empleado("1234", 321);
    Abrir();
    Elegir("1234");
    Clic("CmdLeer");
    Clic("CmdEditar");
    // Entering add mode fills in reloj 01, lector 20 and today's date, and puts the focus on the
    // date box.
    EXPECT_EQ(ventana->TxtRel()->text(), "01");
    EXPECT_EQ(ventana->TxtLec()->text(), "20");
    EXPECT_EQ(ventana->TXTFec()->date(), QDate::currentDate());
    EXPECT_EQ(ventana->focusWidget(), ventana->TXTFec());

    ventana->TXTFec()->setDate(QDate(2024, 2, 14));
    ventana->TxtHor()->setTime(QTime(7, 45));
    ventana->TxtRel()->clear();
    // Only "3" is typed, a one-character code, which is refused on confirm.
    QTest::keyClicks(ventana->TxtRel(), "3");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Reloj Incorrecto");
    EXPECT_EQ(Actual(), kAgregando);
    // The refused entry stays in the box for correction, so typing "2" next turns it into "32".
    EXPECT_EQ(ventana->TxtRel()->text(), "3");
    EXPECT_EQ(ventana->TXTFec()->date(), QDate(2024, 2, 14));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);

    QTest::keyClicks(ventana->TxtRel(), "2");
    Clic("CmdEditar");
    EXPECT_EQ(Actual(), kEmpleado);
    // 7:45 is 7*60+45 = 465 minutes. The card, 321, comes from the employee shown.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='1234' AND REGTAR=321 AND REGFEC=20240214"
                     " AND REGHOR=465 AND REGREL='32' AND REGLEC='20' AND REGMNL=3"),
              1);
    EXPECT_EQ(Columna(5), QStringList{"MANUAL"});
    EXPECT_EQ(ventana->LblCnt()->text(), "1/1");
}

// Codes pasted or typed as a stranger would: other scripts, a control character. Refused with the
// code's message, the window stays in add mode with the entry, nothing is stored.
TEST_F(FrmNameTest, CodigosQueUnArchivoDeFichadasNoAdmiteSeRechazan)
{
    using enum q47::testing::Como;
    Empleado("1234", 321);
    Abrir();
    Elegir("1234");
    Clic("CmdLeer");
    // Each case gives the box, the text, how it is entered and the message expected.
    const q47::testing::TextoRechazado casos[] = {
        {ventana->TxtRel(), QString::fromUtf8("中文"), Tecleado, "Reloj Incorrecto"},
        {ventana->TxtRel(), QString::fromUtf8("Ω1"), Tecleado, "Reloj Incorrecto"},
        {ventana->TxtRel(), QStringLiteral("\x1a" "A"), Pegado, "Reloj Incorrecto"},
        {ventana->TxtLec(), QStringLiteral("2\n"), Pegado, "Lector Incorrecto"},
        {ventana->TxtLec(), QStringLiteral("\t1"), Pegado, "Lector Incorrecto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        // Opens add mode for this case. The case ends with Cancelar, so the next one starts again
        // from the employee state.
        Clic("CmdEditar");
        q47::testing::Entrar(c.caja, c.texto, c.como);
        // Clears the recorded messages before confirming, so exactly one message belongs to this
        // case.
        operador.clear();
        Clic("CmdEditar");
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, c.mensaje);
        EXPECT_EQ(Actual(), kAgregando);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);
        Clic("CmdCancelar");
    }
}

TEST_F(FrmNameTest, BorrarLaFilaElegida)
{
    Empleado("1234", -5);
    Fichada("1234", -5, 20240212, 480, 3);
    Fichada("1234", -5, 20240212, 480, 3);
    Fichada("1234", -5, 20240213, 480, 2);
    Abrir();
    Elegir("1234");
    Clic("CmdLeer");

    // The queued No answers the confirmation that CmdBorrar asks, so nothing is deleted. The
    // question's default answer is Yes.
    operador.queueAnswer(ui::Answer::No);
    Clic("CmdBorrar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "¿Confirma la Operación?");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(operador.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(operador.messages()[0].defaultAnswer, ui::Answer::Yes);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 3);

    // One of two identical punches: exactly one goes.
    ventana->Lst()->setCurrentItem(ventana->Lst()->topLevelItem(1));
    // Row 1 is the second of two identical punches. Deleting works on that row's own key, so only
    // one of the pair goes.
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdBorrar");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240212"), 1);
    EXPECT_EQ(ventana->Lst()->topLevelItemCount(), 2);
    // After the reload the first row is chosen again, so the counter reads 1/2.
    EXPECT_EQ(ventana->LblCnt()->text(), "1/2");

    // No row selected: nothing is asked, nothing goes.
    ventana->Lst()->clearSelection();
    // With no selection, the delete asks nothing, so the message count stays at two.
    Clic("CmdBorrar");
    EXPECT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 2);
}

TEST_F(FrmNameTest, ReasignarInformaYRecarga)
{
    Empleado("100", 11);
    Fichada("XX", 11, 20240205, 480);
    Fichada("XX", 11, 20240206, 480);
    Fichada("XX", 33, 20240206, 480);
    Abrir();
    Elegir("XX");
    Clic("CmdLeer");
    ASSERT_EQ(ventana->Lst()->topLevelItemCount(), 3);
    // Both card-11 rows go to legajo 100. Card 33 belongs to nobody and stays, so two rows are
    // updated and the reloaded list holds only 00033, padded to LongTarjeta 5.
    Clic("CmdReasignar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Proceso Finalizado\nActualizados: (2)");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(Columna(4), QStringList{"00033"});
    // No busy level is left open after the reassignment; the failure case below checks the same.
    EXPECT_EQ(ui::Ui::current().busyDepth(), 0);

    // The month is read at the click.
    ventana->FltMes()->setDate(QDate(2024, 3, 1));
    // The month is read from the filter at the click. March holds no XX rows, so nothing is
    // updated.
    Clic("CmdReasignar");
    EXPECT_EQ(operador.messages().back().text, "Proceso Finalizado\nActualizados: (0)");

    // A failure shows its text without icon; the list is not reloaded.
    base.db.execute("CREATE TRIGGER falla BEFORE UPDATE ON REG BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
    Empleado("300", 33);
    ventana->FltMes()->setDate(QDate(2024, 2, 1));
    Clic("CmdReasignar");
    // The failure's text reaches the message without an icon, and XX keeps its one row.
    EXPECT_NE(operador.messages().back().text.find("sin espacio"), std::string::npos);
    EXPECT_EQ(operador.messages().back().icon, ui::Icon::None);
    EXPECT_EQ(ui::Ui::current().busyDepth(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='XX'"), 1);
}

// The month shown and the punch's day are taken as the boxes show them, typed key by key; a month or
// a day that does not exist is refused with its reason and the box keeps the text with the focus.
TEST_F(FrmNameTest, ElMesYLaFechaSeTomanComoSeVen)
{
    Empleado("1234", 321);
    Fichada("1234", 321, 20240212, 480, 2);
    Abrir();
    // The key clicks need the window active so that the focused box receives them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    Elegir("1234");
    // "020000" shows as 02/0000, month 02 of year 0. It is refused before anything is loaded, so
    // the list stays empty.
    Escribir(ventana->FltMes(), "020000");
    Clic("CmdLeer");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "El mes 02/0000 no existe");
    EXPECT_EQ(ventana->FltMes()->text(), "02/0000");
    EXPECT_EQ(QApplication::focusWidget(), ventana->FltMes());
    EXPECT_EQ(ventana->Lst()->topLevelItemCount(), 0);

    Escribir(ventana->FltMes(), "022024");
    Clic("CmdLeer");
    EXPECT_EQ(Columna(0), QStringList{"12/02/2024"});

    Clic("CmdEditar");
    ventana->TxtHor()->setTime(QTime(7, 45));
    ventana->TXTFec()->setDate(QDate(2025, 6, 10));
    // 31 April is refused, and the box keeps 31/04/2024 instead of adjusting it. The only stored
    // punch is still the one from before.
    Escribir(ventana->TXTFec(), "31042024");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[1].text, "La fecha 31/04/2024 no existe");
    EXPECT_EQ(Actual(), kAgregando) << Texto(Actual());
    EXPECT_EQ(ventana->TXTFec()->text(), "31/04/2024");
    EXPECT_EQ(QApplication::focusWidget(), ventana->TXTFec());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 1);

    // 29 and 02 typed while the year still shows 2025.
    ventana->TXTFec()->setDate(QDate(2025, 6, 10));
    // Typing day 29 and month 02 while the year still reads 2025 passes through 29/02/2025, which
    // does not exist. What is stored comes from the final text, 29/02/2024.
    Escribir(ventana->TXTFec(), "29022024");
    Clic("CmdEditar");
    EXPECT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(Actual(), kEmpleado) << Texto(Actual());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240229 AND REGHOR=465"), 1);
    EXPECT_EQ(Columna(0), (QStringList{"12/02/2024", "29/02/2024"}));

    // Reassigning reads the month at the click as well.
    Fichada("XX", 321, 20240205, 480);
    // This XX row with card 321 would be reassigned to 1234 if the month were accepted.
    Elegir("XX");
    Clic("CmdLeer");
    Escribir(ventana->FltMes(), "020000");
    Clic("CmdReasignar");
    ASSERT_EQ(operador.messages().size(), 3u);
    EXPECT_EQ(operador.messages()[2].text, "El mes 02/0000 no existe");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='XX'"), 1);
}

TEST_F(FrmNameTest, SalirEnModoAgregarNoGraba)
{
    Empleado("1234", 321);
    Abrir();
    Elegir("1234");
    Clic("CmdLeer");
    Clic("CmdEditar");
    // Leaving in add mode hides the window, sets ModoAgregar back to 0 and stores nothing.
    Clic("CmdSalir");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->ModoAgregar(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);
}

} // namespace
