/*
 * Turns an SQLite failure into the DaoError the program understands, with a Spanish description.
 * The code is chosen from the primary result code (the low byte of rc), and extended constraint
 * codes split duplicates and CHECK failures from other constraints. reportOnStderr prints a
 * DaoError's description, or any other exception's what().
 */
#include "platform/dao/sqlite_errors.h"

#include "platform/dao/dao_error.h"

#include <cerrno>
#include <cstdio>

namespace q47::dao::detail {

void throwSqliteError(sqlite3* db, int rc, const std::string& path, const std::string& context)
{
    // With a connection, the text describes its last failure; without one, only the generic text
    // for rc.
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const std::string where = context.empty() ? "" : " (" + context + ")";
    // A write or flush that failed for want of space is a full disk, whatever step of the engine met it.
    const int sys = db ? sqlite3_system_errno(db) : 0;
    // Extended I/O codes keep SQLITE_IOERR in the low byte. When the OS error shows no space or an
    // exceeded quota, rc becomes SQLITE_FULL so the switch reports a full disk.
    if ((rc & 0xFF) == SQLITE_IOERR && (sys == ENOSPC || sys == EDQUOT))
        rc = SQLITE_FULL;
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        // Compared in full, since both are extended codes of SQLITE_CONSTRAINT.
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DaoError(DaoErrorCode::DuplicateKey,
                           "No se realizaron los cambios porque crearían valores duplicados en un índice que no los admite" +
                               where + ". [" + detail + "]");
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            // The field is what follows the last ": "; for "CHECK constraint failed: price" it is
            // "price". Without one, the whole message is used.
            const auto colon = detail.rfind(": ");
            const std::string field = colon == std::string::npos ? detail : detail.substr(colon + 2);
            throw DaoError(DaoErrorCode::FieldTooSmall,
                           "El valor asignado al campo '" + field + "' no es válido o no cabe en el campo" + where + ".");
        }
        // Every other constraint kind, such as NOT NULL or a foreign key, ends here with SQLite's
        // own text.
        throw DaoError(DaoErrorCode::General, "Una restricción de la base de datos impide el cambio" + where + ". [" + detail + "]");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DaoError(DaoErrorCode::Locked,
                       "La base de datos '" + path + "' está bloqueada por otro proceso; intente de nuevo" + where + ".");
    case SQLITE_CORRUPT:
        throw DaoError(DaoErrorCode::Corrupt,
                       "La base de datos '" + path + "' está dañada; inicie el programa con /r para repararla" + where + ".");
    case SQLITE_NOTADB:
        throw DaoError(DaoErrorCode::NotADatabase,
                       "El archivo '" + path + "' no es una base de datos de este programa o está dañado" + where + ".");
    case SQLITE_FULL:
        throw DaoError(DaoErrorCode::DiskIo, "No hay espacio suficiente en el disco para la base de datos '" + path + "'" + where + ".");
    case SQLITE_IOERR:
        throw DaoError(DaoErrorCode::DiskIo, "Error de lectura o escritura en el disco con la base de datos '" + path + "'" + where + ".");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw DaoError(DaoErrorCode::ReadOnly, "La base de datos '" + path + "' es de sólo lectura" + where + ".");
    case SQLITE_CANTOPEN:
        throw DaoError(DaoErrorCode::FileNotFound, "No se puede abrir el archivo '" + path + "'" + where + ".");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        throw DaoError(DaoErrorCode::TypeConversion, "Error de conversión de tipo de datos" + where + ". [" + detail + "]");
    // Any code not listed, SQLITE_ERROR among them, is reported as an SQL error with the detail
    // after a colon.
    default:
        throw DaoError(DaoErrorCode::SqlError, "Error en la instrucción SQL" + where + ": " + detail);
    }
}

void reportOnStderr(const std::exception& e)
{
    // A DaoError shows its description; any other exception shows what().
    const auto* dao = dynamic_cast<const DaoError*>(&e);
    std::fprintf(stderr, "%s\n", dao ? dao->description().c_str() : e.what());
}

} // namespace q47::dao::detail
