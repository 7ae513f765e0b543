#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/Globals.h"
#include "platform/profile/atomicfile.h"
#include "tests/main/nodos.h"
#include "tests/main/small_fs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(AppFiles, LooksUpProgramFolderFilesIgnoringCaseOnlyWhenNeeded)
{
    QTemporaryDir dir;
    q47::core::EstadoPrograma estado;
    estado.Carpeta(dir.path().toStdString());
    for (const char* f : {"vordat.mdb", "Q47WIN.CFG", "q47win.cfg", "Log"})
        std::ofstream(AppPath + f) << "x";
    struct Case {
        const char* asked;
        const char* found;
    } cases[] = {
        {"VORDAT.MDB", "vordat.mdb"}, // only another spelling exists
        {"Q47WIN.CFG", "Q47WIN.CFG"}, // the exact name wins
        {"Q47Win.Cfg", "Q47WIN.CFG"}, // first in name order
        {"TARINF.MDB", "TARINF.MDB"}, // none: the name as given, for creating it
        {"log", "Log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppFile(c.asked), AppPath + c.found) << c.asked;
}

TEST(AppFiles, AppPathEndsWithASlash)
{
    QTemporaryDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path().toStdString());
    const std::string p = AppPathFromCurrentDir();
    std::filesystem::current_path(old);
    EXPECT_EQ(p, std::filesystem::canonical(dir.path().toStdString()).string() + "/");
}

TEST(AppFiles, FoldersGetOneTrailingSlashAndJoinWithoutDoubling)
{
    const struct {
        const char* carpeta;
        const char* conBarra;
        const char* archivo;   // FileInFolder(carpeta, "X.CFG") where no file exists
    } casos[] = {
        {"/datos", "/datos/", "/datos/X.CFG"},
        {"/datos/", "/datos/", "/datos/X.CFG"},
        {".", "./", "./X.CFG"},
        {"", "/", "X.CFG"},   // no folder: the current directory
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.carpeta);
        EXPECT_EQ(CarpetaConBarra(c.carpeta), c.conBarra);
        EXPECT_EQ(FileInFolder(c.carpeta, "X.CFG"), c.archivo);
    }
}

TEST(AppFiles, AtomicWriteReplacesWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Q47WIN.CFG").toStdString();
    WriteFileAtomically(path, "uno");
    WriteFileAtomically(path, "dos\r\n");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dos\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_THROW(WriteFileAtomically(dir.filePath("no/such/folder/x").toStdString(), "x"), std::runtime_error);
}

TEST(AppFiles, AtomicWriterTouchesTheTargetOnlyOnCommit)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("nomina.txt").toStdString();
    std::ofstream(path) << "anterior";
    const std::string big(700 * 1024, 'x');   // more than one write to the disk
    {
        AtomicFileWriter file(path);
        file.Write(big);
        file.Write("fin");
        // Abandoned (an error on the way): the old content stays and the temporary file goes.
    }
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(), "anterior");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
    {
        AtomicFileWriter file(path);
        file.Write(big);
        file.Write("fin");
        file.Commit();
        EXPECT_THROW(file.Write("x"), q47::core::AppError);
    }
    EXPECT_EQ(read(), big + "fin");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(AppFiles, AtomicWriterFollowsLinksAndRefusesReadOnlyFilesAndFolders)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path d(dir.path().toStdString());
    fs::create_directories(d / "a" / "b");
    std::ofstream(d / "a" / "b" / "real.cfg") << "uno";
    fs::create_symlink("b/real.cfg", d / "a" / "medio");    // a chain of two relative links
    fs::create_symlink("a/medio", d / "link.cfg");
    WriteFileAtomically((d / "link.cfg").string(), "dos");
    EXPECT_TRUE(fs::is_symlink(d / "link.cfg"));
    std::ifstream in(d / "a" / "b" / "real.cfg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dos");

    std::ofstream(d / "ro.cfg") << "uno";
    fs::permissions(d / "ro.cfg", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_THROW(WriteFileAtomically((d / "ro.cfg").string(), "dos"), q47::core::AppError);
    EXPECT_THROW(WriteFileAtomically((d / "a").string(), "dos"), q47::core::AppError);
    EXPECT_TRUE(fs::is_directory(d / "a"));
}

std::vector<std::string> Names(const std::filesystem::path& dir)
{
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

// A named pipe, a device node, a socket, a link to one of them and a loop of links are refused as
// they are; nothing is created beside them.
TEST(AppFiles, AtomicWriterRefusesWhatIsNotARegularFile)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path d(dir.path().toStdString());
    ASSERT_TRUE(q47::testing::CrearTuberia(d / "tuberia"));
    fs::create_symlink("tuberia", d / "enlace");
    fs::create_symlink("bucle2", d / "bucle1");
    fs::create_symlink("bucle1", d / "bucle2");
    q47::testing::SocketEnCarpeta enchufe(d / "enchufe");
    ASSERT_TRUE(enchufe.ok());
    struct Case {
        const char* name;
        const char* why;
    };
    std::vector<Case> cases = {{"tuberia", "es una tubería con nombre, no un archivo común"},
                               {"enlace", "es una tubería con nombre, no un archivo común"},
                               {"enchufe", "es un socket, no un archivo común"},
                               {"bucle1", "demasiados vínculos simbólicos"}};
    if (q47::testing::CrearDispositivo(d / "nulo"))   // as the superuser
        cases.push_back({"nulo", "es un dispositivo, no un archivo común"});
    const auto before = Names(d);
    for (const Case& c : cases) {
        const std::string path = (d / c.name).string();
        try {
            WriteFileAtomically(path, "x");
            ADD_FAILURE() << c.name << " was written";
        } catch (const q47::core::AppError& e) {
            EXPECT_EQ(std::string(e.what()), "No se pudo grabar el archivo '" + path + "': " + c.why + ".");
        }
        EXPECT_THROW(ComprobarArchivoComun(path), q47::core::AppError) << c.name;
    }
    EXPECT_TRUE(fs::is_fifo(d / "tuberia"));
    EXPECT_TRUE(fs::is_socket(d / "enchufe"));
    EXPECT_EQ(Names(d), before);
    ComprobarArchivoComun((d / "nuevo.txt").string());   // a file not there yet passes
}

// Temporary files of the same target whose writer is gone are removed before a write; one a live
// writer holds, those of another file and other names stay.
TEST(AppFiles, AtomicWriterRemovesTheLeftoversOfKilledWritersOfItsTarget)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path d(dir.path().toStdString());
    for (const char* n : {"nomina.txt.tmp~AbC123", "nomina.txt.tmp~zz9ZZ9", "nomina.txt.tmp~vivo00", "otro.txt.tmp~AbC123",
                          "nomina.txt.tmp~abc", "nomina.txt.tmp~AbC123.bak"})
        std::ofstream(d / n) << "resto";
    const int vivo = ::open((d / "nomina.txt.tmp~vivo00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(vivo, LOCK_EX), 0);
    WriteFileAtomically((d / "nomina.txt").string(), "nueva");
    EXPECT_EQ(Names(d), (std::vector<std::string>{"nomina.txt", "nomina.txt.tmp~AbC123.bak", "nomina.txt.tmp~abc",
                                                  "nomina.txt.tmp~vivo00", "otro.txt.tmp~AbC123"}));
    ::close(vivo);
}

// A write that does not fit on the disk fails with the reason; the earlier file stays whole and no
// temporary file is left.
TEST(AppFiles, AtomicWriterReportsAFullDiskAndKeepsTheEarlierFile)
{
    q47::testing::SmallFileSystem disk(1 << 20);
    if (!disk.available())
        GTEST_SKIP() << disk.reason();
    const std::string path = disk.path() + "/nomina.txt";
    WriteFileAtomically(path, "anterior");
    ASSERT_TRUE(disk.fill(64 * 1024));
    try {
        WriteFileAtomically(path, std::string(512 * 1024, 'x'));
        ADD_FAILURE() << "a full disk was reported as success";
    } catch (const q47::core::AppError& e) {
        EXPECT_NE(std::string(e.what()).find("No se pudo grabar el archivo '" + path + "' (escribir: "), std::string::npos)
            << e.what();
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "anterior");
    EXPECT_EQ(Names(disk.path()), (std::vector<std::string>{"nomina.txt", "relleno"}));
}

// Path bytes reach a text box and come back as they were: valid UTF-8 as its characters, any other
// byte as a code unit of its own.
TEST(AppFiles, PathTextKeepsEveryByte)
{
    struct Case {
        std::string bytes;
        QString text;   // what a box shows (empty: not compared)
    } cases[] = {
        {"/tmp/nomina.txt", QStringLiteral("/tmp/nomina.txt")},
        {"/tmp/n\xc3\xb3mina.txt", QStringLiteral("/tmp/nómina.txt")},
        {"/tmp/n\xf3mina.txt", QStringLiteral("/tmp/n") + QChar(0xDCF3) + QStringLiteral("mina.txt")},
        {"\xf0\x9f\x98\x80.txt", QString::fromUtf8("\xf0\x9f\x98\x80.txt")},
        {"\xc0\xaf", {}},            // overlong "/"
        {"\xed\xa0\x80", {}},        // a UTF-16 surrogate written as UTF-8
        {"\xf4\x90\x80\x80", {}},    // past U+10FFFF
        {"a\xe2\x82", {}},           // cut short
        {"\xff\xfe\x80", {}},
    };
    for (const Case& c : cases) {
        const QString text = TextoDeRuta(c.bytes);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(RutaDeTexto(text), c.bytes);
    }
    EXPECT_EQ(RutaDeTexto(QStringLiteral("/tmp/nómina.txt")), "/tmp/n\xc3\xb3mina.txt");   // typed in a box
}

// The writers learn the process's file-mode mask without ever changing it: a file another thread makes
// meanwhile gets the mask's mode, never one open to everybody, and theirs get it too.
TEST(AppFiles, NewFilesTakeTheUmaskThatNoWriterEverChanges)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path carpeta = dir.path().toStdString();
    const mode_t antes = ::umask(027);
    for (unsigned mascara : {0u, 022u, 077u, 027u}) {
        ::umask(mode_t(mascara));
        EXPECT_EQ(q47::profile::currentUmask(), mascara);
    }

    std::atomic<bool> fin{false};
    std::atomic<int> hechos{0}, abiertos{0};
    std::thread otro([&] {
        const std::string archivo = (carpeta / "del otro hilo").string();
        while (!fin) {
            const int fd = ::open(archivo.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 027) != 0)
                ++abiertos;
            ::close(fd);
            ::unlink(archivo.c_str());
            ++hechos;
        }
    });
    for (int i = 0; i < 20000; ++i)
        AtomicFileWriter escritor((carpeta / "nuevo").string());   // given up: nothing is written
    for (int i = 0; i < 100; ++i) {
        std::error_code error;
        ASSERT_TRUE(q47::profile::replaceFile(carpeta / ("perfil" + std::to_string(i)), "x", error)) << error.message();
    }
    WriteFileAtomically((carpeta / "escrito").string(), "x");
    fin = true;
    otro.join();
    EXPECT_EQ(::umask(antes), mode_t(027));
    EXPECT_GT(hechos.load(), 0);
    EXPECT_EQ(abiertos.load(), 0) << "of " << hechos.load() << " files made by the other thread";
    EXPECT_EQ(fs::status(carpeta / "escrito").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(carpeta / "perfil0").permissions(), fs::perms(0640));
}

} // namespace
