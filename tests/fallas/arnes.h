#pragma once
// The harness that fails every file-system call of a command in turn.
//
// A scenario is a program folder (made once by `preparar`) and one command on it. The command runs
// once untouched, under the library falla_io in counting mode: that run must succeed, and its calls
// are numbered 1..count. Then, for every N, a fresh copy of the folder gets the command with call N
// failing ("una": only that call, a passing fault; "desde": that call and every later one, a disk that
// filled or went away; "muerte": the command killed just before that call). Each such run must
//   - end with 0 and have done all the work (the folder as the untouched run left it), or end with one
//     of the scenario's failure codes and a message on standard error (or, killed, with nothing);
//   - leave each file as it was before or as the untouched run left it, never something else (the
//     databases compared by content, journals included; the day's log only with whole lines);
// and the command run again on that folder, without failures, must succeed and leave the folder as the
// untouched run left it.
//
// FALLAS_N=N runs only call N and FALLAS_CONSERVAR=1 keeps the folders and names them, so one finding
// can be looked at by hand.

#include <QStringList>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fallas {

namespace fs = std::filesystem;

// A folder's files by path relative to it: the bytes, or for a database its content.
using Estado = std::map<std::string, std::string>;

struct Escenario {
    std::string nombre;
    std::function<void(const fs::path& carpeta)> preparar;
    // The command line (program first) on a copy of the folder.
    std::function<QStringList(const fs::path& carpeta)> orden;
    std::set<int> codigosDeFalla = {1};
    // The calls on the program lock "Q47WIN.LCK" count too (by default they do not: the lock has its
    // own scenario).
    bool conBloqueo = false;
};

// "una": call N fails; "desde": call N and every later one fail; "muerte": the command is killed
// (SIGKILL) instead of making call N, as a crash or a power cut would stop it there.
enum class Modo { Una, Desde, Muerte };

struct Resumen {
    int llamadas = 0;       // calls counted in the untouched run
    int probadas = 0;       // N tried
    int completas = 0;      // ended with 0 and did all the work
    int fallidas = 0;       // failed with their code and message, the folder sound
    std::vector<std::string> hallazgos;   // one text per faulty N
};

// Runs every N of a scenario in one mode.
Resumen Recorrer(const Escenario& e, Modo modo);

// The text of a summary, for the test's output.
std::string Informe(const Escenario& e, Modo modo, const Resumen& r);

// Runs a command line without failures; its exit code (-1 when it did not end normally).
int Correr(const QStringList& orden);

// A folder's state, as compared (exposed for the harness's own checks).
Estado LeerEstado(const fs::path& carpeta);

} // namespace fallas
