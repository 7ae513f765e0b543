/*
 * Replaces a file's contents so that readers see either the old or the new bytes. `replaceFile`
 * writes a locked temporary beside the real target, found by following links, and gives it the old
 * mode or the umask-filtered default. It flushes the temporary, then `moveFile` renames it over
 * the target, flushes the folder and sweeps leftover temporaries. A temporary's name is the
 * target's name, ".tmp~" and six characters from `kTmpChars`. A leftover is removed only when its
 * exclusive lock can be taken.
 */
#include "platform/profile/atomicfile.h"

#include <cerrno>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q47::profile {
namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

constexpr std::string_view kTmpMark = ".tmp~";
constexpr std::string_view kTmpChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The name must be exactly the target, the mark and six characters from `kTmpChars`. Example for
// a.ini: a.ini.tmp~Ab3xYz matches, a.ini.tmp~old does not.
bool isTemporaryOf(const std::string& name, const std::string& target)
{
    if (name.size() != target.size() + kTmpMark.size() + 6 || name.compare(0, target.size(), target) != 0 ||
        name.compare(target.size(), kTmpMark.size(), kTmpMark) != 0)
        return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        if (kTmpChars.find(name[i]) == std::string_view::npos)
            return false;
    return true;
}

} // namespace

// Loops over partial writes and retries on EINTR. Any other error returns false with errno set.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The Linux status file gives the umask without changing it; reading it through umask() would mean
// setting it. Falls back to 077 when the line is missing or unreadable. Example: "Umask:\t0022"
// gives 022.
unsigned currentUmask()
{
    constexpr unsigned kSinDato = 077;
    std::error_code error;
    const std::optional<std::string> estado = readFile("/proc/self/status", error);
    if (!estado)
        return kSinDato;
    const std::string_view clave = "\nUmask:";
    const std::size_t at = estado->find(clave);
    if (at == std::string::npos)
        return kSinDato;
    unsigned mask = 0;
    const char* p = estado->c_str() + at + clave.size();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p < '0' || *p > '7')
        return kSinDato;
    for (; *p >= '0' && *p <= '7'; ++p)
        mask = mask * 8 + unsigned(*p - '0');
    return mask & 0777;
}

// EINVAL, from folders that cannot be flushed, is not reported as an error.
std::error_code syncFolderOf(const std::filesystem::path& file)
{
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return lastError();
    std::error_code error;
    if (::fsync(dir) != 0 && errno != EINVAL)
        error = lastError();
    ::close(dir);
    return error;
}

// A given suffix is appended verbatim; `replaceFile` passes XXXXXX for `mkostemp` to fill.
// Otherwise the six characters come from `kTmpChars`, the same set `isTemporaryOf` checks.
std::string temporaryName(const std::filesystem::path& file, std::string_view suffix)
{
    std::string name = file.string() + std::string(kTmpMark);
    if (!suffix.empty())
        return name + std::string(suffix);
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letra(0, kTmpChars.size() - 1);
    for (int i = 0; i < 6; ++i)
        name += kTmpChars[letra(random)];
    return name;
}

// Scans the target's folder for its temporaries. O_NOFOLLOW skips links, O_NONBLOCK keeps a FIFO
// from blocking, and a write-only open is tried when read is denied. A regular file whose lock is
// taken at once has no writer, so it is unlinked. Only the first unlink failure other than ENOENT
// is reported. A directory read error just ends the scan.
bool removeLeftovers(const std::filesystem::path& file, std::filesystem::path& failed, std::error_code& error)
{
    error.clear();
    const std::string target = file.filename().string();
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryOf(it->path().filename().string(), target))
            continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::open(it->path().c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;   // gone meanwhile, or not a file this process may open
        struct stat st {};
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(it->path().c_str()) != 0 && errno != ENOENT && !error) {
            error = lastError();
            failed = it->path();
        }
        ::close(fd);
    }
    return !error;
}

// Reads the whole file in 8 KiB chunks, retrying on EINTR. An empty file gives an empty string; an
// open or read error gives nothing, with `error` set.
std::optional<std::string> readFile(const std::filesystem::path& file, std::error_code& error)
{
    error.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = lastError();
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Follows at most 40 links, taking a relative target against the link's folder. A broken or
// unreadable link stops at that link, so the link itself is kept and the file it names is
// replaced.
std::filesystem::path followLinks(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(p, ec))
            return p;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec)
            return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

// True when no write bit is set or write access is denied. A missing file gives false.
bool isReadOnlyFile(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

bool replaceFile(const std::filesystem::path& link, std::string_view bytes, std::error_code& error, unsigned newMode)
{
    error.clear();
    const std::filesystem::path file = followLinks(link);
    // The temporary sits in the resolved target's folder, so the rename stays within one file
    // system.
    std::string tmp = temporaryName(file, "XXXXXX");
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    // Held while it is written, so that another writer's clean-up leaves it alone (on a file system
    // without locks there is no such guard, and the write goes on all the same).
    (void)::flock(fd, LOCK_EX);
    struct stat old {};
    mode_t mode;
    // An existing file keeps its mode, special bits included. A new one gets `newMode` minus the
    // umask: 0666 with umask 022 gives 0644.
    if (::stat(file.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = mode_t(newMode) & ~mode_t(currentUmask());
    }
    // Each step runs only if the one before succeeded, and the first errno is kept. A failing
    // close also fails the write, since buffered errors can surface there.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok)
        error = lastError();
    if (::close(fd) != 0 && ok) {
        error = lastError();
        ok = false;
    }
    if (ok && !moveFile(tmp, file, error))
        ok = false;
    // On any failure the temporary is removed, and the target keeps its old contents.
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)
{
    error.clear();
    // `rename` replaces the target in one step. Failures of the folder flush and of the sweep
    // below do not change the result.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = lastError();
        return false;
    }
    // Make the rename itself durable, as far as the folder lets itself be flushed: the file has its new
    // name either way.
    syncFolderOf(to);
    // One that cannot be removed now is tried again by the next replacement, so its failure stops nothing.
    std::filesystem::path failed;
    std::error_code ignored;
    removeLeftovers(to, failed, ignored);
    return true;
}

} // namespace q47::profile
