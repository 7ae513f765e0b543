#pragma once
// TCP client socket over POSIX sockets: non-blocking connect whose progress is read from state(),
// pending-byte count, read and write (never raising SIGPIPE).
#include <string>
#include <string_view>

namespace q47::comm {

enum class TcpState { Closed, Connecting, Connected, Error };

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Starts connecting to host:port; false when the address cannot be resolved or the socket not
    // made (state Error). A refusal shows up later as state Error.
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
    int m_fd = -1;
    TcpState m_state = TcpState::Closed;
    std::string m_host;
    int m_port = 0;
};

} // namespace q47::comm
