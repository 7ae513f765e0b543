// The export window under offscreen Qt, driven as an operator would, with scripted message boxes and
// file dialogs.
#include "app/core/CCfgFile.h"
#include "app/core/Instalacion.h"
#include "app/hours/exportacion/FExport.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"
#include "tests/app/hours/exportacion/base_exportacion.h"
#include "tests/main/nodos.h"
#include "tests/main/teclado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace q47;
using pruebas::Golden;
using pruebas::LeerArchivo;

namespace {

// Drives the export window against a filled program folder, with message boxes and file dialogs
// answered by a scripted operator.
class FExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window opens, so its dates read as 01/03/2024 and the export uses the
        // decimal comma of the golden files.
        ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
        base.Llenar();
        // The same five codes as the engine tests, so the window's files match the same golden
        // files.
        cfg.EXHNO = "100";
        cfg.EXHEX1 = "101";
        cfg.EXHEX2 = "102";
        cfg.EXHOFE = "103";
        cfg.EXHCCH = "104";
        cfg.Desde = QDate(2024, 3, 1);
        cfg.Hasta = QDate(2024, 3, 31);
        // This file is never created; closing without an export is checked against its absence.
        cfg.LastExportFile = QString::fromStdString(base.Ruta("anterior.txt"));
        Abrir();
    }

    void Abrir()
    {
        // Building a new window destroys the one held before. The program folder is passed with a
        // trailing slash.
        ventana = std::make_unique<hours::FExport>(base.db, cfg, base.carpeta.string() + "/");
        ventana->show();
        // Lets the show take effect before a test looks at the window.
        QCoreApplication::processEvents();
    }

    // Finds a control by its object name; null when there is none.
    template <class T> T* Control(const char* nombre) { return ventana->findChild<T*>(nombre); }
    void Clic(const char* nombre) { QTest::mouseClick(Control<QPushButton>(nombre), Qt::LeftButton); }
    void Escribir(const std::string& archivo)
    {
        // Cleared first and then typed key by key, so the box gets the same input an operator
        // would give.
        ventana->Archivo()->clear();
        QTest::keyClicks(ventana->Archivo(), QString::fromStdString(archivo));
    }
    // The texts of every message box shown since the operator was last cleared, in order.
    std::vector<std::string> Textos() const
    {
        std::vector<std::string> r;
        for (const auto& m : operador.messages())
            r.push_back(m.text);
        return r;
    }
    // The configuration as the window found it: nothing remembered.
    void SinCambiosEnLaConfiguracion()
    {
        // The values SetUp gave the configuration.
        EXPECT_EQ(cfg.Desde, QDate(2024, 3, 1));
        EXPECT_EQ(cfg.Hasta, QDate(2024, 3, 31));
        EXPECT_EQ(cfg.LastExportFile.toStdString(), base.Ruta("anterior.txt"));
    }

    // Members are destroyed in reverse order, so the window goes first, before the scripted
    // operator and the database it uses.
    pruebas::BaseExportacion base;
    TalvoCommon::IniFile ini;
    CCfgFile cfg{ini};
    ui::ScriptedUi operador;
    // Built after operador, which it takes by reference; from here the window's message boxes and
    // file dialogs go to operador.
    ui::ScopedUi instalado{operador};
    std::unique_ptr<hours::FExport> ventana;
};

TEST_F(FExportTest, OpensWithTheRememberedPeriodAndFile)
{
    EXPECT_EQ(ventana->windowTitle(), "*Lectura de registraciones");
    EXPECT_EQ(Control<QGroupBox>("Frm")->title(), "Exportar");
    EXPECT_EQ(Control<QLabel>("LblPrg0")->text(), "Desde");
    EXPECT_EQ(Control<QLabel>("LblPrg1")->text(), "Hasta");
    EXPECT_EQ(Control<QLabel>("LblPrg2")->text(), "Archivo de Exportación");
    EXPECT_EQ(Control<QPushButton>("ConfLeer")->text(), "&Aceptar");
    EXPECT_EQ(Control<QPushButton>("CancLeer")->text(), "&Salir");
    EXPECT_EQ(Control<QPushButton>("CmdFile")->text(), "...");
    EXPECT_EQ(ventana->ChkDetallado()->text(), "Detallado");
    EXPECT_EQ(ventana->DT(0)->toolTip(), "Los resultados a exportar deben ser posteriores a esta fecha");
    EXPECT_EQ(ventana->DT(1)->toolTip(), "Los resultados a exportar deben ser anteriores a esta fecha");
    EXPECT_EQ(ventana->Archivo()->toolTip(), "Nombre del archivo a generar");
    EXPECT_EQ(ventana->ChkDetallado()->toolTip(), "Tipo de archivo a generar (Resumen/Detallado)");
    // The period and the file name come from the configuration; the layout box starts unchecked,
    // so a summary is written.
    EXPECT_EQ(ventana->DT(0)->date(), QDate(2024, 3, 1));
    EXPECT_EQ(ventana->DT(1)->date(), QDate(2024, 3, 31));
    EXPECT_EQ(ventana->DT(0)->text(), "01/03/2024");
    EXPECT_EQ(ventana->Archivo()->text().toStdString(), base.Ruta("anterior.txt"));
    EXPECT_FALSE(ventana->ChkDetallado()->isChecked());
    EXPECT_EQ(ventana->Ocupado(), 0);
}

TEST_F(FExportTest, WritesTheChosenLayoutRemembersAndCloses)
{
    for (bool detallado : {false, true}) {
        // A new window each round, since the first round's window closes after a successful
        // export.
        Abrir();
        operador.clear();
        // The second round finds the first round's nomina.txt, so the replace question comes
        // first: two messages, not one.
        if (detallado)
            operador.queueAnswer(ui::Answer::Yes);   // the file of the first run is there
        ventana->ChkDetallado()->setChecked(detallado);
        // The rows run from 4 to 8 March, so this period gives the same files as the whole month.
        ventana->DT(0)->setDate(QDate(2024, 3, 4));
        ventana->DT(1)->setDate(QDate(2024, 3, 8));
        // The blanks around the name are trimmed before it is used and before it is remembered.
        Escribir("  " + base.Ruta("nomina.txt") + " ");
        Clic("ConfLeer");
        EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), Golden(detallado ? "detallado.txt" : "resumen.txt"));
        ASSERT_EQ(operador.messages().size(), detallado ? 2u : 1u);
        const auto& aviso = operador.messages().back();
        EXPECT_EQ(aviso.text, "Se han exportado los datos");
        EXPECT_EQ(aviso.icon, ui::Icon::Information);
        EXPECT_FALSE(ventana->isVisible());
        EXPECT_EQ(ventana->result(), QDialog::Accepted);
        EXPECT_EQ(cfg.Desde, QDate(2024, 3, 4));
        EXPECT_EQ(cfg.Hasta, QDate(2024, 3, 8));
        EXPECT_EQ(cfg.LastExportFile.toStdString(), base.Ruta("nomina.txt"));   // trimmed
        // Each busy state that is set is also cleared.
        EXPECT_EQ(operador.busyChanges() % 2, 0);
        EXPECT_EQ(operador.busyDepth(), 0);
    }
}

// A period's end typed key by key that names no day is refused with its reason: nothing is written
// or remembered, and the box keeps the text for the operator to correct.
TEST_F(FExportTest, ADayThatDoesNotExistIsRefusedAsShown)
{
    Escribir(base.Ruta("nomina.txt"));
    // Focus first, so the digits are typed into the end date: "31042024" shows as 31/04/2024, a
    // day April does not have.
    ventana->DT(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(ventana->DT(1), "31042024");
    Clic("ConfLeer");
    EXPECT_EQ(Textos(), std::vector<std::string>{"La fecha 31/04/2024 no existe"});
    EXPECT_FALSE(fs::exists(base.Ruta("nomina.txt")));
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->DT(1)->text(), "31/04/2024");
    // Focus goes back to the date that was refused.
    EXPECT_EQ(QApplication::focusWidget(), ventana->DT(1));
    SinCambiosEnLaConfiguracion();
}

TEST_F(FExportTest, AnExistingFileIsReplacedOnlyOnYes)
{
    std::ofstream(base.Ruta("nomina.txt")) << "anterior";
    Escribir(base.Ruta("nomina.txt"));
    // "No" keeps the earlier file and leaves the window open.
    operador.queueAnswer(ui::Answer::No);
    Clic("ConfLeer");
    ASSERT_EQ(operador.messages().size(), 1u);
    const auto& pregunta = operador.messages()[0];
    EXPECT_EQ(pregunta.text, "El archivo ya existe. ¿Reemplazar?");
    EXPECT_EQ(pregunta.icon, ui::Icon::Question);
    EXPECT_EQ(pregunta.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(pregunta.defaultAnswer, ui::Answer::No);
    EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), "anterior");
    EXPECT_TRUE(ventana->isVisible());
    SinCambiosEnLaConfiguracion();

    operador.queueAnswer(ui::Answer::Yes);
    Clic("ConfLeer");
    EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), Golden("resumen.txt"));
    EXPECT_EQ(Textos().back(), "Se han exportado los datos");
}

TEST_F(FExportTest, NoFileNameAndABlankName)
{
    // An empty name is reported with an exclamation icon.
    ventana->Archivo()->clear();
    Clic("ConfLeer");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Debe especificar un archivo");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);

    // Blanks only: nothing is shown and nothing written.
    operador.clear();
    // Blanks only: trimmed to nothing, and the box is cleared without a message.
    Escribir("   ");
    Clic("ConfLeer");
    EXPECT_TRUE(operador.messages().empty());
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->Archivo()->text(), "");
    SinCambiosEnLaConfiguracion();
}

// A name pasted with a line end, a tab or Ctrl-Z is refused before any question, and nothing is
// written or remembered; a name in another script is a file name like any other.
TEST_F(FExportTest, ANameWithAControlCharacterIsRefused)
{
    for (const std::string nombre : {"nomina\r\n.txt", "nomina\t1.txt", "nomina\x1a.txt"}) {
        SCOPED_TRACE(nombre);
        operador.clear();
        // Pasted all at once, so the line end and the tab go into the box instead of acting as
        // keys.
        q47::testing::Pegar(ventana->Archivo(), QString::fromStdString(base.Ruta(nombre)));
        Clic("ConfLeer");
        EXPECT_EQ(Textos(), std::vector<std::string>{"Error: El Archivo de Exportación tiene caracteres no admitidos"});
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_FALSE(fs::exists(base.Ruta(nombre)));
        SinCambiosEnLaConfiguracion();
    }
    operador.clear();
    // A name in another script goes through as a normal export.
    q47::testing::Pegar(ventana->Archivo(), QString::fromStdString(base.Ruta("工资.txt")));
    Clic("ConfLeer");
    EXPECT_EQ(Textos(), std::vector<std::string>{"Se han exportado los datos"});
    EXPECT_EQ(LeerArchivo(base.Ruta("工资.txt")), Golden("resumen.txt"));
}

TEST_F(FExportTest, TheSaveDialogFillsTheNameOrChangesNothing)
{
    // No file chosen: the box keeps its name.
    operador.queueFile(std::nullopt);
    Clic("CmdFile");
    EXPECT_EQ(ventana->Archivo()->text().toStdString(), base.Ruta("anterior.txt"));
    ASSERT_EQ(operador.fileDialogs().size(), 1u);
    const auto& d = operador.fileDialogs()[0];
    EXPECT_EQ(d.title, "Seleccione un archivo...");
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.filter, "Archivos de Texto (*.txt);;Todos los Archivos (*)");
    EXPECT_EQ(d.defaultSuffix, "txt");
    EXPECT_FALSE(d.confirmOverwrite);   // the window asks about an existing file itself
    // The dialog opens in the process's current folder.
    EXPECT_EQ(d.folder, QDir::currentPath().toStdString());

    operador.queueFile(base.Ruta("elegido.txt"));
    Clic("CmdFile");
    EXPECT_EQ(ventana->Archivo()->text().toStdString(), base.Ruta("elegido.txt"));
    EXPECT_TRUE(operador.messages().empty());
    // Choosing a name only fills the box.
    EXPECT_FALSE(fs::exists(base.Ruta("elegido.txt")));   // chosen, not written yet
}

TEST_F(FExportTest, AFailureShowsItsReasonRemembersNothingAndStaysOpen)
{
    // A folder this process cannot write in (root writes in any folder of its own, but not in /proc).
    std::string carpeta = "/proc";
    // Root ignores permission bits in its own folders, so it needs /proc for a folder it cannot
    // write in.
    if (::geteuid() != 0) {
        carpeta = base.Ruta("sin-permiso");
        fs::create_directory(carpeta);
        // Read and enter but no write.
        fs::permissions(carpeta, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string archivo = carpeta + "/nomina.txt";
    // A folder without write permission and a folder that does not exist fail the same way.
    for (const std::string& nombre : {archivo, base.Ruta("no-existe/nomina.txt")}) {
        operador.clear();
        Escribir(nombre);
        Clic("ConfLeer");
        const auto textos = Textos();
        // Two critical messages: the reason with the file name, then the general failure.
        ASSERT_EQ(textos.size(), 2u) << nombre;
        EXPECT_NE(textos[0].find("No se pudo grabar el archivo '" + nombre + "'"), std::string::npos) << textos[0];
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(textos[1], "Error al exportar los datos");
        EXPECT_EQ(operador.messages()[1].icon, ui::Icon::Critical);
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(ventana->Ocupado(), 0);
        EXPECT_EQ(operador.busyDepth(), 0);
        EXPECT_FALSE(fs::exists(nombre));
        SinCambiosEnLaConfiguracion();
    }
    if (::geteuid() != 0) {
        // Not even a temporary file is left in the folder.
        EXPECT_TRUE(fs::is_empty(carpeta));
    }

    // A read-only file is refused after the question; it keeps its content.
    std::ofstream(base.Ruta("solo.txt")) << "protegido";
    fs::permissions(base.Ruta("solo.txt"), fs::perms::owner_read);
    operador.clear();
    // The file exists, so the replace question is asked; the write fails only after Yes.
    operador.queueAnswer(ui::Answer::Yes);
    Escribir(base.Ruta("solo.txt"));
    Clic("ConfLeer");
    EXPECT_EQ(Textos().back(), "Error al exportar los datos");
    EXPECT_EQ(LeerArchivo(base.Ruta("solo.txt")), "protegido");
    SinCambiosEnLaConfiguracion();
}

// A period that ends before it starts is refused before the question about an existing file, with
// both days named: nothing is written, nothing remembered, and the window stays open.
TEST_F(FExportTest, AReversedPeriodIsRefusedBeforeAsking)
{
    std::ofstream(base.Ruta("nomina.txt")) << "anterior";
    for (const char* nombre : {"nomina.txt", "nuevo.txt"}) {
        operador.clear();
        ventana->DT(0)->setDate(QDate(2026, 10, 31));
        ventana->DT(1)->setDate(QDate(2026, 10, 1));
        Escribir(base.Ruta(nombre));
        Clic("ConfLeer");
        // A single message: the replace question for the existing nomina.txt never comes.
        ASSERT_EQ(operador.messages().size(), 1u) << nombre;
        const auto& m = operador.messages()[0];
        EXPECT_EQ(m.text, "Error: el período no puede terminar antes de empezar (Desde 31/10/2026, Hasta 01/10/2026).");
        EXPECT_EQ(m.icon, ui::Icon::Critical);
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(ventana->Ocupado(), 0);
        EXPECT_EQ(operador.busyDepth(), 0);
        SinCambiosEnLaConfiguracion();
    }
    EXPECT_EQ(LeerArchivo(base.Ruta("nomina.txt")), "anterior");
    EXPECT_FALSE(fs::exists(base.Ruta("nuevo.txt")));

    // The same days in order export.
    operador.clear();
    ventana->DT(0)->setDate(QDate(2024, 3, 4));
    ventana->DT(1)->setDate(QDate(2024, 3, 8));
    // The name box still holds nuevo.txt from the last round, so the export writes that file.
    Clic("ConfLeer");
    EXPECT_EQ(LeerArchivo(base.Ruta("nuevo.txt")), Golden("resumen.txt"));
    EXPECT_EQ(Textos().back(), "Se han exportado los datos");
}

TEST_F(FExportTest, SalirClosesWithoutWriting)
{
    Clic("CancLeer");
    EXPECT_FALSE(ventana->isVisible());
    // Salir closes with Rejected and writes nothing.
    EXPECT_EQ(ventana->result(), QDialog::Rejected);
    EXPECT_FALSE(fs::exists(base.Ruta("anterior.txt")));
    EXPECT_TRUE(operador.messages().empty());
}

// The program folder's own files and what is not a regular file are refused before the question,
// with one message that says why; nothing there changes and nothing is remembered.
TEST_F(FExportTest, RefusesTheProgramOwnFilesBeforeAsking)
{
    const fs::path f = base.carpeta;
    // The program's configuration, clock list and a daily log, so their names exist in the folder.
    std::ofstream(f / "Q47WIN.CFG", std::ios::binary) << "[COMMON]\r\nVERSION=3\r\n";
    std::ofstream(f / "Q47WIN.REL", std::ios::binary) << std::string(20, ' ');
    fs::create_directory(f / "log");
    std::ofstream(f / "log" / "20240301.log", std::ios::binary) << "20240301-080000>*** inicio de sesión ***\r\n";
    QTemporaryDir otra;
    const fs::path o(otra.path().toStdString());
    // The link lies outside the program folder but points to its database; it is refused for what
    // it points to.
    fs::create_symlink(f / "VORDAT.MDB", o / "enlace.txt");
    // A named pipe, which is not a regular file.
    ASSERT_TRUE(q47::testing::CrearTuberia(o / "tuberia.txt"));
    struct Caso {
        fs::path nombre;
        std::string texto;
    } casos[] = {
        {f / "VORDAT.MDB", "es la base de datos del programa (\"VORDAT.MDB\"). Elija otro archivo."},
        {f / "q47win.cfg", "es la configuración del programa (\"q47win.cfg\")"},
        {f / "Q47WIN.REL", "es la lista de relojes del programa"},
        {f / "TARINF.MDB", "es la base de datos de informes del programa"},   // not there yet
        {f / "log" / "20240301.log", "es un registro diario del programa"},
        {o / "enlace.txt", "es la base de datos del programa (\"VORDAT.MDB\")"},
        {o / "tuberia.txt", "es una tubería con nombre, no un archivo común"},
    };
    // Snapshots of both folders; a refusal must leave every entry's kind, size, bytes and link
    // target as they were.
    const auto carpeta = pruebas::Foto(f);
    const auto fuera = pruebas::Foto(o);
    for (const Caso& c : casos) {
        operador.clear();
        Escribir(c.nombre.string());
        Clic("ConfLeer");
        ASSERT_EQ(operador.messages().size(), 1u) << c.nombre;
        const auto& m = operador.messages()[0];
        EXPECT_EQ(m.icon, ui::Icon::Critical);
        EXPECT_NE(m.text.find("'" + c.nombre.string() + "'"), std::string::npos) << m.text;
        EXPECT_NE(m.text.find(c.texto), std::string::npos) << m.text;
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(ventana->Ocupado(), 0);
        EXPECT_EQ(pruebas::Foto(f), carpeta) << c.nombre;
        EXPECT_EQ(pruebas::Foto(o), fuera) << c.nombre;
        SinCambiosEnLaConfiguracion();
    }
}

// Beside the program, and the download's backup and error files: refused the same way, before the
// question, each left as it was.
TEST_F(FExportTest, RefusesTheInstallationAndTheDownloadsFilesBeforeAsking)
{
    QTemporaryDir instalacion;
    const fs::path inst(instalacion.path().toStdString());
    core::setCarpetaInstalacion(inst.string());
    // Clears the installation folder on every way out of the test, even when an ASSERT ends it
    // early.
    struct Restaurar {
        ~Restaurar() { core::setCarpetaInstalacion(""); }
    } restaurar;
    std::ofstream(inst / "Q47INST.INI", std::ios::binary) << "[INSTALACION]\r\nCUENTAINICIAL=KD8TRX\r\n";
    std::ofstream(inst / "q47win", std::ios::binary) << "programa";
    const fs::path f = base.carpeta;
    std::ofstream(f / "BF240301.vlk", std::ios::binary) << "00123 01/03/2024 08:00 01 20\r\n";
    std::ofstream(f / "ER010324.TXT", std::ios::binary) << "00123 01/03/2024 25:00 01 20\r\n";
    QTemporaryDir otra;
    const fs::path o(otra.path().toStdString());
    // A backup copy in a folder outside the program's is refused too.
    std::ofstream(o / "BK240301.VLK", std::ios::binary) << "00123 01/03/2024 08:00 01 20\r\n";
    const struct {
        fs::path nombre;
        std::string texto;
    } casos[] = {
        {inst / "Q47INST.INI", "es la configuración de la instalación del programa (\"Q47INST.INI\")"},
        {inst / "q47win", "es un ejecutable del programa (\"q47win\")"},
        {f / "BF240301.vlk", "es una copia de respaldo de las lecturas del reloj del programa (\"BF240301.vlk\")"},
        {f / "ER010324.TXT", "es un archivo de errores de la lectura del programa (\"ER010324.TXT\")"},
        {o / "BK240301.VLK", "es una copia de respaldo de una importación del programa (\"BK240301.VLK\")"},
    };
    const auto carpeta = pruebas::Foto(f), instalado = pruebas::Foto(inst), fuera = pruebas::Foto(o);
    for (const auto& c : casos) {
        operador.clear();
        Escribir(c.nombre.string());
        Clic("ConfLeer");
        ASSERT_EQ(Textos(), (std::vector<std::string>{"No se puede exportar a '" + c.nombre.string() + "': " + c.texto +
                                                      ". Elija otro archivo."}));
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(ventana->isVisible());
        EXPECT_EQ(pruebas::Foto(f), carpeta) << c.nombre;
        EXPECT_EQ(pruebas::Foto(inst), instalado) << c.nombre;
        EXPECT_EQ(pruebas::Foto(o), fuera) << c.nombre;
        SinCambiosEnLaConfiguracion();
    }
}

// A name chosen in the dialog that is not UTF-8 (Latin-1 "nómina") is the file written, byte for
// byte; the question about an existing file is asked for that very file.
TEST_F(FExportTest, ALatinOneNameFromTheDialogIsWrittenAsItsBytes)
{
    // \xf3 is the Latin-1 byte for "ó", so the name is not valid UTF-8.
    const std::string latin = base.Ruta("n\xf3mina.txt");
    std::ofstream(latin, std::ios::binary) << "anterior";
    operador.queueFile(latin);
    Clic("CmdFile");
    operador.queueAnswer(ui::Answer::Yes);
    Clic("ConfLeer");
    ASSERT_EQ(Textos(), (std::vector<std::string>{"El archivo ya existe. ¿Reemplazar?", "Se han exportado los datos"}));
    EXPECT_EQ(LeerArchivo(latin), Golden("resumen.txt"));
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(base.carpeta))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    // Only the database and the Latin-1 file are there: no second file under a converted name was
    // made.
    EXPECT_EQ(nombres, (std::vector<std::string>{"VORDAT.MDB", "n\xf3mina.txt"}));
    fs::remove(latin);   // QTemporaryDir reads names as UTF-8 and would miss this one
}

} // namespace
