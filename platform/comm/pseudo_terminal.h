#pragma once
// A pseudo-terminal pair standing in for a serial line, for the recorder simulator and the tests:
// the device "COMn" is mapped to is the slave path, and whoever holds the master end plays the
// recorder. Both ends are raw (no echo, no translation) and the master is non-blocking; a slave
// descriptor of its own keeps the line up while the port under test is closed.
#include <string>

namespace q47::comm {

struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    std::string slavePath;
};

// Opens a pair; false, with `error` saying which step failed, when the system gives none.
bool openPseudoTerminal(PseudoTerminal& pty, std::string* error = nullptr);
// Closes both ends (the slave path then goes away).
void closePseudoTerminal(PseudoTerminal& pty);

} // namespace q47::comm
