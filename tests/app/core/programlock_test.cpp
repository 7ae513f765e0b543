#include "app/core/ProgramLock.h"

#include "tests/main/archivo.h"
#include "tests/main/carpeta_temporal.h"
#include "tests/main/nodos.h"
#include "tests/main/small_fs.h"
#include "tests/main/unprivileged.h"

#include <gtest/gtest.h>

#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using q47::core::ProgramLock;
using Estado = ProgramLock::Estado;

TEST(ProgramLock, ASecondTakerInTheSameFolderIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ProgramLock primero(folder), segundo(folder + "/");
    ASSERT_TRUE(primero.Tomar());
    EXPECT_FALSE(segundo.Tomar());
    EXPECT_EQ(segundo.estado(), Estado::OtraCopia);
    EXPECT_EQ(segundo.Mensaje(), "La aplicación ya está abierta");

    primero.Liberar();
    EXPECT_TRUE(segundo.Tomar());
}

TEST(ProgramLock, AnotherFolderIsAnotherInstallation)
{
    QTemporaryDir a, b;
    ProgramLock uno(a.path().toStdString()), otro(b.path().toStdString());
    EXPECT_TRUE(uno.Tomar());
    EXPECT_TRUE(otro.Tomar());
}

TEST(ProgramLock, ALockWhoseProcessIsGoneIsTakenOver)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const pid_t hijo = fork();
    if (hijo == 0) {
        QLockFile lock(QString::fromStdString(ProgramLock::Archivo(folder)));
        lock.setStaleLockTime(0);
        _exit(lock.tryLock(0) ? 0 : 1);   // ends without letting go
    }
    int status = 0;
    waitpid(hijo, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ProgramLock lock(folder);
    EXPECT_TRUE(lock.Tomar()) << lock.Mensaje();
}

TEST(ProgramLock, ALockHeldFromAnotherMachineIsRefusedNamingItWhateverItsAge)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The lock file's own layout: process id, program name, machine name.
    std::ofstream(ProgramLock::Archivo(folder)) << "1\nq47win\notra-pc-de-sueldos\n";
    const std::string viejo = "touch -d '2020-01-01' '" + ProgramLock::Archivo(folder) + "'";
    ASSERT_EQ(std::system(viejo.c_str()), 0);

    ProgramLock lock(folder);
    EXPECT_FALSE(lock.Tomar());
    EXPECT_EQ(lock.estado(), Estado::OtroEquipo);
    EXPECT_EQ(lock.Equipo(), "otra-pc-de-sueldos");
    EXPECT_NE(lock.Mensaje().find("otra-pc-de-sueldos"), std::string::npos);
}

TEST(ProgramLock, AnOldLockOfALiveProcessOfThisMachineStaysHeld)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    ProgramLock primero(folder);
    ASSERT_TRUE(primero.Tomar());
    const std::string viejo = "touch -d '2020-01-01' '" + ProgramLock::Archivo(folder) + "'";
    ASSERT_EQ(std::system(viejo.c_str()), 0);

    ProgramLock segundo(folder);
    EXPECT_FALSE(segundo.Tomar());
    EXPECT_EQ(segundo.estado(), Estado::OtraCopia);
}

// Gives the file the modification time of `segundos` ago.
void Envejecer(const std::string& archivo, long segundos)
{
    const std::time_t t = std::time(nullptr) - segundos;
    const timespec tiempos[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, archivo.c_str(), tiempos, 0), 0) << archivo;
}

// A process of this machine that holds the folder's lock until the returned pipe end is closed.
pid_t DuenoVivo(const std::string& folder, int& fin)
{
    int listo[2], espera[2];
    if (::pipe(listo) != 0 || ::pipe(espera) != 0)
        return -1;
    const pid_t hijo = fork();
    if (hijo == 0) {
        ::close(listo[0]);
        ::close(espera[1]);
        QLockFile lock(QString::fromStdString(ProgramLock::Archivo(folder)));
        lock.setStaleLockTime(0);
        const char r = lock.tryLock(0) ? '1' : '0';
        if (::write(listo[1], &r, 1) != 1)
            _exit(2);
        char c;
        while (::read(espera[0], &c, 1) > 0) {
        }
        _exit(0);   // ends without letting go
    }
    ::close(listo[1]);
    ::close(espera[0]);
    char r = '0';
    if (::read(listo[0], &r, 1) != 1 || r != '1')
        return -1;
    ::close(listo[0]);
    fin = espera[1];
    return hijo;
}

// A lock file that names no owner (a crash or a power cut between creating and writing it) is stale
// once it is a few seconds old; a lock that names a live owner, here or on another machine, is kept
// whatever its age.
TEST(ProgramLock, ALockThatNamesNoOwnerIsTakenOverOnceItIsAFewSecondsOld)
{
    const std::string host = QSysInfo::machineHostName().toStdString();
    struct Caso {
        const char* nombre;
        std::string contenido;   // what the lock file holds ("vivo": written by a live process)
        long edad;               // seconds
        Estado esperado;
    };
    const std::vector<Caso> casos = {
        {"vacío y viejo", "", 3600, Estado::Tomado},
        {"vacío de hace diez segundos", "", 10, Estado::Tomado},
        {"vacío recién creado", "", 0, Estado::OtraCopia},
        {"ceros de un corte de luz, viejo", std::string(4096, '\0'), 3600, Estado::Tomado},
        {"ceros recién escritos", std::string(4096, '\0'), 0, Estado::OtraCopia},
        {"texto que no es un bloqueo, viejo", "basura\nq47win\n", 3600, Estado::Tomado},
        {"vacío con fecha futura lejana", "", -3600, Estado::Tomado},
        // A write the disk took only in part: the last line is cut, so what the file names (the machine,
        // or the machine's id) is only the first part of it.
        {"cortado en la máquina, viejo", "1\nq47win\notra-pc-de-", 3600, Estado::Tomado},
        {"cortado en la máquina, reciente", "1\nq47win\notra-pc-de-", 0, Estado::OtraCopia},
        {"cortado en el id de la máquina, viejo", "1\nq47win\n" + host + "\n3d1219c7c4", 3600, Estado::Tomado},
        {"otro equipo, viejo", "1\nq47win\notra-pc-de-sueldos\n", 3600, Estado::OtroEquipo},
        {"otro equipo, reciente", "1\nq47win\notra-pc-de-sueldos\n", 0, Estado::OtroEquipo},
        {"proceso vivo de este equipo, viejo", "vivo", 3600, Estado::OtraCopia},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string archivo = ProgramLock::Archivo(folder);
        pid_t hijo = -1;
        int fin = -1;
        if (c.contenido == "vivo") {
            hijo = DuenoVivo(folder, fin);
            ASSERT_GT(hijo, 0);
        } else {
            std::ofstream(archivo, std::ios::binary) << c.contenido;
        }
        Envejecer(archivo, c.edad);

        ProgramLock lock(folder);
        EXPECT_EQ(lock.Tomar(), c.esperado == Estado::Tomado) << lock.Mensaje();
        EXPECT_EQ(lock.estado(), c.esperado);
        if (c.esperado == Estado::OtraCopia) {
            EXPECT_EQ(lock.Mensaje(), "La aplicación ya está abierta");
        }
        if (c.esperado == Estado::Tomado) {
            // The file is ours now: it names this process, and a second taker is refused.
            qint64 pid = 0;
            QString equipo, programa;
            QLockFile leido(QString::fromStdString(archivo));
            ASSERT_TRUE(leido.getLockInfo(&pid, &equipo, &programa));
            EXPECT_EQ(pid, static_cast<qint64>(::getpid()));
            EXPECT_EQ(equipo.toStdString(), host);
            ProgramLock segundo(folder);
            EXPECT_FALSE(segundo.Tomar());
        } else if (hijo < 0) {
            std::ifstream in(archivo, std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), c.contenido) << "the lock file was touched";
        }
        if (hijo > 0) {
            ::close(fin);
            int status = 0;
            waitpid(hijo, &status, 0);
        }
    }
}

// Something else in the lock's place is named as what it is: it is no lock of a running copy, and
// it is left as it was for the operator to see.
TEST(ProgramLock, SomethingOtherThanAFileInTheLocksPlaceIsNamedAsWhatItIs)
{
    namespace fs = std::filesystem;
    struct Caso {
        const char* nombre;
        std::function<bool(const fs::path& lock)> poner;
        std::string causa;
    };
    const std::vector<Caso> casos = {
        {"una carpeta", [](const fs::path& l) { return fs::create_directory(l); }, "es una carpeta"},
        {"un vínculo a un archivo que no existe",
         [](const fs::path& l) { return ::symlink("perdido.lck", l.c_str()) == 0; },
         "es un vínculo simbólico a \"perdido.lck\", que no existe"},
        {"un vínculo a una carpeta",
         [](const fs::path& l) { return fs::create_directory(l.parent_path() / "sub") && ::symlink("sub", l.c_str()) == 0; },
         "es una carpeta"},
        {"vínculos en ciclo",
         [](const fs::path& l) {
             return ::symlink("Q47WIN.OTRO", l.c_str()) == 0 && ::symlink("Q47WIN.LCK", (l.parent_path() / "Q47WIN.OTRO").c_str()) == 0;
         },
         "es un vínculo simbólico que no se puede seguir (demasiados enlaces simbólicos en la ruta)"},
        {"una tubería con nombre", [](const fs::path& l) { return q47::testing::CrearTuberia(l); },
         "es una tubería con nombre, no un archivo común"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const fs::path lock = ProgramLock::Archivo(folder);
        ASSERT_TRUE(c.poner(lock));
        const fs::file_type antes = fs::symlink_status(lock).type();

        ProgramLock programa(folder);
        EXPECT_FALSE(programa.Tomar());
        EXPECT_EQ(programa.estado(), Estado::Error);
        EXPECT_EQ(programa.Mensaje(), "No se puede crear el archivo de bloqueo \"" + lock.string() + "\": " + c.causa + ".");
        EXPECT_EQ(fs::symlink_status(lock).type(), antes);
    }
}

// A lock that cannot be created says why, in the program's Spanish, and leaves nothing behind.
TEST(ProgramLock, ALockThatCannotBeCreatedSaysWhy)
{
    namespace fs = std::filesystem;
    {
        // A folder this user may not write in.
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        fs::permissions(folder, fs::perms(0555));
        const std::string visto = q47::testing::RunUnprivileged([&] {
            ProgramLock lock(folder);
            return lock.Tomar() ? std::string("tomado") : lock.Mensaje();
        });
        EXPECT_EQ(visto, "No se puede crear el archivo de bloqueo \"" + ProgramLock::Archivo(folder) + "\": permiso denegado.");
        fs::permissions(folder, fs::perms(0755));
    }
    {
        // A disk without a free byte: the file is made, but its owner cannot be written into it.
        q47::testing::SmallFileSystem disco(1 << 20);
        if (!disco.available())
            GTEST_SKIP() << disco.reason();
        ASSERT_TRUE(disco.fill(0));
        {
            std::ofstream resto(disco.path() + "/resto", std::ios::binary);
            const std::string bloque(512, 'x');
            while (resto.write(bloque.data(), std::streamsize(bloque.size())) && resto.flush()) {
            }
        }
        ProgramLock lock(disco.path());
        EXPECT_FALSE(lock.Tomar());
        EXPECT_EQ(lock.estado(), Estado::Error);
        EXPECT_EQ(lock.Mensaje(),
                  "No se puede crear el archivo de bloqueo \"" + ProgramLock::Archivo(disco.path()) + "\": no queda espacio en el disco.");
        EXPECT_FALSE(fs::exists(ProgramLock::Archivo(disco.path())));
        disco.release();
        fs::remove(disco.path() + "/resto");
        EXPECT_TRUE(lock.Tomar()) << lock.Mensaje();
    }
}

// The folder's name is bytes: one named in Latin-1 is locked like any other, the lock file where
// those bytes say.
TEST(ProgramLock, AFolderNamedInLatin1IsLockedLikeAnyOther)
{
    q47::testing::CarpetaTemporal dir;
    const std::string folder = (dir.path() / q47::testing::kNombreLatin1).string();
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string archivo = folder + "/Q47WIN.LCK";
    {
        ProgramLock primero(folder);
        ASSERT_TRUE(primero.Tomar()) << primero.Mensaje();
        const std::string contenido = q47::testing::LeerArchivo(archivo);
        EXPECT_EQ(contenido.substr(0, contenido.find('\n')), std::to_string(::getpid()));
        ProgramLock segundo(folder);
        EXPECT_FALSE(segundo.Tomar());
        EXPECT_EQ(segundo.Mensaje(), "La aplicación ya está abierta");
    }
    EXPECT_FALSE(std::filesystem::exists(archivo));
}

// A copy of the program built on Qt's own lock file and this one keep each other out: each reads
// the other's lock, respects it while its owner lives and takes it over once the owner is gone.
TEST(ProgramLock, ACopyOnQtsLockFileAndThisOneKeepEachOtherOut)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const QString archivo = QString::fromStdString(ProgramLock::Archivo(folder));
    {
        ProgramLock nuestro(folder);
        ASSERT_TRUE(nuestro.Tomar());
        QLockFile qt(archivo);
        qt.setStaleLockTime(0);
        EXPECT_FALSE(qt.tryLock(0));
        qint64 pid = 0;
        QString equipo, programa;
        ASSERT_TRUE(qt.getLockInfo(&pid, &equipo, &programa));
        EXPECT_EQ(pid, static_cast<qint64>(::getpid()));
        EXPECT_EQ(equipo, QSysInfo::machineHostName());
    }
    // Left by a process that is gone.
    const pid_t hijo = fork();
    if (hijo == 0) {
        ProgramLock lock(folder);
        const bool tomado = lock.Tomar();
        _exit(tomado ? 0 : 1);   // ends without letting go
    }
    int status = 0;
    waitpid(hijo, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(std::filesystem::exists(archivo.toStdString()));
    QLockFile qt(archivo);
    qt.setStaleLockTime(0);
    EXPECT_TRUE(qt.tryLock(0));
}

} // namespace
