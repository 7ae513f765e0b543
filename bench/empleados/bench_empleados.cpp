// Employee window benchmark: a database of 5,000 employees. Measures the record class reading the
// list, opening the window (its list filled), and the floor: one raw SQLite query of the same rows
// in the same order on an open connection, each row read into the three texts the list shows. Prints
// the ratios; the goal is the window's list at most 3 times the floor.
//
//   bench_empleados [EMPLEADOS] [REPETICIONES]      (default 5000 and 5; best time of each)
#include "app/core/DbSchema.h"
#include "app/staff/empleados/FrmEmp.h"
#include "platform/ui/application.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

double Mejor(int repeticiones, const std::function<void()>& f)
{
    double mejor = 1e9;
    for (int r = 0; r < repeticiones; ++r) {
        const auto t0 = Reloj::now();
        f();
        mejor = std::min(mejor, std::chrono::duration<double>(Reloj::now() - t0).count());
    }
    return mejor;
}

// Best time of opening the window (its list filled); closing it is not counted.
double MejorApertura(int repeticiones, q47::dao::Database& db, const q47::core::ModoTarjeta& modo, int* filas)
{
    double mejor = 1e9;
    for (int r = 0; r < repeticiones; ++r) {
        const auto t0 = Reloj::now();
        auto frm = std::make_unique<q47::staff::FrmEmp>(db, modo);
        mejor = std::min(mejor, std::chrono::duration<double>(Reloj::now() - t0).count());
        if (filas)
            *filas = frm->Lst()->topLevelItemCount();
    }
    return mejor;
}

void Exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "sqlite");
        std::exit(1);
    }
}

// Employees in random legajo order, so the list has to be sorted by the legajo index.
void Generar(const std::string& archivo, int empleados)
{
    sqlite3* db = nullptr;
    sqlite3_open(archivo.c_str(), &db);
    Exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO EMP (EMPTRJ, EMPXTA, EMPNOM, EMPSEC, EMPLEG, EMPCUI, EMPHOR, EMPFIC, EMPEXT,"
                       " EMPCAL, EMPPAR) VALUES (?, ?, ?, 'PLANTA', ?, '20-12345678-3', 480, 2, 1, 1, 0)",
                       -1, &ins, nullptr);
    std::srand(7);
    for (int i = 0; i < empleados; ++i) {
        const int n = (i * 7919) % empleados + 1;
        const std::string leg = "L" + std::to_string(100000 + n).substr(1);
        const std::string nom = "EMPLEADO NUMERO " + std::to_string(n) + " DE LA PLANTA";
        sqlite3_bind_int(ins, 1, 1000 + n);
        const std::string xta = std::to_string(1000 + n);
        sqlite3_bind_text(ins, 2, xta.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, nom.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, leg.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The floor: the same rows in the same order on an open connection, read into the list's three texts.
long PisoCrudo(sqlite3* db)
{
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(db, "SELECT EMPLEG, EMPNOM, EMPTRJ FROM EMP ORDER BY EMPLEG, rowid", -1, &sel, nullptr);
    long filas = 0;
    std::size_t suma = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        const std::string leg(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
        const std::string nom(reinterpret_cast<const char*>(sqlite3_column_text(sel, 1)));
        char trj[16];
        std::snprintf(trj, sizeof trj, "%05d", sqlite3_column_int(sel, 2));
        suma += leg.size() + nom.size() + std::char_traits<char>::length(trj);
        ++filas;
    }
    sqlite3_finalize(sel);
    return suma > 0 ? filas : 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    q47::ui::Application app(argc, argv);
    const int empleados = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir dir;
    const fs::path archivo = fs::path(dir.path().toStdString()) / q47db::kMainDb;
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, archivo);
    Generar(archivo.string(), empleados);

    q47::dao::Database db = q47::dao::Database::open(archivo.string());
    const q47::core::ModoTarjeta modo{};
    long filasCrudo = 0;
    std::size_t filasClase = 0;
    int filasVentana = 0;

    sqlite3* crudoDb = nullptr;
    sqlite3_open(archivo.string().c_str(), &crudoDb);
    const double crudo = Mejor(repeticiones, [&] { filasCrudo = PisoCrudo(crudoDb); });
    sqlite3_close(crudoDb);
    const double clase = Mejor(repeticiones, [&] {
        q47::staff::clsEmp emp(db, modo);
        filasClase = emp.CargarLista().size();
    });
    const double ventana = MejorApertura(repeticiones, db, modo, &filasVentana);

    // The same window over an empty table: what opening costs without the list.
    const fs::path vacio = fs::path(dir.path().toStdString()) / "VACIO.MDB";
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, vacio);
    q47::dao::Database dbVacio = q47::dao::Database::open(vacio.string());
    const double sinLista = MejorApertura(repeticiones, dbVacio, modo, nullptr);
    const double lista = std::max(ventana - sinLista, 0.0);

    std::printf("empleados: %d (filas: crudo %ld, clsEmp %zu, ventana %d)\n", empleados, filasCrudo, filasClase,
                filasVentana);
    std::printf("consulta cruda SQLite:         %8.2f ms\n", crudo * 1e3);
    std::printf("clsEmp.CargarLista:            %8.2f ms  (%.2fx)\n", clase * 1e3, clase / crudo);
    std::printf("FrmEmp abierta sin empleados:  %8.2f ms\n", sinLista * 1e3);
    std::printf("FrmEmp abierta con su lista:   %8.2f ms  (%.2fx)\n", ventana * 1e3, ventana / crudo);
    std::printf("lista de la ventana llenada:   %8.2f ms  (%.2fx)   meta <= 3x\n", lista * 1e3, lista / crudo);
    return filasCrudo == empleados && filasVentana == empleados ? 0 : 1;
}
