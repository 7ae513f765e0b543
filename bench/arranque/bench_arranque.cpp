// Start-up benchmark: the whole start-up (splash pauses left out, login as the bootstrap account) on a
// program folder whose database holds a large number of punches, against a folder with an empty
// database. Start-up must not read whole tables: the goal is a ratio of at most 1.2. Last, the time of
// a start-up that upgrades the large database (an older schema version).
//
//   bench_arranque [PUNCHES [REPETITIONS]]     (default 1,000,000 punches, 9 repetitions; median times)
#include "app/core/DbSchema.h"
#include "app/core/Globals.h"
#include "app/core/Instalacion.h"
#include "app/main/arranque/FClave.h"
#include "app/main/arranque/Main.h"
#include "bench/proc/generar.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_ui.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

namespace {

class PantallasMudas : public q47::app::PantallasArranque {
public:
    void MostrarSplash() override {}
    void setMessage(const QString&) override {}
    void PedirClave() override
    {
        gUser = q47::app::FClave::Normalizar("KD8TRX", q47::app::FClave::kLargoUsuario);
        gPassword = q47::app::FClave::Normalizar("KD8TRX", q47::app::FClave::kLargoClave);
    }
    void MostrarPrincipal() override {}
};

// A program folder from the templates; `fichadas` punches spread over 1,000 employees and a year,
// with a processed day per employee and day of the year when there are punches.
void Preparar(const fs::path& carpeta, long fichadas)
{
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, carpeta / q47db::kMainDb);
    fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kWorkTemplate, carpeta / q47db::kWorkDb);
    if (fichadas == 0)
        return;
    sqlite3* db = nullptr;
    sqlite3_open((carpeta / q47db::kMainDb).c_str(), &db);
    bench::Ejecutar(db, "BEGIN");
    bench::Ejecutar(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<999) "
            "INSERT INTO EMP (EMPTRJ,EMPNOM,EMPSEC,EMPLEG,EMPHOR,EMPFIC,EMPEXT,EMPPAR,EMPCAL) "
            "SELECT 1000+i,'EMPLEADO '||i,'PLANTA',CAST(1000+i AS TEXT),480,2,1,0,1 FROM n");
    const std::string fichadasSql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(fichadas - 1) +
                ") INSERT INTO REG (REGTAR,REGHOR,REGFEC,REGREL,REGLEC,REGDWN,REGLEG,REGMNL) "
                "SELECT 1000+i%1000, 420+(i/1000)%4*180, CAST(strftime('%Y%m%d', '2024-01-01', '+'||((i/4000)%365)||' days') AS INTEGER),"
                "'01','20',1,CAST(1000+i%1000 AS TEXT),2 FROM n";
    bench::Ejecutar(db, fichadasSql.c_str());
    const std::string diasSql = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(fichadas / 4 - 1) +
                ") INSERT INTO AUREG (TOHN,LINK,XFEC,FEC,XTOHN,ES,FERIADO,AUS) "
                "SELECT '08:00',CAST(1000+i%1000 AS TEXT),CAST(strftime('%Y%m%d', '2024-01-01', '+'||((i/1000)%365)||' days') AS INTEGER),"
                "date('2024-01-01', '+'||((i/1000)%365)||' days'),480,' 07:00-10:00 13:00-16:00',0,0 FROM n";
    bench::Ejecutar(db, diasSql.c_str());
    bench::Ejecutar(db, "COMMIT");
    sqlite3_close(db);
}

// One whole start-up in the folder; what it opened is closed when it ends.
double Arranque(const fs::path& carpeta)
{
    QDir::setCurrent(QString::fromStdString(carpeta.string()));
    PantallasMudas pantallas;
    const auto t0 = Reloj::now();
    double s;
    {
        q47::app::Main arranque(pantallas, {"", false});
        if (arranque.Ejecutar() != q47::app::FinArranque::Principal) {
            std::fprintf(stderr, "el arranque no llegó a la ventana principal en %s\n", carpeta.c_str());
            std::exit(1);
        }
        s = std::chrono::duration<double>(Reloj::now() - t0).count();
    }   // start-up's end closes the program's state
    return s;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    q47::ui::Application app(argc, argv);
    const long fichadas = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int repeticiones = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    q47::core::setCarpetaInstalacion(Q47_BIN_DIR);
    q47::ui::ScriptedUi ui;
    q47::ui::ScopedUi usar(ui);

    const fs::path base = fs::temp_directory_path() / ("bench_arranque_" + std::to_string(getpid()));
    const fs::path vacia = base / "vacia", grande = base / "grande";
    std::printf("preparando %ld fichadas...\n", fichadas);
    Preparar(vacia, 0);
    Preparar(grande, fichadas);
    std::printf("base grande: %.1f MB\n", fs::file_size(grande / q47db::kMainDb) / 1e6);

    std::vector<double> tv, tg;
    Arranque(vacia);
    Arranque(grande);
    for (int r = 0; r < repeticiones; ++r) {
        tv.push_back(Arranque(vacia));
        tg.push_back(Arranque(grande));
    }
    const double mv = Mediana(tv), mg = Mediana(tg);
    std::printf("arranque con la base vacía:          %8.2f ms (mediana de %d)\n", mv * 1000, repeticiones);
    std::printf("arranque con %8ld fichadas:       %8.2f ms\n", fichadas, mg * 1000);
    std::printf("razón: %.2f (meta: 1.20 o menos)\n", mg / mv);

    // The same start-up on the large database of an older release: the upgrade copies every row.
    {
        sqlite3* db = nullptr;
        sqlite3_open((grande / q47db::kMainDb).c_str(), &db);
        bench::Ejecutar(db, "UPDATE SYSTEM SET DBV=3");
        sqlite3_close(db);
    }
    const double ta = Arranque(grande);
    std::printf("arranque con actualización de la base grande (%ld fichadas y %ld días procesados): %.2f s\n", fichadas,
                fichadas / 4, ta);
    QDir::setCurrent(QString::fromStdString(fs::temp_directory_path().string()));
    fs::remove_all(base);
    return 0;
}
