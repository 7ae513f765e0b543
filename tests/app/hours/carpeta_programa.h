/*
 * Builds a program folder in a temporary directory, copying the main and work templates from the
 * build output, writing a configuration file and then opening the main database. The fixture's
 * constructor needs this order: the locale first, then the files, then the configuration is read,
 * and last the database is opened. The fixture stays on one folder for the whole test.
 */
#pragma once
// A program folder for the hours windows' tests: the main database and the work template from the
// build, a configuration file read into a configuration object, and helpers for employees, punches and
// processed days.

#include "app/core/CCfgFile.h"
#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

namespace pruebas {

namespace fs = std::filesystem;

// The main template is copied under the main database's name, while the work template keeps its
// own name so a test can make the work database from it.
inline void CopiarPlantillas(const fs::path& carpeta)
{
    const fs::path bin(Q47_BIN_DIR);
    fs::copy_file(bin / q47db::kMainTemplate, carpeta / q47db::kMainDb, fs::copy_options::overwrite_existing);
    fs::copy_file(bin / q47db::kWorkTemplate, carpeta / q47db::kWorkTemplate, fs::copy_options::overwrite_existing);
}

inline void EscribirCfg(const fs::path& carpeta)
{
    // Binary mode keeps the CRLF line ends exactly as written on every platform.
    std::ofstream cfg(carpeta / "Q47WIN.CFG", std::ios::binary);
    cfg << "[COMMON]\r\nVERSION=3\r\nROUND=15\r\nUL=30\r\nTUL=1\r\nCN=360\r\nBLOCKMODE=0\r\n"
           "EXCEDCC=1\r\nCARDDIGIT=5\r\nTOUCHDIGIT=4\r\nTOUCHMODE=0\r\n";
}

class CarpetaPrograma : public ::testing::Test {
protected:
    using Value = q47::dao::Value;

    CarpetaPrograma()
    {
        q47::ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
        carpeta = fs::path(dir.path().toStdString());
        CopiarPlantillas(carpeta);
        EscribirCfg(carpeta);
        // Init names the file before LoadCfg reads it into the configuration object.
        cfg.Init(QString::fromStdString((carpeta / "Q47WIN.CFG").string()));
        cfg.LoadCfg();
        db = q47::dao::Database::open((carpeta / q47db::kMainDb).string());
    }

    std::string Ruta(const char* nombre) const { return (carpeta / nombre).string(); }

    // An employee with a schedule of 8 hours a day and 2 hours of each overtime band.
    void Empleado(const std::string& leg, int trj, const std::string& nom = "NOMBRE")
    {
        // EMPHOR 480 is 8 hours in minutes. The parameters fill EMPTRJ, EMPNOM and EMPLEG in that
        // order.
        db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPSEC, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL,"
                   " EMPSAHNO, EMPSAEX1, EMPSAEX2, EMPDOHNO, EMPDOEX1, EMPDOEX2, EMPHOEX1, EMPHOEX2)"
                   " VALUES (?, ?, 'SECCION', ?, 480, 2, 1, 0, 1, '00:00', '00:00', '00:00', '00:00',"
                   " '00:00', '00:00', '02:00', '02:00')",
                   {trj, nom, leg});
    }
    void Fichada(const std::string& leg, int tarjeta, int fecha, int minutos)
    {
        // fecha is a yyyymmdd number, such as 20240301, and minutos counts minutes of the day, so
        // 480 is 08:00.
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                   " VALUES (?, ?, ?, '01', '20', 1, ?, 2)",
                   {tarjeta, minutos, fecha, leg});
    }
    // Reads the first column of the first row, so the query must return a row, as a COUNT(*)
    // always does.
    long long Contar(const std::string& sql, const std::vector<Value>& p = {})
    {
        q47::dao::Recordset rs = db.openRecordset(sql, q47::dao::RecordsetType::Snapshot, p);
        return rs.get(0).asInt();
    }

    // Declared first and so destroyed last: the database and the configuration go before the
    // folder is removed.
    QTemporaryDir dir;
    fs::path carpeta;
    TalvoCommon::IniFile ini;
    CCfgFile cfg{ini};
    q47::dao::Database db;
    q47::ui::ScriptedUi operador;
    // Declared after operador, so the scripted operator is uninstalled before it is destroyed.
    q47::ui::ScopedUi instalado{operador};
};

} // namespace pruebas
