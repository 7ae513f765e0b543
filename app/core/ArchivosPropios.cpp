/*
 * Decides whether a path is one of the program's own files. ArchivoDelPrograma follows links and
 * looks at three places: the program folder, its log folder and the installation folder. When the
 * target's folder is one of them by device and inode, that place's name tables decide, and import
 * backups match by name in any folder. Otherwise an existing file is compared by identity with
 * every entry of those folders that carries one of the program's names, and finally with the
 * running executable.
 */
#include "app/core/ArchivosPropios.h"

#include "app/core/DbSchema.h"
#include "app/core/Instalacion.h"
#include "app/core/TReloj.h"
#include "platform/dao/maintenance.h"
#include "platform/profile/atomicfile.h"
#include "platform/text/names.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace q47::core {

namespace {

// A name the program gives one of its files, and the Spanish phrase saying what that file is, used
// in Descripcion.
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

// These names match exactly, without journals, and only in the program folder; EnCarpeta checks
// them before the databases.
constexpr std::array<Propio, 10> kOtros = {{
    {"Q47WIN.CFG", "la configuración"},
    {"Q47WIN.CFGO", "la copia de la configuración anterior"},
    {"Q47WIN.CFG.new", "la configuración"},
    {kRelojesFile, "la lista de relojes"},
    {"Q47PORT.INI", "el mapa de puertos"},
    {"Q47MODEM.INI", "la lista de módems"},
    {"Q47WIN.LCK", "el archivo de bloqueo"},
    {kArchivoInstalacion, "la configuración de la instalación"},
    {"LOGO.BMP", "el logotipo de los informes"},
    {kNotaLectura, "un archivo de trabajo de la lectura de registros"},
}};

// Beside the program: its settings, the templates a new folder is made from, the program and the
// command-line drivers that run its code, and the libraries they load.
constexpr std::array<Propio, 7> kInstalacion = {{
    {kArchivoInstalacion, "la configuración de la instalación"},
    {q47db::kMainTemplate, "una plantilla de base de datos"},
    {q47db::kWorkTemplate, "una plantilla de base de datos"},
    {"q47win", "un ejecutable"},
    {"q47proc", "un ejecutable"},
    {"q47import", "un ejecutable"},
    {"q47export", "un ejecutable"},
}};
// Library names match as prefixes, so a file such as "librexalx.so.1" also counts.
constexpr std::array<const char*, 2> kBibliotecas = {"librexalx.so", "libtalvocommon.so"};

// The daily log's folder in the program folder, and its files (CLogger: "log/YYYYmmdd.log").
constexpr const char* kCarpetaLog = "log";

using Buscar = std::function<std::optional<ArchivoPropio>(const std::string& nombre)>;

// Every match is built here. The class defaults to Estado, and only the dated backups and error
// files get another.
std::optional<ArchivoPropio> Encontrado(const std::string& que, const std::string& nombre, ClaseArchivo clase = ClaseArchivo::Estado)
{
    return ArchivoPropio{que, nombre, clase};
}

std::optional<ArchivoPropio> BackupImportacion(const std::string& nombre)
{
    if (EsBackupImportacion(nombre))
        return Encontrado("una copia de respaldo de una importación", nombre, ClaseArchivo::BackupImportacion);
    return std::nullopt;
}

// A name of the program folder.
std::optional<ArchivoPropio> EnCarpeta(const std::string& nombre)
{
    for (const Propio& p : kOtros)
        if (text::sameAsciiName(nombre, p.nombre))
            return Encontrado(p.que, nombre);
    for (const Propio& b : kBases) {
        if (text::sameAsciiName(nombre, b.nombre))
            return Encontrado(b.que, nombre);
        // Each database also matches its name followed by a journal suffix, for example
        // "VORDAT.MDB-wal", which is described as "el diario de " plus the base's phrase.
        for (const char* d : dao::kJournalSuffixes)
            if (text::sameAsciiName(nombre, std::string(b.nombre) + d))
                return Encontrado("el diario de " + std::string(b.que), nombre);
    }
    if (EsBackupDeReloj(nombre))
        return Encontrado("una copia de respaldo de las lecturas del reloj", nombre, ClaseArchivo::BackupReloj);
    if (EsArchivoErrores(nombre))
        return Encontrado("un archivo de errores de la lectura", nombre, ClaseArchivo::ErroresLectura);
    return BackupImportacion(nombre);
}

// A name of the program folder's log folder.
std::optional<ArchivoPropio> EnLog(const std::string& nombre)
{
    // Any name longer than four characters that ends in ".log" in any case counts, not only the
    // dated ones.
    if (nombre.size() > 4 && text::sameAsciiName(std::string_view(nombre).substr(nombre.size() - 4), ".log"))
        return Encontrado("un registro diario", nombre);
    return std::nullopt;
}

// A name of the installation folder.
std::optional<ArchivoPropio> EnInstalacion(const std::string& nombre)
{
    for (const Propio& p : kInstalacion)
        if (text::sameAsciiName(nombre, p.nombre))
            return Encontrado(p.que, nombre);
    for (const char* b : kBibliotecas)
        if (nombre.size() >= std::string_view(b).size() && text::sameAsciiName(std::string_view(nombre).substr(0, std::string_view(b).size()), b))
            return Encontrado("una biblioteca", nombre);
    return BackupImportacion(nombre);
}

struct Identidad {
    dev_t dev;
    ino_t ino;
    bool operator==(const Identidad&) const = default;
};

// stat follows links, so the identity is that of the file a link reaches. A missing path gives
// nothing, which never equals an existing identity.
std::optional<Identidad> IdentidadDe(const fs::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return std::nullopt;
    return Identidad{st.st_dev, st.st_ino};
}

// The program's file of `carpeta` that is the very file `destino` is.
std::optional<ArchivoPropio> MismoArchivo(const fs::path& carpeta, const Buscar& buscar, const Identidad& destino)
{
    std::error_code ec;
    // A folder that cannot be listed is skipped. Entries are matched by name first, and stat runs
    // only for the program's names.
    for (fs::directory_iterator it(carpeta, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<ArchivoPropio> propio = buscar(it->path().filename().string());
        if (propio && IdentidadDe(it->path()) == destino)
            return propio;
    }
    return std::nullopt;
}

} // namespace

std::string ArchivoPropio::Descripcion() const
{
    return que + " del programa (\"" + nombre + "\")";
}

std::optional<ArchivoPropio> ArchivoDelPrograma(const std::string& carpeta, const std::string& archivo)
{
    // An empty folder means the current directory.
    const fs::path programa = carpeta.empty() ? fs::path(".") : fs::path(carpeta);
    const struct {
        fs::path carpeta;
        Buscar buscar;
    } lugares[] = {
        {programa, EnCarpeta},
        {programa / kCarpetaLog, EnLog},
        {fs::path(CarpetaInstalacion()), EnInstalacion},
    };

    // Links are followed first, so a link is judged by the file it reaches. For a file not yet
    // created, the folder it would be created in decides.
    const fs::path destino = profile::followLinks(archivo);
    const fs::path padre = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
    const std::string nombre = destino.filename().string();
    // Where it is, or would be created, under a name of the program's.
    if (const std::optional<Identidad> enCarpeta = IdentidadDe(padre))
        for (const auto& l : lugares)
            if (enCarpeta == IdentidadDe(l.carpeta))
                if (std::optional<ArchivoPropio> propio = l.buscar(nombre))
                    return propio;
    if (std::optional<ArchivoPropio> propio = BackupImportacion(nombre))
        return propio;
    // An existing file that is one of them under another name or path, or the running program itself.
    const std::optional<Identidad> mismo = IdentidadDe(destino);
    if (!mismo)
        return std::nullopt;
    for (const auto& l : lugares)
        if (std::optional<ArchivoPropio> propio = MismoArchivo(l.carpeta, l.buscar, *mismo))
            return propio;
    const fs::path ejecutable = EjecutableEnCurso();
    // The comparison is by identity, so a hard link to the running executable is reported under
    // the executable's own name.
    if (!ejecutable.empty() && IdentidadDe(ejecutable) == mismo)
        return Encontrado("un ejecutable", ejecutable.filename().string());
    return std::nullopt;
}

} // namespace q47::core
