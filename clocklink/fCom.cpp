#include "clocklink/fCom.h"

#include "clocklink/ErrorInfo.h"
#include "platform/comm/mono_clock.h"
#include "platform/comm/posix_serial_port.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>

namespace rexalx {
namespace {

// A link type of neither kind: nothing opens, a send goes nowhere (and says it went), nothing is
// ever read. A command over it ends by its time-out.
class NoLink final : public Link {
public:
    bool send(std::string_view) override { return true; }
    std::string read() override { return {}; }
    int pending() override { return 0; }
    void clear() override {}
    int descriptor() const override { return -1; }
    std::string where(const LinkSettings&) const override { return {}; }
    int open(const LinkSettings&, const LinkWait&) override { return kTrOk; }
    bool isUp() override { return false; }
    bool isClosed() override { return true; }
    void close() override {}
};

} // namespace

fCom::fCom()
    : fCom(std::make_unique<q47::comm::PosixSerialPort>())
{
}

fCom::fCom(std::unique_ptr<q47::comm::SerialPort> serial)
    : m_serial(std::move(serial))
    , m_none(std::make_unique<NoLink>())
    , m_active(m_none.get())
{
}

fCom::~fCom()
{
    CloseAll();
}

void fCom::setPL_PhysicalInterface(int v)
{
    m_interface = v;
    m_active = &Backend(v);
}

Link& fCom::Backend(int type)
{
    if (type == kLinkSerial)
        return m_serial;
    if (type == kLinkTcp)
        return m_tcp;
    return *m_none;
}

void fCom::CloseAll()
{
    m_serial.close();
    m_tcp.close();
}

void fCom::ServiceEvents()
{
    if (!m_events || m_held || !m_active->notifiesArrivals() || m_active->isClosed())
        return;
    if (m_active->pending() <= 0)
        return;
    std::string data = m_active->read();
    if (!data.empty() && m_dataReceived)
        m_dataReceived(data);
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

bool fCom::ReceiveUntil(std::string& into, std::int64_t due)
{
    for (;;) {
        const std::int64_t left = due - q47::comm::nowMs();
        if (left <= 0)
            return false;
        const int fd = ReceiveDescriptor();
        const int ms = static_cast<int>(left);
        if (fd < 0) {
            q47::comm::sleepMs(ms);
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, ms);
        if (n == 0)
            return false;
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0) {
            std::string got = m_active->read();
            if (!got.empty()) {
                into += got;
                return true;
            }
        }
        q47::comm::sleepMs(ms);
        return false;
    }
}

} // namespace rexalx
