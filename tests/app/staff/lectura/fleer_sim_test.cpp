// The reading window end to end: the recorder simulator on a pseudo-terminal mapped to "COM1", the
// shared clock control as the program drives it, a main database made from the template, the log.
#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"
#include "app/core/DbSchema.h"
#include "app/staff/lectura/FLeer.h"
#include "clocklink/VelkorTR.h"
#include "platform/text/cp1252.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"
#include "tests/app/staff/lectura/filas_reg.h"
#include "tests/app/staff/lectura/marco.h"
#include "tests/app/staff/lectura/reloj_simulado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace q47::staff;
using q47::ui::Icon;

namespace {

// Returns a file's bytes unchanged; a missing file yields an empty string, so an empty result does
// not tell whether the file exists.
std::string Contenido(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Gives each case a copy of the main database template holding one employee, a configuration and a
// log in a temporary folder, and, through RelojSimulado, a recorder simulator reached as COM1.
class Lectura : public ::testing::Test, public pruebas::RelojSimulado {
protected:
    void SetUp() override
    {
        raiz_ = fs::path(dir_.path().toStdString());
        carpeta_ = raiz_.string() + "/";
        // The template copy brings the schema of a main database, with REG starting empty.
        fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, raiz_ / q47db::kMainDb);
        db_ = q47::dao::Database::open((raiz_ / q47db::kMainDb).string());
        // Card 1 is the only employee, so its punches get legajo A1 and every other card gets XX
        // in REG.
        db_.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPNOM) VALUES (1, 'A1', 'UNO')");
        cfg_.Init(QString::fromStdString(carpeta_ + "Q47WIN.CFG"));
        cfg_.LoadCfg();
        cfg_.TimeOut = 1;
        cfg_.Retries = 2;
        // Built here, once the folder is known; the window receives the raw pointer while the
        // fixture keeps ownership.
        log_ = std::make_unique<CLogger>(QString::fromStdString(carpeta_ + "log"));
        log_->initLog();
    }

    // The clock bar's selection: recorder 1 of `modelo` on COM1.
    TReloj Reloj(int modelo)
    {
        // Starts the simulator as a recorder of this model before the selection is handed to the
        // window.
        Conectar(modelo);
        TReloj r;
        r.Programa = 1;
        r.Numero = "1";
        r.Modelo = static_cast<std::int16_t>(modelo);
        r.Puerto = "COM1";
        r.Velocidad = "9600 ";
        return r;
    }

    std::vector<std::string> Reg() { return pruebas::FilasREG(db_); }

    // The day's log, in UTF-8.
    std::string Log() { return q47::text::cp1252ToUtf8(Contenido(log_->fileName().toStdString())); }
    // The clock backup and the error file are named after today's date in the run folder, the
    // names the window writes to.
    fs::path Bf() const { return raiz_ / NombreBackupReloj(QDate::currentDate()); }
    fs::path Er() const { return raiz_ / NombreArchivoErrores(QDate::currentDate()); }

    QTemporaryDir dir_;
    fs::path raiz_;
    // What the main window hands the window: the database, configuration, log and folder of the run
    // (the program's own names stay empty).
    TalvoCommon::IniFile ini_;
    q47::dao::Database db_;
    CCfgFile cfg_{ini_};
    std::unique_ptr<CLogger> log_;
    // Ends with "/", the form the window receives as its folder and offers in its file dialog.
    std::string carpeta_;
};

// A REG row reads card|minutes|date|clock|reader|REGDWN|legajo|REGMNL: "1|480|…" is card 1 at
// 08:00, since 8 × 60 = 480; REGMNL is 2 for recorder punches and 1 for file imports.
TEST_F(Lectura, DownloadsTheRecorderIntoRegAndTheClockBackup)
{
    const TReloj reloj = Reloj(0);
    std::vector<recsim::Punch> fichadas = recsim::samplePunches(3);
    sim->setPunches(fichadas);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Lectura de Registros");
    EXPECT_EQ(w.ConfLeer()->text(), "&Aceptar");
    // With the file box cleared, Aceptar reads the selected recorder.
    EXPECT_FALSE(w.ChkArchivo()->isChecked());

    bool salirDeshabilitado = false, cerrada = false;
    // Runs while the download is in progress; whenever the button reads "&Cancelar" it checks that
    // the exit button is disabled and tries to close the window, which must stay open.
    alBombear = [&] {
        if (w.ConfLeer()->text() == "&Cancelar") {
            salirDeshabilitado = !w.CancLeer()->isEnabled();
            w.close();
            // Latches, so a single successful close at any point during the download fails the
            // check.
            cerrada = cerrada || !w.isVisible();
        }
    };
    w.ConfLeer()->click();

    // A download of valid records only shows no message.
    EXPECT_TRUE(ui.messages().empty()) << (ui.messages().empty() ? "" : ui.messages()[0].text);
    EXPECT_TRUE(salirDeshabilitado);
    EXPECT_FALSE(cerrada) << "the window closed while the recorder was read";
    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|480|20260102|01|20|1|A1|2", "2|481|20260102|01|20|1|XX|2",
                                               "3|482|20260102|01|20|1|XX|2"}));
    // Backup lines give the date as DD/MM/YYYY and end in CRLF.
    EXPECT_EQ(Contenido(Bf()), "00001 02/01/2026 08:00 01 20\r\n00002 02/01/2026 08:01 01 20\r\n"
                               "00003 02/01/2026 08:02 01 20\r\n");
    // A missing error file and an empty one both pass, since Contenido reads a missing file as
    // empty.
    EXPECT_EQ(Contenido(Er()), "");
    // Counters show zero-padded five-digit numbers; index 2 counts error records and index 3
    // stored punches, as the later cases use them.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.LblC(i)->text(), (QStringList{"00003", "00003", "00000", "00003"}[i])) << i;
    EXPECT_EQ(w.ConfLeer()->text(), "&Aceptar");
    EXPECT_FALSE(w.ConfLeer()->isEnabled()) << "one download per opening";
    EXPECT_TRUE(w.CancLeer()->isEnabled());
    const std::string log = Log();
    const auto t = sim->clock();
    char fecha[64];
    // Only year to hour are matched, so the minutes and seconds the window logged need not equal
    // the simulator clock read now; each field is logged followed by "- ".
    std::snprintf(fecha, sizeof fecha, "Fecha/Hora Reloj:  %d- %d- %d- %d- ", t.year, t.month, t.day, t.hour);
    EXPECT_NE(log.find(fecha), std::string::npos) << log;
    // A later case waits for this ">Pkt: " line to cancel between the status read and the
    // download.
    EXPECT_NE(log.find(">Pkt: "), std::string::npos) << log;

    // Once the download has ended, the window closes normally.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Lectura, InvalidRecordsOfTheRecorderGoToTheErrorFileAndTheDownloadGoesOn)
{
    const TReloj reloj = Reloj(0);
    std::vector<recsim::Punch> fichadas = recsim::samplePunches(4);
    // 30 February does not exist, so the second record is invalid; card 2147483648 is one past 32
    // signed bits.
    fichadas[1].month = "02";
    fichadas[1].day = "30";
    fichadas[2].card = "2147483648";
    sim->setPunches(fichadas);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|480|20260102|01|20|1|A1|2", "4|483|20260102|01|20|1|XX|2"}));
    // After the first invalid record every later punch also gets an error line in the accepted
    // form, so stored punch 4 appears here and punch 1 does not; the message still counts only the
    // 2 invalid ones.
    EXPECT_EQ(Contenido(Er()), "00002 20260230 08:01 01 20\r\n2147483648 20260102 08:02 01 20\r\n"
                               "00004 20260102 08:03 01 20\r\n");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Se encontraron 2 fichadas erróneas.\nverifique el archivo " +
                                          NombreArchivoErrores(QDate::currentDate()) + " para más información");
    EXPECT_EQ(ui.messages()[0].title, "Error");
    EXPECT_EQ(ui.messages()[0].icon, Icon::Critical);
    // Counter 2 holds the invalid records only.
    EXPECT_EQ(w.LblC(2)->text(), "00002");
    EXPECT_NE(Log().find(">Registros con errores"), std::string::npos);
}

// A recorder's fields reach the record text as it sent them: a line break or an end-of-file byte in a
// card must not break the error file's lines (each is written as '?').
TEST_F(Lectura, LineEndsSentByTheRecorderStayInsideTheirErrorLine)
{
    const TReloj reloj = Reloj(0);
    std::vector<recsim::Punch> fichadas = recsim::samplePunches(4);
    fichadas[1].card = "12\r\n3";
    fichadas[2].card = "4\x1a\r";
    sim->setPunches(fichadas);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|480|20260102|01|20|1|A1|2", "4|483|20260102|01|20|1|XX|2"}));
    EXPECT_EQ(Contenido(Er()), "12??3 20260102 08:01 01 20\r\n4?? 20260102 08:02 01 20\r\n"
                               "00004 20260102 08:03 01 20\r\n");
    // The backup holds only the stored punches 1 and 4.
    EXPECT_EQ(Contenido(Bf()), "00001 02/01/2026 08:00 01 20\r\n00004 02/01/2026 08:03 01 20\r\n");
}

// A recorder sends its reader code unchecked. A punch is kept only when its backup line can hold the
// code, that is two characters that are neither blanks nor control bytes; any other is an invalid record.
TEST_F(Lectura, ReaderCodesABackupLineCannotHoldMakeTheRecordInvalid)
{
    const TReloj reloj = Reloj(0);
    std::vector<recsim::Punch> fichadas = recsim::samplePunches(5);
    // A control byte and a blank make the reader codes of punches 2 and 3 invalid; E9 followed by
    // 1 is two printable characters and stays valid.
    fichadas[1].reader = "\x18" "2";
    fichadas[2].reader = "2 ";
    fichadas[3].reader = "\xE9" "1";
    sim->setPunches(fichadas);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    // REG holds the reader code as UTF-8 "é1", and the backup file holds it as the Windows-1252
    // byte E9.
    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|480|20260102|01|20|1|A1|2", "4|483|20260102|01|é1|1|XX|2",
                                               "5|484|20260102|01|20|1|XX|2"}));
    EXPECT_EQ(Contenido(Bf()), "00001 02/01/2026 08:00 01 20\r\n00004 02/01/2026 08:03 01 \xE9" "1\r\n"
                               "00005 02/01/2026 08:04 01 20\r\n");
    // Punches 4 and 5 are stored yet also get accepted lines here, as they follow the first
    // invalid record.
    EXPECT_EQ(Contenido(Er()), "00002 20260102 08:01 01 \x18" "2\r\n00003 20260102 08:02 01 2 \r\n"
                               "00004 20260102 08:03 01 \xE9" "1\r\n00005 20260102 08:04 01 20\r\n");
    EXPECT_EQ(w.LblC(2)->text(), "00002");
}

TEST_F(Lectura, Model7RecordersAreReadByTheirOwnLayout)
{
    const TReloj reloj = Reloj(7);
    std::vector<recsim::Punch> fichadas = recsim::samplePunches(3);
    // An empty card makes a model 7 record invalid, and its error line shows 64 asterisks; a
    // seven-digit card is kept whole.
    fichadas[1].card = "";
    fichadas[2].card = "1234567";
    sim->setPunches(fichadas);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|480|20260102|01|20|1|A1|2", "1234567|482|20260102|01|20|1|XX|2"}));
    EXPECT_EQ(Contenido(Bf()), "00001 02/01/2026 08:00 01 20\r\n1234567 02/01/2026 08:02 01 20\r\n");
    EXPECT_EQ(Contenido(Er()), std::string(64, '*') + " 20260102 08:01 01 20\r\n1234567 20260102 08:02 01 20\r\n");
    // The single message reports the one invalid record.
    EXPECT_EQ(Mensajes().size(), 1u);
}

TEST_F(Lectura, CancellingTheDownloadStoresNothing)
{
    const TReloj reloj = Reloj(0);
    sim->setPunches(recsim::samplePunches(40));
    // Slower answers let the hook see the counters before all 40 records arrive.
    sim->updateKnobs([](recsim::Knobs& k) { k.answerDelayMs = 30; });
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.show();
    int pedidos = 0;
    bool cerrada = false;
    alBombear = [&] {
        // Once some records arrived, the operator presses "&Cancelar", then tries to leave and to start
        // again while the recorder command is still ending.
        if (pedidos == 0 && w.LblC(1)->text() >= "00003") {
            ++pedidos;
            // The first click cancels and turns the button back to "&Aceptar" at once; the second,
            // while the recorder command is still ending, must start nothing, and the close after
            // it must be refused.
            w.ConfLeer()->click();
            EXPECT_EQ(w.ConfLeer()->text(), "&Aceptar");
            w.ConfLeer()->click();
            w.close();
            cerrada = !w.isVisible();
        }
    };
    w.ConfLeer()->click();

    EXPECT_EQ(pedidos, 1);
    EXPECT_FALSE(cerrada);
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"Error: No se pudieron bajar los registros\nCancelado por el operador"}));
    EXPECT_EQ(ui.messages()[0].icon, Icon::Critical);
    // A cancelled download stores no punch and creates neither file.
    EXPECT_TRUE(Reg().empty());
    EXPECT_FALSE(fs::exists(Bf()));
    EXPECT_FALSE(fs::exists(Er()));
    EXPECT_FALSE(w.ConfLeer()->isEnabled());
    EXPECT_TRUE(w.CancLeer()->isEnabled());
    EXPECT_LT(sim->recordsSent(), 40) << "the download went on after the cancel";
}

TEST_F(Lectura, ACancelBetweenStatusAndDownloadStartsNoDownload)
{
    const TReloj reloj = Reloj(0);
    sim->setPunches(recsim::samplePunches(5));
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.show();
    bool pedido = false;
    alBombear = [&] {
        // The ">Pkt: " log line appears once the status has been read, so this cancel falls before
        // the download command.
        if (!pedido && Log().find(">Pkt: ") != std::string::npos) {
            pedido = true;
            w.ConfLeer()->click();
        }
    };
    w.ConfLeer()->click();

    EXPECT_TRUE(pedido);
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"Error: No se pudieron bajar los registros\nCancelado por el operador"}));
    // The simulator sent no record at all.
    EXPECT_EQ(sim->recordsSent(), 0);
    EXPECT_TRUE(Reg().empty());
    EXPECT_FALSE(fs::exists(Bf()));
}

// The recorder's own log lines are not written; the clock control's cause is, and the message shows it
// on a line of its own.
TEST_F(Lectura, ASilentRecorderFailsWithoutLogLines)
{
    const TReloj reloj = Reloj(0);
    sim->setPunches(recsim::samplePunches(2));
    // The simulator stops answering, so the status read fails with code 1.
    sim->updateKnobs([](recsim::Knobs& k) { k.silent = true; });
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"Error: No se pudieron bajar los registros\nEl reloj no responde (código 1)"}));
    EXPECT_TRUE(Reg().empty());
    // No status was read, so the clock's date line is absent and only the cause is logged.
    EXPECT_EQ(Log().find("Fecha/Hora Reloj"), std::string::npos);
    EXPECT_NE(Log().find(">Lectura: El reloj no responde (código 1)\r\n"), std::string::npos) << Log();
    EXPECT_FALSE(fs::exists(Bf()));
    // The button keeps "&Cancelar" but stays disabled after the failure.
    EXPECT_EQ(w.ConfLeer()->text(), "&Cancelar");
    EXPECT_FALSE(w.ConfLeer()->isEnabled());
}

TEST_F(Lectura, WithNoRecorderAttachedThePortFailureIsShownAndLogged)
{
    const TReloj reloj = Reloj(0);
    // Maps COM1 to a path that does not exist, so opening the port fails with code 6.
    mapa.map(1, (raiz_ / "no-hay-reloj").string());
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    EXPECT_EQ(Mensajes(), (std::vector<std::string>{
                              "Error: No se pudieron bajar los registros\nNo se pudo abrir el puerto de comunicaciones (código 6)"}));
    EXPECT_NE(Log().find(">Lectura: No se pudo abrir el puerto de comunicaciones (código 6)\r\n"), std::string::npos) << Log();
    EXPECT_TRUE(Reg().empty());
    EXPECT_FALSE(fs::exists(Bf()));
}

// While the punches are being stored nothing is committed yet, so the clock backup and the error file
// gain nothing: a download killed at that point leaves no line of a punch the table does not hold.
TEST_F(Lectura, TheFilesGainNoLineBeforeThePunchesAreCommitted)
{
    const TReloj reloj = Reloj(0);
    // 300 punches; the first, with hour 25, is invalid, so 299 are stored and all 300 get error
    // lines.
    std::vector<recsim::Punch> fichadas = recsim::samplePunches(300);
    fichadas[0].hour = "25";   // an invalid first record: every later punch has an error line too
    sim->setPunches(fichadas);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    std::uintmax_t mayorBf = 0, mayorEr = 0;
    int guardadas = 0;
    // Keeps the window's own handler so the counters are still shown, then samples both files'
    // sizes each time the stored-punch counter moves.
    const auto mostrar = w.lectura().onContador;
    w.lectura().onContador = [&](int i) {
        mostrar(i);
        // Only counter 3, the stored punches, and only once it is nonzero.
        if (i != 3 || w.lectura().form.LblC[3] == 0)
            return;
        ++guardadas;
        // The error_code overload of file_size returns static_cast<uintmax_t>(-1) for a missing
        // file, so the zero maxima require both files to exist, empty, while punches are stored.
        std::error_code ec;
        mayorBf = std::max<std::uintmax_t>(mayorBf, fs::file_size(Bf(), ec));
        mayorEr = std::max<std::uintmax_t>(mayorEr, fs::file_size(Er(), ec));
    };
    w.ConfLeer()->click();

    // One call per stored punch: 299.
    EXPECT_EQ(guardadas, 299);
    EXPECT_EQ(mayorBf, 0u);
    EXPECT_EQ(mayorEr, 0u);
    EXPECT_EQ(Reg().size(), 299u);
    const std::string bf = Contenido(Bf());
    EXPECT_EQ(std::count(bf.begin(), bf.end(), '\n'), 299);
    // The first backup line is punch 2, as punch 1 was invalid.
    EXPECT_EQ(bf.substr(0, 30), "00002 02/01/2026 08:01 01 20\r\n");
    const std::string er = Contenido(Er());
    EXPECT_EQ(std::count(er.begin(), er.end(), '\n'), 300);
    // The invalid line keeps its hour 25:00; the next is punch 2 in the accepted form.
    EXPECT_EQ(er.substr(0, 56), "00001 20260102 25:00 01 20\r\n00002 20260102 08:01 01 20\r\n");
}

// A crash that cut the last line of a file leaves a piece of a line: it goes before new lines come, so
// no line runs into it. A line that lost only its line feed gets it.
TEST_F(Lectura, ALineCutByAnEarlierCrashIsRemovedBeforeNewLinesGoIn)
{
    const TReloj reloj = Reloj(0);
    sim->setPunches(recsim::samplePunches(2));
    // The backup ends in a line cut short with no line end, which the window must drop and log
    // before appending.
    std::ofstream(Bf(), std::ios::binary) << "00009 01/01/2026 07:00 01 20\r\n00009 01/01/2026 07:0";
    // The error file's last line lost only its LF, so it is completed rather than removed; this
    // download brings no invalid record, so the file gains nothing else.
    std::ofstream(Er(), std::ios::binary) << "00009 20260101 07:00 01 2\r";
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    EXPECT_TRUE(Mensajes().empty());
    EXPECT_EQ(Contenido(Bf()), "00009 01/01/2026 07:00 01 20\r\n00001 02/01/2026 08:00 01 20\r\n"
                               "00002 02/01/2026 08:01 01 20\r\n");
    EXPECT_EQ(Contenido(Er()), "00009 20260101 07:00 01 2\r\n");
    // The log quotes the removed piece and the full path of the file.
    EXPECT_NE(Log().find(">Lectura: se quitó la línea incompleta \"00009 01/01/2026 07:0\" del final de " + Bf().string()),
              std::string::npos)
        << Log();
}

TEST_F(Lectura, ARecorderWithoutRecords)
{
    const TReloj reloj = Reloj(0);
    FLeer w(tr, reloj, db_, cfg_, log_.get(), carpeta_);
    w.ConfLeer()->click();

    // An empty recorder is reported as an error and leaves no files, though its status was read
    // and logged.
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"El reloj NO POSEE Registros"}));
    EXPECT_EQ(ui.messages()[0].icon, Icon::Critical);
    EXPECT_TRUE(Reg().empty());
    EXPECT_FALSE(fs::exists(Bf()));
    EXPECT_FALSE(fs::exists(Er()));
    EXPECT_NE(Log().find("Fecha/Hora Reloj"), std::string::npos);
    EXPECT_FALSE(w.ConfLeer()->isEnabled());
}

TEST_F(Lectura, FileImportThroughTheDialog)
{
    // A 5-minute window would make the second imported punch, one minute later, a duplicate; the
    // box is cleared below so both are kept.
    cfg_.EliminarDuplicados = 1;
    cfg_.DiferenciaDuplicado = 5;
    FLeer w(tr, TReloj{}, db_, cfg_, log_.get(), carpeta_);
    EXPECT_TRUE(w.ChkEliminarDuplicados()->isChecked());
    w.ChkArchivo()->setChecked(true);
    w.ChkEliminarDuplicados()->setChecked(false);

    // Cancelling the dialog leaves the window ready for another try.
    ui.queueFile(std::nullopt);
    w.ConfLeer()->click();
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    EXPECT_EQ(ui.fileDialogs()[0].filter, kFiltroArchivos);
    // The dialog proposes *.VLK in the run folder.
    EXPECT_EQ(ui.fileDialogs()[0].fileName, "*.VLK");
    EXPECT_EQ(ui.fileDialogs()[0].folder, carpeta_);
    EXPECT_TRUE(w.ConfLeer()->isEnabled());
    EXPECT_EQ(w.ConfLeer()->text(), "&Aceptar");
    EXPECT_TRUE(w.CancLeer()->isEnabled());

    // A backup file is refused, and the window stays ready.
    fs::create_directory(raiz_ / "otra");
    // A name of the import-backup form, here in mixed case, is refused before reading.
    const fs::path bk = raiz_ / "otra" / "Bk000101.vlk";
    std::ofstream(bk) << "1 12/05/2004 08:30 01 20\r\n";
    ui.queueFile(bk.string());
    w.ConfLeer()->click();
    EXPECT_EQ(Mensajes(), (std::vector<std::string>{"No se puede leer un archivo de backup"}));
    EXPECT_TRUE(w.ConfLeer()->isEnabled());

    const fs::path archivo = raiz_ / "otra" / "reloj.VLK";
    std::ofstream(archivo) << "1 12/05/2004 08:30 01 20\r\n1 12/05/2004 08:31 01 20\r\n";
    ui.queueFile(archivo.string());
    w.ConfLeer()->click();
    // Starting the import copies the box into the configuration.
    EXPECT_EQ(cfg_.EliminarDuplicados, 0) << "the check box goes to the configuration";
    // Both punches are stored with REGMNL 1 and neither removed as a duplicate: 510 and 511
    // minutes.
    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|510|20040512|01|20|1|A1|1", "1|511|20040512|01|20|1|A1|1"}));
    // A successful import removes the source and leaves a BK backup named after today in the
    // source's folder.
    EXPECT_FALSE(fs::exists(archivo));
    EXPECT_TRUE(fs::exists(raiz_ / "otra" / NombreBackupImportacion(QDate::currentDate())));
    EXPECT_FALSE(w.ConfLeer()->isEnabled());
    EXPECT_EQ(w.LblC(3)->text(), "00002");
}

// The duplicate filter is on for any setting but 0.
TEST_F(Lectura, TheDuplicateBoxIsCheckedUnlessTheSettingIs0)
{
    // Any nonzero value, a negative one too, checks the box.
    for (const int eldup : {0, 1, 2, -1}) {
        cfg_.EliminarDuplicados = eldup;
        FLeer w(tr, TReloj{}, db_, cfg_, log_.get(), carpeta_);
        EXPECT_EQ(w.ChkEliminarDuplicados()->isChecked(), eldup != 0) << eldup;
    }
}

// A name that is not UTF-8 reaches the file system as it is.
TEST_F(Lectura, AFileNamedInLatin1IsImported)
{
    FLeer w(tr, TReloj{}, db_, cfg_, log_.get(), carpeta_);
    w.ChkArchivo()->setChecked(true);
    fs::create_directory(raiz_ / "otra");
    // F1 alone is not UTF-8; the file must still be found and removed under these exact bytes.
    const fs::path archivo = raiz_ / "otra" / "fich\xF1.txt";
    std::ofstream(archivo) << "1 12/05/2004 08:30 01 20\r\n";
    ui.queueFile(archivo.string());
    w.ConfLeer()->click();

    EXPECT_TRUE(Mensajes().empty()) << (Mensajes().empty() ? "" : Mensajes()[0]);
    EXPECT_EQ(Reg(), (std::vector<std::string>{"1|510|20040512|01|20|1|A1|1"}));
    EXPECT_FALSE(fs::exists(archivo));
    // The import backup holds the punch as a backup line, its card padded to 00001.
    EXPECT_EQ(Contenido(raiz_ / "otra" / NombreBackupImportacion(QDate::currentDate())), "00001 12/05/2004 08:30 01 20\r\n");
}

// Not a file, or no lines the reader can take: the window's text stays, the cause comes under it.
TEST_F(Lectura, AFileThatCannotBeReadSaysWhy)
{
    fs::create_directory(raiz_ / "carpeta.vlk");
    // The short line is the file's third, because the blank second line is counted.
    std::ofstream(raiz_ / "corta.vlk") << "1 12/05/2004 08:30 01 20\r\n\r\n1 12/05/2004 08:31 01\r\n";
    const struct {
        fs::path archivo;
        std::string mensaje;
    } casos[] = {
        {raiz_ / "carpeta.vlk", "No se pudo leer el archivo\n" + (raiz_ / "carpeta.vlk").string() + " es una carpeta, no un archivo"},
        {raiz_ / "corta.vlk", "No se pudo leer el archivo\nLa línea 3 tiene menos de cinco campos"},
    };
    for (const auto& c : casos) {
        ui.clear();
        FLeer w(tr, TReloj{}, db_, cfg_, log_.get(), carpeta_);
        w.ChkArchivo()->setChecked(true);
        ui.queueFile(c.archivo.string());
        w.ConfLeer()->click();
        EXPECT_EQ(Mensajes(), std::vector<std::string>{c.mensaje}) << c.archivo;
        // The log holds the cause alone, the part of the message after its first line.
        EXPECT_NE(Log().find(">Lectura: " + c.mensaje.substr(c.mensaje.find('\n') + 1) + "\r\n"), std::string::npos) << Log();
        // A file that could not be read is left in place.
        EXPECT_TRUE(fs::exists(c.archivo));
    }
}

// The buttons sit inside the frame "Leer Registros".
TEST_F(Lectura, TheButtonsSitInsideTheFrame)
{
    FLeer w(tr, TReloj{}, db_, cfg_, log_.get(), carpeta_);
    pruebas::BotonesDentroDelMarco(w, {w.ConfLeer(), w.CancLeer()});
}

} // namespace
