/*
 * Holds the logic behind the export window. Cargar must run first, because it fills the concept
 * codes that Exportar uses. Aceptar runs its checks in a fixed order, each failure showing a
 * message and returning false. It then writes the file under a busy pointer and, only on success,
 * stores the period and file name in the configuration. ocupado_ is 1 only while the export runs.
 */
#include "app/hours/exportacion/clsExport.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/TextoAdmitido.h"
#include "app/hours/Periodo.h"
#include "app/hours/exportacion/DestinoExportacion.h"
#include "app/hours/exportacion/Exportacion.h"
#include "platform/ui/ui.h"

#include <filesystem>

namespace q47::hours {

void clsExport::Cargar(FormExport& form)
{
    ui::BusyPointer busy;
    form.DT0 = cfg_.Desde;
    form.DT1 = cfg_.Hasta;
    ocupado_ = 0;
    form.Archivo = cfg_.LastExportFile;
    form.ChkDetallado = false;
    codigos_ = LeerCodigosExportacion(cfg_);
}

bool clsExport::Aceptar(FormExport& form)
{
    // A second Aceptar while an export is running does nothing.
    if (ocupado_ == 1)
        return false;
    ui::Ui& ui = ui::Ui::current();
    if (form.Archivo.isEmpty()) {
        ui.message("Debe especificar un archivo", {}, ui::Icon::Exclamation);
        return false;
    }
    if (!core::MostrarErrores([&] { ComprobarPeriodo(form.DT0, form.DT1); }))
        return false;
    // The name is trimmed only after the empty check. A box holding only blanks passes that check,
    // then becomes "", which skips the destination and overwrite checks and returns false below
    // with no message, leaving the box empty.
    const QString nombre = form.Archivo.trimmed();
    // The name is remembered in the configuration file, one line per setting.
    if (const char* mensaje = core::TextoNoAdmitido(
            {{nombre, "Error: El Archivo de Exportación tiene caracteres no admitidos", text::Charset::Unicode}})) {
        ui.message(mensaje, {}, ui::Icon::Critical);
        return false;
    }
    // The name as the file system has it: a name chosen in the dialog keeps its bytes.
    const std::string ruta = RutaDeTexto(nombre);
    if (!nombre.isEmpty() && !core::MostrarErrores([&] { ComprobarDestino(carpeta_, ruta); }))
        return false;
    std::error_code ec;
    // Errors are caught in ec, and a failing existence check counts as "no file", so nothing is
    // asked.
    if (!nombre.isEmpty() && std::filesystem::exists(ruta, ec) &&
        ui.message("El archivo ya existe. ¿Reemplazar?", {}, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No) !=
            ui::Answer::Yes)
        return false;
    form.Archivo = nombre;
    if (nombre.isEmpty())
        return false;

    ocupado_ = 1;
    const PedidoExportacion pedido{form.DT0, form.DT1, ruta, form.ChkDetallado, carpeta_};
    std::string error;
    std::int16_t r;
    {
        ui::BusyPointer busy;
        r = Exportar(db_, codigos_, pedido, error);
    }
    // The specific reason is shown before the general message. Clearing ocupado_ lets the operator
    // try again.
    if (r != 0) {
        ui.message(error, {}, ui::Icon::Critical);
        ui.message("Error al exportar los datos", {}, ui::Icon::Critical);
        ocupado_ = 0;
        return false;
    }
    // The configuration changes only after a successful export.
    cfg_.Desde = form.DT0;
    cfg_.Hasta = form.DT1;
    cfg_.LastExportFile = nombre;
    ui.message("Se han exportado los datos", {}, ui::Icon::Information);
    ocupado_ = 0;
    return true;
}

} // namespace q47::hours
