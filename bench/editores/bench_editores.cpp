// Two speed goals of the operator's corrections, measured in one run on files made from the template:
//
// 1. The punch editor's month view (the query of one employee's month and the texts of its rows) in a
//    punch table of 1,000,000 rows against one of 10,000. Every employee has the same year of punches
//    (four a working day); the tables differ in the number of employees. Goal: at most 1.5 times.
// 2. Purging half of 1,000,000 punches through the purge (one transaction, then the shared compaction
//    and the work database made anew) against raw SQL deletes of the same rows plus a VACUUM INTO and
//    the rename. Goal: at most 1.5 times.
//
// Usage: bench_editores [repetitions [employees]]   (best of the repetitions, 3 by default; employees of
// the large table, 1,000 by default, each with about a year of punches: 1,000 an employee, so the
// default table holds 1,000,000; the small table keeps its 10 employees and 10,000 punches). Exit
// status 1 when the purge failed or left another number of punches than the raw deletes.
#include "app/core/CCfgFile.h"
#include "app/core/DbSchema.h"
#include "app/hours/depura/clsDepura.h"
#include "app/staff/fichadas/clsRegistros.h"
#include "platform/dao/dao.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"
#include "sharedobj/IniFile.h"

#include <QDate>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

using Reloj = std::chrono::steady_clock;

double Segundos(const std::function<void()>& f)
{
    const auto t0 = Reloj::now();
    f();
    return std::chrono::duration<double>(Reloj::now() - t0).count();
}

void Ejecutar(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

// The working days of 2023: 4 punches each (about 1,000 a year per employee).
std::vector<int> DiasHabiles()
{
    std::vector<int> dias;
    for (QDate d(2023, 1, 1); d.year() == 2023; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            dias.push_back(d.year() * 10000 + d.month() * 100 + d.day());
    return dias;
}

// A main database with `empleados` employees (legajo "L<n>", card n) and their year of punches, until
// `filas` punches are stored. Returns the number of punches.
long long Generar(const fs::path& archivo, int empleados, long long filas)
{
    fs::remove(archivo);
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, archivo);
    sqlite3* db = nullptr;
    sqlite3_open(archivo.string().c_str(), &db);
    Ejecutar(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN");
    sqlite3_stmt* emp = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO EMP (EMPTRJ, EMPNOM, EMPLEG) VALUES (?, 'EMPLEADO', ?)", -1, &emp, nullptr);
    sqlite3_stmt* reg = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                       " VALUES (?, ?, ?, '01', ?, 1, ?, 2)",
                       -1, &reg, nullptr);
    for (int e = 1; e <= empleados; ++e) {
        const std::string leg = "L" + std::to_string(e);
        sqlite3_bind_int(emp, 1, e);
        sqlite3_bind_text(emp, 2, leg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(emp);
        sqlite3_reset(emp);
    }
    // Day by day, as downloads store them: every employee's punches of a day, then the next day.
    const std::vector<int> dias = DiasHabiles();
    const int horas[] = {480, 720, 780, 1020};
    long long n = 0;
    for (std::size_t d = 0; n < filas; d = (d + 1) % dias.size()) {
        for (int e = 1; e <= empleados && n < filas; ++e) {
            const std::string leg = "L" + std::to_string(e);
            for (int k = 0; k < 4 && n < filas; ++k, ++n) {
                sqlite3_bind_int(reg, 1, e);
                sqlite3_bind_int(reg, 2, horas[k] + e % 7);
                sqlite3_bind_int(reg, 3, dias[d] + static_cast<int>(n / (static_cast<long long>(dias.size()) * empleados * 4)) * 10000);
                sqlite3_bind_text(reg, 4, k % 2 ? "21" : "20", -1, SQLITE_STATIC);
                sqlite3_bind_text(reg, 5, leg.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(reg);
                sqlite3_reset(reg);
            }
        }
    }
    sqlite3_finalize(emp);
    sqlite3_finalize(reg);
    Ejecutar(db, "COMMIT");
    sqlite3_close(db);
    return n;
}

// The month view of one employee: the punches of June 2023 of legajo L3 and the texts of their rows.
double VistaMes(const fs::path& archivo, CCfgFile& cfg, int repeticiones, std::size_t& filas)
{
    auto db = q47::dao::Database::open(archivo.string());
    q47::staff::clsRegistros registros(db, cfg);
    double mejor = 1e9;
    for (int r = 0; r < repeticiones; ++r)
        mejor = std::min(mejor, Segundos([&] {
                             registros.Visualizar("L3");
                             const auto f = registros.CargarRegistros(QDate(2023, 6, 15));
                             for (const auto& x : f)
                                 (void)registros.Textos(x);
                             filas = f.size();
                         }));
    return mejor;
}

double PurgaPrograma(const fs::path& carpeta, CCfgFile& cfg, int dia)
{
    auto db = q47::dao::Database::open((carpeta / q47db::kMainDb).string());
    q47::hours::clsDepura depura(db, cfg, carpeta.string() + "/");
    q47::hours::FormDepura form{true, false, "", QDate(dia / 10000, dia / 100 % 100, dia % 100)};
    auto r = q47::hours::ResultadoDepuracion::NoHecha;
    const double t = Segundos([&] { r = depura.Depurar(form, [](const QString&) {}); });
    if (r != q47::hours::ResultadoDepuracion::Hecha)
        throw std::runtime_error("la depuración no se hizo entera");
    return t;
}

double PurgaCruda(const fs::path& carpeta, int dia)
{
    const std::string archivo = (carpeta / q47db::kMainDb).string();
    const std::string copia = (carpeta / q47db::kPurgeTemp).string();
    return Segundos([&] {
        sqlite3* db = nullptr;
        sqlite3_open(archivo.c_str(), &db);
        // The settings the program's database layer opens its files with.
        Ejecutar(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=-16384");
        Ejecutar(db, ("DELETE FROM REG WHERE REGFEC<" + std::to_string(dia)).c_str());
        Ejecutar(db, ("VACUUM INTO '" + copia + "'").c_str());
        sqlite3_close(db);
        fs::rename(copia, archivo);
    });
}

long long Contar(const fs::path& archivo, const char* sql)
{
    auto db = q47::dao::Database::open(archivo.string());
    auto rs = db.openRecordset(sql, q47::dao::RecordsetType::Snapshot);
    return rs.get(0).asInt();
}

} // namespace

int main(int argc, char** argv)
{
    const int repeticiones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int empleadosGrande = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    q47::ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
    q47::ui::ScriptedUi operador;   // every question answered with its default, Yes
    q47::ui::ScopedUi instalado(operador);
    TalvoCommon::IniFile ini;
    CCfgFile cfg(ini);
    cfg.LongTarjeta = 5;
    cfg.LongTouch = 4;

    const fs::path base = fs::temp_directory_path() / ("bench_editores_" + std::to_string(::getpid()));
    fs::create_directories(base);
    try {
        // 1. Month view.
        const int porEmpleado = static_cast<int>(DiasHabiles().size()) * 4;
        const fs::path chica = base / "chica.mdb";
        const fs::path grande = base / "grande.mdb";
        const long long nChica = Generar(chica, 10, 10000);
        const long long nGrande = Generar(grande, empleadosGrande, 1000LL * empleadosGrande);
        std::size_t filasChica = 0, filasGrande = 0;
        const int vueltas = 50 * repeticiones;
        const double tChica = VistaMes(chica, cfg, vueltas, filasChica);
        const double tGrande = VistaMes(grande, cfg, vueltas, filasGrande);
        const double ratioVista = tGrande / tChica;
        std::printf("vista del mes (legajo L3, %zu / %zu fichadas; %d por empleado; mejor de %d)\n", filasGrande,
                    filasChica, porEmpleado, vueltas);
        std::printf("  %lld fichadas    %9.3f ms\n", nGrande, tGrande * 1000);
        std::printf("  %lld fichadas      %9.3f ms\n", nChica, tChica * 1000);
        std::printf("  grande / chica    %9.2f   (meta <= 1.5)  %s\n", ratioVista, ratioVista <= 1.5 ? "cumple" : "NO CUMPLE");

        // 2. Purge of half of the punches: the days before 1 July 2023 hold half of the year.
        const std::vector<int> dias = DiasHabiles();
        const int corte = dias[dias.size() / 2];
        double tPrograma = 1e9, tCruda = 1e9;
        long long quedanPrograma = 0, quedanCruda = 0;
        for (int r = 0; r < repeticiones; ++r) {
            for (const char* nombre : {"programa", "cruda"}) {
                const fs::path carpeta = base / nombre;
                fs::remove_all(carpeta);
                fs::create_directories(carpeta);
                fs::copy_file(grande, carpeta / q47db::kMainDb);
                fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kWorkTemplate, carpeta / q47db::kWorkTemplate);
                if (std::string(nombre) == "programa") {
                    tPrograma = std::min(tPrograma, PurgaPrograma(carpeta, cfg, corte));
                    quedanPrograma = Contar(carpeta / q47db::kMainDb, "SELECT COUNT(*) FROM REG");
                } else {
                    tCruda = std::min(tCruda, PurgaCruda(carpeta, corte));
                    quedanCruda = Contar(carpeta / q47db::kMainDb, "SELECT COUNT(*) FROM REG");
                }
            }
        }
        const double ratioPurga = tPrograma / tCruda;
        std::printf("depuracion de %lld de %lld fichadas (mejor de %d)\n", nGrande - quedanPrograma, nGrande, repeticiones);
        std::printf("  depuracion del programa  %8.3f s\n", tPrograma);
        std::printf("  DELETE + VACUUM INTO     %8.3f s\n", tCruda);
        std::printf("  programa / crudo         %8.2f   (meta <= 1.5)  %s\n", ratioPurga,
                    ratioPurga <= 1.5 ? "cumple" : "NO CUMPLE");
        if (quedanPrograma != quedanCruda) {
            std::printf("  DIFERENCIA: quedan %lld contra %lld\n", quedanPrograma, quedanCruda);
            fs::remove_all(base);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        fs::remove_all(base);
        return 1;
    }
    fs::remove_all(base);
    return 0;
}
