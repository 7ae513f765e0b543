#include "app/core/AppFiles.h"

#include "app/core/AppError.h"
#include "app/core/Globals.h"
#include "platform/text/names.h"
#include "platform/text/syserror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <stdexcept>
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
    const auto b = p.find_first_not_of(' ');
    const auto e = p.find_last_not_of(' ');
    p = b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
    if (p.empty() || p.back() != '/')
        p += '/';
    return p;
}

void BorrarTemporal(const std::string& path)
{
    for (const char* resto : {"", "-journal", "-wal", "-shm"}) {
        const std::string archivo = path + resto;
        std::error_code ec;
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
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string exact = dir + name;
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (q47::text::sameAsciiName(n, name))
            matches.push_back(n);
    }
    if (matches.empty())
        return exact;
    std::sort(matches.begin(), matches.end());
    return dir + matches.front();
}

std::string AppFile(const std::string& name) { return FileInFolder(AppPath, name); }

namespace {

constexpr std::size_t kWriteChunk = 256 * 1024;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The file a path names once every symbolic link on the way is followed; a link to a missing file
// gives the path of the file it would create.
std::string FollowLinks(const std::string& path)
{
    fs::path p(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p.string();
        const fs::path link = fs::read_symlink(p, ec);
        if (ec)
            return p.string();
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path) + " (demasiados vínculos simbólicos).");
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path), target_(FollowLinks(path))
{
    struct stat st {};
    mode_t mode;
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path) + ": es una carpeta.");
        if ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
            throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path) + ": es de sólo lectura.");
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    tmp_ = target_ + ".tmp~XXXXXX";
    fd_ = ::mkostemp(tmp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        tmp_.clear();
        Fail("crear el archivo temporal", error);
    }
    if (::fchmod(fd_, mode) != 0)
        Fail("crear el archivo temporal", errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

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
    Discard();
    throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path_) + " (" + what + ": " + q47::text::systemErrorText(error) +
                              ").");
}

void AtomicFileWriter::Write(std::string_view bytes)
{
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

void AtomicFileWriter::Commit()
{
    if (fd_ < 0)
        throw q47::core::AppError("No se pudo grabar el archivo " + Quoted(path_) + " (ya está cerrado).");
    Flush();
    if (::fsync(fd_) != 0)
        Fail("escribir en el disco", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail("cerrar", errno);
    if (::rename(tmp_.c_str(), target_.c_str()) != 0)
        Fail("cambiar el nombre", errno);
    tmp_.clear();
    const fs::path dir = fs::path(target_).parent_path();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    AtomicFileWriter file(path);
    file.Write(bytes);
    file.Commit();
}
