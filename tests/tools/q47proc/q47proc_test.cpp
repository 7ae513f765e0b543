// The command-line driver on a folder made from the template.
#include "app/core/DbSchema.h"
#include "app/core/ProgramLock.h"
#include "platform/dao/dao.h"
#include "tests/main/archivo.h"
#include "tests/main/sanitizers.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Result of one driver run: its exit code and both output streams decoded as UTF-8, so tests can
// compare them with Spanish text that has accents.
struct Salida {
    int codigo;
    QString out, err;
};

// Runs the q47proc binary from the build's bin directory with the given arguments and environment.
// A run still going after 60 s fails the test, but the function still returns whatever exit code
// and output it could read. By default the child inherits this process's environment.
Salida Correr(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString(Q47_BIN_DIR) + "/q47proc", args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class Q47procTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder. The folder holds a copy of the template database
    // under the main database name, plus a configuration file. Its CARDDIGIT=6 is what the tests
    // later see as card 42 written as "000042".
    void SetUp() override
    {
        carpeta_ = fs::path(dir_.path().toStdString());
        fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, carpeta_ / q47db::kMainDb);
        // Opened in binary mode so the CRLF line endings reach the file exactly as written.
        std::ofstream cfg(carpeta_ / "Q47WIN.CFG", std::ios::binary);
        cfg << "[COMMON]\r\nVERSION=3\r\nROUND=15\r\nUL=30\r\nTUL=1\r\nCN=360\r\nCARDDIGIT=6\r\n";
    }

    // Tests open the database in an inner scope and let it close before running the driver, so the
    // driver sees the inserted rows.
    q47::dao::Database Abrir() { return q47::dao::Database::open((carpeta_ / q47db::kMainDb).string()); }

    // QTemporaryDir deletes the folder and everything in it when the test object is destroyed, so
    // no test sees another's files.
    QTemporaryDir dir_;
    fs::path carpeta_;
};

TEST_F(Q47procTest, ProcesaElPeriodoDeLaCarpeta)
{
    {
        // Card 42 with two punches on 2024-03-04, at 480 and 1020. The run covers 2024-03-04 to
        // 2024-03-08, five days, and the checks below expect five AUREG rows whose XTOHN adds up
        // to 480.
        auto db = Abrir();
        db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPHOEX1, EMPHOEX2)"
                   " VALUES (42, '100', 480, 2, 1, 0, 1, '02:00', '02:00')");
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 480, 20240304, '100')");
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 1020, 20240304, '100')");
        db.close();
    }
    const Salida s = Correr({QString::fromStdString(carpeta_.string()), "2024-03-04", "2024-03-08"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    // Standard output must hold exactly these two status lines, with nothing before, between or
    // after them.
    EXPECT_EQ(s.out, "Procesando\nProceso Finalizado\n");
    auto db = Abrir();
    auto rs = db.openRecordset("SELECT COUNT(*), SUM(XTOHN), MIN(TAR) FROM AUREG", q47::dao::RecordsetType::Snapshot);
    EXPECT_EQ(rs.get(0).asInt(), 5);
    EXPECT_EQ(rs.get(1).asInt(), 480);
    EXPECT_EQ(rs.get(2).asText(), "000042");   // CARDDIGIT of the folder's configuration
}

TEST_F(Q47procTest, FallasConTextoYCodigo)
{
    // Each case gives the arguments, the expected exit code and text that standard error must
    // contain. An empty text matches any output, so for the missing folder only the exit code and
    // a non-empty error are checked.
    struct Caso {
        QStringList args;
        int codigo;
        const char* texto;
    } casos[] = {
        {{"solo-carpeta"}, 2, "uso: q47proc"},
        {{QString::fromStdString(carpeta_.string()), "04/03/2024", "2024-03-08"}, 2, "fecha inválida"},
        {{QString::fromStdString(carpeta_.string()), "2024-01-01", "2024-02-15"}, 1,
         "El período de procesamiento no puede ser mayor a 1 mes"},
        {{QString::fromStdString((carpeta_ / "no-existe").string()), "2024-03-04", "2024-03-08"}, 1, ""},
    };
    for (const Caso& c : casos) {
        const Salida s = Correr(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.texto))) << s.err.toStdString();
        // Every failure, whatever its code, must say something on standard error.
        EXPECT_FALSE(s.err.trimmed().isEmpty());
    }
}

// A period that ends before it starts: exit 1 with both days named on standard error, no status text,
// and the folder as it was (the time cards processed before, the database file byte for byte).
TEST_F(Q47procTest, UnPeriodoQueTerminaAntesDeEmpezarSeRechazaSinTocarNada)
{
    {
        auto db = Abrir();
        db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL) VALUES (42, '100', 480, 2, 1, 0, 1)");
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 480, 20261015, '100')");
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 1020, 20261015, '100')");
    }
    // A first successful run over all of October 2026 gives the folder earlier results to protect:
    // 31 AUREG rows, which the last check expects to find again.
    ASSERT_EQ(Correr({QString::fromStdString(carpeta_.string()), "2026-10-01", "2026-10-31"}).codigo, 0);
    // Reads a whole file as raw bytes, so the comparison catches any change to the database file,
    // not just changed rows.
    const auto leer = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Sorted listing of the folder's entries. Comparing it before and after shows whether the
    // rejected run created or left behind any file, such as a lock.
    const auto nombres = [this] {
        std::vector<fs::path> r(fs::directory_iterator(carpeta_), fs::directory_iterator{});
        std::sort(r.begin(), r.end());
        return r;
    };
    const std::string antes = leer(carpeta_ / q47db::kMainDb);
    const std::vector<fs::path> archivos = nombres();

    // Same folder with the dates swapped: Desde is later than Hasta.
    const Salida s = Correr({QString::fromStdString(carpeta_.string()), "2026-10-31", "2026-10-01"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err.toStdString(),
              "Error: el período no puede terminar antes de empezar (Desde 31/10/2026, Hasta 01/10/2026).\n");
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(leer(carpeta_ / q47db::kMainDb), antes);
    EXPECT_EQ(nombres(), archivos);
    auto db = Abrir();
    EXPECT_EQ(db.openRecordset("SELECT COUNT(*) FROM AUREG", q47::dao::RecordsetType::Snapshot).get(0).asInt(), 31);
}

TEST_F(Q47procTest, CompactacionFallidaSaleConSuPropioCodigo)
{
    {
        // Same card and punches as the first test. This time the period is the single day
        // 2024-03-04.
        auto db = Abrir();
        db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL) VALUES (42, '100', 480, 2, 1, 0, 1)");
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 480, 20240304, '100')");
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 1020, 20240304, '100')");
    }
    // A PROCESO.TMP directory that has a subdirectory in it, so it is not empty, is made before
    // the run. The test then expects exit code 3, a message saying the period was processed and
    // naming PROCESO.TMP, and the processed result still in the database.
    fs::create_directories(carpeta_ / "PROCESO.TMP" / "ocupado");
    const Salida s = Correr({QString::fromStdString(carpeta_.string()), "2024-03-04", "2024-03-04"});
    EXPECT_EQ(s.codigo, 3) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains("se procesó")) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains("PROCESO.TMP")) << s.err.toStdString();
    auto db = Abrir();
    // The processing itself was kept: the same 480 total as the first test for that day.
    EXPECT_EQ(db.openRecordset("SELECT SUM(XTOHN) FROM AUREG", q47::dao::RecordsetType::Snapshot).get(0).asInt(), 480);
}

TEST_F(Q47procTest, NombresEnOtraCajaYCarpetaVacia)
{
    // The database and configuration get lower-case names. The driver must still find both, and
    // CARDDIGIT must still pad the card to six digits.
    fs::rename(carpeta_ / q47db::kMainDb, carpeta_ / "vordat.mdb");
    fs::rename(carpeta_ / "Q47WIN.CFG", carpeta_ / "q47win.cfg");
    {
        auto db = q47::dao::Database::open((carpeta_ / "vordat.mdb").string());
        db.execute("INSERT INTO EMP (EMPTRJ, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL) VALUES (42, '100', 480, 2, 1, 0, 1)");
    }
    Salida s = Correr({QString::fromStdString(carpeta_.string()), "2024-03-04", "2024-03-04"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    auto db = q47::dao::Database::open((carpeta_ / "vordat.mdb").string());
    // CARDDIGIT 6 comes from the configuration spelled in lower case.
    EXPECT_EQ(db.openRecordset("SELECT TAR FROM AUREG", q47::dao::RecordsetType::Snapshot).get(0).asText(), "000042");
    // The driver did not create a second configuration file under the upper-case name.
    EXPECT_FALSE(fs::exists(carpeta_ / "Q47WIN.CFG"));

    // An empty folder argument is a usage error, code 2, and the message must mention the folder.
    s = Correr({"", "2024-03-04", "2024-03-04"});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains("carpeta")) << s.err.toStdString();
}

TEST_F(Q47procTest, NoCorreMientrasElProgramaTieneLaCarpeta)
{
    {
        auto db = Abrir();
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGLEG) VALUES (42, 480, 20240304, '100')");
        db.close();
    }
    // The test process itself takes the folder's program lock, standing in for a running copy of
    // the program. Only after Liberar may the same arguments succeed.
    q47::core::ProgramLock programa(carpeta_.string());
    ASSERT_TRUE(programa.Tomar());
    const QStringList args{QString::fromStdString(carpeta_.string()), "2024-03-04", "2024-03-08"};
    Salida s = Correr(args);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("La aplicación ya está abierta"))) << s.err.toStdString();
    EXPECT_TRUE(s.out.isEmpty());
    {
        auto db = Abrir();
        auto rs = db.openRecordset("SELECT COUNT(*) FROM AUREG", q47::dao::RecordsetType::Snapshot);
        // The refused run wrote nothing: AUREG is still empty.
        EXPECT_EQ(rs.get(0).asInt(), 0);
    }
    programa.Liberar();
    s = Correr(args);
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
}

// The environment that makes call `n` of the driver's file-system calls in `carpeta` fail as `modo` says
// (the library falla_io preloaded; n 0: none fails, each call is written to `registro`).
QProcessEnvironment ConFalla(const fs::path& carpeta, int n, const char* modo, const fs::path& registro = {})
{
    // Starts from this process's environment so the child keeps PATH and the rest, then adds the
    // preload library and its settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", FALLA_IO_LIB);
    env.insert("FALLA_IO_RAIZ", QString::fromStdString(carpeta.string()));
    env.insert("FALLA_IO_N", QString::number(n));
    env.insert("FALLA_IO_MODO", modo);
    // The log path is set only when one is given; the tests pass it only with n 0, where no call
    // fails.
    if (!registro.empty())
        env.insert("FALLA_IO_REGISTRO", QString::fromStdString(registro.string()));
    return env;
}

// A lock file that the disk will not let the driver write, or remove at the end, is told with its
// cause in the program's Spanish, never in the words of a library.
TEST_F(Q47procTest, ElBloqueoQueNoSePuedeEscribirNiQuitarDiceElPorQue)
{
    // Skipped in sanitizer builds, with the reason kept in kSinFallaIo.
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << q47::testing::kSinFallaIo;
    const QStringList args{QString::fromStdString(carpeta_.string()), "2024-03-04", "2024-03-08"};
    // The call log goes in the parent of the test folder, not inside it. Its name carries this
    // process id.
    const fs::path registro = fs::path(dir_.path().toStdString()).parent_path() / ("llamadas-" + std::to_string(::getpid()));
    // A run with nothing failing records each counted call with its number. It must succeed so
    // that the numbers found below belong to a normal run.
    ASSERT_EQ(Correr(args, ConFalla(carpeta_, 0, "una", registro)).codigo, 0);
    // The lock's first write and its removal at the end, by their numbers among the counted calls.
    int escritura = 0, borrado = 0;
    std::istringstream llamadas(q47::testing::LeerArchivo(registro));
    fs::remove(registro);
    // Each log line is number, call type and path, separated by tabs. Only calls on the folder's
    // Q47WIN.LCK count. escritura keeps the first write, while borrado is overwritten and so ends
    // with the last unlink. For example, "17\twrite\t<folder>/Q47WIN.LCK" sets escritura to 17.
    for (std::string linea; std::getline(llamadas, linea);) {
        std::istringstream campos(linea);
        std::string n, tipo, ruta;
        std::getline(campos, n, '\t');
        std::getline(campos, tipo, '\t');
        std::getline(campos, ruta, '\t');
        if (ruta != (carpeta_ / "Q47WIN.LCK").string())
            continue;
        if (tipo == "write" && escritura == 0)
            escritura = std::stoi(n);
        if (tipo == "unlink")
            borrado = std::stoi(n);
    }
    // Both calls must have been seen, and the removal must come after the write, or the cases
    // below would target the wrong calls.
    ASSERT_GT(escritura, 0);
    ASSERT_GT(borrado, escritura);

    // The messages show the lock path in double quotes.
    const std::string bloqueo = "\"" + (carpeta_ / "Q47WIN.LCK").string() + "\"";
    struct Caso {
        const char* nombre;
        // n is the number of the call to make fail, taken from the log above. modo is passed
        // unchanged to the preloaded library. quedaBloqueo says whether Q47WIN.LCK must still
        // exist afterwards.
        int n;
        const char* modo;
        int codigo;
        std::string err;
        bool quedaBloqueo;
    };
    const Caso casos[] = {
        {"the lock cannot be written", escritura, "una", 1,
         "No se puede crear el archivo de bloqueo " + bloqueo + ": no queda espacio en el disco.\n", false},
        {"the lock can be neither written nor removed", escritura, "desde", 1,
         "No se puede crear el archivo de bloqueo " + bloqueo +
             ": no queda espacio en el disco. Quedó en la carpeta sin completar: se lo dará por abandonado a los 5 segundos.\n",
         true},
        {"the lock cannot be removed at the end", borrado, "una", 0,
         "No se pudo quitar el archivo de bloqueo " + bloqueo +
             " al terminar: error de lectura o escritura en el disco. Nombra a este programa, que ya no estará en marcha: el "
             "próximo que use la carpeta lo tomará.\n",
         true},
    };
    // Each case runs with its failure, checks the exact message, exit code and lock file, then
    // runs once more with no failure. That second run must succeed and leave no lock, so a lock
    // left behind never blocks the folder.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Salida s = Correr(args, ConFalla(carpeta_, c.n, c.modo));
        EXPECT_EQ(s.codigo, c.codigo);
        EXPECT_EQ(s.err.toStdString(), c.err);
        EXPECT_EQ(fs::exists(carpeta_ / "Q47WIN.LCK"), c.quedaBloqueo);
        // A lock left behind names no live program: the next run takes it over (one without an owner
        // once it is old enough).
        if (c.quedaBloqueo)
            fs::last_write_time(carpeta_ / "Q47WIN.LCK",
                                fs::file_time_type::clock::now() - q47::core::ProgramLock::kSinDuenoVencido - std::chrono::seconds(1));
        // When a lock was left, its time was set back by kSinDuenoVencido plus one second, so this
        // run sees it as old enough to take over.
        const Salida otra = Correr(args);
        EXPECT_EQ(otra.codigo, 0) << otra.err.toStdString();
        EXPECT_FALSE(fs::exists(carpeta_ / "Q47WIN.LCK"));
    }
}

} // namespace
