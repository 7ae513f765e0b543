#include "platform/comm/tcp_client.h"

#include "platform/comm/mono_clock.h"
#include "platform/comm/read_limit.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace q47::comm {

TcpClient::~TcpClient()
{
    close();
}

bool TcpClient::connect(const std::string& host, int port)
{
    close();
    m_host = host;
    m_port = port;
    m_state = TcpState::Error;
    if (host.empty() || port <= 0 || port > 65535)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
        return false;
    for (addrinfo* ai = res; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0)
            continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc == 0 || errno == EINPROGRESS) {
            m_fd = fd;
            m_state = rc == 0 ? TcpState::Connected : TcpState::Connecting;
            break;
        }
        ::close(fd);
    }
    ::freeaddrinfo(res);
    return m_fd >= 0;
}

TcpState TcpClient::state()
{
    if (m_fd < 0)
        return m_state;
    if (m_state == TcpState::Connecting) {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) > 0) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
            m_state = err == 0 ? TcpState::Connected : TcpState::Error;
        }
    } else if (m_state == TcpState::Connected) {
        pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLRDHUP))) {
            // Bytes still waiting are served first; the closing shows once they are read.
            if (pending() == 0)
                m_state = TcpState::Error;
        }
    }
    return m_state;
}

int TcpClient::pending()
{
    if (m_fd < 0 || m_state != TcpState::Connected)
        return 0;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

std::string TcpClient::readAll()
{
    std::string out;
    if (m_fd < 0 || m_state != TcpState::Connected)
        return out;
    char buf[4096];
    while (out.size() < kReadLimit) {
        ssize_t n = ::recv(m_fd, buf, std::min(sizeof buf, kReadLimit - out.size()), 0);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            m_state = TcpState::Error;
        break;
    }
    return out;
}

void TcpClient::discardPending()
{
    size_t left = static_cast<size_t>(std::max(0, pending()));
    char buf[4096];
    while (left > 0 && m_fd >= 0 && m_state == TcpState::Connected) {
        ssize_t n = ::recv(m_fd, buf, std::min(sizeof buf, left), 0);
        if (n > 0) {
            left -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            m_state = TcpState::Error;
        break;
    }
}

bool TcpClient::write(std::string_view bytes)
{
    if (m_fd < 0 || state() != TcpState::Connected)
        return false;
    const std::int64_t start = nowMs();
    while (!bytes.empty()) {
        ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_state = TcpState::Error;
            return false;
        }
        int left = static_cast<int>(2000 - (nowMs() - start));
        if (left <= 0)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
    return true;
}

void TcpClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_state = TcpState::Closed;
}

} // namespace q47::comm
