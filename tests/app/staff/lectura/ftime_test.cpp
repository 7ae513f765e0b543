// Setting the recorder's date and time: the window against the recorder simulator on a
// pseudo-terminal mapped to "COM1".
#include "app/core/CLogger.h"
#include "app/core/Globals.h"
#include "app/staff/lectura/FTime.h"
#include "clocklink/VelkorTR.h"
#include "platform/text/cp1252.h"
#include "tests/app/staff/lectura/marco.h"
#include "tests/app/staff/lectura/reloj_simulado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <fstream>
#include <sstream>

using namespace q47::staff;

namespace {

class Ventana : public ::testing::Test, public pruebas::RelojSimulado {
protected:
    void SetUp() override
    {
        Conectar(0);
        // The logger is owned by estado_, so log_ is valid only while estado_ lives. estado_ is
        // declared after dir_, so it is destroyed first, and the log is released before the
        // temporary folder is removed.
        log_ = &estado_.AbrirLog(dir_.path() + "/log");
    }

    std::string Log() const
    {
        // The file is read as raw bytes and converted from CP1252 to UTF-8, so expected lines with
        // accents such as "código" compare as written.
        std::ifstream f(log_->fileName().toStdString(), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return q47::text::cp1252ToUtf8(s.str());
    }

    QTemporaryDir dir_;
    q47::core::EstadoPrograma estado_;
    CLogger* log_ = nullptr;
};

TEST_F(Ventana, SetsTheRecorderClockAndCloses)
{
    FTime w(tr);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Cambiar Fecha y Hora");
    EXPECT_EQ(w.DT()->date(), QDate::currentDate());
    EXPECT_EQ(w.ConfTime()->text(), "&Aceptar");
    EXPECT_EQ(w.CancTime()->text(), "&Cancelar");
    w.DT()->setDate(QDate(2004, 7, 14));
    w.TM()->setTime(QTime(8, 5, 59));
    bool seCerro = false;
    // This runs on every wait turn while the command is in progress. It tries to close the window,
    // and seCerro records whether any of those attempts succeeded.
    alBombear = [&] {
        if (w.Ocupado()) {
            w.close();
            seCerro = seCerro || !w.isVisible();
        }
    };
    w.ConfTime()->click();

    EXPECT_FALSE(seCerro) << "the window closed while the command ran";
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // setTimeLog is expected to have at least one entry, and the first entry's data must contain
    // the digit string below.
    const auto log = sim->setTimeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].data.find("04071430805"), std::string::npos) << log[0].data;
    const auto reloj = sim->clock();
    EXPECT_EQ(reloj.year, 2004);
    EXPECT_EQ(reloj.month, 7);
    EXPECT_EQ(reloj.day, 14);
    EXPECT_EQ(reloj.hour, 8);
    EXPECT_EQ(reloj.minute, 5);
    // A depth of 0 means every busy indication raised during the command was lowered again.
    EXPECT_EQ(ui.busyDepth(), 0);
}

// The day sent is the day the box shows, typed key by key (29/02/2024 while the year still shows
// the current one); a day that does not exist is refused with its reason and nothing is sent.
TEST_F(Ventana, SendsTheDayShownAndRefusesOneThatDoesNotExist)
{
    FTime w(tr);
    w.show();
    // The window must be active before typing, otherwise keyClicks would not reach the focused
    // date editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DT()->setDate(QDate(2025, 6, 10));
    w.DT()->setFocus(Qt::TabFocusReason);
    // The eight digits fill the day, month and year sections in turn. The box then shows
    // 31/04/2024, a date that cannot exist.
    QTest::keyClicks(w.DT(), "31042024");
    QTest::mouseClick(w.ConfTime(), Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "La fecha 31/04/2024 no existe");
    EXPECT_EQ(ui.messages()[0].icon, q47::ui::Icon::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.DT()->text(), "31/04/2024");
    // After refusing the date, focus goes back to the date box so the operator can correct it.
    EXPECT_EQ(QApplication::focusWidget(), w.DT());
    EXPECT_TRUE(sim->framesReceived().empty());

    // The date is reset before the second entry so that typing starts from the same state as the
    // first attempt.
    w.DT()->setDate(QDate(2025, 6, 10));
    w.DT()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.DT(), "29022024");
    w.TM()->setTime(QTime(8, 5, 0));
    QTest::mouseClick(w.ConfTime(), Qt::LeftButton);
    // The message count is still 1, which means the valid 29/02/2024 raised no new message.
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_FALSE(w.isVisible());
    const auto reloj = sim->clock();
    EXPECT_EQ(reloj.year, 2024);
    EXPECT_EQ(reloj.month, 2);
    EXPECT_EQ(reloj.day, 29);
}

TEST_F(Ventana, ASilentRecorderKeepsTheWindowOpen)
{
    // Because the recorder stays silent, the command runs out the short timeout and retries set by
    // RelojSimulado and fails with code 1.
    sim->updateKnobs([](recsim::Knobs& k) { k.silent = true; });
    FTime w(tr);
    w.show();
    w.ConfTime()->click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Error: No se pudo grabar la fecha\nEl reloj no responde (código 1)");
    EXPECT_EQ(ui.messages()[0].icon, q47::ui::Icon::Critical);
    EXPECT_NE(Log().find(">Fecha y Hora: El reloj no responde (código 1)\r\n"), std::string::npos) << Log();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.busyDepth(), 0);
}

TEST_F(Ventana, WithNoRecorderAttachedThePortFailureIsShownAndLogged)
{
    // Port 1 now maps to a path that does not exist in the temporary folder, so the port cannot be
    // opened (code 6).
    mapa.map(1, dir_.path().toStdString() + "/no-hay-reloj");
    FTime w(tr);
    w.show();
    w.ConfTime()->click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Error: No se pudo grabar la fecha\nNo se pudo abrir el puerto de comunicaciones (código 6)");
    EXPECT_NE(Log().find(">Fecha y Hora: No se pudo abrir el puerto de comunicaciones (código 6)\r\n"), std::string::npos)
        << Log();
    EXPECT_TRUE(w.isVisible());
}

// The buttons sit inside the frame "Fecha y Hora", under the date and the time.
TEST_F(Ventana, TheButtonsSitInsideTheFrame)
{
    FTime w(tr);
    // The helper shows the window and checks that each button is a child of "Frm" and lies inside
    // its rectangle.
    pruebas::BotonesDentroDelMarco(w, {w.ConfTime(), w.CancTime()});
    for (QPushButton* b : {w.ConfTime(), w.CancTime()})
        EXPECT_GT(b->geometry().top(), w.TM()->geometry().bottom()) << b->objectName().toStdString();
}

TEST_F(Ventana, ButtonsDuringTheCommandOnlyStopIt)
{
    // The recorder takes its time to acknowledge: only a cancel makes the command fail.
    sim->updateKnobs([](recsim::Knobs& k) { k.ackDelayMs = 700; });
    FTime w(tr);
    w.show();
    int clics = 0;
    alBombear = [&] {
        // clics == 0 limits the clicks to one turn. The non-empty frame list makes sure the
        // command has already reached the recorder before the buttons are pressed.
        if (w.Ocupado() && clics == 0 && !sim->framesReceived().empty()) {
            ++clics;
            w.ConfTime()->click();   // no second command
            w.CancTime()->click();   // no closing
        }
    };
    w.ConfTime()->click();
    EXPECT_EQ(clics, 1);
    ASSERT_EQ(ui.messages().size(), 1u) << "the cancelled command reports its failure";
    EXPECT_EQ(ui.messages()[0].text, "Error: No se pudo grabar la fecha\nCancelado por el operador");
    EXPECT_NE(Log().find(">Fecha y Hora: Cancelado por el operador\r\n"), std::string::npos) << Log();
    EXPECT_TRUE(w.isVisible());
    // Exactly one frame shows that the second Accept click started no new command.
    EXPECT_EQ(sim->framesReceived().size(), 1u);
}

TEST_F(Ventana, CancelSendsNothing)
{
    FTime w(tr);
    w.show();
    w.CancTime()->click();
    EXPECT_FALSE(w.isVisible());
    // Rejected, with no frames and no set-time entries, shows that Cancel closes the window
    // without contacting the recorder.
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(sim->framesReceived().empty());
    EXPECT_TRUE(sim->setTimeLog().empty());
}

} // namespace
