#pragma once
// One copy of the program per program folder. The program and the command-line tools take a lock file
// ("Q47WIN.LCK") in the folder before they touch its database; a second taker is refused while the
// first lives. A lock left by a process of this machine that is gone is taken over; one held from
// another machine is refused, naming that machine. Age alone never frees a lock that names its owner.
// A lock file that names no owner (empty, cut short or unreadable: a crash or a power cut between
// creating and writing it) is stale once it is older than kSinDuenoVencido; a younger one may be a
// lock being written right now and is respected. Another folder is another installation and has its
// own lock.
//
// The file is the one Qt's QLockFile writes and reads (process id, program name, machine name, machine
// id and boot id, one per line), held with an exclusive flock while its owner lives, so a copy of the
// program built on QLockFile and this one keep each other out. A stale lock is removed only by whoever
// holds its flock and has read it stale again under it, and only while its name still leads to it, so
// two takers never remove each other's fresh lock. The folder's path is used as its bytes: a folder
// whose name is not UTF-8 is locked like any other.
//
// A lock file whose writing fails is removed by the taker; one that the disk will not let it remove
// either (it is failing or full) stays without an owner, is stale after kSinDuenoVencido like any
// other, and the refusal says so. Every failure says why, in Spanish; something other than a file in
// the lock's place (a folder, a link that leads nowhere) is named as what it is.

#include <chrono>
#include <string>

namespace q47::core {

class ProgramLock {
public:
    // Age from which a lock file naming no owner is taken over.
    static constexpr std::chrono::seconds kSinDuenoVencido{5};

    enum class Estado {
        Libre,       // not tried yet, or released
        Tomado,      // this object holds the lock
        OtraCopia,   // a live process of this machine holds it
        OtroEquipo,  // a process of another machine holds it (Equipo() names it)
        Error        // the lock file cannot be created (Mensaje() says why)
    };

    // `folder` is the program folder (with or without the trailing "/").
    explicit ProgramLock(const std::string& folder);
    // Liberar().
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Takes the lock without waiting. True when held.
    bool Tomar();
    // Gives the folder back: the lock file is removed (unless its name leads to another file by now).
    // A lock file that cannot be removed (the folder's permissions changed meanwhile, a failing disk)
    // is told through AnotarError, in Spanish, and stays naming this process, which is gone by the
    // next start; false then, and Mensaje() says why.
    bool Liberar();

    Estado estado() const { return estado_; }
    // The machine named by a lock held elsewhere.
    const std::string& Equipo() const { return equipo_; }
    // A Spanish sentence for a refused or failed Tomar or Liberar ("" while held or free).
    const std::string& Mensaje() const { return mensaje_; }
    // Path of the lock file.
    static std::string Archivo(const std::string& folder);

private:
    enum class Intento { Tomado, Ocupado, OtraVez, Fallo };
    Intento Crear();
    Intento Examinar();
    Intento QuitarAbandonado();
    Intento Fallar(const std::string& causa);

    std::string archivo_;
    int fd_ = -1;
    Estado estado_ = Estado::Libre;
    std::string equipo_;
    std::string mensaje_;
};

} // namespace q47::core
