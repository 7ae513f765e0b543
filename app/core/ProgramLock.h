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
// A lock file whose writing fails is removed by the taker; one that the disk will not let it remove
// either (it is failing or full) stays without an owner, is stale after kSinDuenoVencido like any
// other, and the refusal says so.

#include <QLockFile>
#include <QString>

#include <chrono>
#include <memory>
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
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Takes the lock without waiting. True when held.
    bool Tomar();
    void Liberar();

    Estado estado() const { return estado_; }
    // The machine named by a lock held elsewhere.
    const std::string& Equipo() const { return equipo_; }
    // A Spanish sentence for a refused or failed Tomar ("" while held or free).
    const std::string& Mensaje() const { return mensaje_; }
    // Path of the lock file.
    static std::string Archivo(const std::string& folder);

private:
    bool TieneDueno() const;
    bool TomarSinDueno();

    std::unique_ptr<QLockFile> lock_;
    std::string archivo_;
    Estado estado_ = Estado::Libre;
    std::string equipo_;
    std::string mensaje_;
};

} // namespace q47::core
