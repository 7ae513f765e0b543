#pragma once
// The byte pipe between the clock control and a recorder: a serial port (direct line or modem) or a
// TCP connection, chosen by PL_PhysicalInterface (1 TCP, 2 serial, anything else: nothing).
// The control opens and closes the port or connection itself through Serial() and Tcp().
#include "platform/comm/serial_port.h"
#include "platform/comm/tcp_client.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rexalx {

inline constexpr int kLinkTcp = 1;
inline constexpr int kLinkSerial = 2;

class fCom {
public:
    fCom();
    // With a serial port of the caller's (a double for modem-line tests).
    explicit fCom(std::unique_ptr<q47::comm::SerialPort> serial);
    ~fCom();

    int PL_PhysicalInterface() const { return m_interface; }
    void setPL_PhysicalInterface(int v) { m_interface = v; }

    // Drops what is pending now (once; bytes that arrive later stay for the next read).
    void PL_ClearRXBuf();
    std::string PL_GetBuff();
    int PL_IsData();
    // False when the link is not open; True with nothing sent for an unknown interface.
    bool PL_SendBuffer(std::string_view pB);
    // Receive notifications of the serial port on or off.
    void PL_EnableEvents(bool pEnabled) { m_events = pEnabled; }
    bool EventsEnabled() const { return m_events; }

    // Receive notification: everything waiting at the serial port when it arrived.
    void setDataReceived(std::function<void(const std::string&)> handler) { m_dataReceived = std::move(handler); }
    // Delivers the notification when notifications are on, not held and bytes wait at the serial
    // port. The host calls it from its event loop (ReceiveDescriptor() says when to); the clock
    // control's waits call it on every turn.
    void ServiceEvents();
    // While a command owns the link its bytes are left to it: notifications are held.
    void HoldEvents(bool held) { m_held = held; }
    bool EventsHeld() const { return m_held; }

    // Descriptor of the link in use, -1 when none is open.
    int ReceiveDescriptor() const;
    // Sleeps until input may be waiting on the link, at most `ms` milliseconds.
    void WaitForInput(int ms) const;

    q47::comm::SerialPort& Serial() { return *m_serial; }
    q47::comm::TcpClient& Tcp() { return m_tcp; }

private:
    int m_interface = 0;
    bool m_events = false;
    bool m_held = false;
    std::unique_ptr<q47::comm::SerialPort> m_serial;
    q47::comm::TcpClient m_tcp;
    std::function<void(const std::string&)> m_dataReceived;
};

} // namespace rexalx
