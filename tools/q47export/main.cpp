// q47export FOLDER DESDE HASTA FILE [--detallado]
//
// Writes the payroll export file FILE for the period DESDE..HASTA (dates as YYYY-MM-DD) of the program
// folder FOLDER: its main database "VORDAT.MDB" and the export codes of its configuration "Q47WIN.CFG".
// The summary layout, or the detailed one with --detallado; FILE is replaced without asking, unless it is
// one of the folder's own files (its databases, configuration, clock list, ...) or not a regular file,
// which are refused untouched, as is a period that ends before it starts. FILE reaches the file system
// as the bytes it was given. Exits 0 when the file was written, 1 with the error text on standard error
// when it failed or was refused (the program runs in the folder, no database, a file that cannot be
// written, a reversed period), 2 when the command line is wrong.
#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/CCfgFile.h"
#include "app/core/DbSchema.h"
#include "app/core/Globals.h"
#include "app/core/ProgramLock.h"
#include "app/hours/exportacion/Exportacion.h"
#include "sharedobj/IniFile.h"

#include <QDate>
#include <QString>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int Uso(const char* problema)
{
    if (problema)
        std::fprintf(stderr, "Error: %s\n", problema);
    std::fprintf(stderr, "uso: q47export CARPETA DESDE HASTA ARCHIVO [--detallado]   (fechas AAAA-MM-DD)\n");
    return 2;
}

QDate Fecha(const std::string& texto)
{
    return QDate::fromString(QString::fromLocal8Bit(texto.c_str()), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> posicionales;
    bool detallado = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--detallado")
            detallado = true;
        else if (a.size() > 1 && a[0] == '-')
            return Uso(("opción desconocida " + a).c_str());
        else
            posicionales.push_back(a);
    }
    if (posicionales.size() != 4)
        return Uso(posicionales.size() < 4 ? "faltan argumentos" : "sobran argumentos");
    const QDate desde = Fecha(posicionales[1]);
    const QDate hasta = Fecha(posicionales[2]);
    if (!desde.isValid() || !hasta.isValid())
        return Uso("fecha inválida (se espera un día real, AAAA-MM-DD)");

    return q47::core::SalidaDeComando([&] {
        std::error_code ec;
        const std::filesystem::path carpeta = std::filesystem::absolute(posicionales[0], ec);
        const std::string folder = CarpetaConBarra(carpeta.string());
        if (!std::filesystem::is_directory(folder, ec))
            throw q47::core::AppError("No existe la carpeta '" + folder + "'.");
        const std::string archivo = std::filesystem::absolute(posicionales[3], ec).string();

        q47::core::ProgramLock lock(folder);
        if (!lock.Tomar())
            throw q47::core::AppError(lock.Mensaje());

        TalvoCommon::IniFile ini;
        // The program's state, closed and emptied however this ends (before the folder is let go).
        q47::core::EstadoPrograma estado;
        estado.Carpeta(folder);
        const CCfgFile& cfg = estado.LeerConfiguracion(ini, FileInFolder(folder, "Q47WIN.CFG"));
        q47::dao::Database& db = estado.AbrirBase(FileInFolder(folder, q47db::kMainDb));

        // The export's status: its text goes to standard error.
        const q47::hours::PedidoExportacion pedido{desde, hasta, archivo, detallado, folder};
        std::string error;
        const std::int16_t r = q47::hours::Exportar(db, q47::hours::LeerCodigosExportacion(cfg), pedido, error);
        estado.Cerrar();
        if (r != 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    });
}
