/*
 * Tells the schema level of a main database from the field names its tables have and, for a fully
 * current AUREG, from SYSTEM.DBV. Field names come from a table recordset and are compared without
 * regard to letter case. The pair field E1 is looked for first, then each field the current schema
 * defines for AUREG, and only a fully current AUREG leads to reading the SYSTEM row.
 */
#include "app/core/esquema/NivelEsquema.h"

#include "app/core/AppError.h"
#include "app/core/DbSchema.h"
#include "platform/dao/recordset.h"
#include "platform/text/names.h"

#include <algorithm>

namespace q47::core::esquema {

std::vector<std::string> CamposDe(dao::Database& db, const std::string& tabla)
{
    dao::Recordset rs = db.openRecordset(tabla, dao::RecordsetType::Table);
    std::vector<std::string> campos;
    for (int i = 0; i < rs.fieldCount(); ++i)
        campos.push_back(rs.fieldName(i));
    rs.close();
    return campos;
}

bool TieneCampo(const std::vector<std::string>& campos, const std::string& nombre)
{
    return std::any_of(campos.begin(), campos.end(), [&](const std::string& c) { return q47::text::sameAsciiName(c, nombre); });
}

namespace {

// Reads DBV from the first SYSTEM row only: a DBV equal to kSchemaVersion gives 0, a null or lower
// one gives 5, and a higher one throws before any level is returned.
int NivelPorVersion(dao::Database& db)
{
    dao::Recordset rs = db.openRecordset("SELECT * FROM SYSTEM", dao::RecordsetType::Snapshot);
    if (rs.eof())
        throw AppError(std::string("La tabla SYSTEM de la base de datos \"") + q47db::kMainDb +
                       "\" no tiene ninguna fila: no se puede saber a qué versión pertenece.");
    const dao::Value dbv = rs.get("DBV");
    rs.close();
    if (!dbv.isNull() && dbv.asInt() > q47db::kSchemaVersion)
        throw AppError(std::string("La base de datos \"") + q47db::kMainDb + "\" es de una versión posterior del programa (versión " +
                       std::to_string(dbv.asInt()) + " de la base de datos); esta versión no puede usarla.");
    return !dbv.isNull() && dbv.asInt() == q47db::kSchemaVersion ? 0 : 5;
}

} // namespace

int NivelEsquema(dao::Database& db)
{
    const std::vector<std::string> aureg = CamposDe(db, "AUREG");
    if (TieneCampo(aureg, "E1"))
        return TieneCampo(aureg, "dif1") ? 2 : 1;

    bool todos = true, todosMenosFeriado = true;
    for (const auto& f : q47db::FindTable(q47db::MainDbTables(), "AUREG")->fields) {
        const bool tiene = TieneCampo(aureg, f.name);
        todos = todos && tiene;
        if (!q47::text::sameAsciiName(f.name, "FERIADO"))
            todosMenosFeriado = todosMenosFeriado && tiene;
    }
    if (todos)
        return NivelPorVersion(db);
    if (todosMenosFeriado && CamposDe(db, "EMP").size() >= 14)
        return 3;
    throw AppError(std::string("La base de datos \"") + q47db::kMainDb +
                   "\" tiene un formato que este programa no reconoce: su tabla AUREG no tiene los campos de ninguna versión "
                   "conocida (" + std::to_string(aureg.size()) + " campos).");
}

} // namespace q47::core::esquema
