#pragma once
// The reading of punches as the window "Lectura de Registros" (FLeer) runs it, without widgets: the
// window fills and shows FormLeer, and calls ConfLeer_Click for its accept button. The command-line
// import runs the same code.
//
// One download per opening: after it ends, well or not, the accept button stays disabled. While it runs
// the accept button (captioned "&Cancelar") only asks the recorder command to stop, and the exit button
// is disabled; the window must not close until ConfLeer_Click returns.

#include "app/staff/lectura/BajarRegistros.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace rexalx {
class VelkorTR;
}

namespace q47::staff {

struct FormLeer {
    bool ChkArchivo = false;               // import a punch file instead of reading the recorder
    bool ChkEliminarDuplicados = false;    // drop repeated punches
    std::string ConfLeer = "&Aceptar";     // caption of the accept button
    bool ConfLeerHabilitado = true;
    bool CancLeerHabilitado = true;
    std::array<int, 4> LblC{};             // available, read, invalid, stored
};

// Filter of the punch-file dialog.
inline constexpr const char* kFiltroArchivos =
    "Reg. Rexal 7 (*.vlk);;Reg. Rexal (*.reg);;Texto (*.txt);;Todos (*)";

enum class ResultadoLectura {
    Inactiva,         // nothing ran: dialog cancelled or no such file; ready for another try
    PedidoCancelar,   // the click asked the running download to stop
    Rechazada,        // the chosen file may not be read (a backup or the day's error file)
    Hecha,            // the download ran to its end
    Fallida,          // the download failed
};

class Lectura {
public:
    // `tr` is the shared clock control (may be null when only files are imported).
    Lectura(Descarga descarga, rexalx::VelkorTR* tr);
    ~Lectura();
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;

    FormLeer form;
    // Called when captions or enabled states change, and when counter i changes.
    std::function<void()> onEstado;
    std::function<void(int i)> onContador;

    // Window load: the duplicate check box as the configuration says.
    void Cargar();
    ResultadoLectura ConfLeer_Click();
    bool Leyendo() const { return leyendo_ != 0; }

    Descarga& descarga() { return d_; }

private:
    void Estado();
    void Inactivo();
    bool Rechazar(const std::string& archivo, const std::string& carpeta);

    Descarga d_;
    rexalx::VelkorTR* tr_;
    std::int16_t leyendo_ = 0;
    std::unique_ptr<clsReaderAbs> oRdr_;
};

} // namespace q47::staff
