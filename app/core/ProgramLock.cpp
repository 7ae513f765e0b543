#include "app/core/ProgramLock.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/syserror.h"

#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace q47::core {

namespace {

// More than any lock file holds (a process id, a program name, a machine name and two ids).
constexpr std::size_t kMaxBloqueo = 4096;

// What a lock file says of its owner.
struct Dueno {
    long long pid = 0;
    std::string programa, equipo, idEquipo, idArranque;
};

std::string Texto(const QByteArray& b) { return b.toStdString(); }

std::string EsteEquipo() { return QSysInfo::machineHostName().toStdString(); }

std::string Base(std::string ruta)
{
    const std::string borrado = " (deleted)";
    if (ruta.size() > borrado.size() && ruta.compare(ruta.size() - borrado.size(), borrado.size(), borrado) == 0)
        ruta.resize(ruta.size() - borrado.size());
    const auto barra = ruta.rfind('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
}

// The name of the program a process of this machine runs; nullopt when the process is gone, "" when
// this process may not see it.
std::optional<std::string> ProgramaDe(long long pid)
{
    char enlace[64];
    std::snprintf(enlace, sizeof enlace, "/proc/%lld/exe", pid);
    std::vector<char> destino(PATH_MAX);
    const ssize_t n = ::readlink(enlace, destino.data(), destino.size());
    if (n < 0)
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::string());
    return Base(std::string(destino.data(), std::size_t(n)));
}

std::string Contenido()
{
    const std::optional<std::string> propio = ProgramaDe(::getpid());
    return std::to_string(::getpid()) + "\n" + propio.value_or("") + "\n" + EsteEquipo() + "\n" +
           Texto(QSysInfo::machineUniqueId()) + "\n" + Texto(QSysInfo::bootUniqueId()) + "\n";
}

// The owner a lock file names: a process id above 0 on its first line, then the program, the machine,
// the machine's id and its boot's id (writers of old wrote the first three only). A file cut in the
// middle of a line names none: what it holds may be the first part of a name only.
std::optional<Dueno> DuenoDe(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() >= kMaxBloqueo || bytes.back() != '\n')
        return std::nullopt;
    std::vector<std::string> lineas;
    for (std::size_t desde = 0; desde < bytes.size();) {
        const std::size_t fin = bytes.find('\n', desde);
        lineas.push_back(bytes.substr(desde, fin - desde));
        desde = fin + 1;
    }
    lineas.resize(std::max<std::size_t>(lineas.size(), 5));
    const std::string& pid = lineas[0];
    if (pid.empty() || pid.size() > 18 || pid.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    Dueno d{std::stoll(pid), lineas[1], lineas[2], lineas[3], lineas[4]};
    if (d.pid <= 0)
        return std::nullopt;
    return d;
}

bool DeEsteEquipo(const Dueno& d)
{
    if (!d.idEquipo.empty())
        return d.idEquipo == Texto(QSysInfo::machineUniqueId());
    return d.equipo.empty() || d.equipo == EsteEquipo();
}

// Whether the process a lock of this machine names still runs: not when the machine has started again
// since, nor when the process is gone or its id now belongs to another program. When this process may
// not tell, the owner is taken for alive.
bool Vive(const Dueno& d)
{
    if (d.pid == ::getpid())
        return true;
    if (!d.idArranque.empty() && d.idArranque != Texto(QSysInfo::bootUniqueId()))
        return false;
    if (d.pid > INT_MAX || (::kill(pid_t(d.pid), 0) != 0 && errno == ESRCH))
        return false;
    const std::optional<std::string> programa = ProgramaDe(d.pid);
    if (!programa)
        return false;
    return programa->empty() || d.programa.empty() || *programa == Base(d.programa);
}

// Up to kMaxBloqueo bytes from the start of the file; what could not be read counts as nothing.
std::string Leer(int fd)
{
    std::string bytes(kMaxBloqueo, '\0');
    std::size_t leidos = 0;
    while (leidos < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + leidos, bytes.size() - leidos, off_t(leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        leidos += std::size_t(n);
    }
    bytes.resize(leidos);
    return bytes;
}

bool Viejo(const struct stat& st)
{
    timespec ahora{};
    ::clock_gettime(CLOCK_REALTIME, &ahora);
    const long long ms = (ahora.tv_sec - st.st_mtim.tv_sec) * 1000LL + (ahora.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
    return std::llabs(ms) > std::chrono::milliseconds(ProgramLock::kSinDuenoVencido).count();
}

// A lock left behind: its owner, of this machine, is gone; or it names none and is old enough to be no
// lock being written.
bool Abandonado(const std::string& bytes, const struct stat& st)
{
    if (const std::optional<Dueno> d = DuenoDe(bytes))
        return DeEsteEquipo(*d) && !Vive(*d);
    return Viejo(st);
}

bool MismoArchivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace

std::string ProgramLock::Archivo(const std::string& folder)
{
    // The lock's name exactly as written: every program and driver must find the same file.
    return CarpetaConBarra(folder.empty() ? std::string(".") : folder) + "Q47WIN.LCK";
}

ProgramLock::ProgramLock(const std::string& folder) : archivo_(Archivo(folder)) {}

ProgramLock::~ProgramLock() { Liberar(); }

ProgramLock::Intento ProgramLock::Fallar(const std::string& causa)
{
    estado_ = Estado::Error;
    mensaje_ = "No se puede crear el archivo de bloqueo \"" + archivo_ + "\": " + causa + ".";
    return Intento::Fallo;
}

bool ProgramLock::Tomar()
{
    if (estado_ == Estado::Tomado)
        return true;
    equipo_.clear();
    mensaje_.clear();
    // A stale lock removed here may be taken by another taker first; the new one is then examined in turn.
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        switch (Crear()) {
        case Intento::Tomado: return true;
        case Intento::OtraVez: continue;
        case Intento::Ocupado:
        case Intento::Fallo: return false;
        }
    }
    estado_ = Estado::OtraCopia;
    mensaje_ = "La aplicación ya está abierta";
    return false;
}

ProgramLock::Intento ProgramLock::Crear()
{
    Descriptor fd(::open(archivo_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return errno == EEXIST ? Examinar() : Fallar(text::systemErrorText(errno));
    // Held for the owner's life: a taker that finds the lock stale must hold it to remove it. A file
    // system without such locks is used all the same.
    (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
    if (!profile::writeAll(fd.get(), Contenido())) {
        const int error = errno;
        const bool quitado = ::unlink(archivo_.c_str()) == 0 || errno == ENOENT;
        Fallar(text::systemErrorText(error));
        if (!quitado)
            mensaje_ += " Quedó en la carpeta sin completar: se lo dará por abandonado a los " +
                        std::to_string(kSinDuenoVencido.count()) + " segundos.";
        return Intento::Fallo;
    }
    fd_ = fd.release();
    estado_ = Estado::Tomado;
    return Intento::Tomado;
}

ProgramLock::Intento ProgramLock::Examinar()
{
    struct stat st {};
    if (::lstat(archivo_.c_str(), &st) != 0)
        return errno == ENOENT ? Intento::OtraVez : Fallar(text::systemErrorText(errno));
    if (S_ISLNK(st.st_mode) && ::stat(archivo_.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return Fallar("es un vínculo simbólico que no se puede seguir (" + text::systemErrorText(errno) + ")");
        std::vector<char> destino(PATH_MAX);
        const ssize_t n = ::readlink(archivo_.c_str(), destino.data(), destino.size());
        return Fallar("es un vínculo simbólico a \"" + std::string(destino.data(), std::size_t(std::max<ssize_t>(n, 0))) +
                      "\", que no existe");
    }
    if (!S_ISREG(st.st_mode))
        return Fallar(ClaseDeArchivo(st.st_mode));

    std::string bytes;   // an unreadable lock names no owner
    {
        Descriptor fd(::open(archivo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0 && errno == ENOENT)
            return Intento::OtraVez;
        if (fd.get() >= 0) {
            bytes = Leer(fd.get());
            (void)::fstat(fd.get(), &st);
        }
    }
    const std::optional<Dueno> dueno = DuenoDe(bytes);
    if (dueno && !DeEsteEquipo(*dueno)) {
        estado_ = Estado::OtroEquipo;
        equipo_ = dueno->equipo.empty() ? dueno->idEquipo : dueno->equipo;
        mensaje_ = "La carpeta del programa está en uso desde el equipo \"" + equipo_ + "\".";
        return Intento::Ocupado;
    }
    if (Abandonado(bytes, st))
        return QuitarAbandonado();
    estado_ = Estado::OtraCopia;
    mensaje_ = "La aplicación ya está abierta";
    return Intento::Ocupado;
}

// Removes the stale lock under its flock, once read stale again there and while its name still leads to
// it: a live owner holds the flock, and a lock created meanwhile is another file or not stale.
ProgramLock::Intento ProgramLock::QuitarAbandonado()
{
    int abierto = ::open(archivo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (abierto < 0 && errno == EACCES)
        abierto = ::open(archivo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    Descriptor fd(abierto);
    if (fd.get() < 0)
        return errno == ENOENT ? Intento::OtraVez
                               : Fallar("el que dejó un programa que ya terminó no se puede quitar (" + text::systemErrorText(errno) + ")");
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return Intento::OtraVez;
    struct stat visto {}, ahora {};
    if (::fstat(fd.get(), &visto) != 0 || ::stat(archivo_.c_str(), &ahora) != 0 || !MismoArchivo(visto, ahora) ||
        !Abandonado(Leer(fd.get()), visto))
        return Intento::OtraVez;
    if (::unlink(archivo_.c_str()) != 0 && errno != ENOENT)
        return Fallar("el que dejó un programa que ya terminó no se puede quitar (" + text::systemErrorText(errno) + ")");
    return Intento::OtraVez;
}

bool ProgramLock::Liberar()
{
    if (estado_ != Estado::Tomado) {
        estado_ = Estado::Libre;
        return true;
    }
    estado_ = Estado::Libre;
    mensaje_.clear();
    Descriptor fd(std::exchange(fd_, -1));
    // Only while the name still leads to this lock: one that was removed by hand and taken by another
    // copy meanwhile is that copy's.
    struct stat nuestro {}, ahora {};
    if (::fstat(fd.get(), &nuestro) != 0 || ::lstat(archivo_.c_str(), &ahora) != 0 || !MismoArchivo(nuestro, ahora))
        return true;
    if (::unlink(archivo_.c_str()) == 0 || errno == ENOENT)
        return true;
    mensaje_ = "No se pudo quitar el archivo de bloqueo \"" + archivo_ + "\" al terminar: " + text::systemErrorText(errno) +
               ". Nombra a este programa, que ya no estará en marcha: el próximo que use la carpeta lo tomará.";
    AnotarError(mensaje_);
    return false;
}

} // namespace q47::core
