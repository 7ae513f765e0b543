#include "app/staff/lectura/ArchivoTexto.h"

#include "app/core/AppError.h"
#include "app/staff/lectura/RutaArchivo.h"
#include "platform/text/cp1252.h"
#include "platform/text/syserror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q47::staff {

namespace {

// Lines gathered before a write: whole lines only, a few dozen kilobytes at a time.
constexpr std::size_t kTramo = 64 * 1024;

} // namespace

ArchivoTexto::~ArchivoTexto()
{
    Soltar();
}

void ArchivoTexto::Fallo(const char* accion, int error)
{
    Soltar();
    throw q47::core::AppError(std::string("Error: no se pudo ") + accion + " el archivo " + RutaParaMostrar(path_) + " (" +
                              q47::text::systemErrorText(error) + ")");
}

std::string ArchivoTexto::Abrir(const std::string& path)
{
    Soltar();
    path_ = path;
    // Read access lets the end of the file be checked; a file that may only be written is appended to
    // as it is.
    bool legible = true;
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno == EACCES) {
        legible = false;
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    }
    if (fd_ < 0)
        Fallo("abrir", errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Fallo("abrir", errno);
    if (!S_ISREG(st.st_mode))
        Fallo("abrir", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    enteras_ = st.st_size;
    return legible ? QuitarLineaIncompleta() : std::string();
}

// A file that does not end with a line feed was cut in the middle of a line: what follows the last
// line feed goes (a line that lost only its line feed gets it).
std::string ArchivoTexto::QuitarLineaIncompleta()
{
    std::string cola;
    off_t fin = enteras_;
    char b[4096];
    bool hallado = false;
    while (fin > 0 && !hallado) {
        const off_t desde = fin > static_cast<off_t>(sizeof b) ? fin - static_cast<off_t>(sizeof b) : 0;
        const ssize_t n = ::pread(fd_, b, static_cast<std::size_t>(fin - desde), desde);
        if (n != fin - desde)
            Fallo("leer", n < 0 ? errno : EIO);
        std::size_t i = static_cast<std::size_t>(n);
        while (i > 0 && b[i - 1] != '\n')
            --i;
        hallado = i > 0;
        cola.insert(0, b + i, static_cast<std::size_t>(n) - i);
        fin = desde + static_cast<off_t>(i);
    }
    if (cola.empty())
        return {};
    if (cola.back() == '\r' && cola.find('\r') == cola.size() - 1) {
        pendiente_ = "\n";
        Volcar();
        return {};
    }
    if (::ftruncate(fd_, fin) != 0)
        Fallo("escribir en", errno);
    enteras_ = fin;
    return cola;
}

void ArchivoTexto::Escribir(const std::string& linea)
{
    std::string bytes = q47::text::utf8ToCp1252(linea);
    // A recorder may send any byte in the fields it does not check: a line end, or the end-of-file
    // byte that stops the punch-file reader, would cut the line in two or end the file there.
    for (char& c : bytes)
        if (c == '\r' || c == '\n' || c == '\x1A')
            c = '?';
    pendiente_ += bytes;
    pendiente_ += "\r\n";
    if (pendiente_.size() >= kTramo)
        Volcar();
}

// Writes the pending lines. A write cut short (a full disk) is taken back to the last whole line, so the
// file never holds part of a line.
void ArchivoTexto::Volcar()
{
    std::size_t hecho = 0;
    while (hecho < pendiente_.size()) {
        const ssize_t n = ::write(fd_, pendiente_.data() + hecho, pendiente_.size() - hecho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = n < 0 ? errno : EIO;
            // Should the cut line stay (the truncation failing too), the next opening removes it.
            [[maybe_unused]] const bool deshecho = hecho == 0 || ::ftruncate(fd_, enteras_) == 0;
            Fallo("escribir en", e);
        }
        hecho += static_cast<std::size_t>(n);
    }
    enteras_ += static_cast<off_t>(hecho);
    pendiente_.clear();
}

void ArchivoTexto::Cerrar()
{
    if (fd_ < 0)
        return;
    Volcar();
    if (::fdatasync(fd_) != 0 && errno != EINVAL)
        Fallo("escribir en", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        Fallo("escribir en", errno);
}

void ArchivoTexto::Soltar()
{
    pendiente_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace q47::staff
