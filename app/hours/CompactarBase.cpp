#include "app/hours/CompactarBase.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "platform/dao/dao_error.h"
#include "platform/dao/maintenance.h"

#include <filesystem>
#include <system_error>

namespace q47::hours {

namespace fs = std::filesystem;

void CompactarBase(dao::Database& db, const std::string& temporal)
{
    const fs::path archivo = db.path();
    const fs::path copia = archivo.parent_path() / temporal;

    // A copy left over by an earlier failed run would block the compaction, and a journal left
    // beside it would be applied to the new copy.
    std::error_code ec;
    if (fs::is_directory(copia, ec))
        throw core::AppError("Error: no se puede compactar la base de datos: hay una carpeta llamada \"" + copia.string() +
                             "\" donde debe escribirse la copia compactada; quítela o cámbiele el nombre.");
    BorrarTemporal(copia.string());

    db.close();
    try {
        dao::compactDatabase(archivo.string(), copia.string());
        // The copy takes the file's name in one step: there is always a complete database file.
        dao::replaceFile(copia.string(), archivo.string());
    } catch (const dao::DaoError& e) {
        std::string motivo = core::DescripcionError(e);
        fs::remove(copia, ec);
        try {
            db = dao::Database::open(archivo.string());
        } catch (const dao::DaoError& reapertura) {
            motivo += "\n" + core::DescripcionError(reapertura);
        }
        throw core::AppError(motivo);
    }
    db = dao::Database::open(archivo.string());
}

} // namespace q47::hours
