#pragma once
// Start-up never aborts. Until start-up has run, a failure that Qt reports as fatal (no display to
// connect to, no platform plugin that loads) or one that ends in std::terminate (an exception nobody
// caught) would end the program with SIGABRT and a core dump, before any window or the day's log could
// say why. While a GuardiaArranque lives, such a failure is a run-time error of start-up instead: its
// text, after "Error de ejecución: ", goes to standard error (no window may be able to show it) and to
// the day's log when it is open, and the program ends with status 1.

#include <QtGlobal>

#include <exception>
#include <string>

namespace q47::app {

class GuardiaArranque {
public:
    GuardiaArranque();
    // Gives back Qt's message handler and the terminate handler that were in place.
    ~GuardiaArranque();
    GuardiaArranque(const GuardiaArranque&) = delete;
    GuardiaArranque& operator=(const GuardiaArranque&) = delete;

private:
    QtMessageHandler mensajes_;
    std::terminate_handler terminar_;
};

// Reports a run-time error of start-up where no message box shows it (standard error, and the day's
// log when it is open) and ends the program at once with status 1.
[[noreturn]] void TerminarConErrorDeEjecucion(const std::string& descripcion);

} // namespace q47::app
