// The purge window under offscreen Qt.
#include "app/core/ListaF3.h"
#include "app/hours/depura/FrmDepura.h"
#include "tests/app/hours/carpeta_programa.h"

#include <QCheckBox>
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

// The window's fixture starts with three punches: A1 has one on 29/02/2024 and one on 01/03/2024,
// and B7 has one on 29/02/2024.
class FrmDepuraTest : public pruebas::CarpetaPrograma {
protected:
    FrmDepuraTest()
    {
        // The window's date box opens on this day, as AlAbrir checks.
        cfg.Desde = QDate(2024, 3, 1);
        // B7 is inserted before A1, and the F3 list shows B7 first, in the table's order and not
        // in alphabetical order.
        Empleado("B7", 2);
        Empleado("A1", 1);
        Fichada("A1", 1, 20240229, 480);
        Fichada("A1", 1, 20240301, 480);
        Fichada("B7", 2, 20240229, 480);
    }
    void Abrir()
    {
        // The folder is passed with a trailing separator.
        ventana = std::make_unique<FrmDepura>(db, cfg, carpeta.string() + "/");
        ventana->show();
        // Processing the pending events lets the show finish before a test reads visibility or
        // focus.
        QCoreApplication::processEvents();
    }
    QPushButton* Boton(const char* n) { return ventana->findChild<QPushButton*>(n); }
    void Clic(const char* n) { QTest::mouseClick(Boton(n), Qt::LeftButton); }

    std::unique_ptr<FrmDepura> ventana;
};

TEST_F(FrmDepuraTest, AlAbrir)
{
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Depuración");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm")->title(), "Depurar");
    EXPECT_EQ(ventana->CHKREGISTROS()->text(), "Registros");
    EXPECT_EQ(ventana->CHKTARJETAS()->text(), "Tarjeta");
    EXPECT_FALSE(ventana->CHKREGISTROS()->isChecked());
    EXPECT_FALSE(ventana->CHKTARJETAS()->isChecked());
    EXPECT_EQ(ventana->findChild<QLabel*>("Lbl2")->text(), "Fecha");
    EXPECT_EQ(ventana->DT()->date(), QDate(2024, 3, 1));
    EXPECT_TRUE(ventana->TxtLegajo()->text().isEmpty());
    EXPECT_EQ(ventana->TxtLegajo()->maxLength(), 10);
    EXPECT_TRUE(ventana->TxtLegajo()->isVisible());
    EXPECT_FALSE(ventana->cmb()->isVisible());
    EXPECT_EQ(Boton("CmdProcesar")->text(), "&Depurar");
    EXPECT_EQ(Boton("CmdSalir")->text(), "&Salir");
    EXPECT_TRUE(ventana->Msg()->text().isEmpty());
    Clic("CmdSalir");
    EXPECT_FALSE(ventana->isVisible());
    // Salir only hides the window, so the fixture's three punches are all still there.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 3);
}

// F3 shows the legajos in the box's place with the first chosen; F3 again brings the box back with
// the legajo chosen in it.
TEST_F(FrmDepuraTest, ListaF3)
{
    Abrir();
    QTest::keyClick(ventana->TxtLegajo(), Qt::Key_F3);
    EXPECT_TRUE(ventana->cmb()->isVisible());
    EXPECT_FALSE(ventana->TxtLegajo()->isVisible());
    ASSERT_EQ(ventana->cmb()->count(), 2);
    // With F3, the box takes the first row of the list at once.
    EXPECT_EQ(ventana->cmb()->itemText(0), "B7");
    EXPECT_EQ(ventana->TxtLegajo()->text(), "B7");
    // Choosing another row copies its legajo into the box.
    ventana->cmb()->setCurrentIndex(1);
    EXPECT_EQ(ventana->TxtLegajo()->text(), "A1");
    QTest::keyClick(ventana->cmb(), Qt::Key_F3);
    EXPECT_TRUE(ventana->TxtLegajo()->isVisible());
    EXPECT_FALSE(ventana->cmb()->isVisible());
    EXPECT_EQ(ventana->TxtLegajo()->text(), "A1");

    // The legajo purged is the box's, chosen from the list.
    ventana->CHKREGISTROS()->setChecked(true);
    operador.queueAnswer(ui::Answer::Yes);
    // Purging before 01/03/2024 for A1 alone removes A1's punch of 29/02 and keeps B7's punch of
    // the same day, which leaves one row each.
    Clic("CmdProcesar");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='A1'"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='B7'"), 1);
}

// F3 with an employee table that cannot be read: the reason is shown and the box stays in its place.
TEST_F(FrmDepuraTest, ListaF3SinTablaDeEmpleadosMuestraElErrorYDejaLaCaja)
{
    Abrir();
    // Typed in lowercase; the box keeps this text after the failed F3.
    QTest::keyClicks(ventana->TxtLegajo(), "a1");
    // The table is dropped after the window opened, so only the list made by F3 fails.
    db.execute("DROP TABLE EMP");
    QTest::keyClick(ventana->TxtLegajo(), Qt::Key_F3);
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_NE(operador.messages()[0].text.find("EMP"), std::string::npos) << operador.messages()[0].text;
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_TRUE(ventana->TxtLegajo()->isVisible());
    EXPECT_FALSE(ventana->cmb()->isVisible());
    EXPECT_EQ(ventana->TxtLegajo()->text(), "a1");
}

TEST_F(FrmDepuraTest, DepurarCierraLaVentana)
{
    Abrir();
    ventana->DT()->setDate(QDate(2024, 3, 1));
    ventana->CHKREGISTROS()->setChecked(true);
    // Typed with blanks and in lowercase, the legajo reaches the question trimmed and upper-cased
    // as A1.
    QTest::keyClicks(ventana->TxtLegajo(), " a1 ");
    // While the question is open, the box already shows the legajo it names.
    QString cajaDuranteLaPregunta;
    operador.onMessage = [&](const ui::Message&) {
        cajaDuranteLaPregunta = ventana->TxtLegajo()->text();
        return ui::Answer::Yes;
    };
    Clic("CmdProcesar");
    EXPECT_EQ(cajaDuranteLaPregunta, "A1");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->TxtLegajo()->text(), "A1");
    EXPECT_EQ(ventana->Msg()->text(), "Proceso Finalizado");
    EXPECT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Confirma eliminar los Registros anteriores a 01/03/2024 del Legajo A1");
    // Of the 29/02 punches only B7's remains, and A1's punch on the day chosen is kept.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240229"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240301"), 1);
    EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
}

// The day purged before is the one the box shows, typed key by key (29/02/2024 while the year still
// shows 2023); a day that does not exist is refused with its reason and nothing is purged.
TEST_F(FrmDepuraTest, SeDepuraHastaElDiaQueSeVe)
{
    // An extra punch on 28/02 brings the table to four rows.
    Fichada("A1", 1, 20240228, 480);
    cfg.Desde = QDate(2023, 3, 1);
    Abrir();
    ventana->CHKREGISTROS()->setChecked(true);
    ventana->DT()->setFocus(Qt::TabFocusReason);
    // Digits typed day, month, year; April has no day 31, so the date the box shows does not
    // exist.
    QTest::keyClicks(ventana->DT(), "31042024");
    Clic("CmdProcesar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "La fecha 31/04/2024 no existe");
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->DT()->text(), "31/04/2024");
    // After the refusal, focus goes back to the date box for the operator to correct it.
    EXPECT_EQ(QApplication::focusWidget(), ventana->DT());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 4);

    operador.clear();
    // The box goes back to 2023 first, so 29/02 is typed while the year shown is not a leap year.
    ventana->DT()->setDate(QDate(2023, 3, 1));
    ventana->DT()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ventana->DT(), "29022024");
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdProcesar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Confirma eliminar los Registros anteriores a 29/02/2024");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240228"), 0);
    // Only the 28/02 punch is before 29/02, so four rows become three.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 3);
    // The working period then starts on the day purged.
    EXPECT_EQ(cfg.Desde, QDate(2024, 2, 29));
}

// A purge stopped by the answers or a failure leaves the window open with the check boxes as the
// questions left them.
TEST_F(FrmDepuraTest, UnaDepuracionDetenidaDejaLaVentanaAbierta)
{
    Abrir();
    ventana->CHKREGISTROS()->setChecked(true);
    ventana->CHKTARJETAS()->setChecked(true);
    operador.queueAnswer(ui::Answer::No);
    // A No to each question clears that check box, which leaves nothing chosen and brings up the
    // message about no choice.
    operador.queueAnswer(ui::Answer::No);
    Clic("CmdProcesar");
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_FALSE(ventana->CHKREGISTROS()->isChecked());
    EXPECT_FALSE(ventana->CHKTARJETAS()->isChecked());
    EXPECT_EQ(operador.messages().back().text, "Debe especificar la depuración de Registros y/o Tarjetas");

    // The trigger makes every delete on REG fail with the text that the test then looks for in the
    // message.
    db.execute("CREATE TRIGGER falla BEFORE DELETE ON REG BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    ventana->CHKREGISTROS()->setChecked(true);
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdProcesar");
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_NE(operador.messages().back().text.find("disco lleno"), std::string::npos);
    // The status text stays empty because the purge never finished.
    EXPECT_TRUE(ventana->Msg()->text().isEmpty());
    // The answer was Yes, so the check box keeps its mark after the failure.
    EXPECT_TRUE(ventana->CHKREGISTROS()->isChecked());
    // The failed delete left all three punches.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 3);
}

} // namespace
