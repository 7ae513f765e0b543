/*
 * Tests for IniFile, which reads and writes keys in sections of a .CFG file with CRLF lines and
 * Windows-1252 text, and which offers the same two calls by dispatch identifier. Each test gets a
 * fresh temporary folder. put and content write and read the file as raw bytes, so line endings
 * and single-byte letters reach the checks unchanged. A write answers false on success and true on
 * failure.
 */
#include "sharedobj/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using q47::component::Variant;
using TalvoCommon::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::string dir() const { return tmp.path().toStdString(); }
    std::string file() const { return dir() + "/Q47WIN.CFG"; }
    void put(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
    std::string content() const
    {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    IniFile ini;
};

} // namespace

TEST_F(IniFileTest, ReadCases)
{
    // The values cover an empty value, a blank one, the sentinel text in both cases, and values
    // longer than and exactly at the 254-character cut.
    put("[COMMON]\r\nVERSION=3\r\nEMPTY=\r\nBLANKS=   \r\nSENTINEL=NO_SUCH_KEY\r\nLOWER=no_such_key\r\n"
        "LONG=" + std::string(300, 'a') + "\r\nEXACT=" + std::string(254, 'b') + "\r\n"
        "COMPANY=Peñón S.A.\r\n");
    // The file is Windows-1252: rewrite the two accented letters as single bytes.
    std::string bytes = content();
    for (const std::string& from : {std::string("ñ"), std::string("ó")}) {
        // Each two-byte UTF-8 letter is swapped for its one-byte Windows-1252 form, so reading
        // must convert back to UTF-8.
        const char to = from == "ñ" ? '\xF1' : '\xF3';
        bytes.replace(bytes.find(from), from.size(), 1, to);
    }
    put(bytes);
    struct Case { const char* section; const char* key; std::string file; std::string expected; };
    const Case cases[] = {
        {"COMMON", "VERSION", file(), "3"},
        {"common", "version", file(), "3"},
        {"COMMON", "ABSENT", file(), "dflt"},                    // absent key, existing section
        {"NOSECTION", "VERSION", file(), "dflt"},                 // absent section
        {"COMMON", "VERSION", dir() + "/NONE.CFG", "dflt"},      // absent file
        {"COMMON", "EMPTY", file(), "dflt"},                     // empty value gives the default
        {"COMMON", "BLANKS", file(), "dflt"},
        {"COMMON", "SENTINEL", file(), "dflt"},                  // the sentinel itself
        {"COMMON", "LOWER", file(), "no_such_key"},              // the sentinel is case-sensitive
        {"COMMON", "LONG", file(), std::string(254, 'a')},       // cut at 254 characters
        {"COMMON", "EXACT", file(), std::string(254, 'b')},
        {"COMMON", "COMPANY", file(), "Peñón S.A."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.INIRead(c.section, c.key, c.file, "dflt"), c.expected) << c.key;
    // With an empty default, an absent key reads as "".
    EXPECT_EQ(ini.INIRead("COMMON", "ABSENT", file(), ""), "");
}

TEST_F(IniFileTest, WriteTrimsAndAnswersTrueOnFailure)
{
    EXPECT_FALSE(ini.INIWrite("COMMON", "COMPANY", "  SU EMPRESA SRL  ", file()));   // False = success
    EXPECT_FALSE(ini.INIWrite("COMMON", "ADDRESS", "   ", file()));
    EXPECT_FALSE(ini.INIWrite("HOURS", "SEHNO", "", file()));
    // Values are trimmed, a blank value is written as "KEY=", and a new section is added after the
    // existing one.
    EXPECT_EQ(content(), "[COMMON]\r\nCOMPANY=SU EMPRESA SRL\r\nADDRESS=\r\n[HOURS]\r\nSEHNO=\r\n");
    EXPECT_EQ(ini.INIRead("COMMON", "COMPANY", file(), "x"), "SU EMPRESA SRL");
    EXPECT_EQ(ini.INIRead("COMMON", "ADDRESS", file(), "x"), "x");                     // empty: default
    EXPECT_EQ(ini.INIRead("HOURS", "SEHNO", file(), ""), "");

    const std::string before = content();
    // Each failing write answers true and leaves the file as it was: a missing folder, a folder as
    // the path, a value with a newline, and an empty path.
    EXPECT_TRUE(ini.INIWrite("COMMON", "K", "v", dir() + "/missing-folder/Q47WIN.CFG"));
    EXPECT_TRUE(ini.INIWrite("COMMON", "K", "v", dir()));                             // a folder
    EXPECT_TRUE(ini.INIWrite("COMMON", "K", "two\nlines", file()));
    EXPECT_TRUE(ini.INIWrite("COMMON", "K", "v", ""));
    EXPECT_EQ(content(), before);
}

TEST_F(IniFileTest, DispatchGivesTheSameResultsAsTheTypedCalls)
{
    put("[COMMON]\r\nVERSION=3\r\nEMPTY=\r\nLONG=" + std::string(300, 'z') + "\r\n");
    // dispIdOf finds a name whatever its case.
    ASSERT_EQ(ini.dispIdOf("INIRead"), IniFile::DispINIRead);
    ASSERT_EQ(ini.dispIdOf("iniwrite"), IniFile::DispINIWrite);
    ASSERT_EQ(IniFile::DispINIRead, 0x60030000);
    ASSERT_EQ(IniFile::DispINIWrite, 0x60030001);

    const std::vector<std::array<std::string, 4>> reads = {
        {"COMMON", "VERSION", file(), "0"}, {"COMMON", "EMPTY", file(), "d"},
        {"COMMON", "LONG", file(), "d"},    {"X", "Y", dir() + "/none", "d"},
    };
    for (const auto& r : reads) {
        // The four Variants are section, key, file and default, in the order of the typed call.
        const Variant got = ini.call(IniFile::DispINIRead, {Variant(r[0]), Variant(r[1]), Variant(r[2]), Variant(r[3])});
        EXPECT_EQ(got, Variant(ini.INIRead(r[0], r[1], r[2], r[3]))) << r[1];
    }

    // Writes: same result and same file through either road.
    const std::vector<std::array<std::string, 4>> writes = {
        {"COMMON", "VERSION", " 4 ", "/Q47WIN.CFG"},
        {"HOURS", "CCH", "104", "/Q47WIN.CFG"},
        {"COMMON", "K", "v", "/missing/x.cfg"},
    };
    QTemporaryDir other;
    const std::string otherDir = other.path().toStdString();
    // A copy, so both roads start from the same bytes and can be compared at the end.
    fs::copy_file(file(), otherDir + "/Q47WIN.CFG");
    for (const auto& w : writes) {
        const bool typed = ini.INIWrite(w[0], w[1], w[2], dir() + w[3]);
        // The same write through dispatch, aimed at the copy.
        const Variant late = ini.call(IniFile::DispINIWrite, {Variant(w[0]), Variant(w[1]), Variant(w[2]), Variant(otherDir + w[3])});
        EXPECT_EQ(late, Variant(typed)) << w[1];
    }
    std::ifstream a(file(), std::ios::binary), b(otherDir + "/Q47WIN.CFG", std::ios::binary);
    std::ostringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str());
    // " 4 " was trimmed on write, and the later write replaced the old value.
    EXPECT_EQ(ini.INIRead("COMMON", "VERSION", file(), "0"), "4");
}

TEST_F(IniFileTest, DispatchRefusesWrongArgumentCounts)
{
    // Three arguments instead of four raise an Error, and so does reading a method as a property.
    EXPECT_THROW(ini.call(IniFile::DispINIRead, {Variant("COMMON"), Variant("VERSION"), Variant(file())}),
                 q47::component::Error);
    EXPECT_THROW(ini.get(IniFile::DispINIRead), q47::component::Error);
}
