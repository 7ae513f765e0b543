#pragma once
// The byte pipe between the clock control and a recorder: a serial port (direct line or modem) or a
// TCP connection, chosen by PL_PhysicalInterface (1 TCP, 2 serial, anything else: no link). Setting
// it picks the back end (Link.h) once; every operation then runs on that back end. The control
// opens and closes the links itself through Backend(); the dialer and the tests reach the serial
// port and the TCP client through Serial() and Tcp().
#include "clocklink/Link.h"
#include "clocklink/SerialLink.h"
#include "clocklink/TcpLink.h"
#include "platform/comm/serial_port.h"
#include "platform/comm/tcp_client.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rexalx {

class fCom {
public:
    fCom();
    // With a serial port of the caller's (a double for modem-line tests).
    explicit fCom(std::unique_ptr<q47::comm::SerialPort> serial);
    ~fCom();
    fCom(const fCom&) = delete;
    fCom& operator=(const fCom&) = delete;

    int PL_PhysicalInterface() const { return m_interface; }
    void setPL_PhysicalInterface(int v);

    // Drops what is pending now (once; bytes that arrive later stay for the next read).
    void PL_ClearRXBuf() { m_active->clear(); }
    std::string PL_GetBuff() { return m_active->read(); }
    int PL_IsData() { return m_active->pending(); }
    // False when the link is not open; True with nothing sent when there is no link.
    bool PL_SendBuffer(std::string_view pB) { return m_active->send(pB); }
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

    // The shortest time a byte takes on the link in use (Link::byteMicros), 0 when unknown.
    int ByteMicros() const { return m_active->byteMicros(); }
    // Descriptor of the link in use, -1 when none is open.
    int ReceiveDescriptor() const { return m_active->descriptor(); }
    // Sleeps until input may be waiting on the link, at most `ms` milliseconds.
    void WaitForInput(int ms) const;
    // Waits on the link until bytes arrive or the monotonic clock (nowMs) reaches `due`, then
    // appends what waits, one read of at most kReadLimit bytes, to `into`. False when `due` came
    // with nothing read. A link that reads as ready with nothing to read (a peer that hung up) and
    // no link at all sleep until `due` instead of spinning.
    bool ReceiveUntil(std::string& into, std::int64_t due);

    // The back end in use, and the one of a link type (no link for a type of neither kind).
    Link& Active() { return *m_active; }
    const Link& Active() const { return *m_active; }
    Link& Backend(int type);
    void CloseAll();

    q47::comm::SerialPort& Serial() { return m_serial.port(); }
    q47::comm::TcpClient& Tcp() { return m_tcp.client(); }

private:
    int m_interface = kLinkNone;
    bool m_events = false;
    bool m_held = false;
    SerialLink m_serial;
    TcpLink m_tcp;
    std::unique_ptr<Link> m_none;
    Link* m_active = nullptr;
    std::function<void(const std::string&)> m_dataReceived;
};

} // namespace rexalx
