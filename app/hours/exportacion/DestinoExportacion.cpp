#include "app/hours/exportacion/DestinoExportacion.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/DbSchema.h"
#include "app/core/Instalacion.h"
#include "app/core/TReloj.h"
#include "app/staff/lectura/BajarRegistros.h"
#include "platform/dao/maintenance.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/names.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace q47::hours {

namespace {

struct Propio {
    const char* nombre;
    const char* que;
};

// The databases and the bulk steps' copies of the main one, each with the journals SQLite keeps beside it.
constexpr std::array<Propio, 10> kBases = {{
    {q47db::kMainDb, "la base de datos"},
    {q47db::kWorkDb, "la base de datos de informes"},
    {q47db::kMainTemplate, "una plantilla de base de datos"},
    {q47db::kWorkTemplate, "una plantilla de base de datos"},
    {q47db::kUpgradeOld, "la copia de la base de datos anterior a su actualización"},
    {q47db::kUpgradeTemp, "un archivo de trabajo de la base de datos"},
    {q47db::kRepairTemp, "un archivo de trabajo de la base de datos"},
    {q47db::kProcessTemp, "un archivo de trabajo de la base de datos"},
    {q47db::kPurgeTemp, "un archivo de trabajo de la base de datos"},
    {"VORDAT.MDB.reparacion", "un archivo de trabajo de la base de datos"},
}};

constexpr std::array<Propio, 10> kOtros = {{
    {"Q47WIN.CFG", "la configuración"},
    {"Q47WIN.CFGO", "la copia de la configuración anterior"},
    {"Q47WIN.CFG.new", "la configuración"},
    {kRelojesFile, "la lista de relojes"},
    {"Q47PORT.INI", "el mapa de puertos"},
    {"Q47MODEM.INI", "la lista de módems"},
    {"Q47WIN.LCK", "el archivo de bloqueo"},
    {core::kArchivoInstalacion, "la configuración de la instalación"},
    {"LOGO.BMP", "el logotipo de los informes"},
    {staff::kNotaLectura, "un archivo de trabajo de la lectura de registros"},
}};

// The daily log's folder in the program folder, and its files (CLogger: "log/YYYYmmdd.log").
constexpr const char* kCarpetaLog = "log";
bool EsRegistroDiario(const std::string& nombre)
{
    return nombre.size() > 4 && text::sameAsciiName(std::string_view(nombre).substr(nombre.size() - 4), ".log");
}

// What a name of the program folder is to the program, or nothing when it is none of its files.
std::optional<std::string> QueEs(const std::string& nombre)
{
    for (const Propio& p : kOtros)
        if (text::sameAsciiName(nombre, p.nombre))
            return std::string(p.que);
    for (const Propio& b : kBases) {
        if (text::sameAsciiName(nombre, b.nombre))
            return std::string(b.que);
        for (const char* d : dao::kJournalSuffixes)
            if (text::sameAsciiName(nombre, std::string(b.nombre) + d))
                return "el diario de " + std::string(b.que);
    }
    return std::nullopt;
}

struct Identidad {
    dev_t dev;
    ino_t ino;
    bool operator==(const Identidad&) const = default;
};

std::optional<Identidad> IdentidadDe(const fs::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return std::nullopt;
    return Identidad{st.st_dev, st.st_ino};
}

[[noreturn]] void Rechazar(const std::string& archivo, const std::string& que, const std::string& nombre)
{
    throw core::AppError("No se puede exportar a '" + archivo + "': es " + que + " del programa (\"" + nombre +
                         "\"). Elija otro archivo.");
}

// The program's files of `carpeta` (or its log folder) that are the very file `destino` is.
void BuscarMismoArchivo(const fs::path& carpeta, bool log, const Identidad& destino, const std::string& archivo)
{
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string nombre = it->path().filename().string();
        const std::optional<std::string> que = log ? (EsRegistroDiario(nombre) ? std::optional<std::string>("un registro diario")
                                                                                : std::nullopt)
                                                   : QueEs(nombre);
        if (que && IdentidadDe(it->path()) == destino)
            Rechazar(archivo, *que, nombre);
    }
}

void ComprobarPropio(const fs::path& carpeta, const std::string& archivo)
{
    const fs::path destino = profile::followLinks(archivo);
    const fs::path padre = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
    const std::string nombre = destino.filename().string();
    const std::optional<Identidad> enCarpeta = IdentidadDe(padre);
    // A file that would be created in the program folder, or in its log folder, under a name of its own.
    if (enCarpeta && enCarpeta == IdentidadDe(carpeta))
        if (const auto que = QueEs(nombre))
            Rechazar(archivo, *que, nombre);
    if (enCarpeta && enCarpeta == IdentidadDe(carpeta / kCarpetaLog) && EsRegistroDiario(nombre))
        Rechazar(archivo, "un registro diario", nombre);
    // An existing file that is one of them under another name or path.
    if (const std::optional<Identidad> mismo = IdentidadDe(destino)) {
        BuscarMismoArchivo(carpeta, false, *mismo, archivo);
        BuscarMismoArchivo(carpeta / kCarpetaLog, true, *mismo, archivo);
    }
}

} // namespace

void ComprobarDestino(const std::string& carpeta, const std::string& archivo)
{
    ComprobarPropio(carpeta.empty() ? fs::path(".") : fs::path(carpeta), archivo);
    ComprobarArchivoComun(archivo);
}

} // namespace q47::hours
