/*
 * Installs two start-up handlers: a Qt message handler that turns fatal messages into a clean exit
 * with status 1, and a terminate handler that describes the pending exception and exits the same
 * way. The constructor saves the handlers that were in place, and the destructor puts them back.
 * Other Qt messages still reach the earlier handler.
 */
#include "app/main/arranque/GuardiaArranque.h"

#include "app/core/AppError.h"
#include "app/core/CLogger.h"
#include "app/core/Globals.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace q47::app {

namespace {

// Qt's handler is a plain function pointer with no context, so the earlier handler is kept at file
// scope for Mensaje to call.
QtMessageHandler g_mensajesAnteriores = nullptr;

void Mensaje(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    // A fatal message never returns from here. Messages of any other type are passed on to the
    // earlier handler, if there was one.
    if (tipo == QtFatalMsg)
        TerminarConErrorDeEjecucion("la biblioteca de ventanas (Qt) no puede seguir: " + texto.toStdString());
    if (g_mensajesAnteriores)
        g_mensajesAnteriores(tipo, contexto, texto);
}

[[noreturn]] void Terminar()
{
    std::string descripcion = "falla interna del programa";
    // Inside a terminate handler, current_exception is the exception that caused it, or null when
    // terminate was called directly. In that case the generic description stays.
    if (const std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            descripcion = core::DescripcionError(x);
        } catch (...) {
            descripcion = "excepción no reconocida";
        }
    }
    TerminarConErrorDeEjecucion(descripcion);
}

} // namespace

void TerminarConErrorDeEjecucion(const std::string& descripcion)
{
    const std::string texto = "Error de ejecución: " + descripcion;
    std::fprintf(stderr, "%s\n", texto.c_str());
    // _Exit need not flush stdio buffers, so the text is flushed first.
    std::fflush(stderr);
    if (gLog)
        gLog->log(QString::fromStdString(texto));
    // _Exit skips atexit handlers and static destructors and raises no signal, so there is no core
    // dump.
    std::_Exit(1);
}

GuardiaArranque::GuardiaArranque()
    : mensajes_(qInstallMessageHandler(Mensaje)), terminar_(std::set_terminate(Terminar))
{
    g_mensajesAnteriores = mensajes_;
}

GuardiaArranque::~GuardiaArranque()
{
    qInstallMessageHandler(mensajes_);
    std::set_terminate(terminar_);
    // Clearing the saved handler means Mensaje no longer passes messages to a handler that has
    // been uninstalled.
    g_mensajesAnteriores = nullptr;
}

} // namespace q47::app
