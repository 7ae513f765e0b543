// The export driver on a program folder made from the template.
#include "app/core/ProgramLock.h"
#include "tests/app/hours/exportacion/base_exportacion.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using pruebas::Golden;
using pruebas::LeerArchivo;

namespace {

struct Salida {
    int codigo;
    QString err;
};

class Q47exportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base.Llenar();
        base.db.close();
        std::ofstream(base.carpeta / "Q47WIN.CFG", std::ios::binary)
            << "[COMMON]\r\nVERSION=3\r\n[HOURS]\r\nSEHNO=100\r\nSEHEX1=101\r\nSEHEX2=102\r\nHOFE=103\r\nCCH=104\r\n";
        salida = fs::path(destino.path().toStdString());
    }

    Salida Correr(const QStringList& args, const QString& locale = "es_AR.UTF-8")
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", locale);
        p.setProcessEnvironment(env);
        p.start(QString(Q47_BIN_DIR) + "/q47export", args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

    QString Carpeta() const { return QString::fromStdString(base.carpeta.string()); }
    QString Archivo(const std::string& nombre) const { return QString::fromStdString((salida / nombre).string()); }

    pruebas::BaseExportacion base;
    QTemporaryDir destino;
    fs::path salida;
};

TEST_F(Q47exportTest, WritesTheSummaryOrTheDetailedFileAndReplacesWithoutAsking)
{
    std::ofstream(salida / "nomina.txt") << "anterior";
    Salida s = Correr({Carpeta(), "2024-03-01", "2024-03-31", Archivo("nomina.txt")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.err.isEmpty());
    EXPECT_EQ(LeerArchivo(salida / "nomina.txt"), Golden("resumen.txt"));

    s = Correr({Carpeta(), "2024-03-01", "2024-03-31", Archivo("nomina.txt"), "--detallado"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(LeerArchivo(salida / "nomina.txt"), Golden("detallado.txt"));

    // A Spanish locale whose decimal separator is ".".
    s = Correr({Carpeta(), "2024-03-01", "2024-03-31", "--detallado", Archivo("punto.txt")}, "es_MX.UTF-8");
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(LeerArchivo(salida / "punto.txt"), Golden("detallado_punto.txt"));

    // The codes of the folder's configuration: repeated codes merged, an empty code not exported.
    std::ofstream(base.carpeta / "Q47WIN.CFG", std::ios::binary)
        << "[COMMON]\r\nVERSION=3\r\n[HOURS]\r\nSEHNO=100\r\nSEHEX1=101\r\nSEHEX2=100\r\nHOFE=\r\nCCH=103\r\n";
    s = Correr({Carpeta(), "2024-03-01", "2024-03-31", Archivo("nomina.txt")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(LeerArchivo(salida / "nomina.txt"), Golden("resumen_fusion.txt"));

    // A reversed period writes an empty file.
    s = Correr({Carpeta(), "2024-03-31", "2024-03-01", Archivo("vacio.txt")});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(fs::file_size(salida / "vacio.txt"), 0u);

    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(salida))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    EXPECT_EQ(nombres, (std::vector<std::string>{"nomina.txt", "punto.txt", "vacio.txt"}));
}

TEST_F(Q47exportTest, FailuresWithTextAndExitCode)
{
    QTemporaryDir vacia;
    struct Caso {
        QStringList args;
        int codigo;
        const char* texto;
    } casos[] = {
        {{Carpeta(), "2024-03-01", "2024-03-31"}, 2, "uso: q47export"},
        {{Carpeta(), "2024-03-01", "2024-03-31", Archivo("a.txt"), "--resumen"}, 2, "opción desconocida --resumen"},
        {{Carpeta(), "2024-02-30", "2024-03-31", Archivo("a.txt")}, 2, "fecha inválida"},
        {{Carpeta(), "01/03/2024", "2024-03-31", Archivo("a.txt")}, 2, "fecha inválida"},
        {{Carpeta(), "2024-03-01", "2024-03-31", Archivo("a.txt"), "extra"}, 2, "sobran argumentos"},
        {{vacia.path(), "2024-03-01", "2024-03-31", Archivo("a.txt")}, 1, "VORDAT.MDB"},
        {{Carpeta() + "/no-existe", "2024-03-01", "2024-03-31", Archivo("a.txt")}, 1, "No existe la carpeta"},
        {{Carpeta(), "2024-03-01", "2024-03-31", Archivo("no-existe/a.txt")}, 1, "No se pudo grabar el archivo"},
    };
    for (const Caso& c : casos) {
        const Salida s = Correr(c.args);
        EXPECT_EQ(s.codigo, c.codigo) << c.args.join(' ').toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.texto))) << s.err.toStdString();
    }
    EXPECT_TRUE(fs::is_empty(salida));
}

TEST_F(Q47exportTest, RefusedWhileTheProgramRunsInTheFolder)
{
    q47::core::ProgramLock programa(base.carpeta.string());
    ASSERT_TRUE(programa.Tomar());
    const Salida s = Correr({Carpeta(), "2024-03-01", "2024-03-31", Archivo("a.txt")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains("La aplicación ya está abierta")) << s.err.toStdString();
    EXPECT_FALSE(fs::exists(salida / "a.txt"));

    programa.Liberar();
    EXPECT_EQ(Correr({Carpeta(), "2024-03-01", "2024-03-31", Archivo("a.txt")}).codigo, 0);
}

} // namespace
