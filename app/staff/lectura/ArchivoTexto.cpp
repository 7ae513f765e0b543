#include "app/staff/lectura/ArchivoTexto.h"

#include "app/core/AppError.h"
#include "app/core/ArchivosLectura.h"
#include "app/staff/lectura/RutaArchivo.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/cp1252.h"
#include "platform/text/syserror.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace q47::staff {

namespace fs = std::filesystem;

namespace {

// Lines gathered before a write: whole lines only, a few dozen kilobytes at a time.
constexpr std::size_t kTramo = 64 * 1024;

// The keys of a note's line naming the imported file: deleted at the end of the import, or kept (an
// import cut short by a line it could not read).
constexpr const char* kImportado = "IMPORTADO";
constexpr const char* kLeido = "LEIDO";

// "Error: no se pudo <que> (<causa>)".
q47::core::AppError ErrorPor(const std::string& que, const std::string& causa)
{
    return q47::core::AppError("Error: no se pudo " + que + " (" + causa + ")");
}

// The same with the system's cause.
q47::core::AppError Error(const std::string& que, int error)
{
    return ErrorPor(que, q47::text::systemErrorText(error));
}

// The files of a download are never reached through a symbolic link: a link where one of them goes
// would have its lines, or the cut that undoes them, land in whatever file it leads to.
constexpr const char* kEsEnlace = "es un enlace simbólico, y la lectura no escribe a través de enlaces";

// Why `path` is no file a download writes: a link, or something other than a regular file; nothing
// when it is a regular file or nothing at all.
std::optional<std::string> NoEsArchivoComun(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    if (S_ISLNK(st.st_mode))
        return std::string(kEsEnlace);
    if (!S_ISREG(st.st_mode))
        return std::string(S_ISDIR(st.st_mode) ? "es una carpeta, no un archivo" : "no es un archivo común");
    return std::nullopt;
}

std::string ElArchivo(const std::string& path)
{
    return "el archivo " + RutaParaMostrar(path);
}

// Writes all of `bytes`; the error number, or 0.
int EscribirTodo(int fd, const std::string& bytes)
{
    std::size_t hecho = 0;
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + hecho, bytes.size() - hecho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        hecho += static_cast<std::size_t>(n);
    }
    return 0;
}

// The note's spelling of a path: one line whatever bytes it holds.
std::string Escapar(const std::string& path)
{
    std::string s;
    for (const char c : path) {
        switch (c) {
        case '%': s += "%25"; break;
        case '\r': s += "%0D"; break;
        case '\n': s += "%0A"; break;
        default: s += c;
        }
    }
    return s;
}

std::optional<std::string> Desescapar(const std::string& s)
{
    std::string path;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            path += s[i];
            continue;
        }
        const std::string codigo = s.substr(i + 1, 2);
        if (codigo == "25")
            path += '%';
        else if (codigo == "0D")
            path += '\r';
        else if (codigo == "0A")
            path += '\n';
        else
            return std::nullopt;
        i += 2;
    }
    return path;
}

// The bytes of the file at `path`; nothing when there is no such file.
std::optional<std::string> LeerTodo(const std::string& path)
{
    std::error_code error;
    std::optional<std::string> bytes = q47::profile::readFile(path, error);
    if (!bytes && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw Error("leer " + ElArchivo(path), error.value());
    return bytes;
}

// What undoing a file's appends did.
struct Recorte {
    bool cortado = false;                // the file was longer and was cut back
    std::optional<std::string> dejado;   // why the entry was left alone
};

// Cuts the file back to its size before the appends when it is longer, and flushes it. A file that is
// gone has nothing of the appends to cut; a link or what is no regular file is left alone, and why.
Recorte Recortar(const TamanoAnterior& a)
{
    const int fd = ::open(a.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (std::optional<std::string> porque = NoEsArchivoComun(a.path))
            return {false, porque};
        if (error == ENOENT || error == ENOTDIR)
            return {};
        throw Error("deshacer lo agregado al final del archivo " + RutaParaMostrar(a.path), error);
    }
    struct stat st {};
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    const bool comun = error == 0 && S_ISREG(st.st_mode);
    const bool cortar = comun && st.st_size > a.tamano;
    if (cortar && ::ftruncate(fd, a.tamano) != 0)
        error = errno;
    if (cortar && error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && cortar && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        throw Error("deshacer lo agregado al final del archivo " + RutaParaMostrar(a.path), error);
    if (!comun)
        return {false, std::string("no es un archivo común")};
    return {cortar, std::nullopt};
}

bool MismaCarpeta(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a.empty() ? fs::path(".") : a, b.empty() ? fs::path(".") : b, ec);
}

// Whether a note's entry names a file a download writes: a clock backup or error file of the folder the
// note is in (the program folder), or the import backup file beside the file the note's import read.
bool EscritoPorLaLectura(const std::string& path, const std::string& nota, const std::string& importado)
{
    const fs::path p(path);
    const std::string nombre = p.filename().string();
    if (core::EsBackupDeReloj(nombre) || core::EsArchivoErrores(nombre))
        return MismaCarpeta(p.parent_path(), fs::path(nota).parent_path());
    if (core::EsBackupImportacion(nombre))
        return !importado.empty() && MismaCarpeta(p.parent_path(), fs::path(importado).parent_path());
    return false;
}

} // namespace

ArchivoTexto::~ArchivoTexto()
{
    Soltar();
}

void ArchivoTexto::Fallo(const char* accion, int error)
{
    Soltar();
    throw Error(std::string(accion) + " " + ElArchivo(path_), error);
}

std::string ArchivoTexto::Abrir(const std::string& path)
{
    Soltar();
    path_ = path;
    // Read access lets the end of the file be checked; a file that may only be written is appended to
    // as it is.
    bool legible = true;
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno == EACCES) {
        legible = false;
        fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    }
    if (fd_ < 0 && errno == ELOOP && NoEsArchivoComun(path) == kEsEnlace)
        throw ErrorPor("abrir " + ElArchivo(path), kEsEnlace);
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
    if (const int e = EscribirTodo(fd_, pendiente_)) {
        // What went in is taken back; should that fail too, the next opening removes the cut line.
        (void)!::ftruncate(fd_, enteras_);
        Fallo("escribir en", e);
    }
    enteras_ += static_cast<off_t>(pendiente_.size());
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

bool NotaLectura::Contenido::Confirmada() const
{
    return !importado.empty() && borraImportado && NoExiste(importado);
}

void NotaLectura::Escribir(std::vector<TamanoAnterior> archivos, const std::string& importado, bool borraImportado)
{
    archivos_ = std::move(archivos);
    std::string texto;
    for (const TamanoAnterior& a : archivos_)
        texto += std::to_string(a.tamano) + " " + Escapar(a.path) + "\r\n";
    if (!importado.empty())
        texto += std::string(borraImportado ? kImportado : kLeido) + " " + Escapar(importado) + "\r\n";
    texto += "FIN\r\n";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ELOOP && NoEsArchivoComun(path_) == kEsEnlace)
        throw ErrorPor("crear " + ElArchivo(path_), kEsEnlace);
    if (fd < 0)
        throw Error("crear " + ElArchivo(path_), errno);
    int error = EscribirTodo(fd, texto);
    if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    // The folder too: the note must be found after a power cut, and the database's commit, which
    // removed its journal in this folder just before, is on the disk with it.
    if (error == 0)
        error = q47::profile::syncFolderOf(path_).value();
    if (error != 0) {
        // Nothing was appended yet: a note that cannot be removed either names sizes that no file went
        // past, and the next download's start removes it.
        ::unlink(path_.c_str());
        throw Error("escribir " + ElArchivo(path_), error);
    }
}

std::optional<std::string> NotaLectura::Quitar()
{
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        throw Error("quitar " + ElArchivo(path_), errno);
    archivos_.clear();
    if (const int error = q47::profile::syncFolderOf(path_).value())
        return Error("asegurar en el disco que se quitó " + ElArchivo(path_), error).what();
    return std::nullopt;
}

std::optional<std::string> NotaLectura::Deshacer()
{
    std::string errores;
    for (const TamanoAnterior& a : archivos_) {
        try {
            Recortar(a);
        } catch (const q47::core::AppError& e) {
            errores += (errores.empty() ? "" : "\n") + std::string(e.what());
        }
    }
    if (!errores.empty())
        throw q47::core::AppError(errores);
    return Quitar();
}

std::optional<NotaLectura::Contenido> NotaLectura::Leer(const std::string& path)
{
    const std::optional<std::string> texto = LeerTodo(path);
    if (!texto)
        return std::nullopt;
    Contenido nota;
    for (std::size_t at = 0, fin; (fin = texto->find("\r\n", at)) != std::string::npos; at = fin + 2) {
        const std::string linea = texto->substr(at, fin - at);
        if (linea == "FIN")
            return fin + 2 == texto->size() ? std::optional(nota) : std::nullopt;
        const std::size_t blanco = linea.find(' ');
        const std::optional<std::string> ruta = blanco == std::string::npos ? std::nullopt : Desescapar(linea.substr(blanco + 1));
        if (!ruta || ruta->empty() || !nota.importado.empty())
            return std::nullopt;
        if (linea.compare(0, blanco, kImportado) == 0 || linea.compare(0, blanco, kLeido) == 0) {
            nota.importado = *ruta;
            nota.borraImportado = linea.compare(0, blanco, kImportado) == 0;
        } else if (blanco > 0 && blanco <= 18 && linea.find_first_not_of("0123456789") == blanco)
            nota.archivos.push_back({*ruta, static_cast<off_t>(std::stoll(linea.substr(0, blanco)))});
        else
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> NotaLectura::AplicarPendiente(const std::string& path)
{
    if (NoExiste(path))
        return std::nullopt;
    const std::optional<Contenido> nota = Leer(path);
    std::string hecho;
    if (nota && nota->Confirmada()) {
        hecho = "Lectura: se quitó la nota " + RutaParaMostrar(path) + " de una importación que terminó (el archivo " +
                RutaParaMostrar(nota->importado) + " ya fue borrado); sus líneas quedan";
    } else {
        // Only the files a download writes are cut; the note names them, but whatever it names is not
        // taken on its word.
        std::string cortados, dejados;
        for (const TamanoAnterior& a : nota ? nota->archivos : std::vector<TamanoAnterior>{}) {
            const Recorte r = EscritoPorLaLectura(a.path, path, nota->importado)
                                  ? Recortar(a)
                                  : Recorte{false, std::string("no es un archivo que escriba la lectura")};
            if (r.cortado)
                cortados += (cortados.empty() ? "" : ", ") + RutaParaMostrar(a.path);
            if (r.dejado)
                dejados += ". No se tocó " + RutaParaMostrar(a.path) + ", que la nota nombra: " + *r.dejado;
        }
        hecho = cortados.empty() ? "Lectura: se quitó la nota " + RutaParaMostrar(path) + " de una lectura que no terminó; no había agregado líneas"
                                 : "Lectura: se deshizo una lectura que no terminó (nota " + RutaParaMostrar(path) +
                                       "): se quitaron las líneas que agregó al final de " + cortados;
        hecho += dejados;
    }
    const std::optional<std::string> carpeta = NotaLectura(path).Quitar();
    return carpeta ? hecho + ". " + *carpeta : hecho;
}

} // namespace q47::staff
