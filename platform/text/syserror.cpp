/*
 * Gives Spanish texts for errno values for messages the operator reads. Error codes of the generic
 * or system category are looked up by their number. Other categories keep their own message.
 */
#include "platform/text/syserror.h"

#include <cerrno>

namespace q47::text {

std::string systemErrorText(int errnum)
{
    // Several numbers share one text where the operator needs no distinction, such as EACCES and
    // EPERM, or EMFILE and ENFILE.
    switch (errnum) {
    case 0: return "sin error";
    case EACCES:
    case EPERM: return "permiso denegado";
    case ENOENT: return "no existe el archivo o la carpeta";
    case EROFS: return "el disco o la carpeta es de sólo lectura";
    case ENOSPC: return "no queda espacio en el disco";
    case EDQUOT: return "se superó la cuota de disco";
    case EISDIR: return "es una carpeta, no un archivo";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EEXIST: return "ya existe";
    case ENOTEMPTY: return "la carpeta no está vacía";
    case EIO: return "error de lectura o escritura en el disco";
    case EBUSY:
    case ETXTBSY: return "el archivo está en uso";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    case ELOOP: return "demasiados enlaces simbólicos en la ruta";
    case EMFILE:
    case ENFILE: return "demasiados archivos abiertos";
    case EXDEV: return "el origen y el destino están en discos distintos";
    case EFBIG: return "el archivo es demasiado grande";
    case ENOMEM: return "memoria insuficiente";
    case EINVAL: return "argumento no válido";
    case EAGAIN: return "recurso ocupado temporalmente";
    case EINTR: return "operación interrumpida";
    case ENXIO:
    case ENODEV: return "el dispositivo no existe";
    case ESTALE: return "el archivo de red ya no está disponible";
    // A number missing from the table still reaches the operator, with its value.
    default: return "error del sistema " + std::to_string(errnum);
    }
}

std::string systemErrorText(const std::error_code& error)
{
    // Both categories are looked up by number in the table above.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return systemErrorText(error.value());
    return error.message();
}

} // namespace q47::text
