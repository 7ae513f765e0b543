#pragma once
// Process-wide state: one instance of each for the whole run, and the one object that owns it
// (EstadoPrograma). The names are read by start-up (app/main/arranque), which fills them; by the main
// window (FormP), which hands the database, the configuration, the clock list, the clock parameter
// block, the log and the folder to each window it opens, as arguments; by their owner; and by the two
// helpers of the whole program, AppFile (the program folder) and AnotarError (the day's log). Each
// command-line driver and test fixture fills them through an owner of its own. No other window,
// engine or report layout reads them: each takes what it works on as arguments. The login dialog
// hands what was typed to start-up through gUser and gPassword.

#include "app/core/TReloj.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class CCfgFile;
class CLogger;

namespace TalvoCommon {
class IniFile;
}

// Program folder (the current directory at start-up), ending in "/".
extern std::string AppPath;
// The open main database "VORDAT.MDB".
extern q47::dao::Database gDb;
// One shared recordset variable.
extern q47::dao::Recordset gRs;
// Record buffer of the clock list and parameter block of the clock definition dialog
// (Estado: 1 add or confirmed, 2 edit, -1 cancelled; Programa: the program number edited).
extern TReloj gReloj;
// The clock list, slots 0..100 (slot 0 stays empty).
extern TRelojes gRelojes;
// The configuration object and the daily log (owned by EstadoPrograma, nullptr without one).
extern CCfgFile* gCfg;
extern CLogger* gLog;
// Login user name (30 characters) and password (20 characters), upper case, blank-padded.
extern std::string gUser;
extern std::string gPassword;

namespace q47::core {

// The owner of the state above. Whoever runs the program's code creates one (start-up, each
// command-line driver, each test fixture) and fills the names through it; its end closes the database,
// releases the configuration and the log and leaves every name empty. One exists at a time.
//
//     EstadoPrograma estado;
//     estado.Carpeta(carpeta);
//     estado.LeerConfiguracion(ini, AppFile("Q47WIN.CFG"));
//     estado.AbrirLog();
//     estado.AbrirBase(AppFile("VORDAT.MDB"));
//     ...                                    // gDb, gCfg, gLog, AppPath in use
//   } // closed and emptied here, also when an exception passes
class EstadoPrograma {
public:
    // Takes the names over, empty. Throws AppError while another owner exists.
    EstadoPrograma();
    // Cerrar(), when it has not run: nothing is saved.
    ~EstadoPrograma();
    EstadoPrograma(const EstadoPrograma&) = delete;
    EstadoPrograma& operator=(const EstadoPrograma&) = delete;

    // The owner that exists, or nullptr.
    static EstadoPrograma* Actual();

    // AppPath = `carpeta`, with "/" added when it does not end in one.
    void Carpeta(const std::string& carpeta);
    // gCfg: a new configuration object on `ini`, which must outlive this owner; not read yet.
    CCfgFile& Configuracion(TalvoCommon::IniFile& ini);
    // gCfg made as Configuracion does and read from the file `archivo` (Init, LoadCfg); throws as
    // LoadCfg does, the object staying in gCfg.
    CCfgFile& LeerConfiguracion(TalvoCommon::IniFile& ini, const std::string& archivo);
    // gLog: the daily log in the folder `carpeta` (relative to the current directory; a path as
    // TextoDeRuta gives it), opened.
    CLogger& AbrirLog(const QString& carpeta = QStringLiteral("log"));
    // gDb: the database file `archivo` opened (DaoError as Database::open); a handle held before is let go.
    dao::Database& AbrirBase(const std::string& archivo);

    enum class Guardar { No, Configuracion };
    // The end of the state; what is already closed is passed over, so the destructor after a Cerrar
    // only empties the names again. Every step runs even when an earlier one failed; a failure is
    // written to the day's log (standard error without one):
    //   1  the main database closed and released (a batch still open ended first, so a failed commit
    //      is told)
    //   2  with Guardar::Configuracion, the configuration saved ("Error al grabar la configuración: ")
    //   3  `antesDeLiberar` (the main window closes its dialogs and the resources there)
    //   4  the configuration released, then the log (its closing line)
    //   5  every name emptied
    void Cerrar(Guardar guardar = Guardar::No, const std::function<void()>& antesDeLiberar = {});

private:
    std::unique_ptr<CCfgFile> cfg_;
    std::unique_ptr<CLogger> log_;
};

} // namespace q47::core
