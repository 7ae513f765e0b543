/*
 * Drives a TcpClient as a Link. open keeps a connection that still fits the settings. Otherwise it
 * closes whatever state the client is in, starts a connect, and polls the state through the host's
 * wait turns until it is connected, fails, is cancelled or runs out of ConnectTimeOut.
 */
#include "clocklink/TcpLink.h"

#include "clocklink/ErrorInfo.h"
#include "platform/comm/mono_clock.h"
#include "platform/text/trim.h"

namespace rexalx {

using q47::comm::TcpState;

bool TcpLink::send(std::string_view bytes)
{
    return m_tcp.state() == TcpState::Connected && m_tcp.write(bytes);
}

std::string TcpLink::where(const LinkSettings& s) const
{
    return s.host + ":" + std::to_string(s.tcpPort);
}

int TcpLink::open(const LinkSettings& s, const LinkWait& wait)
{
    // With a blank host, any connected peer is kept. With a host set, the remote host must equal
    // it exactly, untrimmed, and the port must match too.
    if (m_tcp.state() == TcpState::Connected
        && (q47::text::trimmed(s.host).empty() || (m_tcp.remoteHost() == s.host && m_tcp.remotePort() == s.tcpPort)))
        return kTrOk;
    if (m_tcp.state() != TcpState::Closed) {
        const bool wasConnected = m_tcp.state() == TcpState::Connected;
        m_tcp.close();
        if (wasConnected)
            wait.pause(1); // give the far end time to let the old connection go
    }
    m_tcp.connect(s.host, s.tcpPort);
    const std::int64_t start = q47::comm::nowMs();
    for (;;) {
        const auto state = m_tcp.state();
        if (state == TcpState::Connected)
            return kTrOk;
        // A definite refusal, a cancel or the end of ConnectTimeOut ends the wait.
        if (state == TcpState::Error || state == TcpState::Closed || wait.cancelled()
            || q47::comm::nowMs() - start >= static_cast<std::int64_t>(s.connectTimeOut) * 1000) {
            if (state == TcpState::Error)
                m_tcp.close();
            return kTrExchange;
        }
        wait.turn();
    }
}

} // namespace rexalx
