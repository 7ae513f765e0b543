/*
 * Finds the program folder and its files without regard to letter case, removes leftover temporary
 * databases, and writes files atomically. AtomicFileWriter's constructor follows links, checks the
 * target, removes earlier leftovers and opens a temporary file: an unnamed O_TMPFILE where the
 * file system allows it, otherwise a mkostemp one. Write collects bytes into chunks. Commit
 * flushes them, fsyncs, gives the file a name, renames it over the target, closes it and syncs the
 * folder. Every failure goes through Fail, which calls Discard to close and unlink before throwing
 * AppError, and the destructor calls Discard, so an uncommitted writer leaves nothing behind.
 */
#include "app/core/AppFiles.h"

#include "app/core/AppError.h"
#include "app/core/Globals.h"
#include "platform/dao/maintenance.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/names.h"
#include "platform/text/ruta.h"
#include "platform/text/syserror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>


namespace fs = std::filesystem;


std::string AppPathFromCurrentDir()
{
    std::error_code ec;
    std::string p = fs::current_path(ec).string();
    if (ec || p.empty())
        throw q47::core::AppError("No se puede determinar la carpeta del programa, que es la carpeta actual: " +
                                  (ec ? q47::text::systemErrorText(ec) : std::string("el sistema no la da")) + ".");
    // Only spaces are trimmed. For example, " /opt/q47 " gives "/opt/q47/", and an all-space path
    // gives "", which CarpetaConBarra turns into "/".
    const auto b = p.find_first_not_of(' ');
    const auto e = p.find_last_not_of(' ');
    return CarpetaConBarra(b == std::string::npos ? std::string() : p.substr(b, e - b + 1));
}

std::string CarpetaConBarra(std::string carpeta)
{
    // Exactly one slash is added when it is missing, and slashes already doubled are kept: "a"
    // gives "a/", "a/" stays "a/", "" gives "/".
    if (carpeta.empty() || carpeta.back() != '/')
        carpeta += '/';
    return carpeta;
}

void BorrarTemporal(const std::string& path)
{
    // The database file and each of its journal paths are removed in turn. A missing one is no
    // error, because fs::remove with an error_code only returns false when there is nothing to
    // remove.
    std::vector<std::string> archivos{path};
    for (const char* diario : q47::dao::kJournalSuffixes)
        archivos.push_back(path + diario);
    for (const std::string& archivo : archivos) {
        std::error_code ec;
        // symlink_status does not follow links, so a link with the temporary's name is removed
        // itself and only a real folder is skipped. The error code from this call is overwritten
        // by the remove below.
        if (fs::is_directory(fs::symlink_status(archivo, ec)))
            continue;
        fs::remove(archivo, ec);
        if (ec)
            throw q47::core::AppError("Error: no se puede eliminar el archivo temporal \"" + archivo + "\": " +
                                      q47::text::systemErrorText(ec) + ".");
    }
}

std::string FileInFolder(const std::string& folder, const std::string& name)
{
    // An empty folder stays empty, so the result is a bare name relative to the current directory,
    // and the listing below reads ".".
    const std::string dir = folder.empty() ? folder : CarpetaConBarra(folder);
    const std::string exact = dir + name;
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    std::vector<std::string> matches;
    // A folder that cannot be listed, or a listing error midway, ends the search with what was
    // found so far. With no match, the exact path is returned so the file can be created under it.
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (q47::text::sameAsciiName(n, name))
            matches.push_back(n);
    }
    if (matches.empty())
        return exact;
    // Sorting makes the choice stable when several names differ only in case. For example,
    // "Q47win.cfg" comes before "q47win.cfg" because 'Q' sorts before 'q'.
    std::sort(matches.begin(), matches.end());
    return dir + matches.front();
}

std::string AppFile(const std::string& name) { return FileInFolder(AppPath, name); }

QString TextoDeRuta(const std::string& ruta) { return QString::fromStdU16String(q47::text::textoDeRuta(ruta)); }

std::string RutaDeTexto(const QString& texto) { return q47::text::rutaDeTexto(texto.toStdU16String()); }

namespace {

// Write collects bytes until at least 262144 are held, and then Flush writes them all, so many
// small writes cost few system calls.
constexpr std::size_t kWriteChunk = 256 * 1024;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

[[noreturn]] void Refuse(const std::string& path, const std::string& why)
{
    throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path) + ": " + why + ".");
}

// The file a path names once every symbolic link on the way is followed; a link to a missing file
// gives the path of the file it would create.
std::string FollowLinks(const std::string& path)
{
    const fs::path p = q47::profile::followLinks(path);
    std::error_code ec;
    // A path that is still a link after followLinks was not resolved (a loop or too long a chain),
    // and it is refused rather than written through.
    if (fs::is_symlink(fs::symlink_status(p, ec)))
        Refuse(path, "demasiados vínculos simbólicos");
    return p.string();
}

} // namespace

std::string ClaseDeArchivo(unsigned mode)
{
    if (S_ISDIR(mode))
        return "es una carpeta";
    if (S_ISFIFO(mode))
        return "es una tubería con nombre, no un archivo común";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "es un dispositivo, no un archivo común";
    if (S_ISSOCK(mode))
        return "es un socket, no un archivo común";
    return "no es un archivo común";
}

void ComprobarArchivoComun(const std::string& path)
{
    const std::string target = FollowLinks(path);
    struct stat st {};
    // A stat that fails, as for a missing file, passes. Only an existing file that is not regular
    // is refused.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        Refuse(path, ClaseDeArchivo(st.st_mode));
}

// path_ keeps the name as given, for error texts; target_ is the file actually replaced.
AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path), target_(FollowLinks(path))
{
    struct stat st {};
    mode_t mode;
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            Refuse(path, ClaseDeArchivo(st.st_mode));
        if (q47::profile::isReadOnlyFile(target_))
            Refuse(path, "es de sólo lectura");
        // All permission bits of the replaced file are kept, including setuid, setgid and sticky.
        // A new file gets 0666 less the umask: umask 022 gives 0644.
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~mode_t(q47::profile::currentUmask());
    }
    // Leftovers are swept before Open creates this writer's own temporary file, so the sweep
    // cannot take it.
    RemoveLeftovers();
    Open(mode);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

// The file being written is held with an exclusive lock for the writer's life, which keeps other
// writers' clean-up away from it.
void AtomicFileWriter::RemoveLeftovers()
{
    fs::path failed;
    std::error_code error;
    if (!q47::profile::removeLeftovers(target_, failed, error))
        Fail("quitar el archivo temporal " + Quoted(failed.string()) + " de un intento anterior", error.value());
}

void AtomicFileWriter::Open(unsigned mode)
{
    const fs::path dir = fs::path(target_).parent_path();
    // The unnamed file is opened in the target's own folder ("." for a bare name), so it lies on
    // the file system the later rename needs.
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_t(mode));
    if (fd_ < 0) {
        // A file system without unnamed files: a named one from the start.
        tmp_ = q47::profile::temporaryName(target_, "XXXXXX");
        // mkostemp rewrites the trailing XXXXXX of tmp_ in place, which is why tmp_'s buffer is
        // passed. On failure, tmp_ is cleared before Fail so that Discard unlinks no name that was
        // never created.
        fd_ = ::mkostemp(tmp_.data(), O_CLOEXEC);
        if (fd_ < 0) {
            const int error = errno;
            tmp_.clear();
            Fail("crear el archivo temporal", error);
        }
    }
    if (::flock(fd_, LOCK_EX) != 0)
        Fail("reservar el archivo temporal", errno);
    // fchmod sets the wanted mode exactly, because the umask was applied at open and mkostemp
    // creates its file with 0600.
    if (::fchmod(fd_, mode_t(mode)) != 0)
        Fail("crear el archivo temporal", errno);
}

// After a failure, or for an object given up: nothing is reported here (a failure is already on its
// way, or a destructor runs), and a named temporary file that cannot be removed now is removed by the
// next writer of the same target.
void AtomicFileWriter::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty())
        ::unlink(tmp_.c_str());
    tmp_.clear();
}

void AtomicFileWriter::Fail(const std::string& what, int error)
{
    // Discard runs before the throw, so the temporary file is already gone when the exception
    // reaches the caller.
    Discard();
    throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path_) + " (" + what + ": " + q47::text::systemErrorText(error) +
                              ").");
}

void AtomicFileWriter::Write(std::string_view bytes)
{
    // After Commit or a failure, fd_ is -1, so any later Write is refused instead of reaching a
    // closed descriptor.
    if (fd_ < 0)
        throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path_) + " (ya está cerrado).");
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteChunk)
        Flush();
}

void AtomicFileWriter::Flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        // A short write leaves the rest for the next round. EINTR repeats the call without
        // advancing; any other error fails.
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("escribir", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

// An unnamed file gets a temporary name beside the target (the rename needs one); it keeps its lock.
void AtomicFileWriter::GiveName()
{
    if (!tmp_.empty())
        return;
    // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW gives the open file itself a name in the
    // folder.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // Each attempt asks temporaryName for a name. An existing name (EEXIST) tries again, any other
    // error fails at once, and 100 collisions fail as EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = q47::profile::temporaryName(target_);
        int r = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (r != 0 && errno == ENOENT)   // no /proc: by the descriptor itself
            r = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (r == 0) {
            tmp_ = name;
            return;
        }
        if (errno != EEXIST)
            Fail("dar nombre al archivo temporal", errno);
    }
    Fail("dar nombre al archivo temporal", EEXIST);
}

void AtomicFileWriter::SyncFolder()
{
    if (const std::error_code error = q47::profile::syncFolderOf(target_))
        Fail("asegurar la carpeta en el disco", error.value());
}

void AtomicFileWriter::Commit()
{
    if (fd_ < 0)
        throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path_) + " (ya está cerrado).");
    Flush();
    // fsync runs before the rename, so the target's name never points at content that is not yet
    // on disk.
    if (::fsync(fd_) != 0)
        Fail("escribir en el disco", errno);
    GiveName();
    // rename replaces target_ in one step. Because target_ is the end of the link chain, a link
    // given as path stays in place and now reaches the new content.
    if (::rename(tmp_.c_str(), target_.c_str()) != 0)
        Fail("cambiar el nombre", errno);
    // tmp_ is cleared at once so that a later failure in close or SyncFolder cannot unlink the
    // file that now holds the target's name.
    tmp_.clear();
    const int fd = fd_;
    // fd_ is set to -1 before close, so the Discard inside Fail never closes this descriptor a
    // second time.
    fd_ = -1;
    if (::close(fd) != 0)
        Fail("cerrar", errno);
    // The folder is synced last so that the rename itself survives a crash.
    SyncFolder();
}
void WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    // If Write or Commit throws, the destructor's Discard removes the temporary file.
    AtomicFileWriter file(path);
    file.Write(bytes);
    file.Commit();
}
