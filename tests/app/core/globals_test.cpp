// The owner of the program's state: what it fills, how its end closes and empties it, and that only one
// exists at a time.
#include "app/core/AppError.h"
#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"
#include "app/core/Globals.h"
#include "platform/dao/dao.h"
#include "platform/text/cp1252.h"
#include "sharedobj/IniFile.h"
#include "tests/main/small_fs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using q47::core::AppError;
using q47::core::EstadoPrograma;

namespace {

namespace fs = std::filesystem;

class EstadoProgramaTest : public ::testing::Test {
protected:
    std::string Ruta(const std::string& nombre) const { return dir_.path().toStdString() + "/" + nombre; }

    // The lines of the day's log of the folder "log" (time stamps left out).
    std::vector<std::string> Log() const
    {
        const QDir dir(QString::fromStdString(Ruta("log")));
        const QStringList archivos = dir.entryList(QDir::Files);
        if (archivos.size() != 1)
            return {};
        std::ifstream in(dir.filePath(archivos[0]).toStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> lineas;
        for (const QString& l : QString::fromStdString(q47::text::cp1252ToUtf8(bytes)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lineas.push_back(l.mid(l.indexOf(u'>') + 1).toStdString());
        return lineas;
    }

    // A folder as the program leaves it: configuration, log, a database with a table, a clock, a login.
    void Llenar(EstadoPrograma& estado)
    {
        estado.Carpeta(dir_.path().toStdString());
        estado.LeerConfiguracion(ini_, Ruta("Q47WIN.CFG")).Empresa = "ACME SA";
        estado.AbrirLog(QString::fromStdString(Ruta("log")));
        q47::dao::Database::create(Ruta("VORDAT.MDB")).execute("CREATE TABLE REG (REGLEG VARCHAR(10))");
        estado.AbrirBase(Ruta("VORDAT.MDB"));
        gRelojes[1].Programa = 1;
        gReloj.Programa = 1;
        gUser = "ANA";
        gPassword = "CLAVE";
    }

    static void EsperarVacio()
    {
        EXPECT_EQ(gCfg, nullptr);
        EXPECT_EQ(gLog, nullptr);
        EXPECT_FALSE(gDb.isOpen());
        EXPECT_EQ(AppPath, "");
        EXPECT_EQ(gRelojes[1].Programa, 0);
        EXPECT_EQ(gReloj.Programa, 0);
        EXPECT_EQ(gUser, "");
        EXPECT_EQ(gPassword, "");
    }

    QTemporaryDir dir_;
    TalvoCommon::IniFile ini_;
};

TEST_F(EstadoProgramaTest, FillsTheNamesAndItsEndClosesAndEmptiesThemWithoutSaving)
{
    {
        EstadoPrograma estado;
        Llenar(estado);
        EXPECT_EQ(AppPath, dir_.path().toStdString() + "/");
        ASSERT_NE(gCfg, nullptr);
        EXPECT_EQ(gCfg->Empresa, "ACME SA");
        ASSERT_NE(gLog, nullptr);
        EXPECT_TRUE(gDb.isOpen());
        EXPECT_EQ(EstadoPrograma::Actual(), &estado);
    }
    EsperarVacio();
    EXPECT_EQ(EstadoPrograma::Actual(), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"*** inicio de sesión ***", "*** fin de sesión ***"}));
    // Only the main window's shut-down saves the configuration.
    EXPECT_FALSE(fs::exists(Ruta("Q47WIN.CFG")));
}

// A driver that fails half-way (the database missing) leaves nothing behind pointing at what is gone.
TEST_F(EstadoProgramaTest, AnErrorThatPassesLeavesNoNameBehind)
{
    try {
        EstadoPrograma estado;
        estado.Carpeta(dir_.path().toStdString());
        estado.LeerConfiguracion(ini_, Ruta("Q47WIN.CFG"));
        estado.AbrirLog(QString::fromStdString(Ruta("log")));
        estado.AbrirBase(Ruta("NOHAY.MDB"));
        ADD_FAILURE() << "a missing database opened";
    } catch (const q47::dao::DaoError&) {
    }
    EsperarVacio();
    EXPECT_EQ(Log().back(), "*** fin de sesión ***");
}

TEST_F(EstadoProgramaTest, OnlyOneExistsAtATime)
{
    {
        EstadoPrograma primero;
        Llenar(primero);
        EXPECT_THROW(EstadoPrograma segundo, AppError);
        // The refused one touched nothing of the first's.
        EXPECT_EQ(EstadoPrograma::Actual(), &primero);
        EXPECT_NE(gCfg, nullptr);
        EXPECT_TRUE(gDb.isOpen());
        EXPECT_EQ(gUser, "ANA");
    }
    EstadoPrograma despues;
    EXPECT_EQ(EstadoPrograma::Actual(), &despues);
}

// The main window's shut-down: every step runs, each failure is a line of the log, in the order of the
// steps, before the log's closing line.
TEST_F(EstadoProgramaTest, ClosingWithSaveRunsEveryStepAndLogsEachFailure)
{
    EstadoPrograma estado;
    Llenar(estado);
    fs::create_directory(Ruta("Q47WIN.CFG"));   // a configuration that cannot be written
    bool antesDeLiberar = false;
    estado.Cerrar(EstadoPrograma::Guardar::Configuracion, [&] {
        antesDeLiberar = gCfg != nullptr && gLog != nullptr && !gDb.isOpen();
        throw AppError("no se pudo cerrar la ventana");
    });
    EXPECT_TRUE(antesDeLiberar) << "the configuration and the log live until the windows are done";
    EsperarVacio();
    const auto log = Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].rfind("Error al grabar la configuración: ", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "Error al terminar: no se pudo cerrar la ventana");
    EXPECT_EQ(log[3], "*** fin de sesión ***");

    // What is closed stays closed: the destructor after it adds nothing.
    estado.Cerrar();
    EXPECT_EQ(Log().size(), 4u);
}

TEST_F(EstadoProgramaTest, ClosingSavesTheConfiguration)
{
    EstadoPrograma estado;
    Llenar(estado);
    gCfg->RelojActivo = 3;
    estado.Cerrar(EstadoPrograma::Guardar::Configuracion);
    std::ifstream in(Ruta("Q47WIN.CFG"), std::ios::binary);
    const std::string cfg((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(cfg.find("ACTIVE=3\r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("COMPANY=ACME SA\r\n"), std::string::npos) << cfg;
}

// Rows of a batch not committed yet, and no room left for them: closing tells it in the log.
TEST_F(EstadoProgramaTest, ADatabaseCloseThatFailsIsLogged)
{
    q47::testing::SmallFileSystem disco(1 << 20);
    if (!disco.available())
        GTEST_SKIP() << disco.reason();
    EstadoPrograma estado;
    estado.AbrirLog(QString::fromStdString(Ruta("log")));
    const std::string base = disco.path() + "/VORDAT.MDB";
    q47::dao::Database::create(base).execute("CREATE TABLE REG (REGLEG VARCHAR(10), RELLENO TEXT)");
    estado.AbrirBase(base);
    gDb.beginBatch();
    for (int i = 0; i < 200; ++i)
        gDb.execute("INSERT INTO REG VALUES (?, ?)", {std::to_string(i), std::string(2000, 'x')});
    ASSERT_TRUE(disco.fill(0));

    estado.Cerrar();
    EXPECT_FALSE(gDb.isOpen());
    const auto log = Log();
    ASSERT_EQ(log.size(), 3u) << (log.size() > 1 ? log[1] : "");
    EXPECT_EQ(log[1].rfind("Error al cerrar la base de datos: ", 0), 0u) << log[1];
    EXPECT_EQ(log[2], "*** fin de sesión ***");
}

} // namespace
