/*
 * Adapts a SerialPort handed in by the caller to the Link interface. Sends, the descriptor and the
 * byte time work only while the port is open. open keeps a port already at the wanted number and
 * speed whose line is not lost, and otherwise closes and reopens it. open ignores the wait it is
 * given.
 */
#include "clocklink/SerialLink.h"

#include "clocklink/ErrorInfo.h"
#include "platform/comm/line_settings.h"
#include "platform/text/trim.h"

namespace rexalx {

SerialLink::SerialLink(std::unique_ptr<q47::comm::SerialPort> port)
    : m_port(std::move(port))
{
}

bool SerialLink::send(std::string_view bytes)
{
    return m_port->isOpen() && m_port->write(bytes);
}

int SerialLink::descriptor() const
{
    return m_port->isOpen() ? m_port->descriptor() : -1;
}

int SerialLink::byteMicros() const
{
    if (!m_port->isOpen())
        return 0;
    const auto line = q47::comm::parseLineSettings(m_port->settings());
    if (!line)
        return 0;
    // Counts the bits that carry one byte: a start bit, the data bits, a parity bit unless parity
    // is 'n', and the stop bits. At "9600,n,8,1" that is 10 bits, so 10 * 1000000 / 9600 gives
    // 1041 microseconds.
    const int bits = 1 + line->dataBits + (line->parity == 'n' ? 0 : 1) + line->stopBits;
    return bits * 1000000 / line->speed;
}

std::string SerialLink::where(const LinkSettings& s) const
{
    // The speed is trimmed, so "9600 " and "9600" both give "COM1,9600" and do not count as a
    // change of link.
    return "COM" + std::to_string(s.serialPort) + "," + std::string(q47::text::trimmed(s.serialSpeed));
}

int SerialLink::open(const LinkSettings& s, const LinkWait&)
{
    const std::string settings = lineSettings(s.serialSpeed);
    if (m_port->isOpen()) {
        // Both settings texts are trimmed, so a speed set with trailing blanks still matches the
        // open port and does not force a reopen.
        if (!m_port->lineLost() && m_port->portNumber() == s.serialPort
            && q47::text::trimmed(m_port->settings()) == q47::text::trimmed(settings))
            return kTrOk;
        m_port->close(); // another port or speed, or its device went away: open it afresh
    }
    return m_port->open(s.serialPort, settings) ? kTrOk : kTrRuntime;
}

void SerialLink::close()
{
    if (m_port->isOpen())
        m_port->close();
}

} // namespace rexalx
