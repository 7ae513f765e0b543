#include "platform/comm/posix_serial_port.h"

#include "platform/comm/line_settings.h"
#include "platform/comm/mono_clock.h"
#include "platform/comm/port_map.h"
#include "platform/comm/read_limit.h"
#include "platform/text/syserror.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace q47::comm {
namespace {

speed_t speedConstant(int speed)
{
    switch (speed) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

// How long a write may wait for room in the output queue before it gives up.
constexpr int kWriteLimitMs = 2000;

// Why a port did not open, in Spanish: a port held by another program is "en uso", any other
// cause the system's own text.
std::string causeOf(int err)
{
    if (err == EBUSY || err == EWOULDBLOCK)
        return "en uso";
    return q47::text::systemErrorText(err);
}

// Errors that say the device itself is gone (unplugged, hung up).
bool deviceGone(int err)
{
    return err == EIO || err == ENXIO || err == ENODEV;
}

} // namespace

PosixSerialPort::~PosixSerialPort()
{
    close();
}

bool PosixSerialPort::fail(const std::string& what)
{
    m_error = what;
    return false;
}

bool PosixSerialPort::open(int portNumber, std::string_view settings)
{
    if (portNumber < 1 || portNumber > 255) {
        close();
        return fail("COM" + std::to_string(portNumber) + ": no existe");
    }
    const std::string path = m_mapFile.empty() ? devicePathForPort(portNumber) : devicePathForPort(portNumber, m_mapFile);
    return openDevice(path, settings, portNumber);
}

bool PosixSerialPort::openDevice(const std::string& path, std::string_view settings, int portNumber)
{
    close();
    auto line = parseLineSettings(settings);
    if (!line)
        return fail("parámetros de línea no válidos: " + std::string(settings));

    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        return fail(path + ": " + causeOf(err));
    }
    // The advisory lock keeps out every other user, root included, for whom TIOCEXCL is not enough.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        return fail(path + ": " + causeOf(err));
    }
    // A terminal already in exclusive mode (root opens it all the same) had it set by another
    // descriptor: that mode is not ours to clear when we close.
    int exclusive = 0;
    const bool alreadyExclusive = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    if (!alreadyExclusive && ::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        int err = errno;
        ::close(fd);
        return fail(path + ": " + causeOf(err));
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        int err = errno;
        ::close(fd);
        return fail(path + ": no es un puerto serie" + (err == ENOTTY ? std::string() : " (" + causeOf(err) + ")"));
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (line->dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    if (line->parity != 'n')
        tio.c_cflag |= PARENB | (line->parity == 'o' ? PARODD : 0);
    if (line->stopBits == 2)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    speed_t sp = speedConstant(line->speed);
    if (::cfsetispeed(&tio, sp) != 0 || ::cfsetospeed(&tio, sp) != 0 || ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        int err = errno;
        if (!alreadyExclusive)
            ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return fail(path + ": " + causeOf(err));
    }
    ::tcflush(fd, TCIFLUSH);
    m_fd = fd;
    m_lost = false;
    m_setExclusive = !alreadyExclusive;
    m_port = portNumber;
    m_settings = std::string(settings);
    m_error.clear();
    return true;
}

void PosixSerialPort::close()
{
    if (m_fd < 0)
        return;
    // Exclusive mode belongs to the terminal, not to this descriptor: clear it so the port can be
    // opened again while another holder (a simulator keeping its own end) stays, unless another
    // descriptor had set it before this one opened.
    if (m_setExclusive)
        ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_port = 0;
    m_settings.clear();
}

int PosixSerialPort::pending()
{
    if (m_fd < 0)
        return 0;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

std::string PosixSerialPort::readAll()
{
    std::string out;
    if (m_fd < 0)
        return out;
    // One read takes everything the line discipline holds now (a terminal hands out at most its
    // own buffer, a few kilobytes, per read); a line that keeps sending is read again next time.
    if (m_buffer.empty())
        m_buffer.resize(kReadLimit);
    ssize_t n;
    do
        n = ::read(m_fd, m_buffer.data(), m_buffer.size());
    while (n < 0 && errno == EINTR);
    if (n > 0)
        out.assign(m_buffer.data(), static_cast<size_t>(n));
    else if (n < 0 && deviceGone(errno))
        m_lost = true;
    // 0 or EAGAIN: nothing now (a raw line reads 0 when empty).
    return out;
}

bool PosixSerialPort::lineLost()
{
    if (m_fd < 0)
        return false;
    if (!m_lost) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            m_lost = true;
    }
    return m_lost;
}

bool PosixSerialPort::write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    const std::int64_t start = nowMs();
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            m_lost = m_lost || deviceGone(errno);
            return false;
        }
        int left = static_cast<int>(kWriteLimitMs - (nowMs() - start));
        if (left <= 0)
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, left);
    }
    return true;
}

void PosixSerialPort::discardInput()
{
    if (m_fd < 0)
        return;
    ::tcflush(m_fd, TCIFLUSH);
    readAll();
}

bool PosixSerialPort::setDtr(bool on)
{
    if (m_fd < 0)
        return false;
    int bit = TIOCM_DTR;
    return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

std::optional<bool> PosixSerialPort::modemLine(int bit)
{
    if (m_fd < 0)
        return std::nullopt;
    int lines = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
        return std::nullopt;
    return (lines & bit) != 0;
}

std::optional<bool> PosixSerialPort::carrierDetect()
{
    return modemLine(TIOCM_CAR);
}

std::optional<bool> PosixSerialPort::clearToSend()
{
    return modemLine(TIOCM_CTS);
}

} // namespace q47::comm
