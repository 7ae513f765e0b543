#pragma once
// The floor of the processing benchmark: what any processing of the period must at least do on
// raw SQLite. One query reads every punch of the period and the same number of AUREG rows the
// engine writes is inserted in one transaction with one prepared statement.

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace bench {

// Returns the number of rows inserted (committed: run it on a copy of the folder). Never inlined, so
// that a profiler counts it on its own.
[[gnu::noinline]] inline long PisoCrudo(const std::string& archivo, int empleados, int dias)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(archivo.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("no se puede abrir " + archivo);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DELETE FROM AUREG WHERE XFEC>=20240101 AND XFEC<=20240131", nullptr, nullptr, nullptr);
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT REGLEG, REGFEC, REGHOR FROM REG WHERE REGFEC>=20240101 AND REGFEC<=20240131"
                       " ORDER BY REGLEG, REGFEC, REGHOR",
                       -1, &sel, nullptr);
    long suma = 0;
    while (sqlite3_step(sel) == SQLITE_ROW)
        suma += sqlite3_column_int(sel, 2) + sqlite3_column_bytes(sel, 0);
    sqlite3_finalize(sel);

    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO AUREG (TAR, FEC, XFEC, DIA, ORDEN, LINK, Error, OVER, FERIADO, AUS, ES, DIF,"
                       " TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, CCH, XCCH, HORE, XHORE, HOFE, xHOFE)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    long filas = 0;
    const std::string error(30, ' ');
    for (int e = 1; e <= empleados; ++e) {
        const std::string leg = "L" + std::to_string(100000 + e).substr(1);
        for (int d = 1; d <= dias; ++d) {
            char fec[32];
            std::snprintf(fec, sizeof fec, "2024-01-%02d", d % 100);
            int c = 1;
            sqlite3_bind_text(ins, c++, "01001", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, c++, fec, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, c++, 20240100 + d);
            sqlite3_bind_text(ins, c++, "LUN ", -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, c++, d);
            sqlite3_bind_text(ins, c++, leg.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, c++, error.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, c++, 0);
            sqlite3_bind_int(ins, c++, 0);
            sqlite3_bind_int(ins, c++, 0);
            sqlite3_bind_text(ins, c++, "08:00 12:00-13:00 17:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, c++, "04:00 01:00 04:00", -1, SQLITE_STATIC);
            for (int k = 0; k < 6; ++k) {
                sqlite3_bind_text(ins, c++, "08:00", -1, SQLITE_STATIC);
                sqlite3_bind_int(ins, c++, 480);
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(ins);
            ++filas;
        }
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return filas + (suma < 0 ? 1 : 0);
}

} // namespace bench
