#pragma once
// The reading of punches as the window "Lectura de Registros" (FLeer) runs it, without widgets: the
// window fills and shows FormLeer, and calls ConfLeer_Click for its accept button with the punch file
// the operator chose in its file dialog. The command-line import runs the same code with the file it
// was given.
//
// One download per opening: after it ends, well or not, the accept button stays disabled. While it runs
// the accept button (captioned "&Cancelar") only asks the recorder command to stop, and the exit button
// is disabled; the window must not close until ConfLeer_Click returns.

#include "app/staff/lectura/BajarRegistros.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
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

enum class ResultadoLectura {
    Inactiva,         // nothing ran: no file chosen (dialog cancelled) or no such file; ready for another try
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

    // Window load: the duplicate check box as the configuration says (checked unless it is 0).
    void Cargar();
    // The accept button. With ChkArchivo checked, `archivo` is the punch file chosen (its path's bytes as
    // the file system has them; nothing when the operator chose none); otherwise it is not used.
    ResultadoLectura ConfLeer_Click(const std::optional<std::string>& archivo = std::nullopt);
    bool Leyendo() const { return leyendo_ != 0; }

    Descarga& descarga() { return d_; }

private:
    void Estado();
    void Inactivo();
    void Iniciar();
    bool Rechazar(const std::string& archivo, const std::string& carpeta);
    std::optional<std::int16_t> Importar(const std::optional<std::string>& elegido, ResultadoLectura& r);
    void MostrarFalla(bool desdeArchivo, const std::string& causa);

    Descarga d_;
    rexalx::VelkorTR* tr_;
    std::int16_t leyendo_ = 0;
    std::unique_ptr<clsReaderAbs> oRdr_;
};

} // namespace q47::staff
