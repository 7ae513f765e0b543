/*
 * Implements TcpClient's non-blocking connect, read and write. A numeric address gets its
 * endpoints at once. A name goes to a detached thread that fills a shared Lookup, and a later
 * state() call collects the answer and starts the connect. state() also turns a pending connect
 * into Connected or Error and notices a peer that closed. Reads and writes act only while
 * Connected, and a receive or send that fails sets Error.
 */
#include "platform/comm/tcp_client.h"

#include "platform/comm/mono_clock.h"
#include "platform/comm/read_limit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace q47::comm {

namespace {

// Guards g_resolver, which setHostResolver may replace while connect copies it.
std::mutex g_resolverMx;
HostResolver g_resolver;

std::vector<Endpoint> systemResolve(const std::string& host, int port, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is always passed as decimal text, so AI_NUMERICSERV avoids any service lookup.
    // connect adds AI_NUMERICHOST to try the host as a literal address without asking a name
    // server.
    hints.ai_flags = AI_NUMERICSERV | flags;
    addrinfo* res = nullptr;
    std::vector<Endpoint> out;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
        return out;
    for (addrinfo* ai = res; ai; ai = ai->ai_next) {
        Endpoint e;
        std::memcpy(&e.address, ai->ai_addr, ai->ai_addrlen);
        e.length = ai->ai_addrlen;
        out.push_back(e);
    }
    ::freeaddrinfo(res);
    return out;
}

} // namespace

void setHostResolver(HostResolver resolver)
{
    std::lock_guard lock(g_resolverMx);
    g_resolver = std::move(resolver);
}

// A look-up shared with the thread that runs it; the client drops it when it closes first.
struct TcpClient::Lookup {
    std::mutex mx;
    bool done = false;
    std::vector<Endpoint> endpoints;
};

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
    const std::vector<Endpoint> numeric = systemResolve(host, port, AI_NUMERICHOST);
    if (!numeric.empty())
        return connectTo(numeric);
    HostResolver resolver;
    {
        std::lock_guard lock(g_resolverMx);
        // The thread gets its own copy of the resolver, so a later setHostResolver does not affect
        // a look-up already started.
        resolver = g_resolver;
    }
    auto lookup = std::make_shared<Lookup>();
    try {
        // The thread holds its own shared_ptr to the Lookup, so its answer still has somewhere to
        // land after close() drops the client's reference.
        std::thread([lookup, resolver, host, port] {
            std::vector<Endpoint> found = resolver ? resolver(host, port) : systemResolve(host, port, 0);
            std::lock_guard lock(lookup->mx);
            lookup->endpoints = std::move(found);
            lookup->done = true;
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_lookup = std::move(lookup);
    m_state = TcpState::Connecting;
    return true;
}

bool TcpClient::connectTo(const std::vector<Endpoint>& endpoints)
{
    m_state = TcpState::Error;
    for (const Endpoint& e : endpoints) {
        // Each endpoint gets a fresh socket. The first whose connect succeeds or is in progress is
        // kept, and the rest are not tried. A refusal reported later by state() becomes Error and
        // does not fall back to the next endpoint.
        int fd = ::socket(e.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length);
        if (rc == 0 || errno == EINPROGRESS) {
            m_fd = fd;
            m_state = rc == 0 ? TcpState::Connected : TcpState::Connecting;
            break;
        }
        ::close(fd);
    }
    return m_fd >= 0;
}

TcpState TcpClient::state()
{
    // The answer is taken only once and the Lookup is then released. An empty answer makes
    // connectTo leave Error with no socket.
    if (m_lookup) {
        std::vector<Endpoint> found;
        {
            std::lock_guard lock(m_lookup->mx);
            if (!m_lookup->done)
                return m_state;
            found = std::move(m_lookup->endpoints);
        }
        m_lookup.reset();
        connectTo(found);
    }
    if (m_fd < 0)
        return m_state;
    if (m_state == TcpState::Connecting) {
        pollfd p{m_fd, POLLOUT, 0};
        // A socket that is writable under a zero timeout has finished connecting, and SO_ERROR
        // then tells success from refusal.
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
    // One receive takes everything the socket holds now, up to the limit.
    if (m_buffer.empty())
        m_buffer.resize(kReadLimit);
    ssize_t n;
    // Interrupted receives are retried. EAGAIN only means nothing is waiting, and it leaves the
    // state alone.
    do
        n = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n > 0)
        out.assign(m_buffer.data(), static_cast<size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        m_state = TcpState::Error; // the peer closed the connection, or it failed
    return out;
}

void TcpClient::discardPending()
{
    // Only the count known now is dropped. For example, 10000 waiting bytes take receives of 4096,
    // 4096 and 1808 when each receive fills its buffer.
    drop(static_cast<size_t>(std::max(0, pending())));
}

void TcpClient::drop(size_t limit)
{
    if (m_fd < 0 || m_state != TcpState::Connected)
        return;
    char buf[4096];
    while (limit > 0) {
        ssize_t n = ::recv(m_fd, buf, std::min(sizeof buf, limit), 0);
        if (n > 0) {
            limit -= static_cast<size_t>(n);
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
    // Going through state() completes a pending connect, so a write made soon after connect can
    // still succeed.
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
        // All retries share one 2000 ms budget that starts at the first send. A full socket buffer
        // makes the write wait for POLLOUT with whatever time remains. When the time runs out the
        // write returns false, possibly with part of the bytes already sent.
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
    m_lookup.reset(); // a look-up still running ends on its own; its answer is dropped
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_state = TcpState::Closed;
}

} // namespace q47::comm
