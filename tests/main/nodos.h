#pragma once
// Files that are not regular files, made in a test's folder: a named pipe, a socket, a device node.

#include <filesystem>

#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace q47::testing {

// A socket bound at `path`, open while the object lives.
class SocketEnCarpeta {
public:
    explicit SocketEnCarpeta(const std::filesystem::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~SocketEnCarpeta()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SocketEnCarpeta(const SocketEnCarpeta&) = delete;
    SocketEnCarpeta& operator=(const SocketEnCarpeta&) = delete;

    bool ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = false;
};

inline bool CrearTuberia(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// The node of /dev/null at `path`; only the superuser may make one (false elsewhere).
inline bool CrearDispositivo(const std::filesystem::path& path)
{
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

} // namespace q47::testing
