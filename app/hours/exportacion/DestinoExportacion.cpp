/*
 * Refuses one of the program's own files first, naming what it is, and then leaves the remaining
 * checks on the destination to ComprobarArchivoComun.
 */
#include "app/hours/exportacion/DestinoExportacion.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/ArchivosPropios.h"

namespace q47::hours {

void ComprobarDestino(const std::string& carpeta, const std::string& archivo)
{
    if (const std::optional<core::ArchivoPropio> propio = core::ArchivoDelPrograma(carpeta, archivo))
        throw core::AppError("No se puede exportar a '" + archivo + "': es " + propio->Descripcion() + ". Elija otro archivo.");
    ComprobarArchivoComun(archivo);
}

} // namespace q47::hours
