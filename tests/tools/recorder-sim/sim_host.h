// The host's end of the line, as bare bytes: the other end of the simulator's pseudo-terminal or
// a loopback TCP client. Frames come from the tests' own frame builder (frameOf), written from
// the byte layout independently of the simulator, so each test compares exact bytes.
#pragma once

#include "tests/clocklink/frames.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace simtest {

inline const std::string kAck("\x06");
inline const std::string kNak("\x15");

class Host {
public:
    bool openPty(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return false;
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        return true;
    }
    bool openTcp(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return false;
        int fl = fcntl(fd_, F_GETFL);
        fcntl(fd_, F_SETFL, fl | O_NONBLOCK);
        return true;
    }
    ~Host() { close(); }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    void send(const std::string& bytes)
    {
        std::size_t off = 0;
        while (off < bytes.size()) {
            ssize_t w = ::write(fd_, bytes.data() + off, bytes.size() - off);
            if (w > 0)
                off += static_cast<std::size_t>(w);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Reads until `want` bytes arrived or `ms` passed.
    std::string read(std::size_t want, int ms = 1000)
    {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buf[4096];
            ssize_t n = ::read(fd_, buf, std::min(sizeof buf, want - got.size()));
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
            else if (n == 0)
                break;
        }
        return got;
    }
    // Everything that arrives within `ms`.
    std::string drain(int ms) { return read(1 << 20, ms); }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

} // namespace simtest
