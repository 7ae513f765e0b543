#pragma once
// A main database made from the template in a temporary folder, shared by the tests of every area
// that work on the main database (users, employees, holidays, punches).

#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"

#include <QTemporaryDir>

#include <filesystem>

namespace pruebas {

class BaseTemporal {
public:
    BaseTemporal()
    {
        namespace fs = std::filesystem;
        const fs::path carpeta(dir_.path().toStdString());
        const fs::path plantilla = fs::path(Q47_BIN_DIR) / q47db::kMainTemplate;
        if (fs::exists(plantilla))
            fs::copy_file(plantilla, carpeta / q47db::kMainDb);
        else
            q47db::WriteMainTemplate((carpeta / q47db::kMainDb).string());
        db = q47::dao::Database::open((carpeta / q47db::kMainDb).string());
    }

    long long Contar(const std::string& sql, const std::vector<q47::dao::Value>& p = {})
    {
        q47::dao::Recordset rs = db.openRecordset(sql, q47::dao::RecordsetType::Snapshot, p);
        return rs.get(0).asInt();
    }

    QTemporaryDir dir_;
    q47::dao::Database db;
};

} // namespace pruebas
