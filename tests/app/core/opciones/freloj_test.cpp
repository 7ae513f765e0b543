// The clock definition dialog under offscreen Qt: its lists, its refusal and its answers.
#include "app/core/opciones/fReloj.h"
#include "tests/app/core/opciones/estado_programa.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace q47;
using namespace q47::core;
using pruebas::Reloj;

namespace {

// Each test gets its own program state from EstadoPrograma, a clock array whose slots all start
// value-initialized, and a request record. The dialog writes its answer back into that record and
// into the array.
class FRelojTest : public ::testing::Test {
protected:
    // Estado is 1 for a new clock and 2 for editing the clock at Programa, as the tests use it.
    // processEvents lets the dialog finish showing before any click reaches it.
    void Abrir(int estadoPedido, int programa = 0)
    {
        pedido.Estado = static_cast<std::int16_t>(estadoPedido);
        pedido.Programa = static_cast<std::int16_t>(programa);
        dlg = std::make_unique<fReloj>(relojes, pedido);
        dlg->show();
        QCoreApplication::processEvents();
    }
    // Finds the button by its object name, so the names passed here must match the dialog's button
    // names exactly.
    void Clic(const char* nombre) { QTest::mouseClick(dlg->findChild<QPushButton*>(nombre), Qt::LeftButton); }

    pruebas::EstadoPrograma estado;
    TRelojes relojes{};
    TReloj pedido;
    std::unique_ptr<fReloj> dlg;
};

TEST_F(FRelojTest, NewClockShowsTheFreeNumbersAndTheDefaults)
{
    // Program 1 is taken, so the program list starts at 002, the first free number.
    relojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
    Abrir(1);
    EXPECT_EQ(dlg->windowTitle(), "Reloj");
    EXPECT_EQ(dlg->CmbPrg()->count(), 99);
    EXPECT_EQ(dlg->CmbPrg()->currentText(), "002");
    EXPECT_TRUE(dlg->CmbPrg()->isEnabled());
    EXPECT_FALSE(dlg->CmbPrg()->isEditable());
    EXPECT_EQ(dlg->CmbNumero()->count(), 61);
    EXPECT_EQ(dlg->CmbNumero()->currentText(), "1");
    EXPECT_EQ(dlg->CmbModelo()->count(), 8);
    EXPECT_EQ(dlg->CmbModelo()->currentText(), "Ardel");
    EXPECT_EQ(dlg->CmbPuerto()->currentText(), "COM2");
    EXPECT_EQ(dlg->CmbVelocidad()->currentText(), "9600");
    EXPECT_TRUE(dlg->findChild<QPushButton*>("Confirma")->isDefault());

    // Accepting stores the clock in the slot of the chosen program, here 2. Estado stays 1 rather
    // than becoming the program number.
    dlg->CmbModelo()->setCurrentIndex(7);
    Clic("Confirma");
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(pedido.Estado, 1);
    EXPECT_EQ(relojes[2].Programa, 2);
    EXPECT_EQ(relojes[2].Modelo, 7);
    EXPECT_EQ(relojes[2].Puerto, "COM2");
}

TEST_F(FRelojTest, AMissingChoiceIsRefusedAndTheDialogStays)
{
    // LPT1 is not among the dialog's ports, so the port list opens with nothing chosen, as the
    // next check shows.
    relojes[4] = Reloj(4, "1", 0, "LPT1", "9600 ");
    Abrir(2, 4);
    EXPECT_EQ(dlg->CmbPuerto()->currentIndex(), -1);
    // With no port chosen, Confirma shows one critical message box and the dialog stays open.
    // Neither the request nor the stored clock changes.
    Clic("Confirma");
    ASSERT_EQ(estado.scripted.messages().size(), 1u);
    const auto& m = estado.scripted.messages().back();
    EXPECT_EQ(m.text, "Error: Faltan datos");
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.icon, ui::Icon::Critical);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(pedido.Estado, 1);
    EXPECT_EQ(relojes[4].Puerto, "LPT1");

    dlg->CmbPuerto()->setCurrentText("COM4");
    Clic("Confirma");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(relojes[4].Puerto, "COM4");
}

// Cancel sets Estado to -1 and leaves the clock as it was.
TEST_F(FRelojTest, CancelAnswersMinusOneAndTheCloseBoxLeavesTheRequest)
{
    relojes[7] = Reloj(7, "c", 6, "COM5", "19200");
    Abrir(2, 7);
    Clic("cancela");
    EXPECT_EQ(pedido.Estado, -1);
    EXPECT_EQ(relojes[7].Numero, "c");

    // Reopening replaces dlg, so the first dialog is destroyed before the second is built. Closing
    // from the title bar sets no answer, so Estado keeps the 2 it was opened with.
    Abrir(2, 7);
    dlg->close();
    EXPECT_EQ(pedido.Estado, 2);
}

} // namespace
