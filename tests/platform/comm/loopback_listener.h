#pragma once
// A listening TCP socket on a free loopback port, for tests of the TCP link.

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace q47::testing {

struct LoopbackListener {
    int fd = -1;
    int port = 0;

    // backlog 0 with a few pending connections leaves a further connection attempt unanswered.
    explicit LoopbackListener(int backlog = 4)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = address(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~LoopbackListener() { close(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // The next connection, waiting up to a second for it; -1 when none came.
    int accept()
    {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 1000);
        return ::accept(fd, nullptr, nullptr);
    }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    static sockaddr_in address(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
};

// A peer that accepts one connection and then sends without pause until it is told to stop or the
// other end goes away.
class StreamingPeer {
public:
    StreamingPeer()
        : m_thread([this] { run(); })
    {
    }
    ~StreamingPeer() { stop(); }
    StreamingPeer(const StreamingPeer&) = delete;
    StreamingPeer& operator=(const StreamingPeer&) = delete;

    int port() const { return m_listener.port; }
    // Whether it is still sending (it had not finished by itself).
    bool streaming() const { return m_streaming; }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        int fd = -1;
        while (!m_stop && fd < 0) {
            pollfd p{m_listener.fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                fd = ::accept(m_listener.fd, nullptr, nullptr);
        }
        if (fd < 0)
            return;
        m_streaming = true;
        const std::string chunk(16384, 'x');
        while (!m_stop) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
                break;
        }
        m_streaming = false;
        ::close(fd);
    }

    LoopbackListener m_listener;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_streaming{false};
    std::thread m_thread;
};

// A loopback port nobody listens on (it was free a moment ago).
inline int closedLoopbackPort()
{
    LoopbackListener l;
    return l.port;
}

} // namespace q47::testing
