// The import driver on program folders made from the template: one row per rule of the import, each
// checking the punches stored (all eight fields), the bytes of the backup and error files, the
// counters, the messages, the exit code and whether the imported file was deleted.
#include "app/core/ProgramLock.h"
#include "app/staff/lectura/ArchivoTexto.h"
#include "app/staff/lectura/BajarRegistros.h"
#include "platform/text/cp1252.h"
#include "tests/main/nodos.h"
#include "tests/tools/q47import/carpeta_importacion.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/ioctl.h>
#include <linux/fs.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace pruebas;

namespace {

// Replaces every occurrence of que with por; each search resumes after the inserted text, so a por
// that contains que is not replaced again. For example, "{ER}" in a message becomes today's error
// file name.
std::string Reemplazar(std::string s, const std::string& que, const std::string& por)
{
    for (std::size_t i = s.find(que); i != std::string::npos; i = s.find(que, i + por.size()))
        s.replace(i, que.size(), por);
    return s;
}

// Today's error file name from NombreArchivoErrores. Rows write "{ER}" where this name goes, since
// the name depends on the day the test runs.
std::string Hoy()
{
    return q47::staff::NombreArchivoErrores(QDate::currentDate());
}

// Turns "total read invalid stored" into the counters line the driver prints first on stdout, with
// each count padded to five digits. For example, "4 4 0 4" gives "Total 00004  Leídas 00004
// Erroneas 00000  Grabadas 00004\n".
std::string Contadores(const char* c)
{
    int t, l, e, g;
    std::sscanf(c, "%d %d %d %d", &t, &l, &e, &g);
    char b[128];
    std::snprintf(b, sizeof b, "Total %05d  Leídas %05d  Erroneas %05d  Grabadas %05d\n", t, l, e, g);
    return b;
}

// The notice printed after the counters when lines were invalid. Its "{ER}" is replaced by today's
// error file name before comparing.
std::string Errores(int n)
{
    return "Se encontraron " + std::to_string(n) + " fichadas erróneas.\nverifique el archivo {ER} para más información\n";
}

// One rule of the import with everything it must leave behind. The test runs each row in a fresh
// folder made from the template.
struct Caso {
    const char* regla;
    const char* cfg;                    // extra configuration lines
    const char* archivo;                // name of the imported file ({ER}: today's error file)
    // The raw bytes of the imported file. L gives each line a CR LF ending, as the backup
    // comparisons show.
    std::string bytes;
    // Rows of REG as the folder's Reg() returns them, fields joined by '|': card, time as minutes
    // after midnight, date as yyyymmdd, clock, reader, then three more columns. For example, 08:30
    // on 12/05/2004 is "510|20040512".
    std::vector<std::string> reg;       // REG afterwards
    std::optional<std::string> bk;      // import backup file beside the imported file
    std::optional<std::string> er;      // the day's error file
    const char* contadores;             // total, read, invalid, stored
    // Text expected after the counters on stdout when the exit code is 0, or as the whole of
    // stderr otherwise.
    std::string mensajes;
    // Expected exit code of the driver.
    int salida;
    // Whether the imported file is gone after the run.
    bool borrado;
    bool enEntrada = true;              // the file lies in a folder of its own, else in the program folder
    bool logEsArchivo = false;          // "log" is a plain file: the log cannot be written
    const char* log = nullptr;          // a line the day's log must hold
};

std::vector<Caso> Casos()
{
    // The last three REG columns of a punch of card 12345 stored by this import. Other cards end
    // differently, for example card 77 ends in "|1|XX|1".
    const std::string u = "|1|100|1";   // downloaded, employee 100, imported
    std::string lineasDeMas;
    // Writes kMaxLineasArchivo + 1 lines, one more than the driver accepts. This makes the "more
    // than 32767" row fail before anything is stored.
    for (int i = 0; i <= q47::staff::kMaxLineasArchivo; ++i)
        lineasDeMas += "12345 12/05/2004 08:30 01 20\r\n";
    // Worked readings of the rows. In "fines", Ctrl-Z ends the file, so the 08:34 punch after it
    // is never counted. A d/m date is stored padded, so 1/5/2004 becomes 20040501 and "01/05/2004"
    // in the backup. Touch mode reads 1A2B as hexadecimal 6699 and backs it up as "06699". With
    // DIFDUP=5, 08:03 and 08:05 fall within five minutes of the kept 08:00, but 08:06 is stored as
    // 486. Once an invalid line is met, the rows expect each later stored punch in the error file
    // too, with the date as yyyymmdd.
    return {
        {"line ends: LF, CR LF, a lone CR; Ctrl-Z ends the file", "", "fines.txt",
         std::string("12345 12/05/2004 08:30 01 20\n12345 12/05/2004 08:31 01 20\r\n12345 12/05/2004 08:32 01 20\r"
                     "12345 12/05/2004 08:33 01 20") + '\x1A' + "12345 12/05/2004 08:34 01 20\r\n",
         {"12345|510|20040512|01|20" + u, "12345|511|20040512|01|20" + u, "12345|512|20040512|01|20" + u,
          "12345|513|20040512|01|20" + u},
         L({"12345 12/05/2004 08:30 01 20", "12345 12/05/2004 08:31 01 20", "12345 12/05/2004 08:32 01 20",
            "12345 12/05/2004 08:33 01 20"}),
         "", "4 4 0 4", "", 0, true},
        {"blank lines are no punches and do not end the import", "", "blancos.txt",
         "\r\n   \r\n12345 12/05/2004 08:30 01 20\r\n\t\r\n\r\n00077 12/05/2004 08:31 02 21\r\n  \r\n",
         {"12345|510|20040512|01|20" + u, "77|511|20040512|02|21|1|XX|1"},
         L({"12345 12/05/2004 08:30 01 20", "00077 12/05/2004 08:31 02 21"}), "", "2 2 0 2", "", 0, true},
        {"clock and reader of other than two characters are invalid", "", "anchos.txt",
         L({"12345 12/05/2004 08:30 1 20", "12345 12/05/2004 08:31 01 2", "12345 12/05/2004 08:32 001 20",
            "12345 12/05/2004 08:33 01 20"}),
         {"12345|513|20040512|01|20" + u}, L({"12345 12/05/2004 08:33 01 20"}),
         L({"12345 12/05/2004 08:30 1 20", "12345 12/05/2004 08:31 01 2", "12345 12/05/2004 08:32 001 20",
            "12345 20040512 08:33 01 20"}),
         "4 4 3 1", Errores(3), 0, true},
        {"cards: digits up to 2147483647, stored whole", "", "tarjetas.txt",
         L({"-5 12/05/2004 08:30 01 20", "1.5 12/05/2004 08:30 01 20", "12a 12/05/2004 08:30 01 20",
            "2147483648 12/05/2004 08:30 01 20", "2147483647 12/05/2004 08:30 01 20", "1234567 12/05/2004 08:30 01 20",
            "00123 12/05/2004 08:30 01 20"}),
         {"2147483647|510|20040512|01|20|1|XX|1", "1234567|510|20040512|01|20|1|200|1", "123|510|20040512|01|20|1|XX|1"},
         L({"2147483647 12/05/2004 08:30 01 20", "1234567 12/05/2004 08:30 01 20", "00123 12/05/2004 08:30 01 20"}),
         L({"-5 12/05/2004 08:30 01 20", "1.5 12/05/2004 08:30 01 20", "12a 12/05/2004 08:30 01 20",
            "2147483648 12/05/2004 08:30 01 20", "2147483647 20040512 08:30 01 20", "1234567 20040512 08:30 01 20",
            "00123 20040512 08:30 01 20"}),
         "7 7 4 3", Errores(4), 0, true},
        {"touch keys: 1 to 8 hexadecimal digits up to 7FFFFFFF", "TOUCHMODE=1\r\n", "llaves.vlk",
         L({"1A2B 12/05/2004 08:30 01 20", "7fffffff 12/05/2004 08:30 01 20", "80000000 12/05/2004 08:30 01 20",
            "123456789 12/05/2004 08:30 01 20"}),
         {"6699|510|20040512|01|20|1|300|1", "2147483647|510|20040512|01|20|1|XX|1"},
         L({"06699 12/05/2004 08:30 01 20", "2147483647 12/05/2004 08:30 01 20"}),
         L({"80000000 12/05/2004 08:30 01 20", "123456789 12/05/2004 08:30 01 20"}), "4 4 2 2", Errores(2), 0, true},
        {"dates that exist as d/m/YYYY, times HH?MM", "", "fechas.txt",
         L({"12345 1/5/2004 08:30 01 20", "12345 31/04/2004 08:30 01 20", "12345 12-05-2004 08:30 01 20",
            "12345 12/05/04 08:30 01 20", "12345 29/02/2004 23:59 01 20", "12345 29/02/2003 08:30 01 20",
            "12345 12/05/2004 8:30 01 20", "12345 12/05/2004 08h45 01 20", "12345 12/05/2004 24:00 01 20",
            "12345 12/05/2004 08:60 01 20"}),
         {"12345|510|20040501|01|20" + u, "12345|1439|20040229|01|20" + u, "12345|525|20040512|01|20" + u},
         L({"12345 01/05/2004 08:30 01 20", "12345 29/02/2004 23:59 01 20", "12345 12/05/2004 08:45 01 20"}),
         L({"12345 31/04/2004 08:30 01 20", "12345 12-05-2004 08:30 01 20", "12345 12/05/04 08:30 01 20",
            "12345 20040229 23:59 01 20", "12345 29/02/2003 08:30 01 20", "12345 12/05/2004 8:30 01 20",
            "12345 20040512 08:45 01 20", "12345 12/05/2004 24:00 01 20", "12345 12/05/2004 08:60 01 20"}),
         "10 10 7 3", Errores(7), 0, true},
        {"error lines hold the fields as cut, whatever their widths", "", "campos.txt",
         L({" 00077 12/05/2004 8:30 01 20", "  12345 12/05/2004 08:30 01 20", "12 2/5/2004 07:15:33 ABC 21 resto",
            "ABCDEFGHIJKL 12/05/2004 08:30 01 20"}),
         {}, "",
         L({"00077 12/05/2004 8:30 01 20", " 12345 12/05/2004 08:30 01", "00012 2/5/2004 07:15:33 ABC 21",
            "ABCDEFGHIJKL 12/05/2004 08:30 01 20"}),
         "4 4 4 0", Errores(4), 0, true},
        {"duplicates within 5 minutes of the last kept punch, across midnight and past an invalid line",
         "ELDUP=1\r\nDIFDUP=5\r\n", "duplicados.txt",
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:03 01 20", "12345 12/05/2004 08:05 01 20",
            "12345 12/05/2004 08:06 01 20", "12345 12/05/2004 08:07 01 21", "00077 12/05/2004 08:08 01 21",
            "12345 12/05/2004 08:09 01 21", "12345 12/05/2004 23:58 02 20", "12345 13/05/2004 00:02 02 20",
            "12345 12/05/2004 25:00 02 20", "12345 13/05/2004 00:03 02 20", "12345 13/05/2004 00:04 02 20"}),
         {"12345|480|20040512|01|20" + u, "12345|486|20040512|01|20" + u, "12345|487|20040512|01|21" + u,
          "77|488|20040512|01|21|1|XX|1", "12345|489|20040512|01|21" + u, "12345|1438|20040512|02|20" + u,
          "12345|4|20040513|02|20" + u},
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:06 01 20", "12345 12/05/2004 08:07 01 21",
            "00077 12/05/2004 08:08 01 21", "12345 12/05/2004 08:09 01 21", "12345 12/05/2004 23:58 02 20",
            "12345 13/05/2004 00:04 02 20"}),
         L({"12345 12/05/2004 25:00 02 20", "12345 20040513 00:04 02 20"}), "12 12 1 7", Errores(1), 0, true},
        {"a window of 0 minutes drops a punch of the same minute", "ELDUP=1\r\nDIFDUP=0\r\n", "cero.txt",
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:01 01 20"}),
         {"12345|480|20040512|01|20" + u, "12345|481|20040512|01|20" + u},
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:01 01 20"}), "", "3 3 0 2", "", 0, true},
        {"without the filter a repeated punch is stored once and backed up each time", "ELDUP=0\r\nDIFDUP=5\r\n",
         "sinfiltro.txt",
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:01 01 20"}),
         {"12345|480|20040512|01|20" + u, "12345|481|20040512|01|20" + u},
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:01 01 20"}), "",
         "3 3 0 2", "", 0, true},
        {"a log that cannot be written does not fail the import", "", "sinlog.txt", L({"12345 12/05/2004 08:30 01 20"}),
         {"12345|510|20040512|01|20" + u}, L({"12345 12/05/2004 08:30 01 20"}), "", "1 1 0 1", "", 0, true, true,
         true},
        {"the day's error file is refused", "", "{ER}", L({"12345 12/05/2004 08:30 01 20"}), {}, std::nullopt,
         L({"12345 12/05/2004 08:30 01 20"}), "0 0 0 0", "No se puede leer el archivo de errores de la lectura\n", 1,
         false, false},
        {"backup files are refused by name", "", "bk040512.vlk", L({"12345 12/05/2004 08:30 01 20"}), {},
         std::nullopt, std::nullopt, "0 0 0 0", "No se puede leer un archivo de backup\n", 1,
         false},
        {"touch mode reads the program's own clock backup with decimal cards", "TOUCHMODE=1\r\n", "bf040512.vlk",
         L({"12345 12/05/2004 08:30 01 20"}), {"12345|510|20040512|01|20" + u}, L({"12345 12/05/2004 08:30 01 20"}),
         "", "1 1 0 1", "", 0, true},
        {"touch mode reads other files with hexadecimal cards", "TOUCHMODE=1\r\n", "bf040512.txt",
         L({"12345 12/05/2004 08:30 01 20"}), {"74565|510|20040512|01|20|1|XX|1"}, L({"74565 12/05/2004 08:30 01 20"}),
         "", "1 1 0 1", "", 0, true},
        {"a line of four fields ends the import as a failure, keeping what came before", "", "cuatro.txt",
         L({"12345 12/05/2004 08:30 01 20", "12345 12/05/2004 08:31 01", "12345 12/05/2004 08:32 01 20"}),
         {"12345|510|20040512|01|20" + u}, L({"12345 12/05/2004 08:30 01 20"}), "", "3 1 0 1",
         "No se pudo leer el archivo\nLa línea 2 tiene menos de cinco campos\n", 1, false, true, false,
         "Lectura: Error de timeout (registros: 2/3)"},
        {"a file without punches", "", "vacio.txt", "\r\n  \r\n", {}, std::nullopt, std::nullopt, "0 0 0 0",
         "El reloj NO POSEE Registros\n", 0, true},
        {"more than 32767 punch lines", "", "largo.txt", lineasDeMas, {}, std::nullopt, std::nullopt, "0 0 0 0",
         "No se pudo leer el archivo\nEl archivo tiene más de 32767 líneas de fichadas\n", 1, false},
        {"the duplicate filter is on for any setting but 0 (2)", "ELDUP=2\r\nDIFDUP=5\r\n", "eldup2.txt",
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:03 01 20", "12345 12/05/2004 08:06 01 20"}),
         {"12345|480|20040512|01|20" + u, "12345|486|20040512|01|20" + u},
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:06 01 20"}), "", "3 3 0 2", "", 0, true},
        {"the duplicate filter is on for any setting but 0 (-1)", "ELDUP=-1\r\nDIFDUP=5\r\n", "eldup-1.txt",
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:03 01 20", "12345 12/05/2004 08:06 01 20"}),
         {"12345|480|20040512|01|20" + u, "12345|486|20040512|01|20" + u},
         L({"12345 12/05/2004 08:00 01 20", "12345 12/05/2004 08:06 01 20"}), "", "3 3 0 2", "", 0, true},
        {"clock and reader codes are two printable Windows-1252 characters", "", "codigos.txt",
         L({"12345 12/05/2004 08:30 \xE9 20", "12345 12/05/2004 08:31 \x01\x02 20", "12345 12/05/2004 08:32 01 \x7F\x7F",
            "12345 12/05/2004 08:33 01 0\t", "12345 12/05/2004 08:34 \xE9\xE9 20", "12345 12/05/2004 08:35 01 \x80" "1",
            "12345 12/05/2004 08:36 \x81" "1 20"}),
         {"12345|514|20040512|\xC3\xA9\xC3\xA9|20" + u, "12345|515|20040512|01|\xE2\x82\xAC" "1" + u},
         L({"12345 12/05/2004 08:34 \xE9\xE9 20", "12345 12/05/2004 08:35 01 \x80" "1"}),
         L({"12345 12/05/2004 08:30 \xE9 20", "12345 12/05/2004 08:31 \x01\x02 20", "12345 12/05/2004 08:32 01 \x7F\x7F",
            "12345 12/05/2004 08:33 01 0\t", "12345 20040512 08:34 \xE9\xE9 20", "12345 20040512 08:35 01 \x80" "1",
            "12345 12/05/2004 08:36 \x81" "1 20"}),
         "7 7 5 2", Errores(5), 0, true},
        {"a file named in Latin-1", "", "fich\xF1.txt", L({"12345 12/05/2004 08:30 01 20"}), {"12345|510|20040512|01|20" + u},
         L({"12345 12/05/2004 08:30 01 20"}), "", "1 1 0 1", "", 0, true},
    };
}

// Every row runs in its own Carpeta, so stores, backups and error files of one row never reach
// another. SCOPED_TRACE names the failing rule in each expectation.
TEST(Q47import, ImportTable)
{
    for (const Caso& c : Casos()) {
        SCOPED_TRACE(c.regla);
        Carpeta carpeta(c.cfg);
        // A plain file named "log" where the log folder goes, so the day's log cannot be created.
        // The import must still succeed, and only stderr mentions it.
        if (c.logEsArchivo)
            std::ofstream(carpeta.raiz() / "log") << "no es una carpeta";
        const std::string er = Hoy();
        // enEntrada picks the folder the file is written to, which also decides where its backup
        // is looked for below.
        const fs::path archivo = carpeta.Escribir(Reemplazar(c.archivo, "{ER}", er), c.bytes, c.enEntrada);
        const Salida s = carpeta.Importar(archivo);

        EXPECT_EQ(s.codigo, c.salida) << s.err;
        const std::string mensajes = Reemplazar(c.mensajes, "{ER}", er);
        // The counters line is always printed, even on failure with "0 0 0 0". The messages follow
        // it on stdout only when the import succeeded.
        EXPECT_EQ(s.out, Contadores(c.contadores) + (c.salida == 0 ? mensajes : ""));
        if (c.logEsArchivo)
            EXPECT_NE(s.err.find("registro diario"), std::string::npos) << s.err;
        else
            EXPECT_EQ(s.err, c.salida == 0 ? "" : mensajes);
        EXPECT_EQ(carpeta.Reg(), c.reg);
        // The backup sits in the imported file's own folder. An unset bk means the file must not
        // exist at all, while "" means it exists and is empty.
        EXPECT_EQ(Contenido(archivo.parent_path() / kBackup), c.bk);
        // The day's error file always lies in the program folder, whichever folder held the
        // imported file.
        EXPECT_EQ(Contenido(carpeta.raiz() / er), c.er);
        // For a file in its own folder, a backup appearing in the program folder as well would be
        // wrong.
        EXPECT_FALSE(fs::exists(carpeta.raiz() / kBackup) && c.enEntrada) << "backup beside the imported file only";
        EXPECT_EQ(!fs::exists(archivo), c.borrado);
        if (c.log) {
            // The day's log is log/yyyyMMdd.log under the program folder. It is only read when the
            // row names a line it must hold.
            const auto log = Contenido(carpeta.raiz() / "log" / (QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log"));
            ASSERT_TRUE(log);
            EXPECT_NE(log->find(c.log), std::string::npos) << *log;
        }
    }
}

// Reading the same two punches twice: REG already holds both, so the second run stores 0 of its 2
// lines. The backup still receives the lines a second time.
TEST(Q47import, ImportingACopyAgainStoresNothingTwiceAndBacksUpAgain)
{
    Carpeta carpeta;
    const std::string lineas = L({"12345 12/05/2004 08:30 01 20", "00077 12/05/2004 09:00 01 21"});
    ASSERT_EQ(carpeta.Importar(carpeta.Escribir("a.txt", lineas)).codigo, 0);
    // Escribir writes a.txt again, because the first import deleted it.
    const Salida s = carpeta.Importar(carpeta.Escribir("a.txt", lineas));
    EXPECT_EQ(s.codigo, 0);
    EXPECT_EQ(s.out, Contadores("2 2 0 0"));
    EXPECT_EQ(carpeta.Reg().size(), 2u);
    EXPECT_EQ(Contenido(carpeta.raiz() / "entrada" / kBackup), lineas + lineas);
}

// Punches REG holds already, by hand or from earlier downloads, whatever the order of the file.
TEST(Q47import, APunchIsStoredUnlessREGHoldsItsCardDayTimeClockAndReader)
{
    // The two rows are entered by hand (REGMNL 3) before the import. The second row has no time
    // and no date.
    Carpeta carpeta;
    {
        auto db = carpeta.Abrir();
        // The 12345 row matches the first and seventh lines of the file exactly, so neither is
        // stored. The 77 row has NULL time and date, so it does not match 01/01/2000 00:00.
        db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGLEG, REGMNL) VALUES"
                   " (12345, 600, 20040512, '01', '20', '100', 3), (77, NULL, NULL, '01', '20', 'XX', 3)");
        db.close();
    }
    // Of nine lines: 09:00 is stored as 540, clock 02 and reader 21 are stored because they differ
    // in one field, and 13/05 00:00 is stored once as time 0. Card 77 is stored once. That gives
    // five stored.
    const Salida s = carpeta.Importar(carpeta.Escribir(
        "a.txt", L({"12345 12/05/2004 10:00 01 20", "12345 12/05/2004 09:00 01 20", "12345 12/05/2004 10:00 02 20",
                    "12345 12/05/2004 10:00 01 21", "12345 13/05/2004 00:00 01 20", "12345 13/05/2004 00:00 01 20",
                    "12345 12/05/2004 10:00 01 20", "00077 01/01/2000 00:00 01 20", "00077 01/01/2000 00:00 01 20"})));
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, Contadores("9 9 0 5"));
    // The 77 row at midnight is stored with time 0, not NULL, so it stays apart from the
    // hand-entered row.
    EXPECT_EQ(carpeta.Reg(), (std::vector<std::string>{
                                 "12345|600|20040512|01|20||100|3", "77|||01|20||XX|3", "12345|540|20040512|01|20|1|100|1",
                                 "12345|600|20040512|02|20|1|100|1", "12345|600|20040512|01|21|1|100|1",
                                 "12345|0|20040513|01|20|1|100|1", "77|0|20000101|01|20|1|XX|1"}));
}

// A link in the input folder whose target is the backup file must be refused like the backup
// itself. The backup's bytes stay as they were.
TEST(Q47import, ALinkToTheBackupTargetIsRefused)
{
    Carpeta carpeta;
    const fs::path backup = carpeta.Escribir(kBackup, L({"12345 12/05/2004 08:30 01 20"}));
    const fs::path enlace = carpeta.raiz() / "entrada" / "enlace.vlk";
    fs::create_symlink(backup, enlace);
    const Salida s = carpeta.Importar(enlace);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "No se puede leer un archivo de backup\n");
    EXPECT_TRUE(carpeta.Reg().empty());
    EXPECT_EQ(Contenido(backup), L({"12345 12/05/2004 08:30 01 20"}));
}

// A file whose deletion fails: immutable for a privileged user, in a read-only folder for others.
class NoBorrable {
public:
    // As root (effective uid 0), folder permissions do not stop a deletion, so the file is made
    // immutable. Other users lose write permission on the parent folder, which keeps any entry in
    // it from being removed.
    explicit NoBorrable(const fs::path& archivo) : archivo_(archivo)
    {
        if (::geteuid() == 0) {
            inmutable_ = Inmutable(true);
            return;
        }
        fs::permissions(archivo.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        carpeta_ = true;
    }
    // Undoes whichever step the constructor took, so that the folder can be removed after the
    // test.
    ~NoBorrable()
    {
        if (inmutable_)
            Inmutable(false);
        if (carpeta_)
            fs::permissions(archivo_.parent_path(), fs::perms::owner_all);
    }
    // False when root could not set the immutable flag, for example on a file system without it.
    // The test then stops instead of reporting a wrong result.
    bool listo() const { return inmutable_ || carpeta_; }

private:
    // Reads the inode flags, sets or clears only FS_IMMUTABLE_FL, and writes them back. Returns
    // false if the open or either ioctl fails, so a failed read never writes flags.
    bool Inmutable(bool on)
    {
        const int fd = ::open(archivo_.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    fs::path archivo_;
    bool inmutable_ = false, carpeta_ = false;
};

TEST(Q47import, AFileThatCannotBeDeletedIsANoticeNotAFailure)
{
    Carpeta carpeta;
    const fs::path archivo = carpeta.Escribir("fijo.txt", L({"12345 12/05/2004 08:30 01 20"}));
    // The backup file exists already, so that it can be appended to in a read-only folder.
    carpeta.Escribir(kBackup, "");
    // The folder, not this file, is what NoBorrable makes read-only, so the file itself keeps
    // owner read and write.
    fs::permissions(carpeta.raiz() / "entrada" / kBackup, fs::perms::owner_read | fs::perms::owner_write);
    Salida s;
    {
        NoBorrable fijo(archivo);
        ASSERT_TRUE(fijo.listo()) << "this file system cannot keep a file from being deleted";
        // The import runs while the file cannot be deleted. The block then ends and restores the
        // folder before the checks.
        s = carpeta.Importar(archivo);
    }
    EXPECT_EQ(s.codigo, 0) << s.err;
    // The failed deletion is a line on stdout naming the path and the cause. The exit code stays 0
    // and the punch is kept.
    EXPECT_NE(s.out.find("No se pudo borrar el archivo importado " + archivo.string() + " (permiso denegado)\n"),
              std::string::npos)
        << s.out;
    EXPECT_TRUE(fs::exists(archivo));
    EXPECT_EQ(carpeta.Reg().size(), 1u);
    EXPECT_EQ(Contenido(carpeta.raiz() / "entrada" / kBackup), L({"12345 12/05/2004 08:30 01 20"}));
}

// Another program reading the database keeps the import's rows from being committed: the import fails
// and the file stays for another try.
TEST(Q47import, AFailedCommitIsAFailureAndKeepsTheFile)
{
    Carpeta carpeta;
    const fs::path archivo = carpeta.Escribir("a.txt", L({"12345 12/05/2004 08:30 01 20"}));
    sqlite3* lector = nullptr;
    ASSERT_EQ(sqlite3_open((carpeta.raiz() / q47db::kMainDb).c_str(), &lector), SQLITE_OK);
    // The reader's BEGIN and SELECT leave a read transaction open until the COMMIT below, which
    // runs only after the import has finished.
    ASSERT_EQ(sqlite3_exec(lector, "BEGIN; SELECT count(*) FROM REG;", nullptr, nullptr, nullptr), SQLITE_OK);
    const Salida s = carpeta.Importar(archivo);
    sqlite3_exec(lector, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(lector);

    // The failed commit makes the whole import a failure: REG stays empty and the file is not
    // deleted.
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.err.find("No se pudo leer el archivo"), std::string::npos) << s.err;
    EXPECT_TRUE(fs::exists(archivo));
    EXPECT_TRUE(carpeta.Reg().empty());
    // No line names the punch that was not stored.
    EXPECT_EQ(Contenido(carpeta.raiz() / "entrada" / kBackup), "");
    // Both files are expected to exist yet be empty, since nothing that was not committed may be
    // named in them.
    EXPECT_EQ(Contenido(carpeta.raiz() / Hoy()), "");
}

// What is no file (a folder, a FIFO, a socket, a link loop) is refused with the cause under the window's text; only a name that is not there at
// all is "no existe".
TEST(Q47import, ANameThatIsNoFileSaysWhy)
{
    Carpeta carpeta;
    const fs::path entrada = carpeta.raiz() / "entrada";
    fs::create_directory(entrada / "carpeta.vlk");
    ASSERT_EQ(::mkfifo((entrada / "fifo.vlk").c_str(), 0644), 0);
    // Two links pointing at each other, so opening either fails with too many symbolic links.
    fs::create_symlink(entrada / "b.vlk", entrada / "a.vlk");
    fs::create_symlink(entrada / "a.vlk", entrada / "b.vlk");
    q47::testing::SocketEnCarpeta enchufe(entrada / "enchufe.vlk");
    ASSERT_TRUE(enchufe.ok());
    // Each name with the exact stderr it must give. Only names that do not exist give "no existe".
    // The Latin-1 byte of the last name comes back converted to UTF-8 in the message.
    const struct {
        fs::path archivo;
        std::string err;
    } casos[] = {
        {entrada / "carpeta.vlk", "No se pudo leer el archivo\n" + (entrada / "carpeta.vlk").string() + " es una carpeta, no un archivo\n"},
        {entrada / "fifo.vlk",
         "No se pudo leer el archivo\n" + (entrada / "fifo.vlk").string() + " es una FIFO (tubería con nombre), no un archivo\n"},
        {entrada / "enchufe.vlk", "No se pudo leer el archivo\n" + (entrada / "enchufe.vlk").string() + " es un socket, no un archivo\n"},
        {entrada / "a.vlk", "No se pudo leer el archivo\nNo se puede abrir " + (entrada / "a.vlk").string() +
                                ": demasiados enlaces simbólicos en la ruta\n"},
        {entrada / "falta.vlk", "Error: no existe el archivo " + (entrada / "falta.vlk").string() + "\n"},
        {entrada / "falt\xE1.vlk", "Error: no existe el archivo " + (entrada / "falt\xC3\xA1.vlk").string() + "\n"},
    };
    for (const auto& c : casos) {
        const Salida s = carpeta.Importar(c.archivo);
        EXPECT_EQ(s.codigo, 1) << c.archivo;
        EXPECT_EQ(s.err, c.err);
        EXPECT_TRUE(carpeta.Reg().empty());
    }
    // None of the refused names may create a backup file in the input folder.
    EXPECT_FALSE(fs::exists(entrada / kBackup));
}

// The system's causes are in Spanish: a folder where the backup file goes.
TEST(Q47import, AFolderInPlaceOfTheBackupFileIsReportedInSpanish)
{
    Carpeta carpeta;
    // A folder where the backup file should be makes opening the backup fail. The failure is
    // reported before "No se pudo leer el archivo", and the imported file stays.
    fs::create_directory(carpeta.raiz() / "entrada" / kBackup);
    const fs::path archivo = carpeta.Escribir("a.txt", L({"12345 12/05/2004 08:30 01 20"}));
    const Salida s = carpeta.Importar(archivo);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "Error: no se pudo abrir el archivo " + (carpeta.raiz() / "entrada" / kBackup).string() +
                         " (es una carpeta, no un archivo)\nNo se pudo leer el archivo\n");
    EXPECT_TRUE(fs::exists(archivo));
    EXPECT_TRUE(carpeta.Reg().empty());
}

// A crash that cut the last line of the backup or error file: the piece goes before new lines come (and
// is written to the day's log), a line that lost only its line feed gets it.
TEST(Q47import, ALineCutByAnEarlierCrashIsRemovedBeforeNewLinesGoIn)
{
    // Each row gives the backup and error file as a crash left them and as they must be after one
    // import. The import holds one valid line and one line whose reader has a single character.
    struct Caso {
        std::string bk, er;             // before
        std::string bkDespues, erDespues;
        const char* log;                // a line the day's log must hold, or none
    } casos[] = {
        {"00236 10/05/2024 05:27 01 20\r\n00236 10/05/2024 05:2", "",
         "00236 10/05/2024 05:27 01 20\r\n12345 12/05/2004 08:30 01 20\r\n", "12345 12/05/2004 08:31 01 2\r\n",
         "Lectura: se quitó la línea incompleta \"00236 10/05/2024 05:2\" del final de "},
        {"0023", "12345 20040512 08:3", "12345 12/05/2004 08:30 01 20\r\n", "12345 12/05/2004 08:31 01 2\r\n",
         "Lectura: se quitó la línea incompleta \"12345 20040512 08:3\" del final de "},
        {"00236 10/05/2024 05:27 01 20\r", "x\r\n\r", "00236 10/05/2024 05:27 01 20\r\n12345 12/05/2004 08:30 01 20\r\n",
         "x\r\n\r\n12345 12/05/2004 08:31 01 2\r\n", nullptr},
        {"00236 10/05/2024 05:27 01 20\n", "", "00236 10/05/2024 05:27 01 20\n12345 12/05/2004 08:30 01 20\r\n",
         "12345 12/05/2004 08:31 01 2\r\n", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bk);
        Carpeta carpeta;
        carpeta.Escribir(kBackup, c.bk);
        // Written in binary so that the bytes, including the cut ending, reach the file unchanged.
        std::ofstream(carpeta.raiz() / Hoy(), std::ios::binary) << c.er;
        const Salida s = carpeta.Importar(carpeta.Escribir("a.txt", L({"12345 12/05/2004 08:30 01 20", "12345 12/05/2004 08:31 01 2"})));
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(Contenido(carpeta.raiz() / "entrada" / kBackup), c.bkDespues);
        EXPECT_EQ(Contenido(carpeta.raiz() / Hoy()), c.erDespues);
        // The log is converted from Windows-1252 to UTF-8 so it can be compared with the UTF-8
        // text of this file.
        const std::string log = q47::text::cp1252ToUtf8(
            Contenido(carpeta.raiz() / "log" / (QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log")).value_or(""));
        // The removal is logged exactly when a row expects it, so a row without a cut line must
        // leave no such line.
        EXPECT_EQ(log.find("se quitó la línea incompleta") != std::string::npos, c.log != nullptr) << log;
        if (c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
    }
}

// An import killed while appending its lines left its note: the next import takes those lines back
// before anything else (and says so in the day's log), then writes its own once. A note whose imported
// file is gone belongs to an import that ended: its lines stay.
TEST(Q47import, ANoteLeftByAnImportThatDidNotEndIsAppliedByTheNextOne)
{
    // antes is in the backup before the earlier import. suyas are the lines that import appended.
    // nuevas is what the next import adds.
    const std::string antes = "00236 10/05/2024 05:27 01 20\r\n";
    const std::string suyas = "06699 12/05/2004 07:00 01 20\r\n06699 12/05/2004 07:01 01 20\r\n";
    const std::string nuevas = "12345 12/05/2004 08:30 01 20\r\n";
    struct Caso {
        const char* nombre;
        bool importadoBorrado;   // the earlier import had deleted its file
        std::string bkDespues;
        const char* log;
    } casos[] = {
        {"cortada mientras agregaba", false, antes + nuevas, "Lectura: se deshizo una lectura que no terminó (nota "},
        {"cortada tras borrar su archivo", true, antes + suyas + nuevas, "de una importación que terminó"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Carpeta carpeta;
        const fs::path bk = carpeta.raiz() / "entrada" / kBackup, er = carpeta.raiz() / Hoy();
        const fs::path anterior = carpeta.Escribir("anterior.txt", L({"06699 12/05/2004 07:00 01 20", "06699 12/05/2004 07:01 01 20"}));
        carpeta.Escribir(kBackup, antes);
        // The note records the error file's size as 0 and the backup's size before suyas, along
        // with the earlier import's file. These are the sizes the next import can cut the files
        // back to.
        q47::staff::NotaLectura((carpeta.raiz() / q47::staff::kNotaLectura).string())
            .Escribir({{er.string(), 0}, {bk.string(), static_cast<off_t>(antes.size())}}, anterior.string());
        // Appended after the note was written, as if the earlier import had written these lines
        // and then been killed.
        std::ofstream(bk, std::ios::binary | std::ios::app) << suyas;
        std::ofstream(er, std::ios::binary) << "06699 12/05/2004 07:00 01 20 texto\r\n";
        // With its imported file gone, the earlier import is taken as having ended, so suyas and
        // its error line stay.
        if (c.importadoBorrado)
            fs::remove(anterior);

        const Salida s = carpeta.Importar(carpeta.Escribir("a.txt", L({"12345 12/05/2004 08:30 01 20"})));
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(Contenido(bk), c.bkDespues);
        // The error file ends empty exactly when the earlier import's lines were taken back. The
        // new punch is valid, so it adds nothing there.
        EXPECT_EQ(Contenido(er).value_or("").empty(), !c.importadoBorrado);
        // The note is removed in both cases once the next import has dealt with it.
        EXPECT_FALSE(fs::exists(carpeta.raiz() / q47::staff::kNotaLectura));
        const std::string log = q47::text::cp1252ToUtf8(
            Contenido(carpeta.raiz() / "log" / (QDate::currentDate().toString("yyyyMMdd").toStdString() + ".log")).value_or(""));
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST(Q47import, CommandLineAndProgramLock)
{
    Carpeta carpeta;
    const fs::path archivo = carpeta.Escribir("a.txt", L({"12345 12/05/2004 08:30 01 20"}));
    {
        // Only the program folder with no file to import: the usage text and exit code 2.
        const Salida s = Correr({carpeta.raiz().string()});
        EXPECT_EQ(s.codigo, 2);
        EXPECT_NE(s.err.find("uso: q47import"), std::string::npos);
    }
    {
        const Salida s = carpeta.Importar(carpeta.raiz() / "entrada" / "no-existe.txt");
        EXPECT_EQ(s.codigo, 1);
        EXPECT_NE(s.err.find("no existe el archivo"), std::string::npos) << s.err;
    }
    {
        // The test holds the program's lock itself, so the driver must refuse to run, keep the
        // file and store nothing.
        q47::core::ProgramLock programa(carpeta.raiz().string());
        ASSERT_TRUE(programa.Tomar());
        const Salida s = carpeta.Importar(archivo);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, "La aplicación ya está abierta\n");
        EXPECT_TRUE(fs::exists(archivo));
        EXPECT_TRUE(carpeta.Reg().empty());
    }
    // Once the block has ended, the same file imports with exit code 0.
    EXPECT_EQ(carpeta.Importar(archivo).codigo, 0);
    EXPECT_EQ(carpeta.Reg().size(), 1u);
}

} // namespace
