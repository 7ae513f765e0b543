/*
 * Builds the dated names of a download's error file and backups from a QDate, and recognises such
 * names again by prefix, six digits and extension, letter case aside.
 */
#include "app/core/ArchivosLectura.h"

#include "platform/text/names.h"

namespace q47::core {

namespace {

std::string Fecha(const QDate& d, const char* formato)
{
    return d.toString(QString::fromLatin1(formato)).toStdString();
}

// `prefijo`, six digits and `extension`, letter case aside.
bool NombreConFecha(std::string_view nombre, std::string_view prefijo, std::string_view extension)
{
    // Example: "BF040512.vlk" is 2 + 6 + 4 = 12 characters. The six characters are only checked to
    // be digits, not a real date, so "BF999999.VLK" also counts.
    const std::size_t largo = prefijo.size() + 6 + extension.size();
    if (nombre.size() != largo || !text::sameAsciiName(nombre.substr(0, prefijo.size()), prefijo) ||
        !text::sameAsciiName(nombre.substr(largo - extension.size()), extension))
        return false;
    for (const char c : nombre.substr(prefijo.size(), 6))
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string NombreArchivoErrores(const QDate& hoy)
{
    // Error files put the day first (ddMMyy), while both backups put the year first (yyMMdd).
    return "ER" + Fecha(hoy, "ddMMyy") + ".TXT";
}

std::string NombreBackupReloj(const QDate& hoy)
{
    return "BF" + Fecha(hoy, "yyMMdd") + ".vlk";
}

std::string NombreBackupImportacion(const QDate& fecha)
{
    return "BK" + Fecha(fecha, "yyMMdd") + ".VLK";
}

bool EsArchivoErrores(std::string_view nombre) { return NombreConFecha(nombre, "ER", ".TXT"); }
bool EsBackupDeReloj(std::string_view nombre) { return NombreConFecha(nombre, "BF", ".vlk"); }
bool EsBackupImportacion(std::string_view nombre) { return NombreConFecha(nombre, "BK", ".VLK"); }

} // namespace q47::core
