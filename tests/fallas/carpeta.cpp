/*
 * Builds the folder every scenario copies. PrepararCarpeta copies the database templates from the
 * build folder, adds a row to the work database, fills the main database through LlenarBase, then
 * writes the configuration, the clock list, today's log and error file, the punch file with its
 * fixed date, a backup and a payroll file. It ends by running q47proc on the first week, so the
 * folder must be complete before that run.
 */
#include "tests/fallas/carpeta.h"

#include "app/core/DbSchema.h"
#include "app/core/TReloj.h"
#include "app/staff/lectura/BajarRegistros.h"
#include "platform/dao/dao.h"
#include "tests/fallas/arnes.h"

#include <QDate>
#include <QDateTime>

#include <fstream>
#include <stdexcept>

#include <utime.h>

namespace fallas {

namespace {

void Escribir(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    // The parent folders are made first because the stream does not create them; an existing file
    // is overwritten.
    std::ofstream(p, std::ios::binary) << bytes;
}

// Four employees; punches at 08:00 and 17:00 (two late ones) from 4 to 15 March 2024, and in February.
void LlenarBase(const fs::path& archivo)
{
    auto db = q47::dao::Database::open(archivo.string());
    db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPNOM, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPHOEX1, EMPHOEX2) VALUES"
               " (101, '100', 'PÉREZ JUAN', 480, 2, 1, 0, 1, '02:00', '02:00'),"
               " (102, '200', 'GÓMEZ ANA', 480, 2, 1, 0, 1, '02:00', '02:00'),"
               " (103, '300', 'DÍAZ LUIS', 480, 2, 1, 0, 1, '02:00', '02:00'),"
               " (104, '400', 'NÚÑEZ EVA', 480, 2, 1, 0, 1, '02:00', '02:00')");
    // Employee e (0 to 3) gets card 101+e and file number 100*(e+1). For e=2 that is card 103,
    // "300", punches at minute 482 and 1080.
    for (int e = 0; e < 4; ++e) {
        const int tarjeta = 101 + e;
        const std::string legajo = std::to_string(100 * (e + 1));
        // The February dates, 4 and 5 March lie before the purge date 2024-03-06; 6 March sits on
        // it.
        for (const int dia : {20240226, 20240227, 20240304, 20240305, 20240306, 20240311, 20240312, 20240313}) {
            db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL) VALUES (?, ?, ?, '01', '20', 1, ?, 0)",
                       {tarjeta, 480 + e, dia, legajo});
            db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL) VALUES (?, ?, ?, '01', '20', 1, ?, 0)",
                       {tarjeta, 1020 + 30 * e, dia, legajo});
        }
        // Each employee gets one note before the purge date and one on it.
        db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS, DIA_CCH, DIA_SIG) VALUES (?, 20240226, 'nota vieja', 0, 0)", {legajo});
        db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS, DIA_CCH, DIA_SIG) VALUES (?, 20240306, 'nota nueva', 0, 0)", {legajo});
    }
    db.close();
}

void FijarFecha(const fs::path& p, const QDateTime& cuando)
{
    utimbuf t{};
    // Both the access and modification times get the same second; a failing utime is not reported.
    t.actime = t.modtime = static_cast<time_t>(cuando.toSecsSinceEpoch());
    ::utime(p.c_str(), &t);
}

} // namespace

void PrepararCarpeta(const fs::path& c)
{
    fs::create_directories(c);
    const fs::path bin(Q47_BIN_DIR);
    fs::copy_file(bin / q47db::kMainTemplate, c / q47db::kMainDb);
    fs::copy_file(bin / q47db::kWorkTemplate, c / q47db::kWorkTemplate);
    // The work template is copied twice: once kept as the template, once as the working database.
    fs::copy_file(bin / q47db::kWorkTemplate, c / q47db::kWorkDb);
    {
        // The block ends this handle's scope before the main database is filled.
        auto inf = q47::dao::Database::open((c / q47db::kWorkDb).string());
        inf.execute("INSERT INTO INF (LEG, NOM) VALUES ('100', 'informe anterior')");
    }
    LlenarBase(c / q47db::kMainDb);
    Escribir(c / "Q47WIN.CFG", "[COMMON]\r\nVERSION=3\r\nCOMPANY=FALLAS SRL\r\nROUND=15\r\nUL=30\r\nTUL=1\r\nCN=360\r\n"
                               "CARDDIGIT=5\r\nRETRY=3\r\n[HOURS]\r\nSEHNO=100\r\nSEHEX1=101\r\nSEHEX2=102\r\nHOFE=103\r\nCCH=104\r\n");
    TRelojes relojes;
    // Only slot 1 holds a clock; the loop still encodes every slot from 1 to kMaxRelojes in order.
    relojes[1] = RelojPorDefecto();
    std::string rel;
    for (int n = 1; n <= kMaxRelojes; ++n)
        rel += CodificarReloj(relojes[static_cast<std::size_t>(n)]);
    Escribir(c / kRelojesFile, rel);

    // Named by today's date, so they are the files the command's own run appends to.
    const QDate hoy = QDate::currentDate();
    Escribir(c / "log" / (hoy.toString("yyyyMMdd").toStdString() + ".log"), "20000101-000000>l\xEDnea anterior\r\n");
    Escribir(c / q47::staff::NombreArchivoErrores(hoy), "00999 01/01/2000 00:00 01 20\r\n");

    // The punch file to import: punches of 18 and 19 March, one unknown card and two bad lines.
    std::string fichadas;
    // 4 employees by 2 days by 2 times give 16 good lines, such as "00101 18/03/2024 08:05 01 20".
    for (int e = 0; e < 4; ++e)
        for (const char* dia : {"18/03/2024", "19/03/2024"})
            for (const char* hora : {"08:05", "17:10"})
                fichadas += "0010" + std::to_string(e + 1) + " " + dia + " " + hora + " 01 20\r\n";
    fichadas += "00777 18/03/2024 09:00 01 20\r\nesto no es una fichada\r\n00101 32/03/2024 08:00 01 20\r\n";
    Escribir(c / kArchivoFichadas, fichadas);
    const QDateTime fechaArchivo(QDate(2024, 3, 19), QTime(18, 0));
    // A fixed date keeps the file's timestamp the same in every copy of the folder.
    FijarFecha(c / kArchivoFichadas, fechaArchivo);
    Escribir(c / "entrada" / "BK240319.VLK", "00101 15/03/2024 08:00 01 20\r\n");

    Escribir(c / kArchivoSueldos, "liquidaci\xF3n anterior\r\n");

    // The first week is processed already: the export has hours to write.
    if (Correr({QString(Q47_BIN_DIR) + "/q47proc", QString::fromStdString(c.string()), "2024-03-04", "2024-03-08"}) != 0)
        throw std::runtime_error("no se pudo procesar la carpeta de las pruebas");
}

} // namespace fallas
