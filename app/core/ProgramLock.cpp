#include "app/core/ProgramLock.h"

#include "app/core/AppFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QtGlobal>

#include <cstdlib>
#include <string>

namespace q47::core {

namespace {

// More than any lock file Qt writes (a process id, a program name, a machine name and two ids).
constexpr qint64 kMaxBloqueo = 4096;

QStringList* g_avisos = nullptr;

void Retener(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    if (g_avisos)
        g_avisos->push_back(texto);
}

// lock.tryLock(0), with the warnings Qt gives meanwhile gathered in `avisos` instead of printed: the
// one it gives when it could not remove a lock file it failed to write is in English, and Tomar says
// that in its own message.
bool Intentar(QLockFile& lock, QStringList& avisos)
{
    g_avisos = &avisos;
    const QtMessageHandler anterior = qInstallMessageHandler(Retener);
    const bool tomado = lock.tryLock(0);
    qInstallMessageHandler(anterior);
    g_avisos = nullptr;
    return tomado;
}

void Reemitir(const QStringList& avisos)
{
    for (const QString& a : avisos)
        qWarning("%s", qUtf8Printable(a));
}

} // namespace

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
// A lock file names its owner when Qt reads one from it and its last line is whole: a file cut short in
// the middle of a line (a write the disk took only in part) may name a process, a machine or a machine
// id that is only the first part of the real one, and so no owner at all.
bool ProgramLock::TieneDueno() const
{
    qint64 pid = 0;
    QString host, app;
    if (!lock_->getLockInfo(&pid, &host, &app))
        return false;
    QFile archivo(QString::fromStdString(archivo_));
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = archivo.read(kMaxBloqueo);
    return !bytes.isEmpty() && bytes.size() < kMaxBloqueo && bytes.endsWith('\n');
}

bool ProgramLock::TomarSinDueno()
{
    if (TieneDueno())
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
    QStringList avisos;
    const bool tomado = Intentar(*relevo, avisos);
    Reemitir(avisos);
    if (!tomado)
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
    QStringList avisos;
    if (Intentar(*lock_, avisos) || (lock_->error() == QLockFile::LockFailedError && TomarSinDueno())) {
        Reemitir(avisos);
        estado_ = Estado::Tomado;
        return true;
    }
    switch (lock_->error()) {
    case QLockFile::LockFailedError: {
        qint64 pid = 0;
        QString host, app;
        // A lock being written right now may name the first part of a machine only.
        if (TieneDueno() && lock_->getLockInfo(&pid, &host, &app) && !host.isEmpty() && host != QSysInfo::machineHostName()) {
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
        if (QFileInfo::exists(QString::fromStdString(archivo_)) && !TieneDueno()) {
            // The file was created (the creation is exclusive) but not written, and the disk refused its
            // removal too: it names no owner, and so goes stale.
            mensaje_ += " Quedó en la carpeta sin completar: se lo dará por abandonado a los " +
                        std::to_string(kSinDuenoVencido.count()) + " segundos.";
            avisos.clear();
        }
        break;
    }
    Reemitir(avisos);
    return false;
}

void ProgramLock::Liberar()
{
    if (estado_ == Estado::Tomado)
        lock_->unlock();
    estado_ = Estado::Libre;
}

} // namespace q47::core
