// The line as a loopback TCP port: one host at a time; a host that connects while another is
// connected takes its place, and the exchange in progress ends.
#include "tools/recorder-sim/sim_line.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace recsim {
namespace {

// Serves the line as a non-blocking listening socket on the loopback address. `open` binds and
// listens on it. `acceptHost` takes one pending connection and closes any earlier one in its
// favour. `readEnded` closes the connection and reports that the host left. `closeEnds` closes
// both sockets. `dataFd` and `listenFd` return -1 while the matching socket is absent.
class TcpLine final : public SimLine {
public:
    ~TcpLine() override { closeEnds(); }

    bool open(int port, std::string* error)
    {
        if (!openWake(error))
            return false;
        auto fail = [&](const char* step) {
            if (error)
                *error = std::string(step) + ": " + std::strerror(errno);
            return false;
        };
        // Non-blocking, so `accept4` returns at once when no host is waiting.
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listen_ < 0)
            return fail("socket");
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A port of 0 lets the system choose one, and `getsockname` below reads back the chosen
        // number.
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return fail("bind");
        if (::listen(listen_, 4) != 0)
            return fail("listen");
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        return true;
    }

    int tcpPort() const override { return port_; }

protected:
    int dataFd() const override { return conn_; }
    int listenFd() const override { return listen_; }

    LineInput acceptHost() override
    {
        int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // With no pending connection the call fails, and the empty input reports nothing.
        if (c < 0)
            return {};
        int one = 1;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const bool replaced = conn_ >= 0;
        if (replaced)
            ::close(conn_);
        conn_ = c;
        return {replaced ? LineInput::HostReplaced : LineInput::HostConnected, {}};
    }

    // Every end of a read drops the connection, whatever its cause. The listener stays open, so
    // the next host can connect.
    LineInput readEnded(bool, int) override
    {
        ::close(conn_);
        conn_ = -1;
        return {LineInput::HostLeft, {}};
    }

    void closeEnds() override
    {
        for (int* fd : {&conn_, &listen_}) {
            // Each descriptor is set to -1 after closing, so a second call, such as the
            // destructor's, closes nothing twice.
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

private:
    int listen_ = -1;
    int conn_ = -1;
    int port_ = 0;  // kept after closing
};

} // namespace

std::unique_ptr<SimLine> openTcpLine(int port, std::string* error)
{
    auto line = std::make_unique<TcpLine>();
    // On failure `error` holds the failing step and the errno text, and the destructor closes any
    // socket already opened.
    if (!line->open(port, error))
        return nullptr;
    return line;
}

} // namespace recsim
