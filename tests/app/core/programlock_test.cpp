#include "app/core/ProgramLock.h"

#include <gtest/gtest.h>

#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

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

} // namespace
