/*
 * Opens and closes the pseudo-terminal pair declared in the header. openPseudoTerminal takes a
 * master, unlocks it, opens the slave by its name and sets both ends raw. A step that fails closes
 * whatever was already opened, so the struct is left with its default values.
 */
#include "platform/comm/pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace q47::comm {
namespace {

void makeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
}

} // namespace

bool openPseudoTerminal(PseudoTerminal& pty, std::string* error)
{
    // Closing first lets a struct that already holds a pair be opened again without leaking its
    // descriptors.
    closePseudoTerminal(pty);
    auto fail = [&](const char* step) {
        if (error)
            *error = std::string(step) + ": " + std::strerror(errno);
        closePseudoTerminal(pty);
        return false;
    };
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty.master < 0)
        return fail("posix_openpt");
    if (::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0)
        return fail("grantpt");
    char name[256];
    if (::ptsname_r(pty.master, name, sizeof name) != 0)
        return fail("ptsname");
    pty.slavePath = name;
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty.slave < 0)
        return fail("open slave");
    makeRaw(pty.slave);
    makeRaw(pty.master);
    return true;
}

void closePseudoTerminal(PseudoTerminal& pty)
{
    if (pty.slave >= 0)
        ::close(pty.slave);
    if (pty.master >= 0)
        ::close(pty.master);
    pty = PseudoTerminal{};
}

} // namespace q47::comm
