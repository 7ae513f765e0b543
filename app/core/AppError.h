#pragma once
// The program's one error type. Code of the program layer throws AppError (or lets an engine's own
// error pass) with a Spanish text the operator can read; only the edges turn it into something else:
// a window shows it in a message box (MostrarErrores), an engine returns a status code with the text,
// a command-line tool prints it and exits 1, and a step that must not stop what it is part of (a
// shut-down, a report's format event) writes it to the day's log (AnotarErrores). No catch does less.

#include "platform/ui/ui.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace q47::core {

class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
    explicit AppError(const char* message) : std::runtime_error(message) {}
};

// The operator's text of any error that reached an edge (AppError, a database error, a configuration
// error, ...): its own description, or a generic Spanish sentence when it has none.
std::string DescripcionError(const std::exception& e);

// How a caught error is shown: its description after `prefijo`, in a message box titled `titulo` with
// `icono` and an OK button; `antes` runs first (a window clears its progress text there).
struct Aviso {
    std::string prefijo{};
    std::string titulo{};
    ui::Icon icono = ui::Icon::Critical;
    std::function<void()> antes{};
};

// Shows the caught error `e` as `aviso` says.
void MostrarError(const std::exception& e, const Aviso& aviso = {});

// Runs `accion` and shows any error it raises (MostrarError), so an event handler never lets one
// escape. True when the action ended without error.
bool MostrarErrores(const std::function<void()>& accion, const Aviso& aviso = {});

// Writes `texto` as a line of the day's log (gLog), or to standard error while there is none.
void AnotarError(const std::string& texto);

// Runs `accion`; an error it raises is written (AnotarError) as `contexto` + ": " + its description, and
// the caller goes on. True when the action ended without error.
bool AnotarErrores(const std::string& contexto, const std::function<void()>& accion);

// The program's last edge, for an error that escaped every event handler (the application object hands
// it here): written to the day's log (AnotarError) and shown with its
// description in a critical message box, as MostrarErrores does; the program goes on. An error that
// arrives while that message box is open is only written.
void ErrorNoControlado(const std::exception& e);

// The edge of a command-line driver: runs `accion` and returns the exit status it gives; an error it
// raises is written to standard error (its description, one line) and gives status 1.
int SalidaDeComando(const std::function<int()>& accion);

} // namespace q47::core
