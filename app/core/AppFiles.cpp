#include "app/core/AppFiles.h"

#include "app/core/Globals.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/names.h"
#include "platform/text/syserror.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>


namespace fs = std::filesystem;


std::string AppPathFromCurrentDir()
{
    std::error_code ec;
    std::string p = fs::current_path(ec).string();
    const auto b = p.find_first_not_of(' ');
    const auto e = p.find_last_not_of(' ');
    p = b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
    if (p.empty() || p.back() != '/')
        p += '/';
    return p;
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

void WriteFileAtomically(const std::string& name, const std::string& bytes)
{
    // Through a symbolic link the file it leads to is written; the link stays.
    const std::string path = q47::profile::followLinks(name).string();
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw std::runtime_error("No se pudo grabar el archivo '" + name + "': es una carpeta, no un archivo.");
    if (q47::profile::isReadOnlyFile(path))
        throw std::runtime_error("No se pudo grabar el archivo '" + name + "': es de sólo lectura.");
    const std::string tmp = path + ".tmp";
    auto fail = [&](const std::string& what) {
        const std::string reason = q47::text::systemErrorText(errno);
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw std::runtime_error("No se pudo grabar el archivo '" + name + "' (" + what + ": " + reason + ").");
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("crear el archivo temporal");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            errno = e;
            fail("escribir");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        fail("escribir en el disco");
    }
    if (::close(fd) != 0)
        fail("cerrar");
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        fail("cambiar el nombre");
    fs::path dir = fs::path(path).parent_path();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}
