/*
 * Exercises PosixSerialPort against pseudo-terminals reached through a temporary port map. The
 * tests cover byte transfer, queued-input counts, the terminal settings an open applies, refusal
 * of a port held in this or another process, modem-line queries, noticing a vanished device, and
 * the Spanish failure causes. Each test maps a port number to a slave path before opening, so
 * open(n, ...) resolves through the file PortMapFile installs. readFor polls the port until enough
 * bytes arrive, and causeForAnUnprivilegedUser tries an open in a forked child that has given up
 * root.
 */
#include "platform/comm/posix_serial_port.h"
#include "tests/platform/comm/pty_pair.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

using q47::comm::PosixSerialPort;
using q47::testing::PortMapFile;
using q47::testing::PtyPair;

namespace {

// Gathers readAll results every millisecond until `want` bytes are in or `ms` pass. On a timeout
// it returns what it has, which may be fewer than `want` bytes.
std::string readFor(PosixSerialPort& port, size_t want, int ms = 1000)
{
    std::string got;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < want && std::chrono::steady_clock::now() < until) {
        got += port.readAll();
        ::usleep(1000);
    }
    return got;
}

// Why `path` did not open for a user who is not root (this process's own user, or "nobody" when
// it runs as root), as lastError() tells it; "" when it opened.
std::string causeForAnUnprivilegedUser(const std::string& path)
{
    int out[2];
    if (::pipe(out) != 0)
        return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        std::string cause = "no se pudo dejar de ser root";
        // A non-root process opens as itself. As root, the child switches group and then user to
        // 65534, group first because it could no longer change its group after setuid. If either
        // step fails, the fixed cause text is reported and no open is tried.
        if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
            PosixSerialPort port;
            cause = port.openDevice(path, "9600,n,8,1") ? "" : port.lastError();
        }
        (void)!::write(out[1], cause.data(), cause.size());
        _exit(0);
    }
    ::close(out[1]);
    std::string cause;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        cause.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return cause;
}

} // namespace

TEST(SerialPort, EveryByteValueCrossesBothWaysUnchanged)
{
    PtyPair pty;
    PortMapFile map;
    map.map(4, pty.slavePath());
    PosixSerialPort port;
    ASSERT_TRUE(port.open(4, "9600,n,8,1")) << port.lastError();
    EXPECT_EQ(port.portNumber(), 4);

    std::string all;
    // All 256 byte values go each way, so any character translation, echo or flow control left on
    // in the terminal settings would change the comparison.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));

    ASSERT_TRUE(port.write(all));
    EXPECT_EQ(pty.receive(1000, all.size()), all);

    pty.send(all);
    EXPECT_EQ(readFor(port, all.size()), all);
}

TEST(SerialPort, PendingCountAndDiscard)
{
    PtyPair pty;
    PortMapFile map;
    map.map(2, pty.slavePath());
    PosixSerialPort port;
    ASSERT_TRUE(port.open(2, "9600,n,8,1"));
    pty.send("\x02R1A\x03#");
    // Waits up to about 200 ms for all six sent bytes to be counted before discarding them.
    for (int i = 0; i < 200 && port.pending() < 6; ++i)
        ::usleep(1000);
    EXPECT_EQ(port.pending(), 6);
    port.discardInput();
    EXPECT_EQ(port.pending(), 0);
    EXPECT_EQ(port.readAll(), "");
}

TEST(SerialPort, SpeedTextWithTrailingBlankOpensAtThatSpeed)
{
    PtyPair pty;
    PortMapFile map;
    map.map(1, pty.slavePath());
    struct Row { const char* settings; speed_t speed; };
    // Each row opens a fresh port on the same pty; blanks after the speed must not change the
    // speed that cfgetospeed reads back.
    for (Row r : {Row{"9600 ,n,8,1", B9600}, Row{"19200,n,8,1", B19200}, Row{"300  ,n,8,1", B300}}) {
        PosixSerialPort port;
        ASSERT_TRUE(port.open(1, r.settings)) << r.settings << ": " << port.lastError();
        termios t{};
        ASSERT_EQ(::tcgetattr(port.descriptor(), &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), r.speed) << r.settings;
        // Besides the speed, the open must leave 8 data bits, no parity, one stop bit, no hardware
        // or software flow control, and raw input without echo, signals or CR-to-NL mapping.
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    }
}

TEST(SerialPort, PortInUseFailsUntilReleased)
{
    PtyPair pty;
    PortMapFile map;
    map.map(5, pty.slavePath());

    // The holder opens port 5 through PosixSerialPort in a forked process and keeps it until
    // destroyed. This makes the refusal below come from another process.
    auto holder = std::make_unique<q47::testing::PortHeldElsewhere>(5);
    ASSERT_TRUE(holder->held());

    PosixSerialPort port;
    EXPECT_FALSE(port.open(5, "9600,n,8,1"));
    EXPECT_FALSE(port.isOpen());
    // A busy port's failure message contains "en uso".
    EXPECT_NE(port.lastError().find("en uso"), std::string::npos) << port.lastError();

    holder.reset(); // the other process lets go
    EXPECT_TRUE(port.open(5, "9600,n,8,1")) << port.lastError();
}

TEST(SerialPort, ClosedAndReopenedInTheSameProcess)
{
    PtyPair pty;
    PortMapFile map;
    map.map(6, pty.slavePath());
    PosixSerialPort a, b;
    ASSERT_TRUE(a.open(6, "9600,n,8,1"));
    // A second object in the same process is refused too while the first holds the device. After
    // close, the first reports port number 0 and the second can open.
    EXPECT_FALSE(b.open(6, "9600,n,8,1"));
    a.close();
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(a.portNumber(), 0);
    EXPECT_TRUE(b.open(6, "9600,n,8,1")) << b.lastError();
}

TEST(SerialPort, MissingDeviceOrBadSettingsFail)
{
    PtyPair pty;
    PortMapFile map;
    // Port 7 maps to a path that does not exist, port 8 to a real pty given an unsupported speed,
    // and port 0 is refused. The object stays closed, and write, pending and readAll answer as for
    // a closed port.
    map.map(7, map.dir() + "/nothing-here");
    map.map(8, pty.slavePath());
    PosixSerialPort port;
    EXPECT_FALSE(port.open(7, "9600,n,8,1"));
    EXPECT_FALSE(port.open(8, "14400,n,8,1"));
    EXPECT_FALSE(port.open(0, "9600,n,8,1"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.write("x"));
    EXPECT_EQ(port.pending(), 0);
    EXPECT_EQ(port.readAll(), "");
}

TEST(SerialPort, PseudoTerminalHasNoModemLines)
{
    PtyPair pty;
    PortMapFile map;
    map.map(3, pty.slavePath());
    PosixSerialPort port;
    ASSERT_TRUE(port.open(3, "9600,n,8,1"));
    // Modem-control requests fail on a pseudo-terminal, so setting DTR reports false and both line
    // queries return an empty optional rather than a state.
    EXPECT_FALSE(port.setDtr(true));
    EXPECT_FALSE(port.carrierDetect().has_value());
    EXPECT_FALSE(port.clearToSend().has_value());
    // The port stays usable.
    EXPECT_TRUE(port.write("\x06"));
    EXPECT_EQ(pty.receive(500, 1), "\x06");
}

TEST(SerialPort, DeviceThatGoesAwayIsNoticedAndOpensAgainWhenBack)
{
    PortMapFile map;
    PosixSerialPort port;
    auto pty = std::make_unique<PtyPair>();
    map.map(3, pty->slavePath());
    ASSERT_TRUE(port.open(3, "9600,n,8,1"));
    EXPECT_FALSE(port.lineLost());
    EXPECT_EQ(port.readAll(), "");
    EXPECT_FALSE(port.lineLost()); // an empty line is not a lost one

    pty.reset(); // the far end of the line is gone
    // Destroying the pair closes the master, so the port's next check sees the line gone.
    EXPECT_TRUE(port.lineLost());
    EXPECT_FALSE(port.write("x"));
    EXPECT_TRUE(port.isOpen()); // noticing closes nothing: the owner decides

    pty = std::make_unique<PtyPair>();
    map.map(3, pty->slavePath());
    // Reopening the same object on the new slave clears lineLost.
    ASSERT_TRUE(port.open(3, "9600,n,8,1"));
    EXPECT_FALSE(port.lineLost());
    ASSERT_TRUE(port.write("x"));
    EXPECT_EQ(pty->receive(1000, 1), "x");
}

TEST(SerialPort, AnotherHoldersExclusiveModeIsLeftAlone)
{
    PtyPair pty;
    PortMapFile map;
    map.map(6, pty.slavePath());
    // Another program holds the port in exclusive mode (without the advisory lock this class adds).
    int other = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ioctl(other, TIOCEXCL), 0);

    PosixSerialPort port;
    if (port.open(6, "9600,n,8,1")) // root opens a terminal in exclusive mode all the same
        port.close();
    else
        EXPECT_NE(port.lastError().find("en uso"), std::string::npos) << port.lastError();
    // Whether the open was refused or went through as root, the other holder's exclusive flag must
    // still be set.
    int exclusive = 0;
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);

    ASSERT_EQ(::ioctl(other, TIOCNXCL), 0); // the other program lets go
    ::close(other);
    ASSERT_TRUE(port.open(6, "9600,n,8,1")) << port.lastError();
    port.close();
}

// Every cause of a port that does not open is in Spanish, the system's texts included.
TEST(SerialPort, APortThatCannotBeOpenedSaysWhyInSpanish)
{
    PortMapFile map;
    // Three paths fail for different reasons: nothing there, a directory, and an ordinary file
    // that is no terminal. Each cause follows the path and a colon.
    const std::string missing = map.dir() + "/ttyUSB9";
    const std::string folder = map.dir() + "/carpeta";
    const std::string plain = map.dir() + "/archivo";
    std::filesystem::create_directory(folder);
    std::ofstream(plain) << "x";
    struct Row { std::string path; std::string cause; };
    for (const Row& r : {Row{missing, "no existe el archivo o la carpeta"}, Row{folder, "es una carpeta, no un archivo"},
                         Row{plain, "no es un puerto serie"}}) {
        map.map(7, r.path);
        PosixSerialPort port;
        EXPECT_FALSE(port.open(7, "9600,n,8,1"));
        EXPECT_EQ(port.lastError(), r.path + ": " + r.cause);
    }

    // A terminal its user may not use.
    PtyPair pty;
    // Mode 0 takes away every permission, which root would pass over, so the open is tried as an
    // unprivileged user in a child process.
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
    EXPECT_EQ(causeForAnUnprivilegedUser(pty.slavePath()), pty.slavePath() + ": permiso denegado");
}
