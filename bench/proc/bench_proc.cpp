// Processing benchmark: a generated folder of employees with four punches on every working day of
// a 31-day period. Measures the engine (without the compaction), the floor of the same work on raw
// SQLite, the compaction on its own, and how the engine scales from 1,000 to 4,000 employees.
//
//   bench_proc [REPETICIONES [EMPLEADOS]]
//
// Best time of each measurement over the repetitions (default 7: single runs on a shared machine vary
// by a third, the best of seven keeps the ratio within about a tenth). With EMPLEADOS only that size is
// measured, engine and floor, without the scale step (for a profiler).
#include "app/core/AppError.h"
#include "app/hours/CompactarBase.h"
#include "app/hours/proceso/Procesar.h"
#include "bench/proc/generar.h"
#include "bench/proc/piso.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

struct SinkMudo : q47::hours::ProcesoSink {
    void Mensaje(const std::string&) override {}
    void Progreso(double) override {}
};

double Segundos(const std::function<void()>& f)
{
    const auto t0 = Reloj::now();
    f();
    return std::chrono::duration<double>(Reloj::now() - t0).count();
}

fs::path Copia(const fs::path& origen, const std::string& nombre)
{
    const fs::path destino = origen.parent_path() / nombre;
    fs::remove_all(destino);
    fs::create_directories(destino);
    for (const auto& e : fs::directory_iterator(origen))
        fs::copy_file(e.path(), destino / e.path().filename());
    return destino;
}

struct Medida {
    double motor = 1e9, piso = 1e9, compactar = 1e9;
    long filas = 0;
};

Medida Medir(const fs::path& base, int empleados, int repeticiones, bool conPiso)
{
    const fs::path carpeta = base / ("emp" + std::to_string(empleados));
    bench::GenerarCarpeta(carpeta, fs::path(Q47_BIN_DIR) / "Q47BDA.Q47", empleados);
    Medida m;
    const QDate desde(2024, 1, 1), hasta(2024, 1, 31);
    for (int r = 0; r < repeticiones; ++r) {
        if (conPiso) {
            const fs::path p = Copia(carpeta, "piso");
            m.piso = std::min(m.piso, Segundos([&] { m.filas = bench::PisoCrudo((p / "VORDAT.MDB").string(), empleados, 31); }));
        }
        const fs::path c = Copia(carpeta, "motor");
        auto db = q47::dao::Database::open((c / "VORDAT.MDB").string());
        SinkMudo sink;
        std::string error;
        q47::hours::ConfigProceso cfg;
        m.motor = std::min(m.motor, Segundos([&] {
            if (q47::hours::ProcesarPeriodo(db, cfg, desde, hasta, sink, error) != 0) {
                std::fprintf(stderr, "falla del motor: %s\n", error.c_str());
                std::exit(1);
            }
        }));
        m.compactar = std::min(m.compactar, Segundos([&] {
            try {
                q47::hours::CompactarBase(db, "PROCESO.TMP");
            } catch (const std::exception& e) {
                std::fprintf(stderr, "falla de la compactación: %s\n", q47::core::DescripcionError(e).c_str());
                std::exit(1);
            }
        }));
    }
    return m;
}

} // namespace

constexpr double kMetaPiso = 1.2;     // motor / piso
constexpr double kMetaEscala = 4.5;   // 4000 / 1000 empleados

int main(int argc, char** argv)
{
    const int repeticiones = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path base = fs::temp_directory_path() / ("bench_proc_" + std::to_string(::getpid()));
    fs::create_directories(base);

    if (argc > 2) {
        const int empleados = std::max(1, std::atoi(argv[2]));
        const Medida m = Medir(base, empleados, repeticiones, true);
        fs::remove_all(base);
        std::printf("empleados %d: motor %.3f s, piso %.3f s, motor / piso %.2f (meta <= %.1f)\n", empleados, m.motor,
                    m.piso, m.motor / m.piso, kMetaPiso);
        return 0;
    }

    const Medida m2000 = Medir(base, 2000, repeticiones, true);
    const Medida m1000 = Medir(base, 1000, repeticiones, true);
    const Medida m4000 = Medir(base, 4000, repeticiones, true);
    fs::remove_all(base);

    const double ratioPiso = m2000.motor / m2000.piso;
    const double ratioEscala = m4000.motor / m1000.motor;
    std::printf("empleados 2000, 31 dias, %ld filas AUREG (mejor de %d)\n", m2000.filas, repeticiones);
    std::printf("  motor sin compactar   %8.3f s\n", m2000.motor);
    std::printf("  piso SQLite crudo     %8.3f s\n", m2000.piso);
    std::printf("  compactacion          %8.3f s\n", m2000.compactar);
    std::printf("  motor / piso          %8.2f   (meta <= %.1f)  %s\n", ratioPiso, kMetaPiso,
                ratioPiso <= kMetaPiso ? "cumple" : "NO CUMPLE");
    std::printf("motor con 1000 empleados %8.3f s, con 4000 %8.3f s\n", m1000.motor, m4000.motor);
    std::printf("  4000 / 1000           %8.2f   (meta <= %.1f)  %s\n", ratioEscala, kMetaEscala,
                ratioEscala <= kMetaEscala ? "cumple" : "NO CUMPLE");
    std::printf("piso con 1000 empleados  %8.3f s, con 4000 %8.3f s (4000 / 1000 %.2f)\n", m1000.piso, m4000.piso,
                m4000.piso / m1000.piso);
    std::printf("compactacion con 1000    %8.3f s, con 4000 %8.3f s\n", m1000.compactar, m4000.compactar);
    return 0;
}
