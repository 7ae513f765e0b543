/*
 * Turns a caught std::exception into the operator's text and sends it to one edge: a message box
 * (MostrarError, MostrarErrores), the day's log or standard error (AnotarError, AnotarErrores), or
 * an exit status (SalidaDeComando). Each runner catches only std::exception and reports success as
 * true or as the action's own status.
 */
#include "app/core/AppError.h"

#include "app/core/CLogger.h"
#include "app/core/Globals.h"
#include "platform/ui/ui.h"

#include <cstdio>

namespace q47::core {

std::string DescripcionError(const std::exception& e)
{
    const std::string texto = e.what();
    // An empty text or the literal "std::exception" is replaced by the generic sentence, so the
    // box never shows a blank line or a class name.
    if (texto.empty() || texto == "std::exception")
        return "Error inesperado: la operación no pudo completarse.";
    return texto;
}

void MostrarError(const std::exception& e, const Aviso& aviso)
{
    if (aviso.antes)
        aviso.antes();
    ui::Ui::current().message(aviso.prefijo + DescripcionError(e), aviso.titulo, aviso.icono, ui::Buttons::Ok);
}

bool MostrarErrores(const std::function<void()>& accion, const Aviso& aviso)
{
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        MostrarError(e, aviso);
    }
    return false;
}

void AnotarError(const std::string& texto)
{
    if (gLog)
        gLog->log(QString::fromStdString(texto));
    // Without a log, or with one that is closed (it could not be opened, or the disk refused this very
    // line), the text goes to standard error rather than nowhere.
    if (!gLog || gLog->fileName().isEmpty()) {
        std::fprintf(stderr, "%s\n", texto.c_str());
        std::fflush(stderr);
    }
}

bool AnotarErrores(const std::string& contexto, const std::function<void()>& accion)
{
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        AnotarError(contexto + ": " + DescripcionError(e));
    }
    return false;
}

void ErrorNoControlado(const std::exception& e)
{
    // The flag is shared by every call. The guard below sets it while MostrarError runs, and its
    // destructor clears it even if showing throws. An error that arrives while the box is open is
    // therefore logged but not shown a second time.
    static bool mostrando = false;
    const std::string texto = DescripcionError(e);
    AnotarError("Error no controlado: " + texto);
    if (mostrando)
        return;
    struct Mostrando {
        Mostrando() { mostrando = true; }
        ~Mostrando() { mostrando = false; }
    } abierto;
    MostrarError(e);
}

int SalidaDeComando(const std::function<int()>& accion)
{
    try {
        return accion();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", DescripcionError(e).c_str());
    }
    return 1;
}

} // namespace q47::core
