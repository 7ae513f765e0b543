/*
 * Runs start-up in two phases. PasosIniciales takes the folder lock, shows the splash, reads the
 * configuration and opens the log, and loads the clocks. Ingresar checks and opens the database,
 * upgrades its schema when needed, runs the login and shows the main window. Ejecutar wraps each
 * phase in MostrarErrores with its own way of presenting a failure. The program's state lives in
 * estado_, and codigo_ carries the exit status.
 */
#include "app/main/arranque/Main.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"
#include "app/core/DbSchema.h"
#include "app/core/Frc.h"
#include "app/core/Globals.h"
#include "app/core/Helpers.h"
#include "app/core/Instalacion.h"
#include "app/core/Password.h"
#include "app/core/esquema/ActualizarBase.h"
#include "app/core/esquema/NivelEsquema.h"
#include "app/staff/feriados/clsFER.h"
#include "clocklink/VelkorTR.h"
#include "platform/dao/dao.h"
#include "platform/text/trim.h"
#include "platform/ui/ui.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace q47::app {

namespace {

using q47::ui::Answer;
using q47::ui::Buttons;
using q47::ui::Icon;
using q47::ui::Ui;

// Seconds each Pausa waits when pauses are on.
constexpr double kPausaSplash = 3.0;
constexpr int kIntentos = 3;

bool Existe(const std::string& ruta)
{
    std::error_code ec;
    // The error_code overload never throws. A path that cannot be checked counts as absent.
    return fs::exists(ruta, ec);
}

void Log(const std::string& texto)
{
    // Expects gLog to be open. Callers reach this only after step 6.
    gLog->log(QString::fromStdString(texto));
}

std::string SinBlancos(const std::string& texto) { return std::string(q47::text::trimmed(texto)); }

} // namespace

std::string UsuarioParaLog(const std::string& usuario)
{
    if (!core::EsPalabraInicial(usuario))
        return usuario;
    // The asterisks match the name's length in characters. A bootstrap word padded to 30 gives 30
    // asterisks.
    return std::string(static_cast<std::size_t>(QString::fromStdString(usuario).size()), '*');
}

Main::Main(PantallasArranque& pantallas, OpcionesArranque opciones) : pantallas_(pantallas), opciones_(std::move(opciones)) {}

Main::~Main() = default;

void Main::Progreso(const char* texto) { pantallas_.setMessage(QString::fromUtf8(texto)); }

void Main::Pausa()
{
    if (opciones_.pausas)
        Esperar(kPausaSplash);
}

FinArranque Main::Ejecutar()
{
    // The status starts at 1, so every early end reports failure unless Login sets 0 on give-up or
    // the run succeeds.
    codigo_ = 1;
    bool listo = false;
    // MostrarErrores returns false when it caught and showed an error. listo stays false when the
    // phase itself returned false, as with a held lock. Either way start-up ends.
    if (!core::MostrarErrores([&] { listo = PasosIniciales(); }, {.prefijo = "Error de ejecución: "}) || !listo)
        return FinArranque::Terminar;
    listo = false;
    if (!core::MostrarErrores([&] { listo = Ingresar(); }, {.titulo = q47::ui::kProgramTitle}) || !listo)
        return FinArranque::Terminar;
    codigo_ = 0;
    return FinArranque::Principal;
}

bool Main::Ingresar()
{
    BaseDeDatos();
    if (!Login())
        return false;
    Progreso("Ingresando...");
    Log("ingreso correcto " + UsuarioParaLog(gUser));
    core::Frc::get().Tr().setCancelActivity(true);
    pantallas_.MostrarPrincipal();
    return true;
}

bool Main::PasosIniciales()
{
    // The lock is kept in a member, so it stays held until Main is destroyed.
    lock_ = std::make_unique<core::ProgramLock>(AppPathFromCurrentDir());
    if (!lock_->Tomar()) {
        // Only a lock error is shown as critical. Any other refusal, such as another copy running,
        // is shown as a warning.
        const bool error = lock_->estado() == core::ProgramLock::Estado::Error;
        Ui::current().message(lock_->Mensaje(), {}, error ? Icon::Critical : Icon::Exclamation);
        return false;
    }

    pantallas_.MostrarSplash();
    Progreso("Cargando...");
    Pausa();

    // estado_ is declared after lock_, so it is destroyed first and the state closes before the
    // folder is released.
    estado_ = std::make_unique<core::EstadoPrograma>();
    estado_->Carpeta(AppPathFromCurrentDir());

    Progreso("Leyendo configuración...");
    Pausa();

    estado_->LeerConfiguracion(core::Frc::get().Ini(), AppFile("Q47WIN.CFG"));
    estado_->AbrirLog();

    Progreso("Cargando relojes...");
    auto& tr = core::Frc::get().Tr();
    // The time-outs come from gCfg, so this must follow LeerConfiguracion.
    tr.setTimeOut(gCfg->TimeOut);
    tr.setConnectTimeOut(gCfg->TimeOutModem);
    // The clock control pumps events during its waits, so the windows stay responsive.
    tr.SetPump([] { Ui::current().pumpEvents(); });
    tr.setProgramFolder(AppPath);   // its port map and modem list are files of the program folder

    // Clearing the list first keeps a second run in the same process from adding to the old list.
    gRelojes = {};
    LeerRelojes(AppFile(kRelojesFile), gRelojes);
    return true;
}

void Main::BaseDeDatos()
{
    Progreso("Verificando base de datos...");

    if (!Existe(AppFile(q47db::kMainDb))) {
        const Answer a = Ui::current().message("NO SE ENCONTRO LA BASE DE DATOS. DESEA CREARLA", "ATENCION", Icon::Exclamation,
                                               Buttons::YesNo);
        // When the operator answers No, nothing is created here and start-up goes on.
        if (a == Answer::Yes) {
            dao::copyDatabaseFile(core::ArchivoPlantilla(q47db::kMainTemplate), AppFile(q47db::kMainDb));
            Log("Se ha creado la base de datos");
        }
    }

    if (!Existe(AppFile(q47db::kWorkDb)))
        dao::copyDatabaseFile(core::ArchivoPlantilla(q47db::kWorkTemplate), AppFile(q47db::kWorkDb));

    // Only an exact match of the whole text counts, so " /r" or "/r x" does not repair.
    if (opciones_.lineaComandos == "/r" || opciones_.lineaComandos == "/R")
        Reparar();

    estado_->AbrirBase(AppFile(q47db::kMainDb));

    // A level other than 0 means the schema must be upgraded, and the level chooses how.
    const int nivel = core::esquema::NivelEsquema(gDb);
    if (nivel != 0)
        ActualizarEsquema(nivel);

    Progreso("Verificando usuario...");
    // Opened again after the schema step, so the login reads the database as it is after any
    // upgrade.
    estado_->AbrirBase(AppFile(q47db::kMainDb));
}

void Main::Reparar()
{
    Progreso("Reparando base de datos...");
    Ui::current().message("ATENCION: VA A COMENZAR EL PROCESO DE REPARACION DE LAS BASES", {}, Icon::Critical);
    const std::string base = AppFile(q47db::kMainDb);
    // A repair cut short leaves its copy behind; it is only ever a copy (the database keeps its name
    // until the copy is complete and takes the name in one step).
    const std::string copia = AppFile(q47db::kRepairTemp);
    // Removes a copy left by an earlier repair before compacting into the same name.
    BorrarTemporal(copia);
    dao::repairDatabase(base);
    dao::compactDatabase(base, copia);
    dao::replaceFile(copia, base);
    dao::copyDatabaseFile(core::ArchivoPlantilla(q47db::kWorkTemplate), AppFile(q47db::kWorkDb));
    Ui::current().message("FIN DEL PROCESO DE REPARACION", {}, Icon::Exclamation);
    Log("Base de datos reparada");
}

void Main::ActualizarEsquema(int nivel)
{
    Log("Actualizando base de datos");
    Progreso("Actualizando base de datos...");
    Ui::current().message("SE ACTUALIZARA LA BASE DE DATOS", "Atención", Icon::Critical);

    // The holiday flags follow the old database's calendar, read once for the whole copy.
    staff::clsFER fer(gDb);
    // Only levels 3 and 5 load the holiday calendar and set esFeriado. Other levels leave it
    // unset.
    const bool conFeriados = nivel == 3 || nivel == 5;
    if (conFeriados)
        fer.CargarPeriodo(QDate(1, 1, 1), QDate(9999, 12, 31));

    core::esquema::OpcionesActualizacion op;
    op.carpeta = AppPath;
    op.plantilla = core::ArchivoPlantilla(q47db::kMainTemplate);
    if (conFeriados)
        op.esFeriado = [&fer](const QDate& d) { return fer.isFeriadoCargado(d.year() * 10000 + d.month() * 100 + d.day()); };
    // The upgrade's own steps are written to the day's log.
    op.log = Log;
    core::esquema::ActualizarBase(gDb, nivel, op);

    Ui::current().message("ACTUALIZACION FINALIZADA", {}, Icon::Exclamation);
    Log("Base de datos actualizada");
}

bool Main::Login()
{
    for (int intento = 1; intento <= kIntentos; ++intento) {
        // Each attempt shows a new, empty dialog, which leaves its result in gUser and gPassword.
        pantallas_.PedirClave();
        const std::string usuario = SinBlancos(gUser);
        const std::string clave = SinBlancos(gPassword);
        // Cancel, Escape, the close box, and a name of only blanks all leave an empty user. That
        // is a give-up, and it exits with status 0.
        if (usuario.empty()) {
            codigo_ = 0;
            return false;
        }

        bool aceptado = false;
        dao::Recordset rs = gDb.openRecordset("USU", dao::RecordsetType::Table);
        // A user table with no rows accepts only the installation's bootstrap account.
        if (rs.eof()) {
            // An empty user table lets in only the installation's bootstrap account.
            aceptado = core::EsCuentaInicial(usuario, clave);
        } else {
            for (; !rs.eof(); rs.moveNext()) {
                const dao::Value nombre = rs.get("USUNOM");
                if (nombre.isNull() || nombre.asText() != usuario)
                    continue;
                const dao::Value guardada = rs.get("USUPSW");
                const std::string psw = guardada.isNull() ? std::string() : guardada.asText();
                // A wrong password moves on to the next row, so every row with the same name is
                // tried.
                if (!CheckPassword(clave, psw))
                    continue;
                // A stored password that is not yet a hash is replaced by the hash of the typed
                // one on its first successful login.
                if (!IsPasswordHash(psw)) {
                    rs.edit();
                    rs.set("USUPSW", HashPassword(clave));
                    rs.update();
                }
                aceptado = true;
                break;
            }
        }
        rs.close();
        if (aceptado)
            return true;

        Ui::current().message("Acceso Denegado", {}, Icon::Critical);
        Log("Clave erronea para " + UsuarioParaLog(gUser));
    }
    // After three refusals start-up ends, and codigo_ is still 1.
    return false;
}

} // namespace q47::app
