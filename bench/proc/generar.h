/*
 * Builds a program folder for the processing benchmark with raw SQLite. VORDAT.MDB is copied from
 * the template, or written by WriteMainTemplate when the template file is missing, and a
 * Q47WIN.CFG is added. Each employee gets punches on every weekday of January 2024, and all rows
 * go in one transaction. Ejecutar runs single statements and turns errors into exceptions,
 * DiaHabil selects the days, and GenerarCarpeta ties them together. A fixed-seed generator makes
 * every call with the same count produce identical rows.
 */
#pragma once
// Builds a program folder for the processing benchmark: the main database from the template, a
// configuration file, N employees with four punches on every working day of the period.

#include "app/core/DbSchema.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

// Frees SQLite's message before throwing, and uses "?" when SQLite gives none.
inline void Ejecutar(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

// Days of January 2024 (1 = Monday).
inline bool DiaHabil(int dia)
{
    // Example: day 6 gives 5 (Saturday) and day 29 gives 0 (Monday). January 2024 therefore has 23
    // working days, which makes 92 punches per employee.
    const int semana = (dia - 1) % 7;   // 0 Monday .. 6 Sunday
    return semana < 5;
}

inline void GenerarCarpeta(const std::filesystem::path& carpeta, const std::filesystem::path& plantilla,
                           int empleados)
{
    namespace fs = std::filesystem;
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
    if (fs::exists(plantilla))
        fs::copy_file(plantilla, carpeta / "VORDAT.MDB");
    else
        q47db::WriteMainTemplate((carpeta / "VORDAT.MDB").string());
    {
        std::ofstream cfg(carpeta / "Q47WIN.CFG", std::ios::binary);
        // Binary mode keeps the CRLF line ends.
        cfg << "[COMMON]\r\nVERSION=3\r\nROUND=15\r\nUL=30\r\nTUL=1\r\nCN=360\r\nBLOCKMODE=0\r\n"
               "EXCEDCC=1\r\nCARDDIGIT=5\r\nTOUCHDIGIT=4\r\nTOUCHMODE=0\r\n";
    }
    sqlite3* db = nullptr;
    if (sqlite3_open((carpeta / "VORDAT.MDB").string().c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("no se puede abrir la base generada");
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* emp = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO EMP (EMPTRJ, EMPNOM, EMPSEC, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL,"
                       " EMPDAT1, EMPDAT2, EMPXTA, EMPCUC, EMPCUI, EMPSAHNO, EMPSAEX1, EMPDOHNO, EMPDOEX1,"
                       " EMPDOEX2, EMPHOEX2, EMPSAEX2, EMPHOEX1)"
                       " VALUES (?, ?, 'PLANTA', ?, 480, 2, 1, 0, 1, 0, 0, ?, 0, '', '04:00', '00:00',"
                       " '00:00', '00:00', '00:00', '02:00', '00:00', '01:00')",
                       -1, &emp, nullptr);
    sqlite3_stmt* reg = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                       " VALUES (?, ?, ?, '01', ?, 1, ?, 2)",
                       -1, &reg, nullptr);
    // Linear congruential sequence with a fixed seed. azar(n) takes the bits from 16 upward modulo
    // n, so it returns 0 to n - 1.
    unsigned semilla = 12345;
    auto azar = [&semilla](int n) {
        semilla = semilla * 1103515245u + 12345u;
        return static_cast<int>((semilla >> 16) % static_cast<unsigned>(n));
    };
    for (int e = 1; e <= empleados; ++e) {
        // Example: e = 7 gives card 1007 and EMPLEG L00007; the card number as text goes into
        // EMPXTA.
        const int tarjeta = 1000 + e;
        char leg[16];
        std::snprintf(leg, sizeof leg, "L%05d", e);
        char nom[32];
        std::snprintf(nom, sizeof nom, "EMPLEADO %05d", e);
        sqlite3_bind_int(emp, 1, tarjeta);
        sqlite3_bind_text(emp, 2, nom, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(emp, 3, leg, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(emp, 4, std::to_string(tarjeta).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(emp) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(emp);
        for (int dia = 1; dia <= 31; ++dia) {
            if (!DiaHabil(dia))
                continue;
            // Minutes since midnight: entry 470 to 494, lunch out 720 to 724, back 780 to 784,
            // exit 1020 to 1059.
            const int horas[4] = {470 + azar(25), 720 + azar(5), 780 + azar(5), 1020 + azar(40)};
            for (int j = 0; j < 4; ++j) {
                sqlite3_bind_int(reg, 1, tarjeta);
                sqlite3_bind_int(reg, 2, horas[j]);
                sqlite3_bind_int(reg, 3, 20240100 + dia);
                // Even punches get 20 and odd ones 21, so each day alternates the two codes.
                sqlite3_bind_text(reg, 4, j % 2 == 0 ? "20" : "21", -1, SQLITE_STATIC);
                sqlite3_bind_text(reg, 5, leg, -1, SQLITE_TRANSIENT);
                if (sqlite3_step(reg) != SQLITE_DONE)
                    throw std::runtime_error(sqlite3_errmsg(db));
                sqlite3_reset(reg);
            }
        }
    }
    sqlite3_finalize(emp);
    sqlite3_finalize(reg);
    // The only holiday is 1 January, which DiaHabil still counts as working, so that day has
    // punches as well.
    Ejecutar(db, "INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES ('2024-01-01 00:00:00', 'AÑO NUEVO', '20240101')");
    Ejecutar(db, "COMMIT");
    sqlite3_close(db);
}

} // namespace bench
