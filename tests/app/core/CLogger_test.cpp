#include "app/core/CLogger.h"
#include "tests/main/limite_archivo.h"
#include "tests/main/archivo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>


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
        bool lleno = false;                                 // the day file may not grow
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
        {"a link where the day file goes",
         [](const fs::path& d) {
             fs::create_directory(d / "full");
             fs::create_symlink("/dev/full", d / "full" / "20240115.log");
             return QString::fromStdString((d / "full").string());
         },
         "es un enlace simb\xC3\xB3lico"},
        // The disk refuses the opening line: a file-size limit at the size the day file already has
        // (large enough for the captured warning to fit under the same limit).
        {"a day file that cannot be written",
         [](const fs::path& d) {
             fs::create_directory(d / "lleno");
             std::string lineas;
             while (lineas.size() < 4096)
                 lineas += "20240115-070000>" + std::string(14, 'x') + "\r\n";
             std::ofstream(d / "lleno" / "20240115.log", std::ios::binary) << lineas;
             return QString::fromStdString((d / "lleno").string());
         },
         "el archivo es demasiado grande", true},
    };
    for (const Case& c : cases) {
        QTemporaryDir own;
        const QString folder = c.prepare(own.path().toStdString());
        const fs::path dia = fs::path(folder.toStdString()) / "20240115.log";
        std::error_code e;
        const auto tamano = c.lleno ? fs::file_size(dia, e) : 0;
        testing::internal::CaptureStderr();
        {
            std::optional<q47::testing::LimiteDeArchivo> limite;
            if (c.lleno) {
                limite.emplace(tamano);
                ASSERT_TRUE(limite->Activo());
            }
            CLogger log(folder, clock.fn());
            EXPECT_FALSE(log.initLog()) << c.what;
            EXPECT_EQ(log.fileName(), "") << c.what;
            log.log("one");                 // no error, no throw
            log.log("two");
        }                                   // destruction is silent too
        if (c.lleno) {
            EXPECT_EQ(fs::file_size(dia), tamano) << c.what;
        }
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

// Whatever an entry holds (a user name pasted with a line break in it, a recorder's raw status), it
// is one line of the file: control characters go in as escapes, so no entry can start a line of its
// own, time stamp included.
TEST_F(LoggerTest, AnEntryIsAlwaysExactlyOneLine)
{
    const struct {
        QString entry;
        std::string written;   // Windows-1252
    } cases[] = {
        {"Clave erronea para X\r\n20991231-000000>FALSO", "Clave erronea para X\\r\\n20991231-000000>FALSO"},
        {"a\nb", "a\\nb"},
        {"a\rb", "a\\rb"},
        {"\r\n", "\\r\\n"},
        {"tab\there", "tab\\there"},
        {QString::fromUtf8("nul\0!", 5), "nul\\x00!"},
        {"esc\x1B[2Jvt\x0B" "ff\x0C" "del\x7F", "esc\\x1B[2Jvt\\x0Bff\\x0Cdel\\x7F"},
        {QString(QChar(0x85)) + QChar(0x9D) + QChar(0x9F), "\\x85\\x9D\\x9F"},   // C1, NEL among them
        {"C:\\temp\\new", "C:\\\\temp\\\\new"},   // a backslash of the text is never read as an escape
        {"PEÑA €", "PE\xD1" "A \x80"},
        {QString("a") + QChar(0x2028) + "b", "a?b"},   // no Windows-1252 byte: '?', as for any other
        {"\x03\x12\x1F", "\\x03\\x12\\x1F"},
    };
    {
        CLogger log(folder(), clock.fn());
        ASSERT_TRUE(log.initLog());
        for (const auto& c : cases)
            log.log(c.entry);
    }
    std::string expected = "20240115-080509>" + kOpen + "\r\n";
    for (const auto& c : cases)
        expected += "20240115-080509>" + c.written + "\r\n";
    expected += "20240115-080509>" + kClose + "\r\n";
    const std::string file = LeerArchivo(dir() / "log" / "20240115.log");
    EXPECT_EQ(file, expected);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), std::size(cases) + 2);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), std::size(cases) + 2);
}

// A symbolic link standing where the day's file goes is not followed, wherever it points (a file of
// someone else, a place the log would create, a device): the log stays closed, names the link in its
// one warning, and what the link points to is untouched.
TEST_F(LoggerTest, ALinkWhereTheDayFileGoesIsRefusedAndLeftAlone)
{
    const fs::path ajeno = dir() / "ajeno.txt";
    const fs::path inexistente = dir() / "nuevo.txt";
    std::ofstream(ajeno, std::ios::binary) << "no es del registro\r\n";
    const std::pair<const char*, fs::path> cases[] = {
        {"a file of someone else", ajeno},
        {"a file that does not exist yet", inexistente},
        {"a relative link", "../ajeno.txt"},
        {"a device", "/dev/null"},
    };
    for (const auto& [what, target] : cases) {
        fs::remove_all(dir() / "log");
        fs::create_directory(dir() / "log");
        const fs::path day = dir() / "log" / "20240115.log";
        fs::create_symlink(target, day);
        testing::internal::CaptureStderr();
        {
            CLogger log(folder(), clock.fn());
            EXPECT_FALSE(log.initLog()) << what;
            EXPECT_EQ(log.fileName(), "") << what;
            log.log("nada");
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Q47Win: registro diario: no se pudo abrir \"" + day.string() +
                           "\": es un enlace simbólico, y el registro no escribe a través de enlaces; no se "
                           "anotará nada más en él.\n")
            << what;
        EXPECT_TRUE(fs::is_symlink(day)) << what;
        EXPECT_EQ(fs::read_symlink(day), target) << what;
        EXPECT_EQ(LeerArchivo(ajeno), "no es del registro\r\n") << what;
        EXPECT_FALSE(fs::exists(inexistente)) << what;
    }
}
