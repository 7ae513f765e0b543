#include "app/core/ProgramLock.h"

#include "app/core/AppFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdlib>

namespace q47::core {

std::string ProgramLock::Archivo(const std::string& folder)
{
    // The lock's name exactly as written: every program and driver must find the same file.
    return CarpetaConBarra(folder.empty() ? std::string(".") : folder) + "Q47WIN.LCK";
}

ProgramLock::ProgramLock(const std::string& folder) : archivo_(Archivo(folder))
{
    lock_ = std::make_unique<QLockFile>(QString::fromStdString(archivo_));
    // Age never makes a lock stale: the program holds it for the whole run. QLockFile still takes
    // over a lock whose process of this machine is gone.
    lock_->setStaleLockTime(0);
}

ProgramLock::~ProgramLock() = default;

// A lock file that names no owner and is old enough to be no lock being written. Qt takes it over
// through its own stale-lock removal (which refuses while a live process holds the file's lock), with
// the age as the stale time: a lock that a live process wrote meanwhile is younger and stays.
bool ProgramLock::TomarSinDueno()
{
    qint64 pid = 0;
    QString host, app;
    if (lock_->getLockInfo(&pid, &host, &app))
        return false;
    const QFileInfo info(QString::fromStdString(archivo_));
    if (!info.exists())
        return false;
    const qint64 edad = std::llabs(info.lastModified().msecsTo(QDateTime::currentDateTime()));
    const auto vencido = std::chrono::milliseconds(kSinDuenoVencido);
    if (edad <= vencido.count())
        return false;
    auto relevo = std::make_unique<QLockFile>(QString::fromStdString(archivo_));
    relevo->setStaleLockTime(vencido);
    if (!relevo->tryLock(0))
        return false;
    relevo->setStaleLockTime(0);
    lock_ = std::move(relevo);
    return true;
}

bool ProgramLock::Tomar()
{
    if (estado_ == Estado::Tomado)
        return true;
    equipo_.clear();
    mensaje_.clear();
    if (lock_->tryLock(0) || (lock_->error() == QLockFile::LockFailedError && TomarSinDueno())) {
        estado_ = Estado::Tomado;
        return true;
    }
    switch (lock_->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host, app;
        lock_->getLockInfo(&pid, &host, &app);
        if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
            estado_ = Estado::OtroEquipo;
            equipo_ = host.toStdString();
            mensaje_ = "La carpeta del programa está en uso desde el equipo \"" + equipo_ + "\".";
        } else {
            estado_ = Estado::OtraCopia;
            mensaje_ = "La aplicación ya está abierta";
        }
        break;
    }
    case QLockFile::PermissionError:
        estado_ = Estado::Error;
        mensaje_ = "No se puede crear el archivo de bloqueo \"" + archivo_ + "\": permiso denegado.";
        break;
    default:
        estado_ = Estado::Error;
        mensaje_ = "No se puede crear el archivo de bloqueo \"" + archivo_ + "\".";
        break;
    }
    return false;
}

void ProgramLock::Liberar()
{
    if (estado_ == Estado::Tomado)
        lock_->unlock();
    estado_ = Estado::Libre;
}

} // namespace q47::core
