// The import driver and the files around an import: the one file a name stands for, the program's own
// files it may not read, the side files it writes (never through a link), the note of its appends left
// by a run that did not end, and the day's log that keeps why an import failed.
#include "app/staff/lectura/ArchivoTexto.h"
#include "app/staff/lectura/BajarRegistros.h"
#include "platform/text/cp1252.h"
#include "tests/main/small_fs.h"
#include "tests/tools/q47import/carpeta_importacion.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace pruebas;

namespace {

const std::string kLinea = "12345 12/05/2004 08:30 01 20\r\n";
const std::string kFila = "12345|510|20040512|01|20|1|100|1";

std::string Hoy()
{
    return q47::staff::NombreArchivoErrores(QDate::currentDate());
}

fs::path LogDeHoy(const Carpeta& c)
{
    return c.raiz() / "log" / (QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log");
}

// The day's log as text (it is Windows-1252).
std::string Log(const Carpeta& c)
{
    return q47::text::cp1252ToUtf8(Contenido(LogDeHoy(c)).value_or(""));
}

void FijarFechaA(const fs::path& p, const QDate& dia)
{
    utimbuf t{};
    t.actime = t.modtime = static_cast<time_t>(QDateTime(dia, QTime(12, 0)).toSecsSinceEpoch());
    ASSERT_EQ(::utime(p.c_str(), &t), 0);
}

// A name is taken without the blanks at its ends, and that one name is the file read, dated, backed
// up beside and deleted: a file whose own name ends in a blank is never deleted unread.
TEST(Q47importArchivos, TheFileReadIsTheFileDeleted)
{
    Carpeta carpeta;
    const fs::path sinBlanco = carpeta.Escribir("p.txt", kLinea);
    FijarFechaA(sinBlanco, QDate(2004, 5, 12));
    const std::string otraLinea = "06699 13/06/2005 09:00 01 21\r\n";
    const fs::path conBlanco = carpeta.raiz() / "entrada" / "p.txt ";
    std::ofstream(conBlanco, std::ios::binary) << otraLinea;
    FijarFechaA(conBlanco, QDate(2005, 6, 13));

    Salida s = carpeta.Importar(conBlanco);
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(carpeta.Reg(), (std::vector<std::string>{kFila}));
    EXPECT_FALSE(fs::exists(sinBlanco));
    EXPECT_EQ(Contenido(conBlanco), otraLinea);
    EXPECT_EQ(Contenido(carpeta.raiz() / "entrada" / "BK040512.VLK"), kLinea);
    EXPECT_FALSE(fs::exists(carpeta.raiz() / "entrada" / "BK050613.VLK"));

    // Given again, the name stands for a file that is gone: nothing is read and nothing deleted.
    s = carpeta.Importar(conBlanco);
    EXPECT_NE(s.codigo, 0);
    EXPECT_EQ(carpeta.Reg().size(), 1u);
    EXPECT_EQ(Contenido(conBlanco), otraLinea);
}

// The files the program keeps its state in are refused before anything is read, with what they are,
// whatever path, link or letter case names them; none changes and nothing is stored.
TEST(Q47importArchivos, TheProgramsOwnFilesAreRefusedBeforeReading)
{
    Carpeta carpeta;
    const fs::path f = carpeta.raiz(), entrada = f / "entrada";
    // Lines of five fields: read as punches they would be imported and the file deleted.
    fs::create_directory(f / "log");
    const std::string lineasLog = "20040512-080000>*** inicio de sesión ***\r\n20040512-081000>*** fin de sesión ***\r\n";
    std::ofstream(f / "log" / "20040512.log", std::ios::binary) << lineasLog;
    for (const char* n : {"Q47WIN.REL", "q47port.ini", "Q47MODEM.INI", "Q47INST.INI", "LOGO.BMP", "Q47BDA.Q47", "TARINF.MDB-journal",
                          "Q47WIN.CFGO", "LECTURA.TMP"})
        std::ofstream(f / n, std::ios::binary) << kLinea;
    fs::create_symlink(f / "Q47WIN.REL", entrada / "relojes.txt");
    fs::create_hard_link(f / "log" / "20040512.log", entrada / "diario.txt");
    // The day's log, which each run appends to, and the driver's own lock, which each run takes.
    std::ofstream(LogDeHoy(carpeta), std::ios::binary) << lineasLog;

    const struct {
        fs::path archivo;
        std::string mensaje;
    } casos[] = {
        {LogDeHoy(carpeta), "No se puede leer un registro diario del programa (\"" + LogDeHoy(carpeta).filename().string() + "\")"},
        {f / "log" / "20040512.log", "No se puede leer un registro diario del programa (\"20040512.log\")"},
        {entrada / "diario.txt", "No se puede leer un registro diario del programa (\"20040512.log\")"},
        {f / "VORDAT.MDB", "No se puede leer la base de datos del programa (\"VORDAT.MDB\")"},
        {f / "Q47WIN.CFG", "No se puede leer la configuración del programa (\"Q47WIN.CFG\")"},
        {f / "Q47WIN.CFGO", "No se puede leer la copia de la configuración anterior del programa (\"Q47WIN.CFGO\")"},
        {f / "Q47WIN.REL", "No se puede leer la lista de relojes del programa (\"Q47WIN.REL\")"},
        {entrada / "relojes.txt", "No se puede leer la lista de relojes del programa (\"Q47WIN.REL\")"},
        {f / "q47port.ini", "No se puede leer el mapa de puertos del programa (\"q47port.ini\")"},
        {f / "Q47MODEM.INI", "No se puede leer la lista de módems del programa (\"Q47MODEM.INI\")"},
        {f / "Q47INST.INI", "No se puede leer la configuración de la instalación del programa (\"Q47INST.INI\")"},
        {fs::path(Q47_BIN_DIR) / "Q47INST.INI", "No se puede leer la configuración de la instalación del programa (\"Q47INST.INI\")"},
        {f / "Q47WIN.LCK", "No se puede leer el archivo de bloqueo del programa (\"Q47WIN.LCK\")"},
        {f / "LECTURA.TMP", "No se puede leer un archivo de trabajo de la lectura de registros del programa (\"LECTURA.TMP\")"},
        {f / "Q47BDA.Q47", "No se puede leer una plantilla de base de datos del programa (\"Q47BDA.Q47\")"},
        {f / "LOGO.BMP", "No se puede leer el logotipo de los informes del programa (\"LOGO.BMP\")"},
        {f / "TARINF.MDB-journal", "No se puede leer el diario de la base de datos de informes del programa (\"TARINF.MDB-journal\")"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo.string());
        const std::optional<std::string> antes = Contenido(c.archivo);
        const Salida s = carpeta.Importar(c.archivo);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, c.mensaje + "\n");
        EXPECT_TRUE(carpeta.Reg().empty());
        ASSERT_TRUE(fs::exists(c.archivo) || c.archivo.filename() == "Q47WIN.LCK");
        if (c.archivo == LogDeHoy(carpeta)) {
            EXPECT_EQ(Contenido(c.archivo)->substr(0, antes->size()), *antes);
        } else if (c.archivo.filename() != "Q47WIN.LCK") {
            EXPECT_EQ(Contenido(c.archivo), antes);
        }
        EXPECT_FALSE(fs::exists(f / kBackup));
        EXPECT_FALSE(fs::exists(entrada / kBackup));
        EXPECT_FALSE(fs::exists(f / Hoy()));
    }
    EXPECT_EQ(Contenido(f / "log" / "20040512.log"), lineasLog);
}

// A clock backup or an error file of an earlier day is read back: its punches stored again, its lines
// in the import backup file beside it, the file deleted as any imported file.
TEST(Q47importArchivos, ClockBackupAndErrorFilesOfEarlierDaysAreReadBack)
{
    for (const char* nombre : {"BF040512.vlk", "ER120504.TXT"}) {
        SCOPED_TRACE(nombre);
        Carpeta carpeta;
        const fs::path archivo = carpeta.Escribir(nombre, kLinea, false);
        const Salida s = carpeta.Importar(archivo);
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(carpeta.Reg(), (std::vector<std::string>{kFila}));
        EXPECT_FALSE(fs::exists(archivo));
        EXPECT_EQ(Contenido(carpeta.raiz() / kBackup), kLinea);
    }
}

// An import that fails on its side files says why on the screen and in the day's log alike: a folder
// where the backup file goes, a disk without room for its lines.
TEST(Q47importArchivos, AFailureOnTheSideFilesGoesToTheDayLogWithItsCause)
{
    {
        Carpeta carpeta;
        const fs::path bk = carpeta.raiz() / "entrada" / kBackup;
        fs::create_directory(bk);
        const Salida s = carpeta.Importar(carpeta.Escribir("a.txt", kLinea));
        EXPECT_EQ(s.codigo, 1);
        const std::string causa = "Error: no se pudo abrir el archivo " + bk.string() + " (es una carpeta, no un archivo)";
        EXPECT_EQ(s.err, causa + "\nNo se pudo leer el archivo\n");
        EXPECT_NE(Log(carpeta).find(">Lectura: " + causa + "\r\n"), std::string::npos) << Log(carpeta);
    }

    q47::testing::SmallFileSystem disco(1 << 20);
    if (!disco.available())
        GTEST_SKIP() << disco.reason();
    Carpeta carpeta;
    const fs::path archivo = fs::path(disco.path()) / "fichadas.txt";
    std::ofstream(archivo, std::ios::binary) << kLinea;
    FijarFecha(archivo);
    ASSERT_TRUE(disco.fillAll());
    const Salida s = carpeta.Importar(archivo);
    EXPECT_EQ(s.codigo, 1);
    const std::string causa = "no queda espacio en el disco";
    EXPECT_NE(s.err.find(causa), std::string::npos) << s.err;
    EXPECT_NE(Log(carpeta).find(">Lectura: Error: no se pudo escribir en el archivo " + disco.path() + "/" + kBackup + " (" + causa + ")"),
              std::string::npos)
        << Log(carpeta);
    EXPECT_EQ(Contenido(archivo), kLinea);
}

// A symbolic link where a side file goes (the day's error file, the import backup file, the note of the
// appends) is refused with a message that names it; the file it leads to is neither written nor
// created, and the import keeps its file for another try.
TEST(Q47importArchivos, NoSideFileIsWrittenThroughALink)
{
    const std::string perfil = "export PATH=/usr/bin\n";
    const struct {
        const char* nombre;
        bool enEntrada;        // the link stands beside the imported file, else in the program folder
        bool destinoExiste;
    } casos[] = {
        {"{ER}", false, true},
        {"{ER}", false, false},
        {kBackup, true, true},
        {q47::staff::kNotaLectura, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + (c.destinoExiste ? " a un archivo" : " a nada"));
        Carpeta carpeta;
        QTemporaryDir otra;
        const fs::path destino = fs::path(otra.path().toStdString()) / ".profile";
        if (c.destinoExiste)
            std::ofstream(destino, std::ios::binary) << perfil;
        const std::string nombre = std::string(c.nombre) == "{ER}" ? Hoy() : c.nombre;
        const fs::path enlace = (c.enEntrada ? carpeta.raiz() / "entrada" : carpeta.raiz()) / nombre;
        fs::create_symlink(destino, enlace);
        // An invalid line, so the error file is written too.
        const fs::path archivo = carpeta.Escribir("a.txt", kLinea + "12345 12/05/2004 25:00 01 20\r\n");
        const Salida s = carpeta.Importar(archivo);

        EXPECT_EQ(s.codigo, 1);
        const std::string accion = nombre == q47::staff::kNotaLectura ? "crear" : "abrir";
        const std::string causa = "Error: no se pudo " + accion + " el archivo " + enlace.string() +
                                  " (es un enlace simbólico, y la lectura no escribe a través de enlaces)";
        EXPECT_EQ(s.err, causa + "\nNo se pudo leer el archivo\n");
        EXPECT_NE(Log(carpeta).find("Lectura: " + causa), std::string::npos) << Log(carpeta);
        EXPECT_EQ(Contenido(destino), c.destinoExiste ? std::optional(perfil) : std::nullopt);
        EXPECT_TRUE(fs::is_symlink(enlace));
        EXPECT_TRUE(fs::exists(archivo));
    }
}

// A note left behind is applied only to the files a download writes, and never through a link: an
// entry naming anything else is left alone and the day's log says so. The download's own files are cut
// back as ever.
TEST(Q47importArchivos, ALeftNoteCutsOnlyTheDownloadsOwnFiles)
{
    Carpeta carpeta;
    const fs::path f = carpeta.raiz();
    QTemporaryDir otra;
    const fs::path fuera(otra.path().toStdString());
    const std::string ajeno = "datos de otro programa\n";
    const fs::path victima = fuera / "victima.txt", enlazada = fuera / "enlazada.txt", bkAjeno = fuera / "BK240501.VLK";
    for (const fs::path& p : {victima, enlazada, bkAjeno})
        std::ofstream(p, std::ios::binary) << ajeno;
    const fs::path bf = f / "BF240501.vlk";   // a link in the place of a clock backup file
    fs::create_symlink(enlazada, bf);
    const fs::path er = f / "ER010524.TXT";
    std::ofstream(er, std::ios::binary) << "antes\r\nagregada\r\n";
    const fs::path leido = carpeta.Escribir("anterior.txt", kLinea);
    q47::staff::NotaLectura((f / q47::staff::kNotaLectura).string())
        .Escribir({{victima.string(), 0}, {bf.string(), 0}, {bkAjeno.string(), 0}, {er.string(), 7}}, leido.string());

    const Salida s = carpeta.Importar(carpeta.Escribir("a.txt", kLinea));
    EXPECT_EQ(s.codigo, 0) << s.err;
    for (const fs::path& p : {victima, enlazada, bkAjeno})
        EXPECT_EQ(Contenido(p), ajeno) << p;
    EXPECT_TRUE(fs::is_symlink(bf));
    EXPECT_EQ(Contenido(er), "antes\r\n");
    EXPECT_FALSE(fs::exists(f / q47::staff::kNotaLectura));
    const std::string log = Log(carpeta);
    EXPECT_NE(log.find("se quitaron las líneas que agregó al final de " + er.string()), std::string::npos) << log;
    EXPECT_NE(log.find("No se tocó " + victima.string() + ", que la nota nombra: no es un archivo que escriba la lectura"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("No se tocó " + bkAjeno.string() + ", que la nota nombra: no es un archivo que escriba la lectura"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("No se tocó " + bf.string() + ", que la nota nombra: es un enlace simbólico"), std::string::npos) << log;
}

} // namespace
