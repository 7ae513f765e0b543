#pragma once
// The serial back end of the link: a port "COMn" at the speed of the settings, no parity, 8 data
// bits, 1 stop bit. The modem dialer drives the same port through port().
#include "clocklink/Link.h"
#include "platform/comm/serial_port.h"

#include <memory>

namespace rexalx {

class SerialLink final : public Link {
public:
    explicit SerialLink(std::unique_ptr<q47::comm::SerialPort> port);

    q47::comm::SerialPort& port() { return *m_port; }

    bool send(std::string_view bytes) override;
    std::string read() override { return m_port->readAll(); }
    int pending() override { return m_port->pending(); }
    void clear() override { m_port->discardInput(); }
    int descriptor() const override;
    bool notifiesArrivals() const override { return true; }
    // Start bit, data bits, parity and stop bits at the speed the port is open with.
    int byteMicros() const override;

    std::string where(const LinkSettings& settings) const override;
    // Keeps a port open on the same number and speed; else opens it afresh. ErrorInfo 6 when it
    // does not open (no such device, held by another program, a speed that no port takes).
    int open(const LinkSettings& settings, const LinkWait& wait) override;
    bool isUp() override { return m_port->isOpen() && !m_port->lineLost(); }
    bool isClosed() override { return !m_port->isOpen(); }
    void close() override;

    // The line settings text of a speed: "9600,n,8,1".
    static std::string lineSettings(const std::string& speed) { return speed + ",n,8,1"; }

private:
    std::unique_ptr<q47::comm::SerialPort> m_port;
};

} // namespace rexalx
