#pragma once
// The TCP back end of the link: a connection to the host and port of the settings.
#include "clocklink/Link.h"
#include "platform/comm/tcp_client.h"

namespace rexalx {

class TcpLink final : public Link {
public:
    q47::comm::TcpClient& client() { return m_tcp; }

    bool send(std::string_view bytes) override;
    std::string read() override { return m_tcp.readAll(); }
    int pending() override { return m_tcp.pending(); }
    void clear() override { m_tcp.discardPending(); }
    int descriptor() const override { return m_tcp.descriptor(); }

    std::string where(const LinkSettings& settings) const override;
    // Keeps a connection to the same host (or any, with no host set); else lets the old one go
    // and connects, waiting until it is made (0), refused, cancelled or ConnectTimeOut is over (1).
    // A connection still on its way then is left to complete: the next command finds it made.
    int open(const LinkSettings& settings, const LinkWait& wait) override;
    bool isUp() override { return m_tcp.state() == q47::comm::TcpState::Connected; }
    bool isClosed() override { return m_tcp.state() == q47::comm::TcpState::Closed; }
    void close() override { m_tcp.close(); }

private:
    q47::comm::TcpClient m_tcp;
};

} // namespace rexalx
