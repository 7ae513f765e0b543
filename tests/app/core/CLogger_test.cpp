#include "app/core/CLogger.h"
#include "tests/main/limite_archivo.h"
#include "tests/main/archivo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>


namespace fs = std::filesystem;

namespace {

using q47::testing::LeerArchivo;

// A clock the test moves by hand.
struct TestClock {
    QDateTime now;
    CLogger::Clock fn() { return [this] { return now; }; }
};

class LoggerTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    TestClock clock{QDateTime(QDate(2024, 1, 15), QTime(8, 5, 9))};
    fs::path dir() const { return tmp.path().toStdString(); }
    QString folder() const { return tmp.path() + "/log"; }
};

const std::string kOpen = "*** inicio de sesi\xF3n ***";
const std::string kClose = "*** fin de sesi\xF3n ***";

} // namespace

TEST_F(LoggerTest, FixedClockGivesExactLines)
{
    {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
        EXPECT_EQ(log.fileName(), folder() + "/20240115.log");
        clock.now = clock.now.addSecs(51);
        log.log("Fecha/Hora Reloj:  2024 - 1 - 15 - 8 - 5");
        log.log("");
        log.log("ingreso correcto PEÑA                          ");
        clock.now = QDateTime(QDate(2024, 1, 15), QTime(17, 30, 0));
    }
    EXPECT_EQ(LeerArchivo(dir() / "log" / "20240115.log"),
              "20240115-080509>" + kOpen + "\r\n"
              "20240115-080600>Fecha/Hora Reloj:  2024 - 1 - 15 - 8 - 5\r\n"
              "20240115-080600>\r\n"
              "20240115-080600>ingreso correcto PE\xD1" "A                          \r\n"
              "20240115-173000>" + kClose + "\r\n");
}

TEST_F(LoggerTest, TwoRunsOfADayAppendToOneFile)
{
    for (int run = 0; run < 2; ++run) {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
        log.log(QString("run %1").arg(run));
    }
    EXPECT_EQ(LeerArchivo(dir() / "log" / "20240115.log"),
              "20240115-080509>" + kOpen + "\r\n20240115-080509>run 0\r\n20240115-080509>" + kClose + "\r\n"
              "20240115-080509>" + kOpen + "\r\n20240115-080509>run 1\r\n20240115-080509>" + kClose + "\r\n");
}

TEST_F(LoggerTest, ARunPastMidnightStaysInTheFileOfItsFirstDay)
{
    clock.now = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58));
    {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
        clock.now = QDateTime(QDate(2024, 1, 1), QTime(0, 0, 3));
        log.log("after midnight");
    }
    EXPECT_FALSE(fs::exists(dir() / "log" / "20240101.log"));
    EXPECT_EQ(LeerArchivo(dir() / "log" / "20231231.log"),
              "20231231-235958>" + kOpen + "\r\n"
              "20240101-000003>after midnight\r\n"
              "20240101-000003>" + kClose + "\r\n");
    // The next run, started on the new day, opens the new day's file.
    {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
    }
    EXPECT_TRUE(fs::exists(dir() / "log" / "20240101.log"));
}

TEST_F(LoggerTest, RelativeFolderIsTakenFromTheCurrentDirectory)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir());
    {
        CLogger log(QStringLiteral("log"), clock.fn());
        EXPECT_TRUE(log.initLog());
    }
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir() / "log" / "20240115.log"));
}

TEST_F(LoggerTest, UnopenableLogNeverStopsTheProgram)
{
    struct Case {
        const char* what;
        std::function<QString(const fs::path&)> prepare;   // gives the folder to log into
        const char* reason = "";                            // in the warning, in Spanish
    };
    const Case cases[] = {
        {"a plain file named log",
         [](const fs::path& d) {
             std::ofstream(d / "log") << "x";
             return QString::fromStdString((d / "log").string());
         }},
        {"a folder that cannot be made",
         [](const fs::path& d) {
             std::ofstream(d / "file") << "x";
             return QString::fromStdString((d / "file" / "log").string());
         }},
        {"a day file that cannot be written",
         [](const fs::path& d) {
             fs::create_directory(d / "full");
             fs::create_symlink("/dev/full", d / "full" / "20240115.log");
             return QString::fromStdString((d / "full").string());
         },
         "no queda espacio en el disco"},
    };
    for (const Case& c : cases) {
        QTemporaryDir own;
        const QString folder = c.prepare(own.path().toStdString());
        testing::internal::CaptureStderr();
        {
            CLogger log(folder, clock.fn());
            EXPECT_FALSE(log.initLog()) << c.what;
            EXPECT_EQ(log.fileName(), "") << c.what;
            log.log("one");                 // no error, no throw
            log.log("two");
        }                                   // destruction is silent too
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_NE(err.find("registro diario"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
    }
}

// A run that ended in the middle of a line (the disk filled up, the machine stopped) left it without
// its line end: the next run ends it before its own first line.
TEST_F(LoggerTest, ALineCutByAnEarlierRunIsEndedFirst)
{
    fs::create_directory(dir() / "log");
    std::ofstream(dir() / "log" / "20240115.log", std::ios::binary) << "20240115-070000>" + kOpen + "\r\n20240115-0700";
    {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
    }
    EXPECT_EQ(LeerArchivo(dir() / "log" / "20240115.log"),
              "20240115-070000>" + kOpen + "\r\n20240115-0700\r\n"
              "20240115-080509>" + kOpen + "\r\n"
              "20240115-080509>" + kClose + "\r\n");
}

// The disk takes only part of a line: the part is taken back, the log closes, and the file holds
// whole lines only. (The warning is not captured here: the size limit would cut its capture file too.)
TEST_F(LoggerTest, ALineTheDiskTookInPartIsTakenBack)
{
    {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
        const std::string before = LeerArchivo(dir() / "log" / "20240115.log");
        // Writes beyond 10 more bytes fail (EFBIG) after taking those 10.
        q47::testing::LimiteDeArchivo limite(before.size() + 10);
        ASSERT_TRUE(limite.Activo());
        log.log("una línea que el disco toma sólo en parte");
        limite.Quitar();
        EXPECT_EQ(LeerArchivo(dir() / "log" / "20240115.log"), before);
        EXPECT_EQ(log.fileName(), "");
        log.log("nada más");
    }
    EXPECT_EQ(LeerArchivo(dir() / "log" / "20240115.log"), "20240115-080509>" + kOpen + "\r\n");
}

TEST_F(LoggerTest, LoggingWithoutInitWarnsOnceAndDoesNothing)
{
    testing::internal::CaptureStderr();
    {
        CLogger log(folder(), clock.fn());
        log.log("nothing");
        log.log("still nothing");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(dir() / "log"));
}
