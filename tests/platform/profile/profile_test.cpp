/*
 * Tests the configuration-file reader and writer, readString and writeString, against files
 * written byte for byte in a temporary folder. Reads match section and key names without case,
 * trim blanks, honour comments, strip matching quotes and take only the first section of a name,
 * converting single-byte text to UTF-8. Writes change only the line concerned and append keys or
 * sections where they belong. They keep line ends, byte-order mark and encoding, and replace the
 * file through a new file, so a refused or failed write leaves the old bytes in place. The put and
 * get helpers write raw bytes and read them back through readFile.
 */
#include "platform/profile/profile.h"

#include "platform/profile/atomicfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace q47::profile;

namespace {

void put(const fs::path& file, const std::string& bytes)
{
    // Binary mode, so line ends and single bytes reach the disk unchanged.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string get(const fs::path& file)
{
    std::error_code ec;
    // A file that cannot be read comes back as <missing>, which no expected content equals.
    return readFile(file, ec).value_or("<missing>");
}

class Profile : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    fs::path dir() const { return tmp.path().toStdString(); }
    fs::path file() const { return dir() / "Q47WIN.CFG"; }
};

// Covers a leading comment, a padded key and value, an empty value, a commented key, a line
// without '=', an accented value, a lower-case section name and a repeated COMMON section whose
// LATE key must not be found.
const std::string kSample =
    "; configuration\r\n"
    "[COMMON]\r\n"
    "VERSION=3\r\n"
    "  Company = SU EMPRESA SRL  \r\n"
    "EMPTY=\r\n"
    ";CN=999\r\n"
    "NOEQUALS\r\n"
    "ADDRESS=Av. Córdoba 1234\r\n"
    "\r\n"
    "[hours]\r\n"
    "SEHNO=100\r\n"
    "[COMMON]\r\n"
    "LATE=second section of the same name\r\n";

} // namespace

TEST_F(Profile, ReadCases)
{
    put(file(), [] {
        std::string s = kSample;
        // Windows-1252 on disk: "ó" is the byte F3.
        s.replace(s.find("ó"), std::string("ó").size(), "\xF3");
        // A 300-character value tests the buffer argument: with 255 the result is 254 characters,
        // one less than the buffer, and with 0 nothing is cut; a long default is cut the same way.
        return s + "[LONG]\r\nV=" + std::string(300, 'x') + "\r\n";
    }());
    struct Case {
        const char* section;
        const char* key;
        std::string def;
        std::size_t buffer;
        std::string expected;
    };
    const Case cases[] = {
        {"COMMON", "VERSION", "d", 0, "3"},
        {"common", "version", "d", 0, "3"},                 // case of names
        {"COMMON", "COMPANY", "d", 0, "SU EMPRESA SRL"},    // blanks around key and value
        {"COMMON", "EMPTY", "d", 0, ""},                    // empty value is not absent
        {"COMMON", "CN", "360", 0, "360"},                  // commented out
        {"COMMON", "NOEQUALS", "d", 0, "d"},
        {"COMMON", "ADDRESS", "d", 0, "Av. Córdoba 1234"},  // Windows-1252 to UTF-8
        {"COMMON", "LATE", "d", 0, "d"},                    // first section of a name counts
        {"COMMON", "MISSING", "dflt", 0, "dflt"},           // absent key
        {"NOSECTION", "VERSION", "dflt", 0, "dflt"},        // absent section
        {"HOURS", "SEHNO", "", 0, "100"},
        {"LONG", "V", "", 255, std::string(254, 'x')},      // cut by the buffer
        {"LONG", "V", "", 0, std::string(300, 'x')},
        {"COMMON", "MISSING", std::string(300, 'y'), 255, std::string(254, 'y')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readString(file(), c.section, c.key, c.def, c.buffer), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(readString(dir() / "absent.ini", "COMMON", "VERSION", "zero"), "zero");
    // A path naming a folder is read as an absent file and gives the default.
    EXPECT_EQ(readString(dir(), "COMMON", "VERSION", "zero"), "zero");   // a folder reads as absent
}

TEST_F(Profile, AccentedNamesMatchWithoutCase)
{
    put(file(), "[CAMI\xD3N]\r\nA\xD1O=2024\r\n");
    // The names on disk are single-byte and in another case than the UTF-8 names asked for, so
    // matching must convert the text before comparing without case.
    EXPECT_EQ(readString(file(), "camión", "año", "-"), "2024");
}

TEST_F(Profile, WriteChangesOnlyItsOwnLine)
{
    // Mixed line ends, blanks and a RETRY line a writer never touches.
    const std::string before =
        "; keep me\n"
        "[COMMON]\r\n"
        "VERSION=3\r\n"
        "Retry = 3\n"
        "COMPANY=OLD NAME\r\n"
        "\r\n"
        "[HOURS]\r\n"
        "SEHNO=100";
    put(file(), before);
    // Section and key are given in lower case and still find COMMON/COMPANY; the expected text
    // differs from before only in the value, so comments, the other keys' spacing and the mixed
    // line ends all survive.
    ASSERT_TRUE(writeString(file(), "common", "company", "NEW NAME"));
    std::string expected = before;
    expected.replace(expected.find("OLD NAME"), 8, "NEW NAME");
    EXPECT_EQ(get(file()), expected);
}

TEST_F(Profile, WriteCases)
{
    const std::string base = "[A]\r\nK1=1\r\n\r\n[B]\r\nK2=2\r\n";
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A new key goes after the section's last key, before the blank line that separates sections,
    // and right after the header of an empty section; blanks before '=' are kept, and the new
    // value follows '=' directly.
    const Case cases[] = {
        {"in place", base, "B", "k2", "22", "[A]\r\nK1=1\r\n\r\n[B]\r\nK2=22\r\n"},
        {"blanks around '=' kept", "[A]\r\nK = 1\r\n", "A", "K", "2", "[A]\r\nK =2\r\n"},
        {"key appended after the last line of its section", base, "A", "K3", "3",
         "[A]\r\nK1=1\r\nK3=3\r\n\r\n[B]\r\nK2=2\r\n"},
        {"key appended to the last section", base, "B", "K3", "3", base + "K3=3\r\n"},
        {"section appended", base, "C", "K", "v", base + "[C]\r\nK=v\r\n"},
        {"unterminated last line gets its line end", "[A]\r\nK=1", "A", "N", "2", "[A]\r\nK=1\r\nN=2\r\n"},
        {"new file", "", "COMMON", "VERSION", "3", "[COMMON]\r\nVERSION=3\r\n"},
        {"empty value", base, "A", "K1", "", "[A]\r\nK1=\r\n\r\n[B]\r\nK2=2\r\n"},
        {"Windows-1252 on disk", "", "COMMON", "ADDRESS", "Peñón", "[COMMON]\r\nADDRESS=Pe\xF1\xF3n\r\n"},
        {"empty section", "[A]\r\n[B]\r\n", "A", "K", "1", "[A]\r\nK=1\r\n[B]\r\n"},
        {"commented key is not the key", "[A]\r\n;K=1\r\n", "A", "K", "2", "[A]\r\n;K=1\r\nK=2\r\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from nothing; an empty before means no file at all, so writeString must
        // create one.
        fs::remove(file());
        if (!c.before.empty())
            put(file(), c.before);
        EXPECT_TRUE(writeString(file(), c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(get(file()), c.after) << c.what;
    }
}

TEST_F(Profile, WritesThatCannotBeStoredFailAndLeaveTheFile)
{
    const std::string before = "[A]\r\nK=1\r\n";
    put(file(), before);
    struct Case { const char* section; const char* key; std::string value; };
    // Each case would break the file's line structure or names nothing: a line break or NUL in the
    // value, '=' in the key, ']' or a line break in the section, an empty name, or a key that
    // starts with the comment mark.
    const Case cases[] = {
        {"A", "K", "two\r\nlines"}, {"A", "K", std::string("nul\0byte", 8)}, {"A", "K=X", "1"},
        {"A]", "K", "1"},           {"", "K", "1"},                            {"A", "", "1"},
        {"A", ";K", "1"},           {"A\n", "K", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(writeString(file(), c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(get(file()), before);
    }
    // A missing folder is a failure, not something to create.
    EXPECT_FALSE(writeString(dir() / "no-such-folder" / "x.ini", "A", "K", "1"));
}

TEST_F(Profile, ReplaceIsAtomicAndKeepsPermissions)
{
    put(file(), "[A]\r\nK=1\r\n");
    ::chmod(file().c_str(), 0600);
    const auto permsBefore = fs::status(file()).permissions();
    struct stat st1 {};
    ::stat(file().c_str(), &st1);
    ASSERT_TRUE(writeString(file(), "A", "K", "2"));
    struct stat st2 {};
    ::stat(file().c_str(), &st2);
    EXPECT_NE(st1.st_ino, st2.st_ino);                // a new file took the name
    EXPECT_EQ(fs::status(file()).permissions(), permsBefore);
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir()))
        ++entries;
    // A single entry shows that no temporary file from the replacement is left behind.
    EXPECT_EQ(entries, 1);
}

TEST_F(Profile, UnwritableFolderFailsAndKeepsTheOldFile)
{
    put(file(), "[A]\r\nK=1\r\n");
    ::chmod(dir().c_str(), 0555);
    bool wrote = false;
    if (::geteuid() != 0) {
        wrote = writeString(file(), "A", "K", "2");
    } else {
        // Root writes into read-only folders: the writer runs as an unprivileged user instead,
        // who can read the file (so only the folder stands in the way).
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            if (readString(file(), "A", "K", "") != "1")
                ::_exit(3);
            ::_exit(writeString(file(), "A", "K", "2") ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 2) << "no unprivileged user to write as";
        ASSERT_NE(WEXITSTATUS(status), 3) << "the unprivileged user cannot read the file";
        wrote = WEXITSTATUS(status) == 1;
    }
    ::chmod(dir().c_str(), 0700);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(get(file()), "[A]\r\nK=1\r\n");
}

TEST_F(Profile, ReadOnlyFileIsNeverReplaced)
{
    // A file marked read-only cannot be written, even by a rename in a folder that can be.
    put(file(), "[A]\r\nK=1\r\n");
    ::chmod(file().c_str(), 0444);
    // Both a change in place and a new section are refused, and the file's 0444 mode stays as it
    // was.
    EXPECT_FALSE(writeString(file(), "A", "K", "2"));
    EXPECT_FALSE(writeString(file(), "B", "N", "1"));
    EXPECT_EQ(get(file()), "[A]\r\nK=1\r\n");
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms(0444));
}

TEST_F(Profile, UnreadableFileIsNeverOverwritten)
{
    // A folder in place of the file: it cannot be read, so it must not be replaced.
    fs::create_directory(file());
    // The folder sits where the file should be: writeString must fail and leave it a folder.
    EXPECT_FALSE(writeString(file(), "A", "K", "1"));
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(Profile, FilesAsEditorsSaveThem)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF[COMMON]\r\nVERSION=3\r\nCOMPANY=Compañía\r\n"},
        {"lone CR line ends", "[COMMON]\rVERSION=3\rCOMPANY=Compa\xF1\xED" "a\r"},
        {"LF line ends", "[COMMON]\nVERSION=3\nCOMPANY=Compa\xF1\xED" "a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(file(), c.bytes);
        EXPECT_EQ(readString(file(), "COMMON", "VERSION", "0"), "3");
        EXPECT_EQ(readString(file(), "COMMON", "COMPANY", ""), "Compañía");
        ASSERT_TRUE(writeString(file(), "COMMON", "CUIT", "Ñandú"));
        ASSERT_TRUE(writeString(file(), "COMMON", "VERSION", "4"));
        EXPECT_EQ(readString(file(), "COMMON", "CUIT", ""), "Ñandú");
        EXPECT_EQ(readString(file(), "COMMON", "VERSION", "0"), "4");
        EXPECT_EQ(readString(file(), "COMMON", "COMPANY", ""), "Compañía");
    }
    // The mark stays and new text is UTF-8 in a UTF-8 file; a Windows-1252 file stays single-byte.
    EXPECT_EQ(get(file()), "[COMMON]\nVERSION=4\nCOMPANY=Compa\xF1\xED" "a\nCUIT=\xD1\x61nd\xFA\r\n");
    put(file(), "\xEF\xBB\xBF[COMMON]\r\nVERSION=3\r\n");
    // With the mark present, the appended value is written as UTF-8, and its line ends with \r\n.
    ASSERT_TRUE(writeString(file(), "COMMON", "CUIT", "Ñ"));
    EXPECT_EQ(get(file()), "\xEF\xBB\xBF[COMMON]\r\nVERSION=3\r\nCUIT=Ñ\r\n");
}

TEST_F(Profile, QuotedValuesLoseTheirQuotes)
{
    // Quotes go only when the same mark opens and closes the trimmed value: "30" and '1' lose
    // them, "" becomes empty, a mismatched pair or a lone quote stays, and D is trimmed before its
    // pair is found.
    put(file(), "[COMMON]\r\nUL=\"30\"\r\nTUL='1'\r\nA=\"\"\r\nB=\"x'\r\nC=\"\r\nD= \"a b\" \r\n");
    EXPECT_EQ(readString(file(), "COMMON", "UL", ""), "30");
    EXPECT_EQ(readString(file(), "COMMON", "TUL", ""), "1");
    EXPECT_EQ(readString(file(), "COMMON", "A", "d"), "");
    EXPECT_EQ(readString(file(), "COMMON", "B", ""), "\"x'");   // not a pair
    EXPECT_EQ(readString(file(), "COMMON", "C", ""), "\"");
    EXPECT_EQ(readString(file(), "COMMON", "D", ""), "a b");
}

TEST_F(Profile, SavingThroughALinkWritesItsTarget)
{
    fs::create_directory(dir() / "real");
    put(dir() / "real" / "Q47WIN.CFG", "[COMMON]\r\nVERSION=3\r\n");
    // A relative link in the temporary folder: the write must reach its target and leave the link
    // in place rather than replace it with a regular file.
    fs::create_symlink("real/Q47WIN.CFG", file());
    ASSERT_TRUE(writeString(file(), "COMMON", "VERSION", "4"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(get(dir() / "real" / "Q47WIN.CFG"), "[COMMON]\r\nVERSION=4\r\n");
    // A link that leads nowhere yet: the file it names is created.
    fs::create_symlink("real/NUEVO.CFG", dir() / "NUEVO.CFG");
    ASSERT_TRUE(writeString(dir() / "NUEVO.CFG", "A", "K", "1"));
    EXPECT_TRUE(fs::is_symlink(dir() / "NUEVO.CFG"));
    EXPECT_EQ(get(dir() / "real" / "NUEVO.CFG"), "[A]\r\nK=1\r\n");
}

// Temporary files that earlier replacements left (a crash, a disk that failed their removal too) go
// with the next replacement; files that only look alike stay.
TEST_F(Profile, AReplacementRemovesLeftoversOfEarlierOnes)
{
    const fs::path f = dir() / "a.ini";
    put(f, "[S]\r\nK=1\r\n");
    // Two files follow the temporary-file pattern, the file name plus .tmp~ plus six letters or
    // digits; the three others differ in suffix length, base name or suffix, and must survive.
    for (const char* resto : {"a.ini.tmp~Ab12Cd", "a.ini.tmp~zzzzzz"})
        put(dir() / resto, "[S]\r\nK=");
    for (const char* ajeno : {"a.ini.tmp~corto", "b.ini.tmp~Ab12Cd", "a.ini.bak"})
        put(dir() / ajeno, "ajeno");
    ASSERT_TRUE(q47::profile::writeString(f, "S", "K", "2"));
    std::set<std::string> nombres;
    for (const auto& e : fs::directory_iterator(dir()))
        nombres.insert(e.path().filename().string());
    EXPECT_EQ(nombres, (std::set<std::string>{"a.ini", "a.ini.tmp~corto", "b.ini.tmp~Ab12Cd", "a.ini.bak"}));
}

