// The import driver stopped where a crash or a full disk would stop it. Killed at random moments (kill
// -9), then run whole: after every kill the backup and error files hold only whole lines of punches the
// database holds, and at the end each holds, one after the other, all the lines of each run that wrote
// any (a killed run's lines that were not confirmed are taken back by the next run). Run
// into a full disk: it fails, keeps its file and leaves its backup and error files as they were, or it
// succeeds whole.
#include "app/staff/lectura/BajarRegistros.h"
#include "app/staff/lectura/Fichada.h"
#include "tests/main/small_fs.h"
#include "tests/tools/q47import/carpeta_importacion.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <random>
#include <set>

namespace fs = std::filesystem;
using namespace pruebas;
using q47::staff::Fichada;

namespace {

constexpr int kLineas = 30000;
constexpr int kEmpleados = 400;

// The punch file: one punch per line, no two alike; every 997th line has an impossible time.
struct Archivo {
    std::string bytes;
    std::vector<std::string> backup;   // the backup lines of a whole import, in order
    std::vector<std::string> errores;  // the error lines of a whole import, in order
    std::set<std::string> invalidas;   // the error lines of the invalid lines
};

Archivo HacerArchivo()
{
    Archivo a;
    bool huboInvalida = false;
    for (int i = 0; i < kLineas; ++i) {
        Fichada f;
        f.valida = true;
        f.tarjeta = 1 + i % (kEmpleados + 50);
        f.dia = 20240501 + i / 1440 % 28;
        f.minutos = i % 1440;
        f.reloj = "01";
        f.lector = i % 2 ? "21" : "20";
        std::string linea = q47::staff::LineaBackup(f);
        if (i % 997 == 500) {
            linea.replace(17, 2, "25");
            a.errores.push_back(linea);
            a.invalidas.insert(linea);
            huboInvalida = true;
        } else {
            a.backup.push_back(linea);
            if (huboInvalida)
                a.errores.push_back(q47::staff::LineaErrorAceptada(f));
        }
        a.bytes += linea + "\r\n";
    }
    return a;
}

// The lines of a file: whole ones (ended by CR LF) and what follows the last one.
struct Lineas {
    std::vector<std::string> enteras;
    std::string resto;
};

Lineas LeerLineas(const fs::path& p)
{
    Lineas l;
    const std::string s = Contenido(p).value_or("");
    std::size_t desde = 0;
    for (std::size_t fin; (fin = s.find("\r\n", desde)) != std::string::npos; desde = fin + 2)
        l.enteras.push_back(s.substr(desde, fin - desde));
    l.resto = s.substr(desde);
    return l;
}

// The punches REG holds, as backup lines and as error lines of accepted punches.
struct Guardadas {
    std::set<std::string> backup, error;
};

Guardadas LeerGuardadas(const Carpeta& carpeta)
{
    Guardadas g;
    auto db = carpeta.Abrir();
    auto rs = db.openRecordset("SELECT REGTAR, REGFEC, REGHOR, REGREL, REGLEC FROM REG", q47::dao::RecordsetType::Snapshot);
    for (; !rs.eof(); rs.moveNext()) {
        Fichada f;
        f.tarjeta = static_cast<std::int32_t>(rs.get(0).asInt());
        f.dia = static_cast<std::int32_t>(rs.get(1).asInt());
        f.minutos = static_cast<std::int32_t>(rs.get(2).asInt());
        f.reloj = rs.get(3).asText();
        f.lector = rs.get(4).asText();
        g.backup.insert(q47::staff::LineaBackup(f));
        g.error.insert(q47::staff::LineaErrorAceptada(f));
    }
    db.close();
    return g;
}

// Every whole line names a punch REG holds (or, in the error file, an invalid line of the file); a piece
// after the last whole line may only be the start of a line (a write the kill cut short).
void SoloLineasGuardadas(const Lineas& l, const std::set<std::string>& guardadas, const std::set<std::string>& invalidas,
                         const char* archivo)
{
    int ajenas = 0;
    for (const std::string& linea : l.enteras)
        if (!guardadas.count(linea) && !invalidas.count(linea) && ++ajenas <= 3)
            ADD_FAILURE() << archivo << " holds a line of no stored punch: \"" << linea << "\"";
    EXPECT_EQ(ajenas, 0) << archivo;
    EXPECT_LT(l.resto.size(), 40u) << archivo << ": \"" << l.resto << "\"";
}

// The lines are runs of `esperadas`, one after the other, each whole.
void RachasDe(const Lineas& l, const std::vector<std::string>& esperadas, const char* archivo)
{
    EXPECT_EQ(l.resto, "") << archivo;
    std::size_t pos = 0;
    int rachas = 0;
    for (std::size_t i = 0; i < l.enteras.size(); ++i) {
        if ((pos == 0 || pos == esperadas.size()) && l.enteras[i] == esperadas[0]) {
            pos = 1;
            ++rachas;
        } else if (pos > 0 && pos < esperadas.size() && l.enteras[i] == esperadas[pos]) {
            ++pos;
        } else {
            ADD_FAILURE() << archivo << ", line " << i + 1 << ": \"" << l.enteras[i] << "\", expected \""
                          << (pos < esperadas.size() ? esperadas[pos] : esperadas[0]) << "\"";
            return;
        }
    }
    EXPECT_EQ(pos, esperadas.size()) << archivo << ": the last run is not whole";
    std::cout << archivo << ": " << rachas << " runs, " << l.enteras.size() << " lines\n";
}

// Whether the process is still running (it is left to be waited for).
bool Vivo(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// The employees of the punch file's cards 1 to kEmpleados.
void Empleados(const Carpeta& carpeta)
{
    auto db = carpeta.Abrir();
    db.execute("DELETE FROM EMP");
    db.beginTransaction();
    for (int i = 1; i <= kEmpleados; ++i)
        db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPNOM) VALUES (?, ?, ?)",
                   {i, "L" + std::to_string(i), "EMPLEADO " + std::to_string(i)});
    db.commitTransaction();
    db.close();
}

TEST(Q47importKill, KilledImportsLeaveOnlyWholeLinesOfStoredPunches)
{
    const Archivo archivo = HacerArchivo();
    Carpeta carpeta;
    Empleados(carpeta);
    const fs::path bk = carpeta.raiz() / "entrada" / kBackup;
    const fs::path er = carpeta.raiz() / q47::staff::NombreArchivoErrores(QDate::currentDate());

    // How long a whole import takes, on a copy of the folder.
    double duracion = 0;
    {
        Carpeta prueba;
        const auto inicio = std::chrono::steady_clock::now();
        const Salida s = prueba.Importar(prueba.Escribir("fichadas.txt", archivo.bytes));
        duracion = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        ASSERT_EQ(s.codigo, 0) << s.err;
    }

    const unsigned semilla = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(semilla));
    std::mt19937 azar(semilla);
    // Even kills at any moment of the run (mostly while the punches are being stored); odd ones once the
    // backup file has grown by a random amount, that is while the lines of committed punches are being
    // written.
    std::uniform_real_distribution<double> momento(0.02, 1.0);
    std::uniform_int_distribution<std::uintmax_t> crecimiento(1, 800 * 1024);
    for (int k = 0; k < 8; ++k) {
        const fs::path punch = carpeta.Escribir("fichadas.txt", archivo.bytes);
        std::error_code ec;
        const std::uintmax_t antes = fs::exists(bk) ? fs::file_size(bk, ec) : 0;
        const pid_t pid = Lanzar({carpeta.raiz().string(), punch.string()}, carpeta.raiz() / "out", carpeta.raiz() / "err");
        ASSERT_GT(pid, 0);
        std::string cuando;
        if (k % 2 == 0) {
            const double espera = duracion * momento(azar);
            std::this_thread::sleep_for(std::chrono::duration<double>(espera));
            cuando = "after " + std::to_string(espera) + " s";
        } else {
            const std::uintmax_t meta = antes + crecimiento(azar);
            const auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(3 * duracion + 2);
            while (std::chrono::steady_clock::now() < limite && (fs::exists(bk) ? fs::file_size(bk, ec) : 0) < meta &&
                   Vivo(pid))
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            cuando = "once the backup file grew past " + std::to_string(meta - antes) + " bytes";
        }
        ::kill(pid, SIGKILL);
        Esperar(pid);
        SCOPED_TRACE("kill " + std::to_string(k) + " " + cuando);
        const Guardadas g = LeerGuardadas(carpeta);
        const Lineas lineasBk = LeerLineas(bk);
        std::cout << "kill " << k << " " << cuando << ": " << g.backup.size() << " punches stored, backup " << lineasBk.enteras.size()
                  << " whole lines and " << lineasBk.resto.size() << " bytes more\n";
        SoloLineasGuardadas(lineasBk, g.backup, {}, "backup");
        SoloLineasGuardadas(LeerLineas(er), g.error, archivo.invalidas, "errors");
    }

    const Salida s = carpeta.Importar(carpeta.Escribir("fichadas.txt", archivo.bytes));
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(carpeta.Reg().size(), archivo.backup.size());
    RachasDe(LeerLineas(bk), archivo.backup, "backup");
    RachasDe(LeerLineas(er), archivo.errores, "errors");
}

// The program folder on a small file system with a little room left; the imported file (and so its
// backup file) on another disk.
TEST(Q47importDiskFull, AFullDiskFailsTheImportWithoutALineOfAnUnstoredPunch)
{
    const Archivo archivo = HacerArchivo();
    for (const unsigned long long libre : {16ull << 10, 256ull << 10, 1ull << 20, 2ull << 20, 3ull << 20, 6ull << 20}) {
        SCOPED_TRACE(std::to_string(libre) + " bytes free");
        q47::testing::SmallFileSystem disco(8ull << 20);
        if (!disco.available())
            GTEST_SKIP() << disco.reason();
        const Carpeta carpeta(fs::path(disco.path()) / "programa", {});
        Empleados(carpeta);
        Carpeta otra;
        const fs::path punch = otra.Escribir("fichadas.txt", archivo.bytes);
        ASSERT_TRUE(disco.fill(libre));
        const Salida s = carpeta.Importar(punch);
        disco.release();

        const Guardadas g = LeerGuardadas(carpeta);
        const Lineas bk = LeerLineas(punch.parent_path() / kBackup);
        const Lineas er = LeerLineas(carpeta.raiz() / q47::staff::NombreArchivoErrores(QDate::currentDate()));
        std::cout << libre << " bytes free: exit " << s.codigo << ", " << g.backup.size() << " punches stored, backup "
                  << bk.enteras.size() << " lines" << (s.err.empty() ? "\n" : "; " + s.err);
        if (s.codigo == 0) {
            EXPECT_EQ(g.backup.size(), archivo.backup.size());
            RachasDe(bk, archivo.backup, "backup");
            RachasDe(er, archivo.errores, "errors");
            EXPECT_FALSE(fs::exists(punch));
            continue;
        }
        EXPECT_EQ(s.codigo, 1);
        EXPECT_NE(s.err.find("No se pudo leer el archivo"), std::string::npos) << s.err;
        EXPECT_TRUE(fs::exists(punch));
        // The lines of a failed import are all taken back, on the full disk and on the other one.
        EXPECT_TRUE(bk.enteras.empty() && bk.resto.empty()) << bk.enteras.size() << " backup lines";
        EXPECT_TRUE(er.enteras.empty() && er.resto.empty()) << er.enteras.size() << " error lines";
        EXPECT_FALSE(fs::exists(carpeta.raiz() / q47::staff::kNotaLectura));
    }
}

} // namespace
