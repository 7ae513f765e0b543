#include "app/hours/CompactarBase.h"

#include "platform/dao/dao_error.h"
#include "platform/dao/maintenance.h"

#include <filesystem>
#include <system_error>

namespace q47::hours {

namespace fs = std::filesystem;

std::int16_t CompactarBase(dao::Database& db, const std::string& temporal, std::string& error)
{
    const fs::path archivo = db.path();
    const fs::path copia = archivo.parent_path() / temporal;

    // A copy left over by an earlier failed run would block the compaction.
    std::error_code ec;
    fs::remove(copia, ec);
    if (ec) {
        error = "Error: no se puede eliminar el archivo temporal " + copia.string() + ": " + ec.message();
        return 1;
    }

    auto reabrir = [&]() {
        try {
            db = dao::Database::open(archivo.string());
        } catch (const dao::DaoError& e) {
            error += "\n" + e.description();
        }
    };

    db.close();
    try {
        dao::compactDatabase(archivo.string(), copia.string());
        // The copy takes the file's name in one step: there is always a complete database file.
        dao::replaceFile(copia.string(), archivo.string());
    } catch (const dao::DaoError& e) {
        error = e.description();
        fs::remove(copia, ec);
        reabrir();
        return 1;
    }
    try {
        db = dao::Database::open(archivo.string());
    } catch (const dao::DaoError& e) {
        error = e.description();
        return 1;
    }
    return 0;
}

} // namespace q47::hours
