// Payroll export benchmark: a main database with 1,000 employees x 31 processed days, every day with
// minutes of all five kinds (five lines a day). Times the detailed export of the engine against the
// floor: a raw SQLite query of the same rows, each line formatted by the same layout code, written
// with plain stdio. Also times the summary export.
//
//   bench_export [EMPLEADOS] [REPETICIONES]      (best time of each, defaults 1000 and 5)
#include "app/core/DbSchema.h"
#include "app/hours/exportacion/ArchivoExportacion.h"
#include "app/hours/exportacion/Exportacion.h"
#include "bench/proc/generar.h"

#include <sqlite3.h>

#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;
using namespace q47;

namespace {

// Replaces base with the template and inserts empleados x 31 AUREG rows in one transaction. For
// e=3 and d=5, it inserts LINK "L00003", FEC "2024-01-05", XFEC 20240105, XTOHN 488, XTOHE 65,
// xHOEX2 30, xHOFE 18 and XCCH -50. All five minute values are nonzero for every row, so each day
// yields five lines.
void Generar(const fs::path& base, int empleados)
{
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, base, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    if (sqlite3_open(base.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("no se puede abrir la base generada");
    bench::Ejecutar(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    // The text columns are fixed. Only LINK, FEC, XFEC, ORDEN and the five X-minute columns are
    // bound per row.
    sqlite3_prepare_v2(db,
                       "INSERT INTO AUREG (LINK, FEC, XFEC, ORDEN, TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, HOFE, xHOFE,"
                       " CCH, XCCH, DIA, Error, TAR, ES, DIF, AUS, FERIADO, OVER)"
                       " VALUES (?, ?, ?, ?, '08:00', ?, '01:00', ?, '00:30', ?, '00:15', ?, '-00:45', ?, 'LUN ',"
                       " '', '00001', '08:00 17:00', '09:00', 0, 0, 0)",
                       -1, &st, nullptr);
    for (int e = 1; e <= empleados; ++e) {
        char leg[16];
        // Zero-padded to five digits, so LINK sorts in numeric order up to 99999 employees.
        std::snprintf(leg, sizeof leg, "L%05d", e);
        for (int d = 1; d <= 31; ++d) {
            char fec[16];
            std::snprintf(fec, sizeof fec, "2024-01-%02d", d);
            sqlite3_bind_text(st, 1, leg, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, fec, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, 20240100 + d);
            sqlite3_bind_int(st, 4, d);
            sqlite3_bind_int(st, 5, 480 + (e + d) % 60);
            sqlite3_bind_int(st, 6, 60 + d);
            sqlite3_bind_int(st, 7, 30);
            sqlite3_bind_int(st, 8, 15 + e % 7);
            sqlite3_bind_int(st, 9, -45 - d);
            // Any step that does not finish throws with SQLite's message.
            if (sqlite3_step(st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    bench::Ejecutar(db, "COMMIT");
    sqlite3_close(db);
}

// The floor: the same query on raw SQLite, the same line formatting, a plain stdio file.
long Crudo(const fs::path& base, const fs::path& archivo, const hours::SeparadoresExportacion& sep)
{
    sqlite3* db = nullptr;
    // Opened read-only because the floor only reads.
    sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Ordered by employee, then date, so the floor's file can be compared byte for byte with the
    // engine's detailed file.
    sqlite3_prepare_v2(db,
                       "SELECT LINK, FEC, XTOHN, XTOHE, xHOEX2, xHOFE, XCCH FROM AUREG WHERE XFEC>=? AND XFEC<=?"
                       " ORDER BY LINK,FEC",
                       -1, &st, nullptr);
    // Both bounds are inclusive, covering all 31 days of January.
    sqlite3_bind_int(st, 1, 20240101);
    sqlite3_bind_int(st, 2, 20240131);
    // The codes are in the same order as codigos in main. Column 2+k pairs with kCodigos[k].
    static const char* kCodigos[5] = {"100", "101", "102", "103", "104"};
    std::FILE* f = std::fopen(archivo.c_str(), "wb");
    std::string linea;
    long lineas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char* link = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* fec = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // For "2024-01-05", atoi stops at each '-': fec gives 2024, fec+5 gives 1, and fec+8 gives
        // 5.
        const int anio = std::atoi(fec), mes = std::atoi(fec + 5), dia = std::atoi(fec + 8);
        linea.clear();
        for (int k = 0; k < 5; ++k) {
            const long long m = sqlite3_column_int64(st, 2 + k);
            // A zero minute value produces no line. lineas counts only the lines actually written.
            if (m != 0) {
                hours::AgregarLineaDetallada(linea, link, kCodigos[k], anio, mes, dia, m, sep);
                ++lineas;
            }
        }
        // One write per row, holding up to five lines.
        std::fwrite(linea.data(), 1, linea.size(), f);
    }
    std::fclose(f);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return lineas;
}

double Segundos(const std::function<void()>& f)
{
    const auto t0 = Reloj::now();
    f();
    return std::chrono::duration<double>(Reloj::now() - t0).count();
}

// Reads the whole file into a string for comparison. A missing file yields an empty string.
std::string Leer(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

int main(int argc, char** argv)
{
    // std::max turns zero, negative or non-numeric arguments (atoi gives 0) into 1.
    const int empleados = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int repeticiones = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const fs::path carpeta = fs::temp_directory_path() / ("bench_export_" + std::to_string(::getpid()));
    fs::create_directories(carpeta);
    const fs::path base = carpeta / q47db::kMainDb;
    Generar(base, empleados);

    // The locale decides the separators. The floor and the engine both use them, so their files
    // can match.
    const ui::Regional regional(QLocale(QLocale::Spanish, QLocale::Argentina));
    const hours::SeparadoresExportacion sep = hours::SeparadoresDe(regional);
    const hours::CodigosExportacion codigos = {"100", "101", "102", "103", "104"};
    const QDate desde(2024, 1, 1), hasta(2024, 1, 31);
    auto db = dao::Database::open(base.string());

    double motor = 1e9, piso = 1e9, resumen = 1e9;
    long lineas = 0;
    // Each repetition rewrites all three files. Only the files from the last round are compared.
    for (int r = 0; r < repeticiones; ++r) {
        piso = std::min(piso, Segundos([&] { lineas = Crudo(base, carpeta / "crudo.txt", sep); }));
        motor = std::min(motor, Segundos([&] {
            hours::BajarRegistrosDetallado(db, codigos, desde, hasta, (carpeta / "detallado.txt").string(), regional);
        }));
        resumen = std::min(resumen, Segundos([&] {
            hours::BajarRegistrosResumen(db, codigos, desde, hasta, (carpeta / "resumen.txt").string(), regional);
        }));
    }
    // Identical files show that the floor does the same work as the engine, which makes the ratio
    // meaningful.
    const bool iguales = Leer(carpeta / "crudo.txt") == Leer(carpeta / "detallado.txt");
    // The database is closed before its folder is removed.
    db.close();
    fs::remove_all(carpeta);

    const double ratio = motor / piso;
    std::printf("exportacion detallada: %d empleados x 31 dias, %ld lineas (mejor de %d)\n", empleados, lineas,
                repeticiones);
    std::printf("  motor                 %8.3f s\n", motor);
    std::printf("  consulta cruda        %8.3f s   (archivos %s)\n", piso, iguales ? "iguales" : "DISTINTOS");
    std::printf("  motor / crudo         %8.2f   (meta <= 1.5)  %s\n", ratio, ratio <= 1.5 ? "cumple" : "NO CUMPLE");
    std::printf("exportacion resumida    %8.3f s\n", resumen);
    // The exit status depends only on the files matching. Missing the 1.5 goal is printed but does
    // not fail the run.
    return iguales ? 0 : 1;
}
