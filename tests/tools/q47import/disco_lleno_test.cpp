// The drivers on a program folder of a small real file system that fills up: an import or a processing
// run that does not fit fails with the reason in Spanish, keeps what it was given and leaves the main
// file whole by itself; once space is freed the same run completes.
#include "app/core/DbSchema.h"
#include "platform/dao/dao.h"
#include "tests/main/small_fs.h"
#include "tests/platform/dao/dao_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using q47::dao::testing::hasSidecars;
using q47::dao::testing::readAlone;

namespace {

struct Salida {
    int codigo;
    std::string out, err;
};

Salida Correr(const char* programa, const QStringList& args)
{
    QProcess p;
    p.start(QString(Q47_BIN_DIR) + "/" + programa, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

std::string Contenido(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

const char* const kDiscoLleno = "No hay espacio suficiente en el disco para la base de datos '";

// A program folder in the small file system: the main database from the template with `empleados`
// employees (cards 1000 and on).
class DiscoLleno : public ::testing::Test {
protected:
    void Crear(int empleados)
    {
        if (!disco_.available())
            GTEST_SKIP() << disco_.reason();
        carpeta_ = fs::path(disco_.path()) / "q47";
        fs::create_directory(carpeta_);
        fs::copy_file(fs::path(Q47_BIN_DIR) / q47db::kMainTemplate, Base());
        std::ofstream(carpeta_ / "Q47WIN.CFG", std::ios::binary) << "[COMMON]\r\nVERSION=3\r\nROUND=15\r\nCN=360\r\n";
        auto db = q47::dao::Database::open(Base());
        db.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?)"
                   " INSERT INTO EMP (EMPTRJ, EMPLEG, EMPNOM, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL)"
                   " SELECT 1000 + i, 'L' || (1000 + i), 'EMPLEADO ' || i, 480, 2, 1, 0, 1 FROM n",
                   {empleados});
        db.close();
    }

    std::string Base() const { return (carpeta_ / q47db::kMainDb).string(); }

    std::string Consultar(const char* sql) const
    {
        auto db = q47::dao::Database::open(Base());
        return db.openRecordset(sql, q47::dao::RecordsetType::Snapshot).get(0).asText();
    }

    q47::testing::SmallFileSystem disco_{4 << 20};
    fs::path carpeta_;
};

TEST_F(DiscoLleno, LaImportacionQueNoCabeFallaConservaElArchivoYLaSiguienteCompleta)
{
    Crear(400);
    // 30,000 punches of the 400 employees, about 2.5 MB in the database; the file (and the import's
    // backup beside it) lie outside the small file system.
    QTemporaryDir entrada;
    const fs::path archivo = fs::path(entrada.path().toStdString()) / "fichadas.txt";
    {
        std::ofstream f(archivo, std::ios::binary);
        for (int k = 0; k < 30000; ++k) {
            char linea[64];
            std::snprintf(linea, sizeof linea, "%05d %02d/05/2024 %02d:%02d 01 20\r\n", 1000 + k % 400, 1 + (k / 400) % 28,
                          (k / 28) % 24, k % 60);
            f << linea;
        }
    }
    const std::string bytes = Contenido(archivo);
    const QStringList args = {QString::fromStdString(carpeta_.string()), QString::fromStdString(archivo.string())};
    ASSERT_TRUE(disco_.fill(1 << 20));

    const Salida fallida = Correr("q47import", args);
    EXPECT_EQ(fallida.codigo, 1) << fallida.out;
    EXPECT_NE(fallida.err.find(kDiscoLleno + Base() + "'"), std::string::npos) << fallida.err;
    EXPECT_NE(fallida.err.find("No se pudo leer el archivo"), std::string::npos) << fallida.err;
    EXPECT_EQ(Contenido(archivo), bytes);
    EXPECT_FALSE(hasSidecars(Base()));
    auto sola = readAlone(Base());
    EXPECT_EQ(sola.check, "ok");
    EXPECT_EQ(sola.punches, 0);

    disco_.release();
    const Salida hecha = Correr("q47import", args);
    EXPECT_EQ(hecha.codigo, 0) << hecha.err;
    EXPECT_FALSE(fs::exists(archivo));
    EXPECT_FALSE(hasSidecars(Base()));
    sola = readAlone(Base());
    EXPECT_EQ(sola.check, "ok");
    EXPECT_EQ(sola.punches, 30000);
}

TEST_F(DiscoLleno, ElProcesoQueNoCabeFallaYDejaLaBaseComoEstaba)
{
    Crear(60);
    {
        // Four punches on each day of January for every employee.
        auto db = q47::dao::Database::open(Base());
        db.execute("WITH RECURSIVE d(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM d WHERE i < 31),"
                   " h(m) AS (VALUES (480), (720), (780), (1020))"
                   " INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                   " SELECT EMPTRJ, m, 20240100 + i, '01', '20', 1, EMPLEG, 2 FROM EMP, d, h");
    }
    const QStringList args = {QString::fromStdString(carpeta_.string()), "2024-01-01", "2024-01-31"};
    const Salida primera = Correr("q47proc", args);
    ASSERT_EQ(primera.codigo, 0) << primera.err;
    // Every time card of the period, in order.
    const char* const kTarjetas = "SELECT count(*) || ':' || group_concat(ES, '|') FROM (SELECT ES FROM AUREG ORDER BY TAR, XFEC)";
    const std::string antes = Consultar(kTarjetas);
    ASSERT_EQ(antes.substr(0, antes.find(':')), "1860");
    {
        // The next run would find every afternoon punch an hour later.
        auto db = q47::dao::Database::open(Base());
        db.execute("UPDATE REG SET REGHOR = REGHOR + 60 WHERE REGHOR = 1020");
    }
    ASSERT_TRUE(disco_.fill(32 * 1024));

    const Salida fallida = Correr("q47proc", args);
    EXPECT_EQ(fallida.codigo, 1) << fallida.out;
    EXPECT_NE(fallida.err.find(kDiscoLleno + Base() + "'"), std::string::npos) << fallida.err;
    EXPECT_FALSE(hasSidecars(Base()));
    EXPECT_EQ(readAlone(Base()).check, "ok");
    EXPECT_EQ(Consultar(kTarjetas), antes);

    disco_.release();
    const Salida hecha = Correr("q47proc", args);
    EXPECT_EQ(hecha.codigo, 0) << hecha.err;
    EXPECT_EQ(readAlone(Base()).check, "ok");
    EXPECT_NE(Consultar(kTarjetas), antes);
}

} // namespace
