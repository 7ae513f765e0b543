// The export driver on a program folder made from the template.
#include "app/core/ProgramLock.h"
#include "tests/app/hours/exportacion/base_exportacion.h"
#include "tests/main/nodos.h"
#include "tests/tools/q47export/proceso.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using pruebas::Foto;
using pruebas::Golden;
using pruebas::LeerArchivo;
using pruebas::Q47export;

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

    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(salida))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    EXPECT_EQ(nombres, (std::vector<std::string>{"nomina.txt", "punto.txt"}));
}

// A period that ends before it starts: exit 1 with both days named on standard error, an existing
// payroll file kept as it was and no new one written, in either layout.
TEST_F(Q47exportTest, AReversedPeriodIsRefusedAndTheFileKept)
{
    std::ofstream(salida / "nomina.txt", std::ios::binary) << "nomina anterior\r\n";
    for (const char* detallado : {"", "--detallado"})
        for (const char* nombre : {"nomina.txt", "nuevo.txt"}) {
            QStringList args{Carpeta(), "2026-10-31", "2026-10-01", Archivo(nombre)};
            if (*detallado)
                args << detallado;
            const Salida s = Correr(args);
            EXPECT_EQ(s.codigo, 1) << nombre << " " << detallado;
            EXPECT_EQ(s.err.toStdString(),
                      "Error: el período no puede terminar antes de empezar (Desde 31/10/2026, Hasta 01/10/2026).\n");
        }
    EXPECT_EQ(LeerArchivo(salida / "nomina.txt"), "nomina anterior\r\n");
    EXPECT_FALSE(fs::exists(salida / "nuevo.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(salida), fs::directory_iterator()), 1);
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

// The program folder's own files, whatever the path or letter case that names them, and whatever is
// not a regular file, are refused with the reason and left as they were; the driver's own lock too.
TEST_F(Q47exportTest, RefusesTheFolderOwnFilesAndWhatIsNotARegularFile)
{
    const fs::path f = base.carpeta;
    for (const char* n : {"TARINF.MDB", "Q47BDA.Q47", "Q47BDB.Q47", "OLD01.Q47", "Q47WIN.REL", "Q47PORT.INI", "Q47MODEM.INI",
                          "Q47WIN.CFGO", "TARINF.MDB-journal", "TARINF.MDB-shm", "LOGO.BMP"})
        std::ofstream(f / n, std::ios::binary) << "contenido de " << n;
    fs::create_directory(f / "log");
    std::ofstream(f / "log" / "20240501.log", std::ios::binary) << "20240501-080000>*** inicio de sesión ***\r\n";
    fs::create_symlink(f / "VORDAT.MDB", salida / "enlace.txt");
    fs::create_hard_link(f / "Q47WIN.REL", salida / "duro.txt");
    fs::create_directory(salida / "carpeta.txt");
    ASSERT_TRUE(q47::testing::CrearTuberia(salida / "tuberia"));
    fs::create_symlink("tuberia", salida / "a-tuberia.txt");
    q47::testing::SocketEnCarpeta enchufe(salida / "enchufe");
    ASSERT_TRUE(enchufe.ok());
    const bool dispositivo = q47::testing::CrearDispositivo(salida / "nulo");   // as the superuser (CI runs as root)

    struct Caso {
        fs::path destino;
        std::string texto;
    };
    std::vector<Caso> casos = {
        {f / "VORDAT.MDB", "es la base de datos del programa (\"VORDAT.MDB\"). Elija otro archivo."},
        {f / "vordat.mdb", "es la base de datos del programa"},   // as the program finds its files
        {f / "log" / ".." / "Q47WIN.CFG", "es la configuración del programa (\"Q47WIN.CFG\")"},
        {f / "Q47WIN.CFGO", "es la copia de la configuración anterior del programa"},
        {f / "TARINF.MDB", "es la base de datos de informes del programa"},
        {f / "Q47BDA.Q47", "es una plantilla de base de datos del programa"},
        {f / "q47bdb.q47", "es una plantilla de base de datos del programa"},
        {f / "OLD01.Q47", "es la copia de la base de datos anterior a su actualización del programa"},
        {f / "Q47WIN.REL", "es la lista de relojes del programa"},
        {f / "Q47PORT.INI", "es el mapa de puertos del programa"},
        {f / "Q47MODEM.INI", "es la lista de módems del programa"},
        {f / "Q47WIN.LCK", "es el archivo de bloqueo del programa"},   // held by the driver itself
        {f / "VORDAT.MDB-wal", "es el diario de la base de datos del programa"},       // not there now
        {f / "VORDAT.MDB-journal", "es el diario de la base de datos del programa"},   // not there now
        {f / "TARINF.MDB-journal", "es el diario de la base de datos de informes del programa"},
        {f / "TARINF.MDB-shm", "es el diario de la base de datos de informes del programa"},
        {f / "AUXI.MDB", "es un archivo de trabajo de la base de datos del programa"},   // not there now
        {f / "LECTURA.TMP", "es un archivo de trabajo de la lectura de registros del programa"},   // not there now
        {f / "lectura.tmp", "es un archivo de trabajo de la lectura de registros del programa"},
        {f / "log" / "20240501.log", "es un registro diario del programa (\"20240501.log\")"},
        {f / "log" / "20240502.LOG", "es un registro diario del programa"},
        {salida / "enlace.txt", "es la base de datos del programa (\"VORDAT.MDB\")"},
        {salida / "duro.txt", "es la lista de relojes del programa (\"Q47WIN.REL\")"},
        {salida / "tuberia", "es una tubería con nombre, no un archivo común"},
        {salida / "a-tuberia.txt", "es una tubería con nombre, no un archivo común"},
        {salida / "enchufe", "es un socket, no un archivo común"},
        {salida / "carpeta.txt", "es una carpeta"},
    };
    if (dispositivo)
        casos.push_back({salida / "nulo", "es un dispositivo, no un archivo común"});
    const auto carpeta = Foto(f);
    const auto destinos = Foto(salida);
    for (const Caso& c : casos) {
        const pruebas::Salida r = Q47export({f.string(), "2024-03-01", "2024-03-31", c.destino.string()});
        EXPECT_EQ(r.codigo, 1) << c.destino;
        EXPECT_NE(r.err.find("'" + c.destino.string() + "'"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.texto), std::string::npos) << r.err;
        EXPECT_EQ(Foto(f), carpeta) << c.destino;
        EXPECT_EQ(Foto(salida), destinos) << c.destino;
    }

    // The same names outside the program folder, and other names inside it, are anyone's files.
    for (const fs::path& destino : {salida / "VORDAT.MDB", salida / "Q47WIN.CFG", f / "Q47WIN.CFG.txt", f / "log" / "nomina.txt"}) {
        const pruebas::Salida r = Q47export({f.string(), "2024-03-01", "2024-03-31", destino.string()});
        EXPECT_EQ(r.codigo, 0) << destino << r.err;
        EXPECT_EQ(LeerArchivo(destino), Golden("resumen.txt")) << destino;
    }
}

// What lies beside the program (its installation settings, templates, executables and libraries) and the
// download's backup and error files are refused like the program folder's own files, and left as they
// were. The driver runs from a copy of the installation, whose folder it finds by itself.
TEST_F(Q47exportTest, RefusesTheInstallationAndTheDownloadsSideFiles)
{
    QTemporaryDir instalacion;
    const fs::path inst(instalacion.path().toStdString());
    const fs::path bin(Q47_BIN_DIR);
    for (const char* n : {"q47export", "Q47INST.INI", "Q47BDA.Q47", "Q47BDB.Q47"})
        fs::copy_file(bin / n, inst / n);
    for (const char* n : {"q47win", "q47proc", "librexalx.so.1", "libtalvocommon.so"})
        std::ofstream(inst / n, std::ios::binary) << "contenido de " << n;
    const fs::path f = base.carpeta;
    for (const char* n : {"BF240501.vlk", "ER010524.TXT", "er020524.txt", "BK240501.VLK"})
        std::ofstream(f / n, std::ios::binary) << "00123 01/05/2024 08:00 01 20\r\n";
    std::ofstream(salida / "BK240315.VLK", std::ios::binary) << "00123 15/03/2024 08:00 01 20\r\n";
    fs::create_symlink(inst / "q47win", salida / "programa.txt");
    fs::create_hard_link(f / "BF240501.vlk", salida / "copia.txt");

    const struct {
        fs::path destino;
        std::string texto;
    } casos[] = {
        {inst / "Q47INST.INI", "es la configuración de la instalación del programa (\"Q47INST.INI\")"},
        {inst / "Q47BDA.Q47", "es una plantilla de base de datos del programa (\"Q47BDA.Q47\")"},
        {inst / "q47bdb.q47", "es una plantilla de base de datos del programa"},
        {inst / "q47win", "es un ejecutable del programa (\"q47win\")"},
        {inst / "q47proc", "es un ejecutable del programa"},
        {inst / "q47export", "es un ejecutable del programa (\"q47export\")"},   // the driver itself
        {inst / "librexalx.so.1", "es una biblioteca del programa (\"librexalx.so.1\")"},
        {inst / "libtalvocommon.so", "es una biblioteca del programa"},
        {salida / "programa.txt", "es un ejecutable del programa (\"q47win\")"},
        {f / "BF240501.vlk", "es una copia de respaldo de las lecturas del reloj del programa (\"BF240501.vlk\")"},
        {f / "bf240502.VLK", "es una copia de respaldo de las lecturas del reloj del programa"},   // not there
        {salida / "copia.txt", "es una copia de respaldo de las lecturas del reloj del programa (\"BF240501.vlk\")"},
        {f / "ER010524.TXT", "es un archivo de errores de la lectura del programa (\"ER010524.TXT\")"},
        {f / "er020524.txt", "es un archivo de errores de la lectura del programa"},
        {f / "BK240501.VLK", "es una copia de respaldo de una importación del programa (\"BK240501.VLK\")"},
        {salida / "BK240315.VLK", "es una copia de respaldo de una importación del programa"},
        {salida / "bk991231.vlk", "es una copia de respaldo de una importación del programa"},   // not there
    };
    const auto exportar = [&](const fs::path& destino) {
        pruebas::Proceso p((inst / "q47export").string(), {f.string(), "2024-03-01", "2024-03-31", destino.string()});
        const int codigo = p.Esperar();
        return pruebas::Salida{codigo, p.Err()};
    };
    const auto programa = Foto(f), instalado = Foto(inst), destinos = Foto(salida);
    for (const auto& c : casos) {
        const pruebas::Salida r = exportar(c.destino);
        EXPECT_EQ(r.codigo, 1) << c.destino;
        EXPECT_NE(r.err.find("No se puede exportar a '" + c.destino.string() + "': " + c.texto), std::string::npos) << r.err;
        EXPECT_EQ(Foto(f), programa) << c.destino;
        EXPECT_EQ(Foto(inst), instalado) << c.destino;
        EXPECT_EQ(Foto(salida), destinos) << c.destino;
    }

    // Other names beside the program, and a backup file's name that is not one (no date), are written.
    for (const fs::path& destino : {inst / "nomina.txt", inst / "q47win.txt", salida / "BK.VLK", f / "BF2405.vlk"}) {
        const pruebas::Salida r = exportar(destino);
        EXPECT_EQ(r.codigo, 0) << destino << r.err;
        EXPECT_EQ(LeerArchivo(destino), Golden("resumen.txt")) << destino;
    }
}

// A name that is not UTF-8 (Latin-1 "nómina") is the file's name, byte for byte.
// Rows that another tool wrote with control characters in a legajo (a carriage return, a tab) and a
// code of the configuration holding Ctrl-Z: each goes out as "?", so every line of both layouts is
// one line of its width and nothing ends the file early.
TEST(Q47exportControles, ControlCharactersOfStoredRowsGoOutAsQuestionMarks)
{
    pruebas::BaseExportacion base;
    base.Dia("11\r5", 2024, 3, 4, 480, 0, 0, 0, 0);
    base.Dia("11\r5", 2024, 3, 5, 480, 0, 0, 0, 0);
    base.Dia("11\t4", 2024, 3, 4, 60, 0, 0, 0, 0);
    base.Dia("7", 2024, 3, 4, 0, 30, 0, 0, 0);
    base.db.close();
    std::ofstream(base.carpeta / "Q47WIN.CFG", std::ios::binary)
        << "[COMMON]\r\nVERSION=3\r\n[HOURS]\r\nSEHNO=100\r\nSEHEX1=1\x1a" "2\r\n";
    QTemporaryDir destino;
    const fs::path resumen = fs::path(destino.path().toStdString()) / "resumen.txt";
    const fs::path detallado = fs::path(destino.path().toStdString()) / "detallado.txt";

    pruebas::Salida r = Q47export({base.carpeta.string(), "2024-03-01", "2024-03-31", resumen.string()});
    ASSERT_EQ(r.codigo, 0) << r.err;
    EXPECT_EQ(LeerArchivo(resumen), "     11?4  100   1,00\r\n"
                                    "     11?5  100  16,00\r\n"
                                    "        7  1?2   0,50\r\n");

    r = Q47export({base.carpeta.string(), "2024-03-01", "2024-03-31", detallado.string(), "--detallado"});
    ASSERT_EQ(r.codigo, 0) << r.err;
    EXPECT_EQ(LeerArchivo(detallado), "     11?4  10004/03/2024   1,00\r\n"
                                      "     11?5  10004/03/2024   8,00\r\n"
                                      "     11?5  10005/03/2024   8,00\r\n"
                                      "        7  1?204/03/2024   0,50\r\n");
}

TEST_F(Q47exportTest, ALatinOneNameIsWrittenAsItsBytes)
{
    const fs::path destino = salida / "n\xf3mina.txt";
    const pruebas::Salida r = Q47export({base.carpeta.string(), "2024-03-01", "2024-03-31", destino.string()});
    EXPECT_EQ(r.codigo, 0) << r.err;
    EXPECT_EQ(LeerArchivo(destino), Golden("resumen.txt"));
    EXPECT_EQ(Foto(salida).size(), 1u);
    fs::remove(destino);   // QTemporaryDir reads names as UTF-8 and would miss this one
}

} // namespace
