#include "clocklink/fCom.h"

#include "platform/comm/mono_clock.h"
#include "platform/comm/posix_serial_port.h"

#include <poll.h>
#include <sys/ioctl.h>

namespace rexalx {

fCom::fCom()
    : m_serial(std::make_unique<q47::comm::PosixSerialPort>())
{
}

fCom::fCom(std::unique_ptr<q47::comm::SerialPort> serial)
    : m_serial(std::move(serial))
{
}

fCom::~fCom()
{
    if (m_serial && m_serial->isOpen())
        m_serial->close();
    m_tcp.close();
}

void fCom::PL_ClearRXBuf()
{
    if (m_interface == kLinkSerial)
        m_serial->discardInput();
    else if (m_interface == kLinkTcp)
        m_tcp.discardPending();
}

std::string fCom::PL_GetBuff()
{
    if (m_interface == kLinkSerial)
        return m_serial->readAll();
    if (m_interface == kLinkTcp)
        return m_tcp.readAll();
    return {};
}

int fCom::PL_IsData()
{
    if (m_interface == kLinkSerial)
        return m_serial->pending();
    if (m_interface == kLinkTcp)
        return m_tcp.pending();
    return 0;
}

bool fCom::PL_SendBuffer(std::string_view pB)
{
    if (m_interface == kLinkSerial)
        return m_serial->isOpen() && m_serial->write(pB);
    if (m_interface == kLinkTcp)
        return m_tcp.state() == q47::comm::TcpState::Connected && m_tcp.write(pB);
    return true;
}

void fCom::ServiceEvents()
{
    if (!m_events || m_held || m_interface != kLinkSerial || !m_serial->isOpen())
        return;
    if (m_serial->pending() <= 0)
        return;
    std::string data = m_serial->readAll();
    if (!data.empty() && m_dataReceived)
        m_dataReceived(data);
}

int fCom::ReceiveDescriptor() const
{
    if (m_interface == kLinkSerial)
        return m_serial->isOpen() ? m_serial->descriptor() : -1;
    if (m_interface == kLinkTcp)
        return m_tcp.descriptor();
    return -1;
}

void fCom::WaitForInput(int ms) const
{
    int fd = ReceiveDescriptor();
    if (fd < 0) {
        q47::comm::sleepMs(ms);
        return;
    }
    pollfd p{fd, POLLIN, 0};
    int n = ::poll(&p, 1, ms);
    // A hung-up peer (a closed TCP connection, a vanished terminal) makes poll return at once
    // with nothing to read; do not let that turn the wait into a spin.
    int waiting = 0;
    if (n > 0 && (!(p.revents & POLLIN) || ::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0))
        q47::comm::sleepMs(ms);
}

} // namespace rexalx
