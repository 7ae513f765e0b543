#pragma once
// Start-up: runs before any window of the program's own and ends by showing the main window.
//
//    1  one copy per program folder (the folder's lock), else "La aplicación ya está abierta"
//    2  splash, "Cargando...", 3 s          3  program folder = the current directory
//    4  "Leyendo configuración...", 3 s     5  configuration "Q47WIN.CFG"     6  day's log
//    7  "Cargando relojes...", time-outs to the clock control                  8  clock list "Q47WIN.REL"
//    9  "Verificando base de datos..."
//   10  no "VORDAT.MDB": asked whether to create it from "Q47BDA.Q47"
//   11  no "TARINF.MDB": copied from "Q47BDB.Q47"
//   12  repair, only when the whole command line is "/r" or "/R"
//   13  open "VORDAT.MDB"   14  schema test and upgrade   15  "Verificando usuario...", open again
//   16  login, three attempts   17  "Ingresando..."   18  clock control's CancelActivity
//   19  main window shown, splash closed
//
// A failure in steps 1 to 8 is reported as an error of the program; from step 9 on its own
// description is shown. Either way the program then ends at once: Ejecutar returns Terminar and the
// caller stops without any shut-down work (no configuration save, no closing line in the log).
//
// From step 3 on, Main owns the program's state (core::EstadoPrograma: AppPath, gCfg, gLog, gDb,
// gRelojes, ...) for as long as it lives. The main window's shut-down closes that state and saves the
// configuration; a Main that ends without it (start-up that ended, a test, a benchmark) closes and
// empties the state without saving, so start-up can run again in the same process.
//
// Everything the operator sees goes through the two seams: PantallasArranque for the windows and
// q47::ui::Ui for message boxes and the waits' event pump, so tests run start-up on a folder without
// a screen.

#include "app/core/Globals.h"
#include "app/core/ProgramLock.h"

#include <QString>

#include <memory>
#include <string>

namespace q47::app {

// The windows of start-up.
class PantallasArranque {
public:
    virtual ~PantallasArranque() = default;
    // Shows the splash window (not modal) and has it painted.
    virtual void MostrarSplash() = 0;
    // The splash window's progress line, repainted at once.
    virtual void setMessage(const QString& msg) = 0;
    // Shows the login dialog modally, fresh and empty; it leaves what was typed in gUser and gPassword.
    virtual void PedirClave() = 0;
    // Shows the main window (not modal) and closes the splash window.
    virtual void MostrarPrincipal() = 0;
};

struct OpcionesArranque {
    std::string lineaComandos;  // the arguments after the program name, as one text
    bool pausas = true;         // the splash window's pauses
};

enum class FinArranque {
    Principal,  // the main window is up: the program lives in its event loop
    Terminar    // end at once
};

class Main {
public:
    Main(PantallasArranque& pantallas, OpcionesArranque opciones);
    ~Main();

    FinArranque Ejecutar();

    // Exit status after Terminar: 0 when the operator gave up at the login, 1 otherwise.
    int CodigoSalida() const { return codigo_; }
    // The folder's lock, held from step 1 for the whole run.
    core::ProgramLock* Bloqueo() const { return lock_.get(); }

private:
    void Progreso(const char* texto);
    void Pausa();
    bool PasosIniciales();      // 1..8
    bool Ingresar();            // 9..19
    void BaseDeDatos();         // 9..15
    bool Login();               // 16
    void Reparar();
    void ActualizarEsquema(int nivel);

    PantallasArranque& pantallas_;
    OpcionesArranque opciones_;
    std::unique_ptr<core::ProgramLock> lock_;
    std::unique_ptr<core::EstadoPrograma> estado_;   // after the lock: closed before the folder is let go
    int codigo_ = 1;
};

// The text the log shows for a user name: the name as the 30-character text it is, unless it is the
// bootstrap word, which never reaches the log (a row of asterisks of the same width instead).
std::string UsuarioParaLog(const std::string& usuario);

} // namespace q47::app
