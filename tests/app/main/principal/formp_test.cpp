// The main window under offscreen Qt over a database made from the template, with the clock control
// talking to recorder simulators on pseudo-terminals (the port map points "COMn" at them).
#include "app/core/opciones/Fconfig.h"
#include "app/main/principal/ButtnBar.h"
#include "app/main/principal/FormP.h"
#include "app/hours/exportacion/FExport.h"
#include "app/hours/informes/xPrint.h"
#include "app/staff/empleados/FrmEmp.h"
#include "app/staff/feriados/FRMFER.h"
#include "clocklink/VelkorTR.h"
#include "tests/app/core/opciones/dialogo_modal.h"
#include "tests/app/core/opciones/estado_programa.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>

#include <numeric>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <dirent.h>
#include <filesystem>
#include <termios.h>
#include <unistd.h>

using namespace q47;
using namespace q47::app;
using pruebas::Reloj;

namespace {

// Output speed of the descriptor this process holds open on `device`; 0 when none is open.
speed_t VelocidadAbierta(const std::string& device)
{
    // Each entry in /proc/self/fd is a symlink named by a descriptor number and pointing at the
    // file that descriptor holds open.
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto destino = std::filesystem::read_symlink(e.path(), ec);
        // Links that cannot be read, and descriptors open on other files, are skipped.
        if (ec || destino != device)
            continue;
        termios t{};
        // tcgetattr fails on a descriptor that is not a terminal; the loop then goes on to any
        // later descriptor open on the same path.
        if (::tcgetattr(std::stoi(e.path().filename().string()), &t) == 0)
            return cfgetospeed(&t);
    }
    return 0;
}

// Counts the occurrences of parte, overlapping ones included, because each search resumes one past
// the last match's start: "aa" in "aaaa" gives 3.
int Contar(const std::string& texto, const std::string& parte)
{
    int n = 0;
    for (auto p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1))
        ++n;
    return n;
}

// Each test gets two recorder simulators, a port map covering COM1 to COM9, clocks 1, 3 and 7 in
// the clock table, and a pump hook on the recorder transport.
class FormPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recorder B (model 3) on COM3 and recorder 7 (model 7) on COM7; every other port leads
        // nowhere, so no command ever reaches a real serial port.
        sim3 = q47::testing::startSim(3, 5, "B");
        sim7 = q47::testing::startSim(7, 4, "7");
        // All nine ports are mapped, so whichever COMn the window addresses resolves to a path.
        // Only 3 and 7 lead to the simulators' pseudo-terminals.
        for (int n = 1; n <= 9; ++n)
            mapa.map(n, n == 3 ? sim3->devicePath() : n == 7 ? sim7->devicePath() : "/nonexistent/q47-COM" + std::to_string(n));
        // The arguments are program, name, model, port and speed. Clock 1 stores "9600 " and clock
        // 7 stores "9600"; the tests expect the window to hand both over as "9600 ".
        gRelojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
        gRelojes[3] = Reloj(3, "B", 3, "COM3", "19200");
        gRelojes[7] = Reloj(7, "7", 7, "COM7", "9600");
        // The remembered clock is the first bar item unless a test changes RelojActivo before
        // Abrir.
        gCfg->RelojActivo = 1;
        rexalx::VelkorTR& tr = core::Frc::get().Tr();
        // A short timeout and a single retry make the silent-recorder test give up quickly.
        tr.setTimeOut(1);
        tr.setRetries(1);
        // The pump is called while a command is in progress: it lets Qt deliver events, such as
        // clicks made during the command, and then runs the test's duranteComando hook if one is
        // set.
        tr.SetPump([this] {
            QCoreApplication::processEvents();
            if (duranteComando)
                duranteComando();
        });
    }
    void TearDown() override
    {
        // The shutdown tests destroy Frc, so the pump, which captures this fixture, is cleared
        // only while Frc still exists.
        if (core::Frc::existe())
            core::Frc::get().Tr().SetPump({});
        ventana.reset();
    }

    void Abrir()
    {
        ventana = std::make_unique<FormP>();
        ventana->show();
        // Processing events lets showing and loading finish before the test reads any widget.
        QCoreApplication::processEvents();
    }

    QStringList Items()
    {
        QStringList r;
        // Bar items are numbered from 1 to NumItems.
        for (int i = 1; i <= ventana->BBar()->NumItems(); ++i)
            r << ventana->BBar()->ItemCaption(i);
        return r;
    }
    QStringList Etiquetas()
    {
        // The three clock labels show the name, the model, and the port with its speed, for
        // example "Reloj B", "Modelo Ardel Touch", "COM3 19200".
        return {ventana->LblReloj(0)->text(), ventana->LblReloj(1)->text(), ventana->LblReloj(2)->text()};
    }
    void ClicReloj(int item) { QTest::mouseClick(ventana->BBar()->ItemButton(item), Qt::LeftButton); }
    void ClicComando(int index) { QTest::mouseClick(ventana->btnMnu(index), Qt::LeftButton); }
    // Returns the indices of the enabled command buttons in ascending order, so tests compare
    // whole vectors.
    std::vector<int> Habilitados()
    {
        std::vector<int> r;
        for (int i = 0; i < kNumComandos; ++i)
            if (ventana->btnMnu(i)->isEnabled())
                r.push_back(i);
        return r;
    }

    // estado's scripted prompt records every message box and returns the queued answers; with
    // nothing queued it gives the box's default answer.
    pruebas::EstadoPrograma estado{true};
    q47::testing::PortMapFile mapa;
    std::unique_ptr<recsim::RecorderSim> sim3, sim7;
    // Set by a test and run from the pump, so it acts in the middle of a recorder command.
    std::function<void()> duranteComando;
    std::unique_ptr<FormP> ventana;
};

TEST_F(FormPTest, LoadShowsCompanyCaptionCommandsAndTheClockBar)
{
    gCfg->Empresa = "ACME SA";
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), TituloPrograma(Q47_VERSION));
    EXPECT_TRUE(ventana->windowTitle().startsWith("Q47Win v"));
    EXPECT_EQ(ventana->LblEmpresa()->text(), "ACME SA");
    // The rows follow the command indices 0 to kNumComandos-1, and the texts are compared exactly,
    // trailing blank included.
    const std::pair<const char*, const char*> comandos[kNumComandos] = {
        {"&Configuración", "Opciones del programa"},
        {"&Usuarios", "Usuarios que ingresan al sistema"},
        {"&Empleados", "Datos de los Empleados"},
        {"&Registros", "Permite editar los registros almacenados"},
        {"&Ver Tarjetas", "Procesa los registros y visualiza la tarjeta"},
        {"&Depurar", "Borra las registraciones de un mes dado"},
        {"&Leer Reloj", "Graba en la PC los registros que contiene el reloj"},
        {"&Fecha y Hora", "Actualiza la fecha y hora del reloj"},
        {"&Borrar Reloj", "Borra los registros que contiene el reloj"},
        {"&Salir", "Termina la ejecución del Programa"},
        {"&?", "Acerda de Q47Win..."},
        {"F&eriados", "Definición de días Feriados"},
        {"E&xportar", "Exportar registros a un archivo"},
        {"&Modificar ", "Modificar las horas computadas"},
        {"&Procesar", "Procesar los registros para calcular horas trabajadas"},
    };
    for (int i = 0; i < kNumComandos; ++i) {
        EXPECT_EQ(ventana->btnMnu(i)->text(), QString::fromUtf8(comandos[i].first)) << i;
        EXPECT_EQ(ventana->btnMnu(i)->toolTip(), QString::fromUtf8(comandos[i].second)) << i;
    }
    // Every command has its window, and the remembered clock is usable: all fifteen are enabled.
    std::vector<int> todos(kNumComandos);
    // iota fills 0, 1, ..., 14, so every command index is expected to be enabled.
    std::iota(todos.begin(), todos.end(), 0);
    EXPECT_EQ(Habilitados(), todos);

    EXPECT_EQ(ventana->BBar()->CurrentCaption(), "Reloj");
    EXPECT_EQ(Items(), (QStringList{"1", "3", "7"}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(ventana->BBar()->ItemButton(i)->icon().isNull());
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 1);
    // Item 1 is clock 1: model 0 shows as "Ardel", and the speed text keeps its stored trailing
    // blank.
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj 1", "Modelo Ardel", "COM1 9600 "}));
    // Panel 2 holds a date as two digits, two digits and four digits, and panel 3 holds hh:mm.
    // Only the format is checked, because the values follow the clock.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(ventana->Panel(2)->text()).hasMatch())
        << ventana->Panel(2)->text().toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(ventana->Panel(3)->text()).hasMatch());
    EXPECT_FALSE(ventana->Panel(1)->text().isEmpty());
}

// A main window whose clock bar cannot be filled.
class FormPSinBarra : public FormP {
public:
    // The SinCargar tag builds FormP without loading it, so Cargar runs from this constructor,
    // where the override of CargarProgramas is already in place; a virtual call made from FormP's
    // own constructor would not reach it.
    FormPSinBarra() : FormP(nullptr, SinCargar{}) { Cargar(); }
    // Throws the AppError whose text the test then expects to see as a critical message.
    void CargarProgramas() override { throw core::AppError("No se pudo leer la lista de relojes."); }
};

TEST_F(FormPTest, AClockBarThatCannotBeFilledIsShownAndTheWindowStillLoads)
{
    gCfg->Empresa = "ACME SA";
    FormPSinBarra ventana;
    ventana.show();
    QCoreApplication::processEvents();
    // Exactly one message appears: the failure of CargarProgramas is reported and the rest of the
    // load goes on.
    ASSERT_EQ(estado.scripted.messages().size(), 1u);
    EXPECT_EQ(estado.scripted.messages()[0].text, "No se pudo leer la lista de relojes.");
    EXPECT_EQ(estado.scripted.messages()[0].icon, ui::Icon::Critical);
    // The steps after it ran: a usable window with its company, tooltips and the bar's caption.
    EXPECT_EQ(ventana.LblEmpresa()->text(), "ACME SA");
    EXPECT_EQ(ventana.btnMnu(kSalir)->toolTip(), "Termina la ejecución del Programa");
    EXPECT_EQ(ventana.BBar()->CurrentCaption(), "Reloj");
    EXPECT_TRUE(ventana.btnMnu(kEmpleados)->isEnabled());
    // The bar has no items, so the recorder commands are off while the other commands stay on.
    EXPECT_FALSE(ventana.btnMnu(kLeerReloj)->isEnabled());
}

TEST_F(FormPTest, AClickHandsTheClockToTheControlAndTheRecorderAnswersOnItsPort)
{
    Abrir();
    // Items follow the program numbers 1, 3 and 7 in order, so item 2 is clock 3.
    ClicReloj(2);
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 2);
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj B", "Modelo Ardel Touch", "COM3 19200"}));
    EXPECT_EQ(gCfg->RelojActivo, 2);
    // RelojAplicado holds what was handed to the clock control: name, model, port number taken
    // from "COM3", and speed.
    EXPECT_EQ(ventana->RelojAplicado(), (AjustesReloj{"B", 3, 3, "19200"}));

    // Erasing asks for confirmation first; the queued Yes answers that question.
    estado.scripted.queueAnswer(ui::Answer::Yes);
    ClicComando(kBorrarReloj);
    // Only the selected recorder lost its punches, and the descriptor open on its pseudo-terminal
    // is set to 19200 baud.
    EXPECT_TRUE(sim3->punches().empty());
    EXPECT_EQ(sim7->punches().size(), 4u);
    EXPECT_EQ(VelocidadAbierta(sim3->devicePath()), static_cast<speed_t>(B19200));
    EXPECT_EQ(estado.Mensajes(), (std::vector<std::string>{"Confirma Borrar Registros"}));

    // Another clock, another model, port and speed ("9600" handed over as "9600 ").
    ClicReloj(3);
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj 7", "Modelo Markon Cosecha", "COM7 9600"}));
    EXPECT_EQ(gCfg->RelojActivo, 3);
    EXPECT_EQ(ventana->RelojAplicado(), (AjustesReloj{"7", 7, 7, "9600 "}));
    estado.scripted.queueAnswer(ui::Answer::Yes);
    ClicComando(kBorrarReloj);
    EXPECT_TRUE(sim7->punches().empty());
    EXPECT_EQ(VelocidadAbierta(sim7->devicePath()), static_cast<speed_t>(B9600));
    // The second erase asked once more, so two confirmations in all.
    EXPECT_EQ(estado.Mensajes().size(), 2u);
}

TEST_F(FormPTest, LoadingAppliesTheRememberedClockSoTheShownOneIsTheAddressedOne)
{
    gCfg->RelojActivo = 2;
    Abrir();
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 2);
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj B", "Modelo Ardel Touch", "COM3 19200"}));
    estado.scripted.queueAnswer(ui::Answer::Yes);
    // The erase reaches sim3 with no click on the bar first, because loading already applied
    // RelojActivo 2 to the control.
    ClicComando(kBorrarReloj);   // no click on the bar first
    EXPECT_TRUE(sim3->punches().empty());
    EXPECT_EQ(estado.Mensajes().size(), 1u);
}

TEST_F(FormPTest, ARememberedClockBeyondTheItemsSelectsTheFirst)
{
    // 9 is beyond the three items, so item 1 is selected and RelojActivo is rewritten to 1.
    gCfg->RelojActivo = 9;
    Abrir();
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 1);
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj 1", "Modelo Ardel", "COM1 9600 "}));
    EXPECT_EQ(gCfg->RelojActivo, 1);
    EXPECT_EQ(ventana->RelojAplicado(), (AjustesReloj{"1", 0, 1, "9600 "}));
}

TEST_F(FormPTest, CargarProgramasKeepsThePositionAndShowsAndAddressesItsClock)
{
    const struct Caso {
        const char* nombre;
        int antes;                                  // current item before
        std::function<void(TRelojes&)> cambio;      // what the options dialog did
        QStringList items;
        int despues;                                // current item after
        QStringList etiquetas;
        std::optional<AjustesReloj> aplicado;
    } casos[] = {
        {"clock after the selected one deleted", 2, [](TRelojes& r) { r[7].Programa = -1; },
         {"1", "3"}, 2, {"Reloj B", "Modelo Ardel Touch", "COM3 19200"}, AjustesReloj{"B", 3, 3, "19200"}},
        {"selected last clock deleted: the new last item", 3, [](TRelojes& r) { r[7].Programa = -1; },
         {"1", "3"}, 2, {"Reloj B", "Modelo Ardel Touch", "COM3 19200"}, AjustesReloj{"B", 3, 3, "19200"}},
        {"clock added before the selected one", 2, [](TRelojes& r) { r[2] = Reloj(2, "2", 1, "COM2", "1200 "); },
         {"1", "2", "3", "7"}, 2, {"Reloj 2", "Modelo Veltra", "COM2 1200 "}, AjustesReloj{"2", 1, 2, "1200 "}},
        {"port of the selected clock changed", 2, [](TRelojes& r) { r[3].Puerto = "COM4"; },
         {"1", "3", "7"}, 2, {"Reloj B", "Modelo Ardel Touch", "COM4 19200"}, AjustesReloj{"B", 3, 4, "19200"}},
        {"gaps in program numbers", 1, [](TRelojes& r) { r[42] = Reloj(42, "k", 5, "COM9", "300  "); r[1].Programa = -1; },
         {"3", "7", "42"}, 1, {"Reloj B", "Modelo Ardel Touch", "COM3 19200"}, AjustesReloj{"B", 3, 3, "19200"}},
    };
    // Each case restores the table, with slots 2 and 42 empty, and reopens the window; Abrir
    // replaces the previous one. For example, deleting clock 7 while item 3 is selected leaves two
    // items, so current clamps to 2, which is clock 3.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gRelojes[1] = Reloj(1, "1", 0, "COM1", "9600 ");
        // An empty TReloj gives no bar item; the cases may fill slots 2 and 42 as added clocks.
        gRelojes[2] = TReloj{};
        gRelojes[3] = Reloj(3, "B", 3, "COM3", "19200");
        gRelojes[7] = Reloj(7, "7", 7, "COM7", "9600");
        gRelojes[42] = TReloj{};
        gCfg->RelojActivo = static_cast<std::int16_t>(c.antes);
        Abrir();
        ASSERT_EQ(ventana->BBar()->CurrentItem(), c.antes);
        // The change goes straight into gRelojes, and CargarProgramas then reloads the bar from
        // it.
        c.cambio(gRelojes);
        ventana->CargarProgramas();
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(ventana->BBar()->CurrentItem(), c.despues);
        EXPECT_EQ(Etiquetas(), c.etiquetas);
        EXPECT_EQ(ventana->RelojAplicado(), c.aplicado);
        // RelojActivo is rewritten to the current item after the reload.
        EXPECT_EQ(gCfg->RelojActivo, c.despues);
    }
}

TEST_F(FormPTest, WithoutClocksTheRecorderCommandsAreDisabled)
{
    // With every slot empty the bar has nothing to show, as the labels then say.
    gRelojes.fill(TReloj{});
    Abrir();
    EXPECT_EQ(ventana->BBar()->NumItems(), 0);
    EXPECT_EQ(Etiquetas(), (QStringList{"Sin relojes", "", ""}));
    for (int i : {kLeerReloj, kFechaHora, kBorrarReloj})
        EXPECT_FALSE(ventana->btnMnu(i)->isEnabled()) << i;
    // Calling the handler directly gets past the disabled button, yet it still shows nothing and
    // sends nothing.
    ventana->btnMnu_Click(kBorrarReloj);
    EXPECT_TRUE(estado.scripted.messages().empty());
    EXPECT_TRUE(sim3->commandsReceived().empty());
}

TEST_F(FormPTest, APortOutsideCom1ToCom9IsRefusedWhenSelectedAndNeverAddressed)
{
    // Clock 4 has the port "COM0", which lies outside the COM1 to COM9 the window accepts.
    gRelojes[4] = Reloj(4, "B", 3, "COM0", "9600 ");
    Abrir();
    ClicReloj(2);   // clock 3 on COM3
    ClicReloj(3);   // clock 4, port "COM0"
    EXPECT_EQ(estado.Mensajes(),
              (std::vector<std::string>{"Error: El reloj 4 tiene el puerto \"COM0\"; elija COM1 a COM9 en Configuración."}));
    // The labels show the refused clock (name "B", model 3) with its port, while erasing stays
    // disabled.
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj B", "Modelo Ardel Touch", "COM0 9600 "}));
    EXPECT_FALSE(ventana->btnMnu(kBorrarReloj)->isEnabled());
    ventana->btnMnu_Click(kBorrarReloj);
    EXPECT_EQ(estado.Mensajes().size(), 1u);
    // The refusal also leaves the previously selected clock unaddressed: no command reaches sim3.
    EXPECT_TRUE(sim3->commandsReceived().empty());   // not sent to the clock selected before either
    EXPECT_EQ(sim3->punches().size(), 5u);

    // Selecting a valid clock again enables the recorder commands.
    ClicReloj(2);
    EXPECT_TRUE(ventana->btnMnu(kBorrarReloj)->isEnabled());
}

// No, or Enter alone ("No" is the default button), sends nothing to the recorder.
TEST_F(FormPTest, EraseAnsweredNoOrEnterAloneSendsNothing)
{
    Abrir();
    ClicReloj(2);
    estado.scripted.queueAnswer(ui::Answer::No);
    ClicComando(kBorrarReloj);
    // With no answer queued, the prompt takes its default, No.
    ClicComando(kBorrarReloj);   // nothing queued: the default button
    ASSERT_EQ(estado.scripted.messages().size(), 2u);
    for (const auto& m : estado.scripted.messages()) {
        EXPECT_EQ(m.text, "Confirma Borrar Registros");
        EXPECT_EQ(m.title, "Q47Win");
        EXPECT_EQ(m.icon, ui::Icon::Question);
        EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(m.defaultAnswer, ui::Answer::No);
    }
    // Not a single frame reached the recorder.
    EXPECT_TRUE(sim3->framesReceived().empty());
    EXPECT_EQ(sim3->punches().size(), 5u);
}

TEST_F(FormPTest, ASilentRecorderGivesTheEraseError)
{
    Abrir();
    ClicReloj(2);
    // A silent simulator never answers, so the short timeout and single retry end the erase with
    // an error.
    sim3->updateKnobs([](recsim::Knobs& k) { k.silent = true; });
    estado.scripted.queueAnswer(ui::Answer::Yes);
    ClicComando(kBorrarReloj);
    ASSERT_EQ(estado.scripted.messages().size(), 2u);
    EXPECT_EQ(estado.scripted.messages()[1].text, "Error: No se puedieron borrar los registros");
    EXPECT_EQ(estado.scripted.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(sim3->punches().size(), 5u);
    // The busy state is undone after the failure as well: busy depth is back to 0 and no command
    // is in progress.
    EXPECT_EQ(estado.scripted.busyDepth(), 0);
    EXPECT_FALSE(ventana->ComandoEnCurso());
}

TEST_F(FormPTest, WhileTheEraseRunsTheBarTheButtonsAndTheCloseBoxDoNothing)
{
    Abrir();
    ClicReloj(2);
    // The 300 ms acknowledgement delay keeps the erase waiting, so the pump runs while the command
    // is in progress.
    sim3->updateKnobs([](recsim::Knobs& k) { k.ackDelayMs = 300; });
    // Rejects an options dialog if one opens; Abierto() being false afterwards proves that none
    // opened.
    pruebas::AlAbrirse<core::Fconfig> opciones([](core::Fconfig* d) { d->reject(); });
    int intentos = 0;
    // The pump may be called many times during the wait; only the first call clicks, opens and
    // closes.
    duranteComando = [&] {
        if (intentos++ != 0)
            return;
        EXPECT_TRUE(ventana->ComandoEnCurso());
        ClicReloj(3);
        ClicComando(kConfiguracion);
        ClicComando(kBorrarReloj);
        ventana->close();
    };
    estado.scripted.queueAnswer(ui::Answer::Yes);
    ClicComando(kBorrarReloj);
    // Cleared so that pump calls made by later commands do nothing.
    duranteComando = nullptr;
    EXPECT_GT(intentos, 0);
    EXPECT_TRUE(sim3->punches().empty());
    EXPECT_EQ(sim7->punches().size(), 4u);
    // The bar click, the options command, the second erase and the close made during the command
    // were all ignored: one confirmation, the same clock, and the window still open.
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 2);
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj B", "Modelo Ardel Touch", "COM3 19200"}));
    EXPECT_EQ(ventana->RelojAplicado(), (AjustesReloj{"B", 3, 3, "19200"}));
    EXPECT_FALSE(opciones.Abierto());
    EXPECT_FALSE(ventana->Terminado());
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(estado.Mensajes(), (std::vector<std::string>{"Confirma Borrar Registros"}));
    // Afterwards the window answers again.
    ClicReloj(3);
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 3);
}

TEST_F(FormPTest, OptionsCommandRefreshesTheCompanyAndTheClockBar)
{
    Abrir();
    ClicReloj(3);
    // The operator replaces the company, selects the third row, which is clock 7, removes it with
    // Cmd2 after answering Yes, and saves with Confirmar. The items after the dialog show that
    // clock 7 is gone.
    pruebas::AlAbrirse<core::Fconfig> operador([this](core::Fconfig* d) {
        auto* empresa = d->findChild<QLineEdit*>("TxtEmpresa");
        empresa->selectAll();
        QTest::keyClicks(empresa, "NUEVA SRL");
        d->Lst()->setCurrentItem(d->Lst()->topLevelItem(2));   // clock 7, the selected one
        estado.scripted.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(d->findChild<QPushButton*>("Cmd2"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("Confirmar"), Qt::LeftButton);
    });
    ClicComando(kConfiguracion);
    ASSERT_TRUE(operador.Abierto());
    EXPECT_EQ(ventana->LblEmpresa()->text(), "NUEVA SRL");
    EXPECT_EQ(Items(), (QStringList{"1", "3"}));
    // The selected item 3 no longer exists, so current clamps to 2, clock 3, and that clock is
    // applied.
    EXPECT_EQ(ventana->BBar()->CurrentItem(), 2);
    EXPECT_EQ(Etiquetas(), (QStringList{"Reloj B", "Modelo Ardel Touch", "COM3 19200"}));
    EXPECT_EQ(ventana->RelojAplicado(), (AjustesReloj{"B", 3, 3, "19200"}));
    // Reading the relojes file checks that the deletion was written to disk and not only shown.
    const std::string rel = q47::testing::LeerArchivo(estado.ArchivoRelojes());
    ASSERT_EQ(rel.size(), 2000u);
    EXPECT_EQ(rel.substr(6 * 20 + 2, 2), std::string("\xFF\xFF", 2));
    EXPECT_FALSE(ventana->ComandoEnCurso());
}

TEST_F(FormPTest, HolidaysCommandOpensAFreshHolidayWindowEachTime)
{
    Abrir();
    for (int vez = 0; vez < 2; ++vez) {
        // A new watcher each time: the holiday window must open modal and with no parent on both
        // passes.
        pruebas::AlAbrirse<staff::FRMFER> operador([](staff::FRMFER* d) {
            EXPECT_TRUE(d->isModal());
            EXPECT_EQ(d->parentWidget(), nullptr);
            QTest::mouseClick(d->findChild<QPushButton*>("CmdPsw"), Qt::LeftButton);
        });
        ClicComando(kFeriados);
        EXPECT_TRUE(operador.Abierto());
    }
    // Running the pending deferred deletions removes windows that were scheduled for deletion, so
    // no holiday window may remain at top level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "FRMFER");
}

TEST_F(FormPTest, ExportCommandOpensTheExportWindow)
{
    Abrir();
    pruebas::AlAbrirse<hours::FExport> operador([](hours::FExport* d) {
        EXPECT_TRUE(d->isModal());
        QTest::mouseClick(d->findChild<QPushButton*>("CancLeer"), Qt::LeftButton);
    });
    ClicComando(kExportar);
    EXPECT_TRUE(operador.Abierto());
    EXPECT_FALSE(ventana->ComandoEnCurso());
}

// The employee window's "Imprimir" is enabled and opens the employee list window over it.
TEST_F(FormPTest, EmployeesPrintOpensTheEmployeeList)
{
    Abrir();
    bool lista = false;
    pruebas::AlAbrirse<staff::FrmEmp> operador([&](staff::FrmEmp* d) {
        auto* imprimir = d->findChild<QPushButton*>("CmdPrint");
        ASSERT_TRUE(imprimir);
        EXPECT_TRUE(imprimir->isEnabled());
        pruebas::AlAbrirse<hours::xPrint> listado([&](hours::xPrint* x) {
            lista = true;
            EXPECT_TRUE(x->isModal());
            // The employee list opens over the employee window as its parent.
            EXPECT_EQ(x->parentWidget(), d);
            EXPECT_EQ(x->windowTitle(), "Imprimir");
            QTest::mouseClick(x->findChild<QPushButton*>("CmdPsw"), Qt::LeftButton);
        });
        QTest::mouseClick(imprimir, Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("CmdPsw"), Qt::LeftButton);
    });
    ClicComando(kEmpleados);
    EXPECT_TRUE(operador.Abierto());
    EXPECT_TRUE(lista);
    EXPECT_FALSE(ventana->ComandoEnCurso());
}

TEST_F(FormPTest, DescargarFormulariosClosesTheListedWindowsOnly)
{
    Abrir();
    std::vector<std::unique_ptr<QDialog>> abiertas;
    // Six dialogs carry window names; DescargarFormularios closes only the first three and leaves
    // the other three and the main window shown.
    for (const char* nombre : {"FrmUsu", "Fconfig", "xPrint", "FRMFER", "FExport", "FProceso"}) {
        abiertas.push_back(std::make_unique<QDialog>());
        abiertas.back()->setObjectName(nombre);
        abiertas.back()->show();
    }
    ventana->DescargarFormularios();
    EXPECT_FALSE(abiertas[0]->isVisible());
    EXPECT_FALSE(abiertas[1]->isVisible());
    EXPECT_FALSE(abiertas[2]->isVisible());
    EXPECT_TRUE(abiertas[3]->isVisible());
    EXPECT_TRUE(abiertas[4]->isVisible());
    EXPECT_TRUE(abiertas[5]->isVisible());
    EXPECT_TRUE(ventana->isVisible());
}

TEST_F(FormPTest, HoverUnderlinesTheCaptionInRedAndShowsTheTooltipInPanelOne)
{
    Abrir();
    QPushButton* b = ventana->btnMnu(kFeriados);
    // Offscreen there is no real pointer, so the enter event is sent directly.
    QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &entra);
    // The "sobre" property marks the button under the pointer, and panel 1 shows that command's
    // tooltip.
    EXPECT_TRUE(b->property("sobre").toBool());
    EXPECT_EQ(ventana->Panel(1)->text(), "Definición de días Feriados");
    QTest::mouseMove(ventana->btnMnu(kSalir));
    QMouseEvent mueve(QEvent::MouseMove, QPointF(4, 4), QPointF(4, 4), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ventana->btnMnu(kSalir), &mueve);
    EXPECT_EQ(ventana->Panel(1)->text(), "Termina la ejecución del Programa");
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(b, &sale);
    EXPECT_FALSE(b->property("sobre").toBool());
    // A move over P1, which is not a command button, puts the program's description back into
    // panel 1.
    QWidget* p1 = ventana->findChild<QWidget*>("P1");
    QMouseEvent sobreVentana(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p1, &sobreVentana);
    EXPECT_EQ(ventana->Panel(1)->text(), "Q47Win - Control de asistencia del personal");
}

TEST_F(FormPTest, ResizingStretchesTheCompanyLabelAndKeepsTheButtons)
{
    Abrir();
    ventana->resize(800, 600);
    QCoreApplication::processEvents();
    const QRect boton = ventana->btnMnu(kSalir)->geometry();
    const int etiquetaAntes = ventana->LblEmpresa()->width();
    // Widening by 300 must widen the company label by exactly 300 while the Salir button keeps its
    // geometry.
    ventana->resize(1100, 600);
    QCoreApplication::processEvents();
    QWidget* p1 = ventana->findChild<QWidget*>("P1");
    // P1 takes the central widget's width minus the bar's width.
    EXPECT_EQ(p1->width(), ventana->centralWidget()->width() - ventana->BBar()->width());
    EXPECT_EQ(ventana->LblEmpresa()->width(), etiquetaAntes + 300);
    EXPECT_EQ(ventana->btnMnu(kSalir)->geometry(), boton);
    auto* linea = ventana->findChild<QWidget*>("Line1_3");
    // The separator line ends where the company label ends.
    EXPECT_EQ(linea->geometry().right(), ventana->LblEmpresa()->geometry().right());
}

class ApagadoTest : public FormPTest {
protected:
    // After a shutdown the globals are null, the database is closed and Frc is gone. fallas is the
    // expected number of configuration write errors in the log, and "fin de sesi" must appear
    // exactly once.
    void Verificar(int fallas)
    {
        EXPECT_TRUE(ventana->Terminado());
        EXPECT_EQ(gCfg, nullptr);
        EXPECT_EQ(gLog, nullptr);
        EXPECT_FALSE(gDb.isOpen());
        EXPECT_FALSE(core::Frc::existe());
        const std::string log = estado.Log();
        EXPECT_EQ(Contar(log, "Error al grabar la configuraci"), fallas) << log;
        EXPECT_EQ(Contar(log, "fin de sesi"), 1) << log;
    }
};

TEST_F(ApagadoTest, TheCloseBoxShutsDownOnceWithAConfigurationThatCannotBeWritten)
{
    // A directory where Q47WIN.CFG should be written makes the configuration write fail, which
    // logs one error.
    std::filesystem::create_directory(estado.Archivo("Q47WIN.CFG"));
    Abrir();
    QDialog abierta;
    abierta.setObjectName("FrmEmp");
    abierta.show();
    // Closing also hides the open window named FrmEmp.
    ventana->close();
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_FALSE(abierta.isVisible());
    Verificar(1);
    // A second close and Salir after the shutdown do nothing, so the counts stay the same.
    ventana->close();
    ventana->btnMnu_Click(kSalir);
    Verificar(1);
}

TEST_F(ApagadoTest, SalirShutsDownOnceWithAConfigurationThatCannotBeWritten)
{
    std::filesystem::create_directory(estado.Archivo("Q47WIN.CFG"));
    Abrir();
    ClicComando(kSalir);
    EXPECT_FALSE(ventana->isVisible());
    Verificar(1);
    ventana->close();
    Verificar(1);
}

TEST_F(ApagadoTest, ClosingSavesTheSelectedClockWithTheConfiguration)
{
    Abrir();
    ClicReloj(3);
    ventana->close();
    Verificar(0);
    const std::string cfg = q47::testing::LeerArchivo(estado.Archivo("Q47WIN.CFG"));
    // The saved configuration has lines ending in CRLF and records the third item as ACTIVE=3.
    EXPECT_NE(cfg.find("ACTIVE=3\r\n"), std::string::npos) << cfg;
}

} // namespace
