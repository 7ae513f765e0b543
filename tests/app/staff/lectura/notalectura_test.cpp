// The note of a download's appends: what it says reads back whole or not at all, a note left behind is
// undone (or, for an import that ended, kept) by the next start, and a note that the disk refuses is no
// note.
#include "app/core/AppError.h"
#include "app/staff/lectura/ArchivoTexto.h"
#include "tests/main/small_fs.h"
#include "tests/main/archivo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>


#include <filesystem>
#include <fstream>

using namespace q47::staff;
namespace fs = std::filesystem;

namespace {

using q47::testing::LeerArchivo;

void Poner(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

bool Iguales(const std::vector<TamanoAnterior>& a, const std::vector<TamanoAnterior>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].path != b[i].path || a[i].tamano != b[i].tamano)
            return false;
    return true;
}

TEST(NotaLectura, ReadsBackWhatItNamesAndNothingOfANoteCutShort)
{
    QTemporaryDir dir;
    const std::string carpeta = dir.path().toStdString();
    const std::string nota = carpeta + "/LECTURA.TMP";
    struct Caso {
        const char* nombre;
        std::vector<TamanoAnterior> archivos;
        std::string importado;
        bool borraImportado = true;
    };
    const std::vector<Caso> casos = {
        {"un reloj", {{carpeta + "/ER120504.TXT", 0}, {carpeta + "/BF040512.vlk", 123456789012LL}}, ""},
        {"una importación", {{carpeta + "/ER120504.TXT", 31}, {"/otra/BK040512.VLK", 62}}, "/otra/fichadas.txt"},
        {"una importación que conserva su archivo", {{"/otra/BK040512.VLK", 62}}, "/otra/fichadas.txt", false},
        {"nombres con %, CR, LF, blancos y bytes que no son UTF-8",
         {{carpeta + "/a%25 b\r\nc.TXT", 7}, {carpeta + "/\xE1\xF1o %0A.vlk", 9}},
         "/otra/IMPORTADO 100%\n\xF1.txt"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        NotaLectura(nota).Escribir(c.archivos, c.importado, c.borraImportado);
        const std::optional<NotaLectura::Contenido> leida = NotaLectura::Leer(nota);
        ASSERT_TRUE(leida);
        EXPECT_TRUE(Iguales(leida->archivos, c.archivos));
        EXPECT_EQ(leida->importado, c.importado);
        EXPECT_EQ(leida->borraImportado, c.borraImportado);

        // A note cut anywhere (a power cut while it was written) names nothing; so does one with more after
        // its end.
        const std::string bytes = LeerArchivo(nota);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            Poner(nota, bytes.substr(0, n));
            EXPECT_FALSE(NotaLectura::Leer(nota)) << "cortada a los " << n << " bytes";
        }
        Poner(nota, bytes + "0 /x\r\n");
        EXPECT_FALSE(NotaLectura::Leer(nota));
    }
    fs::remove(nota);
    EXPECT_FALSE(NotaLectura::Leer(nota));
}

// A note left by a download that did not end, applied by the next start.
TEST(NotaLectura, ALeftoverNoteCutsTheFilesBackUnlessItsImportEnded)
{
    const std::string antes = "00101 15/03/2024 08:00 01 20\r\n";
    const std::string agregado = "00102 15/03/2024 08:05 01 20\r\n00103 15/03/2024 08:10 01 20\r\n";
    // Borrado: the import had deleted its file; Conservado: an import cut short, which keeps its file,
    // whose file is gone since.
    enum class Importado { Ninguno, Esta, Borrado, Conservado };
    struct Caso {
        const char* nombre;
        bool conLineas;        // the download had appended its lines
        Importado importado;
        bool cortada;          // the note lacks its last line
        bool recorta;          // the files are cut back
        const char* registro;  // the log line says
    };
    const Caso casos[] = {
        {"reloj, con líneas agregadas", true, Importado::Ninguno, false, true, "se deshizo una lectura que no terminó"},
        {"reloj, sin líneas agregadas", false, Importado::Ninguno, false, false, "no había agregado líneas"},
        {"importación cuyo archivo está", true, Importado::Esta, false, true, "se deshizo una lectura que no terminó"},
        {"importación cuyo archivo se borró", true, Importado::Borrado, false, false, "sus líneas quedan"},
        {"importación cortada cuyo archivo ya no está", true, Importado::Conservado, false, true, "se deshizo una lectura que no terminó"},
        {"nota cortada", true, Importado::Ninguno, true, false, "no había agregado líneas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const fs::path carpeta = dir.path().toStdString();
        // A recorder's backup file lies in the program folder, an import's beside the imported file.
        const fs::path er = carpeta / "ER150324.TXT", importado = carpeta / "entrada" / "f.txt";
        const fs::path bk = c.importado == Importado::Ninguno ? carpeta / "BF240315.vlk" : carpeta / "entrada" / "BK240315.VLK";
        const fs::path nota = carpeta / "LECTURA.TMP";
        fs::create_directories(bk.parent_path());
        Poner(bk, antes);
        Poner(importado, antes);
        NotaLectura(nota.string()).Escribir({{er.string(), 0}, {bk.string(), static_cast<off_t>(antes.size())}},
                                            c.importado == Importado::Ninguno ? std::string() : importado.string(),
                                            c.importado != Importado::Conservado);
        if (c.cortada)
            fs::resize_file(nota, fs::file_size(nota) - 3);
        if (c.conLineas) {
            Poner(er, agregado);
            Poner(bk, antes + agregado);
        }
        if (c.importado == Importado::Borrado || c.importado == Importado::Conservado)
            fs::remove(importado);

        const std::optional<std::string> linea = NotaLectura::AplicarPendiente(nota.string());
        ASSERT_TRUE(linea);
        EXPECT_NE(linea->find(c.registro), std::string::npos) << *linea;
        EXPECT_FALSE(fs::exists(nota));
        const bool tenia = c.conLineas && !c.recorta;
        EXPECT_EQ(LeerArchivo(er), tenia ? agregado : "");
        EXPECT_EQ(LeerArchivo(bk), tenia ? antes + agregado : antes);
        if (c.recorta) {
            EXPECT_NE(linea->find(bk.string()), std::string::npos) << *linea;
        }

        // Nothing left to apply.
        EXPECT_FALSE(NotaLectura::AplicarPendiente(nota.string()));
    }
}

// A download whose appends fail takes them back at once: each file as it was, and no note.
TEST(NotaLectura, DeshacerCutsEveryFileBackAndRemovesTheNote)
{
    QTemporaryDir dir;
    const fs::path carpeta = dir.path().toStdString();
    const fs::path a = carpeta / "ER150324.TXT", b = carpeta / "BF240315.vlk", nota = carpeta / "LECTURA.TMP";
    Poner(b, "00101 15/03/2024 08:00 01 20\r\n");
    NotaLectura n(nota.string());
    n.Escribir({{a.string(), 0}, {b.string(), static_cast<off_t>(fs::file_size(b))}, {(carpeta / "no-existe").string(), 0}});
    Poner(a, "linea\r\n");
    Poner(b, "00101 15/03/2024 08:00 01 20\r\n00102 15/03/2024 08:05 01 20\r\n0010");
    EXPECT_FALSE(n.Deshacer());
    EXPECT_EQ(LeerArchivo(a), "");
    EXPECT_EQ(LeerArchivo(b), "00101 15/03/2024 08:00 01 20\r\n");
    EXPECT_FALSE(fs::exists(nota));
    EXPECT_FALSE(fs::exists(carpeta / "no-existe"));
}

// On a disk with no room the note cannot be written: that fails, in Spanish, before any line goes in, and
// no note is left to undo anything.
TEST(NotaLectura, ANoteTheFullDiskRefusesFailsAndLeavesNothing)
{
    q47::testing::SmallFileSystem disco(1 << 20);
    if (!disco.available())
        GTEST_SKIP() << disco.reason();
    ASSERT_TRUE(disco.fillAll());
    const std::string nota = disco.path() + "/LECTURA.TMP";
    try {
        NotaLectura(nota).Escribir({{disco.path() + "/ER150324.TXT", 0}});
        ADD_FAILURE() << "the note was written on a full disk";
    } catch (const q47::core::AppError& e) {
        EXPECT_NE(std::string(e.what()).find("no se pudo escribir el archivo " + nota), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("no queda espacio en el disco"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(nota));
    EXPECT_FALSE(NotaLectura::AplicarPendiente(nota));
}

} // namespace
