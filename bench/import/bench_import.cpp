// Import benchmark: a punch file of 32,767 lines (cards of 400 employees and 100 unknown cards, a few
// repeated punches, duplicate filter on) imported into a folder made from the template, against the
// floor of the same work on raw SQLite: the rows the import stores, inserted with one prepared
// statement in one transaction.
//
//   bench_import [REPETICIONES]      (best time of each measurement, default 5)
#include "app/core/CCfgFile.h"
#include "app/staff/lectura/BajarRegistros.h"
#include "bench/proc/generar.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"

#include <QCoreApplication>
#include <QDate>

#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

// Total lines written, repeats included. The repeat step checks this bound too, so the file always
// ends at exactly 32,767 lines.
constexpr int kLineas = 32767;
// Cards 1 to 400 are the ones Preparar gives to employees; Archivo picks a card for each employee
// line with 1 + n % kEmpleados.
constexpr int kEmpleados = 400;

// Segundos overwrites this on every call, so main must read it right after each measurement and
// before the next one.
double gCpu = 0;   // processor time of the last measurement

// CPU time of the whole process, summed over all its threads, in seconds, taken from the POSIX
// process clock.
double Cpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Returns the wall-clock seconds that f takes. As a side effect it stores the process CPU time
// spent in f in gCpu.
double Segundos(const std::function<void()>& f)
{
    const double c0 = Cpu();
    const auto t0 = Reloj::now();
    f();
    gCpu = Cpu() - c0;
    return std::chrono::duration<double>(Reloj::now() - t0).count();
}

// Lines of the punch file, in the order of time as a recorder keeps them: one in four from one of 100
// cards no employee holds, the others from the employees' cards, each punch two minutes after the one
// before (45 days); every 50th line repeats the line before it.
std::string Archivo()
{
    std::string s;
    s.reserve(kLineas * 32);
    char b[64];
    int minuto = 0, n = 0;
    QDate dia(2004, 5, 1);
    while (n < kLineas) {
        // Every fourth line (n % 4 == 3) uses an unknown card, and those cards cycle through
        // 900001 to 900100 every 400 lines. For example, n = 3 gives card 900001, n = 7 gives
        // 900002, and n = 0 gives employee card 1.
        const int tarjeta = (n % 4 == 3) ? 900001 + (n / 4) % 100 : 1 + n % kEmpleados;
        // The line format is: five-digit card, dd/mm/yyyy, hh:mm, then 01, then 21 when n % 3 == 0
        // and 20 otherwise. For example, the first line is "00001 01/05/2004 00:00 01 21" followed
        // by CRLF.
        std::snprintf(b, sizeof b, "%05d %02d/%02d/%04d %02d:%02d 01 %s\r\n", tarjeta, dia.day(), dia.month(), dia.year(),
                      minuto / 60, minuto % 60, n % 3 ? "20" : "21");
        s += b;
        ++n;
        // Each time n reaches a multiple of 50, the same buffer is appended again and counted.
        // That gives 655 repeats, at n = 50 through 32,750. The n < kLineas check keeps the repeat
        // from going past the total.
        if (n % 50 == 0 && n < kLineas) {
            s += b;
            ++n;
        }
        // The clock advances only for generated lines, not for repeats. That makes 720 lines per
        // day, so the 32,112 distinct lines cover about 45 days.
        minuto += 2;
        if (minuto >= 1440) {
            minuto = 0;
            dia = dia.addDays(1);
        }
    }
    return s;
}

// Resets a folder to the same starting state before each measurement. It copies the template
// database, inserts 400 employees (card i, EMPLEG 1000 + i) in one transaction, and writes the
// punch file.
void Preparar(const fs::path& carpeta, const std::string& archivo)
{
    fs::remove_all(carpeta);
    fs::create_directories(carpeta / "entrada");
    fs::copy_file(fs::path(Q47_BIN_DIR) / "Q47BDA.Q47", carpeta / "VORDAT.MDB");
    auto db = q47::dao::Database::open((carpeta / "VORDAT.MDB").string());
    {
        q47::dao::Transaction tx(db);
        for (int i = 1; i <= kEmpleados; ++i)
            db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPNOM) VALUES (?, ?, 'EMPLEADO')", {i, std::to_string(1000 + i)});
        tx.commit();
    }
    db.close();
    // Binary mode keeps the CRLF line ends byte for byte.
    std::ofstream(carpeta / "entrada" / "fichadas.txt", std::ios::binary) << archivo;
}

// One REG row as the import stored it; Crudo inserts these rows again as its floor.
struct Fila {
    long long tar, hor, fec;
    std::string rel, lec, leg;
};

// Reads back every REG row the import stored. main calls it only once, after the first import, and
// reuses the rows in every raw run.
std::vector<Fila> Filas(const fs::path& carpeta)
{
    std::vector<Fila> filas;
    auto db = q47::dao::Database::open((carpeta / "VORDAT.MDB").string());
    auto rs = db.openRecordset("SELECT REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGLEG FROM REG", q47::dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext())
        filas.push_back({rs.get(0).asInt(), rs.get(1).asInt(), rs.get(2).asInt(), rs.get(3).asText(), rs.get(4).asText(),
                         rs.get(5).asText()});
    return filas;
}

// Runs the import with duplicate elimination on (EliminarDuplicados = 1, DiferenciaDuplicado = 1).
// Only the BajarRegistros call is timed, not opening the database. A nonzero result ends the
// process.
double Importar(const fs::path& carpeta, int& grabadas)
{
    TalvoCommon::IniFile ini;
    CCfgFile cfg(ini);
    cfg.EliminarDuplicados = 1;
    cfg.DiferenciaDuplicado = 1;
    auto db = q47::dao::Database::open((carpeta / "VORDAT.MDB").string());
    q47::staff::Descarga d;
    d.db = &db;
    d.cfg = &cfg;
    d.appPath = carpeta.string() + "/";
    // Of the counters BajarRegistros reports, only index 3 is kept; main prints it as the number
    // of rows stored.
    d.contador = [&](int i, int v) {
        if (i == 3)
            grabadas = v;
    };
    q47::staff::clsReaderAbs fuente(nullptr, cfg, {});
    fuente.prFromFile = true;
    fuente.prFileName = (carpeta / "entrada" / "fichadas.txt").string();
    fuente.prPath = (carpeta / "entrada").string() + "/";
    // Starts nonzero, so only an explicit 0 result from BajarRegistros counts as success.
    std::int16_t r = 1;
    const double t = Segundos([&] { r = q47::staff::BajarRegistros(fuente, true, d); });
    db.close();
    if (r != 0) {
        std::fprintf(stderr, "la importación falló\n");
        std::exit(1);
    }
    return t;
}

// Inserts the imported rows into a freshly prepared folder with one prepared statement inside
// BEGIN/COMMIT. Only the transaction is timed.
double Crudo(const fs::path& carpeta, const std::vector<Fila>& filas)
{
    sqlite3* db = nullptr;
    sqlite3_open((carpeta / "VORDAT.MDB").c_str(), &db);
    // Set before timing starts, so the commit inside the measurement syncs at the FULL level.
    bench::Ejecutar(db, "PRAGMA synchronous=FULL");
    const double t = Segundos([&] {
        bench::Ejecutar(db, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                           " VALUES (?, ?, ?, ?, ?, 1, ?, 1)",
                           -1, &st, nullptr);
        for (const Fila& f : filas) {
            sqlite3_bind_int64(st, 1, f.tar);
            sqlite3_bind_int64(st, 2, f.hor);
            sqlite3_bind_int64(st, 3, f.fec);
            // SQLITE_STATIC works here because each string lives in filas, which outlives the step
            // and the reset.
            sqlite3_bind_text(st, 4, f.rel.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, f.lec.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, f.leg.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            // The reset lets the same statement run again with the next row's bindings.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        bench::Ejecutar(db, "COMMIT");
    });
    sqlite3_close(db);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 5. Any argument is raised to at least 1, including non-numeric text, which atoi
    // reads as 0.
    const int repeticiones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    q47::ui::ScriptedUi ui;
    q47::ui::ScopedUi usar(ui);
    // The process id in the folder name keeps concurrent runs from sharing files.
    const fs::path base = fs::temp_directory_path() / ("bench_import_" + std::to_string(::getpid()));
    const std::string archivo = Archivo();

    // These start at 1e9 so the first std::min takes the first measured value.
    double importar = 1e9, crudo = 1e9, importarCpu = 1e9, crudoCpu = 1e9;
    int grabadas = 0;
    std::vector<Fila> filas;
    for (int r = 0; r < repeticiones; ++r) {
        Preparar(base / "importar", archivo);
        // gCpu is read on the next line, before Crudo's Segundos call overwrites it.
        importar = std::min(importar, Importar(base / "importar", grabadas));
        importarCpu = std::min(importarCpu, gCpu);
        if (filas.empty())
            filas = Filas(base / "importar");
        Preparar(base / "crudo", archivo);
        crudo = std::min(crudo, Crudo(base / "crudo", filas));
        crudoCpu = std::min(crudoCpu, gCpu);
    }
    fs::remove_all(base);

    std::printf("lineas del archivo        %d\n", kLineas);
    std::printf("filas guardadas           %d (%zu en REG)\n", grabadas, filas.size());
    std::printf("importacion               %.3f s (procesador %.3f s)\n", importar, importarCpu);
    std::printf("inserciones crudas        %.3f s (procesador %.3f s)\n", crudo, crudoCpu);
    // Floor time over import time: the closer it is to 1, the nearer the import is to raw SQLite.
    std::printf("razon crudo/importacion   %.2fx (meta >= 0.50x)\n", crudo / importar);
    return 0;
}
