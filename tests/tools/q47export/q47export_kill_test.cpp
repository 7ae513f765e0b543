// The export driver killed while it writes, over and over, on a real file system (a tmpfs where the
// machine allows one): the target is always the earlier file or the whole new one, and the next
// export leaves nothing of the killed ones beside it, with unnamed temporary files and without them.
#include "tests/app/hours/exportacion/base_exportacion.h"
#include "tests/main/small_fs.h"
#include "tests/tools/q47export/proceso.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using pruebas::LeerArchivo;

namespace {

// Waits until the process has a file of `carpeta` open (its temporary file, named or not), or has
// ended; true in the first case.
bool EsperarArchivoAbierto(pid_t pid, const fs::path& carpeta)
{
    const std::string prefijo = carpeta.string() + "/";
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int i = 0; i < 20000; ++i) {
        std::error_code ec;
        for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec))
            if (fs::read_symlink(it->path(), ec).string().rfind(prefijo, 0) == 0)
                return true;
        siginfo_t fin{};
        if (::waitid(P_PID, id_t(pid), &fin, WEXITED | WNOHANG | WNOWAIT) != 0 || fin.si_pid != 0)
            return false;   // ended (left for the caller to collect)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Temporary files of `nombre` beside it.
int Restos(const fs::path& carpeta, const std::string& nombre)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(carpeta))
        if (e.path().filename().string().rfind(nombre + ".tmp~", 0) == 0)
            ++n;
    return n;
}

class Q47exportKillTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // 50,000 processed days: a detailed file of about 1.6 MB, written over a good part of a second.
        base.db.execute(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
            "INSERT INTO AUREG (LINK, FEC, XFEC, TOHN, XTOHN, TOHE, XTOHE, HOEX2, xHOEX2, HOFE, xHOFE, CCH, XCCH) "
            "SELECT printf('%04d', i % 2000), date('2024-01-01', '+' || (i / 2000) || ' days'), "
            "CAST(strftime('%Y%m%d', date('2024-01-01', '+' || (i / 2000) || ' days')) AS INTEGER), "
            "'08:00', 480, '  :  ', 0, '  :  ', 0, '  :  ', 0, '  :  ', 0 FROM n");
        base.db.close();
        std::ofstream(base.carpeta / "Q47WIN.CFG", std::ios::binary) << "[COMMON]\r\nVERSION=3\r\n[HOURS]\r\nSEHNO=100\r\n";
        salida = disco.available() ? fs::path(disco.path()) : fs::path(otra.path().toStdString());
        if (!disco.available())
            std::printf("Sin tmpfs (%s): en %s\n", disco.reason().c_str(), salida.c_str());
    }

    pruebas::BaseExportacion base;
    q47::testing::SmallFileSystem disco{64 << 20};
    QTemporaryDir otra;
    fs::path salida;
};

TEST_P(Q47exportKillTest, AKilledExportLeavesNothingTheNextOneDoesNotTakeAway)
{
    const bool sinTmpfile = GetParam();
    // A build with the address sanitizer wants its own library first; the preloaded one may go before it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> entorno =
        sinTmpfile ? std::vector<std::string>{std::string("LD_PRELOAD=") + Q47_SIN_TMPFILE,
                                              std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                                                  "verify_asan_link_order=0"}
                   : std::vector<std::string>{};
    const fs::path nomina = salida / "nomina.txt";
    const std::vector<std::string> args = {base.carpeta.string(), "2024-01-01", "2024-12-31", nomina.string(), "--detallado"};

    // A whole run: the file each later one writes, and how long one takes.
    const auto inicio = std::chrono::steady_clock::now();
    const pruebas::Salida primera = pruebas::Q47export(args, entorno);
    const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);
    ASSERT_EQ(primera.codigo, 0) << primera.err;
    const std::string completo = LeerArchivo(nomina);
    ASSERT_GT(completo.size(), 1500000u);
    std::ofstream(salida / "otro.txt.tmp~AbC123") << "de otro archivo";   // another file's: it stays

    const unsigned semilla = std::random_device{}();
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<long long> momento(duracion.count() / 20, duracion.count());
    // Every other kill at any moment of a run; the others while the file is being written.
    std::uniform_int_distribution<long long> escribiendo(0, 20000);
    int cortadas = 0, cortadasEscribiendo = 0, conRestos = 0;
    for (int i = 0; i < 16; ++i) {
        std::ofstream(nomina, std::ios::binary) << "anterior";
        pruebas::Proceso p(std::string(Q47_BIN_DIR) + "/q47export", args, entorno);
        const bool mientrasEscribe = i % 2 == 1;
        if (mientrasEscribe && !EsperarArchivoAbierto(p.Pid(), salida))
            ADD_FAILURE() << "the export never opened its file";
        std::this_thread::sleep_for(std::chrono::microseconds(mientrasEscribe ? escribiendo(azar) : momento(azar)));
        p.Matar();
        if (p.Esperar() == -SIGKILL) {
            ++cortadas;
            cortadasEscribiendo += mientrasEscribe;
        }
        const std::string ahora = LeerArchivo(nomina);
        EXPECT_TRUE(ahora == "anterior" || ahora == completo) << "semilla " << semilla << ", " << ahora.size() << " bytes";
        conRestos += Restos(salida, "nomina.txt") > 0;
    }
    std::printf("%s: %d de 16 exportaciones cortadas (%d de 8 mientras escribían), %d dejaron archivos temporales; "
                "una exportación entera: %lld ms\n",
                sinTmpfile ? "sin O_TMPFILE" : "con O_TMPFILE", cortadas, cortadasEscribiendo, conRestos,
                (long long)(duracion.count() / 1000));
    EXPECT_GT(cortadasEscribiendo, 0) << "semilla " << semilla;
    if (sinTmpfile) {
        EXPECT_GT(conRestos, 0) << "semilla " << semilla;   // named temporary files were there to take away
    }

    // The next export: the whole file, and nothing of the killed ones.
    const pruebas::Salida ultima = pruebas::Q47export(args, entorno);
    ASSERT_EQ(ultima.codigo, 0) << ultima.err;
    EXPECT_EQ(LeerArchivo(nomina), completo);
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(salida))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    EXPECT_EQ(nombres, (std::vector<std::string>{"nomina.txt", "otro.txt.tmp~AbC123"})) << "semilla " << semilla;
}

INSTANTIATE_TEST_SUITE_P(SinOConTmpfile, Q47exportKillTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SinTmpfile" : "ConTmpfile"; });

} // namespace
