#pragma once
// TCP client socket over POSIX sockets: non-blocking connect whose progress is read from state(),
// pending-byte count, read and write (never raising SIGPIPE). A host name is looked up beside the
// caller, so a slow name server holds no wait: the connection reads Connecting meanwhile.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>

namespace q47::comm {

enum class TcpState { Closed, Connecting, Connected, Error };

// One address a host name stands for.
struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// Looks up a host name for a stream connection to `port`; nothing when it stands for no address.
// It may take long and runs on a thread of its own.
using HostResolver = std::function<std::vector<Endpoint>(const std::string& host, int port)>;
// The resolver of the connections started from now on; empty: the system's (getaddrinfo).
void setHostResolver(HostResolver resolver);

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Starts connecting to host:port; false when the host or port is empty or the socket cannot be
    // made (state Error). A numeric address connects at once; a name is looked up first. A name
    // that stands for nothing and a refusal show up later as state Error.
    bool connect(const std::string& host, int port);
    // Current state; while Connecting it looks whether the connection has completed or failed.
    // A connection the peer has closed reads as Error.
    TcpState state();
    std::string remoteHost() const { return m_host; }
    int remotePort() const { return m_port; }

    int pending();
    // What is waiting now, at most kReadLimit bytes (read_limit.h).
    std::string readAll();
    // Drops the bytes waiting at the moment of the call; bytes that arrive meanwhile stay.
    void discardPending();
    bool write(std::string_view bytes);
    void close();
    int descriptor() const { return m_fd; }

private:
    struct Lookup;
    bool connectTo(const std::vector<Endpoint>& endpoints);
    // Reads and drops up to `limit` bytes that wait now.
    void drop(size_t limit);

    std::shared_ptr<Lookup> m_lookup;  // a name look-up still running
    int m_fd = -1;
    TcpState m_state = TcpState::Closed;
    std::string m_host;
    int m_port = 0;
    std::vector<char> m_buffer;  // where a read lands, kReadLimit bytes once first read
};

} // namespace q47::comm
