/*
 * Tests CCfgFile, the settings file reader and writer, against golden fixtures and hand-built
 * files in a temporary folder. Each test builds a CCfgFile through make() with a fixed date, then
 * drives LoadCfg and SaveCfg and checks the fields, the file's bytes and whether the old file was
 * set aside as Q47WIN.CFGO. The Legacy helper writes the old binary record, so conversion of each
 * version, out-of-range fields and failed conversions can be tried. Other tests cover number
 * forms, loads stopped by a bad key, saves cut short by a file-size limit, and a program folder
 * whose name is not UTF-8.
 */
#include "app/core/CCfgFile.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/Globals.h"
#include "sharedobj/IniFile.h"
#include "tests/main/limite_archivo.h"
#include "tests/main/archivo.h"
#include "tests/main/carpeta_temporal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;

namespace {

using q47::testing::LeerArchivo;

// Reads a fixture from the cfg folder of the test data, byte for byte.
std::string fixture(const char* name)
{
    return LeerArchivo(fs::path(Q47_TEST_DATA_DIR) / "cfg" / name);
}

// Binary mode keeps line ends and single bytes exactly as given; the temporary stream is flushed
// and closed at the end of the statement.
void put(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// The old binary form: one 52-byte little-endian record.
struct Legacy {
    // Sizes add up to the 52 bytes: six 16-bit fields (12), round (4), company (20), two 16-bit
    // fields (4) and three 32-bit fields (12).
    std::int16_t version, active, card, touch, timeout, timeoutModem;
    std::int32_t round;
    std::string company;   // 20 single-byte characters
    std::int16_t touchMode, blockMode;
    std::int32_t ul, tul, cn;

    std::string bytes() const
    {
        std::string b;
        // Low byte first: 0x1234 is written as 0x34 then 0x12.
        const auto i16 = [&](std::int16_t v) {
            b += static_cast<char>(v & 0xFF);
            b += static_cast<char>((v >> 8) & 0xFF);
        };
        const auto i32 = [&](std::int32_t v) {
            // Shifting the unsigned value gives two's complement bytes for negatives, so -1 is
            // written as four 0xFF bytes.
            for (int s = 0; s < 32; s += 8)
                b += static_cast<char>((static_cast<std::uint32_t>(v) >> s) & 0xFF);
        };
        i16(version), i16(active), i16(card), i16(touch), i16(timeout), i16(timeoutModem);
        i32(round);
        // The company is cut to 20 bytes or padded with blanks: "ABC" becomes "ABC" followed by 17
        // blanks.
        b += company.substr(0, 20) + std::string(20 - std::min<std::size_t>(20, company.size()), ' ');
        i16(touchMode), i16(blockMode);
        i32(ul), i32(tul), i32(cn);
        return b;
    }
};

// Each test gets its own temporary folder, removed with the fixture; only Q47WIN.CFG and its aside
// copy are expected in it.
class CfgTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    TalvoCommon::IniFile ini;
    fs::path dir() const { return tmp.path().toStdString(); }
    fs::path file() const { return dir() / "Q47WIN.CFG"; }
    // The name under which a conversion keeps the old file: the file's own name with an "O" added.
    fs::path aside() const { return dir() / "Q47WIN.CFGO"; }

    CCfgFile make() const
    {
        // make() is const while CCfgFile takes the IniFile by non-const reference, hence the cast.
        // The date function is fixed so the working period is the same on every run.
        CCfgFile cfg(const_cast<TalvoCommon::IniFile&>(ini), [] { return QDate(2024, 3, 15); });
        cfg.Init(QString::fromStdString(file().string()));
        // Init only sets the file name and the period; nothing is read until LoadCfg.
        return cfg;
    }
};

// The default set of a conversion (or of a missing file).
void expectDefaultSet(const CCfgFile& c)
{
    EXPECT_EQ(c.Version, 3);
    EXPECT_EQ(c.RelojActivo, 1);
    EXPECT_EQ(c.LongTarjeta, 5);
    EXPECT_EQ(c.LongTouch, 4);
    EXPECT_EQ(c.TimeOut, 5);
    EXPECT_EQ(c.TimeOutModem, 45);
    EXPECT_EQ(c.Redondeo, 15);
    EXPECT_EQ(c.Empresa, "SU EMPRESA SRL      ");   // blank-padded to 20
    EXPECT_EQ(c.ModoTouch, 0);
    EXPECT_EQ(c.continuo, 0);
    EXPECT_EQ(c.UL, 30);
    EXPECT_EQ(c.Tul, 1);
    EXPECT_EQ(c.Cn, 360);
    EXPECT_EQ(c.CUIT, "00-00000000-0");
    EXPECT_EQ(c.Direccion, "");
    EXPECT_EQ(c.Telefono, "");
    EXPECT_EQ(c.ImprimirDatosEmpresa, 1);
    EXPECT_EQ(c.Retries, 5);
    EXPECT_EQ(c.ExcedenteCC, 1);
    EXPECT_EQ(c.EXHNO, "100");
    EXPECT_EQ(c.EXHEX1, "101");
    EXPECT_EQ(c.EXHEX2, "102");
    EXPECT_EQ(c.EXHOFE, "103");
    EXPECT_EQ(c.EXHCCH, "104");
    EXPECT_EQ(c.LastExportFile, "");
    EXPECT_EQ(c.EliminarDuplicados, 0);
    EXPECT_EQ(c.DiferenciaDuplicado, 0);
}

} // namespace

TEST_F(CfgTest, InitStartsTheWorkingPeriodAndTouchesNothingElse)
{
    CCfgFile cfg = make();
    // Desde is 30 days before the fixed date: from 15 March back 15 days to 29 February (2024 is a
    // leap year), then 15 more to 14 February.
    EXPECT_EQ(cfg.Desde, QDate(2024, 2, 14));
    EXPECT_EQ(cfg.Hasta, QDate(2024, 3, 15));
    // Before LoadCfg the settings hold zero and empty values, not the default set.
    EXPECT_EQ(cfg.Version, 0);
    EXPECT_EQ(cfg.Empresa, "");
    EXPECT_EQ(cfg.fileName().toStdString(), file().string());
    // The period lives in memory only: chosen, saved and loaded again, it starts afresh.
    cfg.LoadCfg();
    cfg.Desde = QDate(2020, 1, 1);
    cfg.Hasta = QDate(2020, 1, 31);
    ASSERT_TRUE(cfg.SaveCfg());
    // No "2020" anywhere shows that neither date of the period was written.
    EXPECT_EQ(LeerArchivo(file()).find("2020"), std::string::npos);
    CCfgFile next = make();
    next.LoadCfg();
    EXPECT_EQ(next.Desde, QDate(2024, 2, 14));
    EXPECT_EQ(next.Hasta, QDate(2024, 3, 15));
}

TEST_F(CfgTest, NoFileGivesTheDefaultSetAndTheFirstSaveWritesTheGolden)
{
    CCfgFile cfg = make();
    cfg.LoadCfg();
    expectDefaultSet(cfg);
    // Loading a missing file creates neither the file nor an aside copy.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(aside()));
    ASSERT_TRUE(cfg.SaveCfg());
    // The first save writes the whole default set, equal to the golden file.
    EXPECT_EQ(LeerArchivo(file()), fixture("defaults.cfg"));
}

TEST_F(CfgTest, SaveCfgWritesEveryKeyInOrder)
{
    CCfgFile cfg = make();
    cfg.Version = 7;                                    // written as 3 whatever it holds
    cfg.RelojActivo = 7;
    cfg.LongTarjeta = 8;
    cfg.LongTouch = 6;
    cfg.TimeOut = 9;
    cfg.TimeOutModem = 60;
    cfg.Redondeo = 10;
    cfg.ModoTouch = 1;
    cfg.continuo = 1;
    cfg.Empresa = "  CAMIONES PEÑÓN S.A.  ";            // trimmed on writing
    cfg.UL = 15;
    cfg.Tul = 5;
    cfg.Cn = -30;
    cfg.CUIT = "30-12345678-9";
    cfg.Direccion = "Av. Córdoba 1234, 5º piso";
    cfg.Telefono = "(011) 4555-0000";
    cfg.ImprimirDatosEmpresa = 0;
    cfg.Retries = 9;                                    // never written
    cfg.ExcedenteCC = 0;
    cfg.EXHNO = "N01";
    cfg.EXHEX1 = "X50";
    cfg.EXHEX2 = "X100";
    cfg.EXHOFE = "FER";
    cfg.EXHCCH = "";
    cfg.LastExportFile = "/home/nómina/export €.txt";
    cfg.EliminarDuplicados = 1;
    cfg.DiferenciaDuplicado = 30;
    ASSERT_TRUE(cfg.SaveCfg()) << cfg.lastError().toStdString();
    // The golden holds every key in the order SaveCfg writes them, so any change to the order or
    // form of a line breaks this comparison.
    EXPECT_EQ(LeerArchivo(file()), fixture("full.cfg"));
}

TEST_F(CfgTest, LoadCfgReadsTheGoldenBack)
{
    put(file(), fixture("full.cfg"));
    CCfgFile cfg = make();
    cfg.LoadCfg();
    EXPECT_EQ(cfg.Version, 3);
    EXPECT_EQ(cfg.RelojActivo, 7);
    EXPECT_EQ(cfg.LongTarjeta, 8);
    EXPECT_EQ(cfg.LongTouch, 6);
    EXPECT_EQ(cfg.TimeOut, 9);
    EXPECT_EQ(cfg.TimeOutModem, 60);
    EXPECT_EQ(cfg.Redondeo, 10);
    EXPECT_EQ(cfg.ModoTouch, 1);
    EXPECT_EQ(cfg.continuo, 1);
    EXPECT_EQ(cfg.Empresa, "CAMIONES PEÑÓN S.A.");
    EXPECT_EQ(cfg.UL, 15);
    EXPECT_EQ(cfg.Tul, 5);
    EXPECT_EQ(cfg.Cn, -30);
    EXPECT_EQ(cfg.CUIT, "30-12345678-9");
    EXPECT_EQ(cfg.Direccion, "Av. Córdoba 1234, 5º piso");
    EXPECT_EQ(cfg.Telefono, "(011) 4555-0000");
    EXPECT_EQ(cfg.ImprimirDatosEmpresa, 0);
    EXPECT_EQ(cfg.Retries, 5);                          // no RETRY line
    EXPECT_EQ(cfg.ExcedenteCC, 0);
    EXPECT_EQ(cfg.EXHNO, "N01");
    EXPECT_EQ(cfg.EXHEX1, "X50");
    EXPECT_EQ(cfg.EXHEX2, "X100");
    EXPECT_EQ(cfg.EXHOFE, "FER");
    EXPECT_EQ(cfg.EXHCCH, "");
    EXPECT_EQ(cfg.LastExportFile, "/home/nómina/export €.txt");
    EXPECT_EQ(cfg.EliminarDuplicados, 1);
    EXPECT_EQ(cfg.DiferenciaDuplicado, 30);
    // Saved again unchanged, the file stays byte for byte the same.
    ASSERT_TRUE(cfg.SaveCfg());
    EXPECT_EQ(LeerArchivo(file()), fixture("full.cfg"));
}

TEST_F(CfgTest, HandEditedFileReadsByItsForms)
{
    put(file(), fixture("hand.cfg"));
    CCfgFile cfg = make();
    cfg.LoadCfg();
    EXPECT_EQ(cfg.Version, 3);
    EXPECT_EQ(cfg.RelojActivo, 2);                      // names ignore letter case
    EXPECT_EQ(cfg.LongTarjeta, 7);                      // "7x": the number at the start
    EXPECT_EQ(cfg.LongTouch, 4);                        // empty: the default
    EXPECT_EQ(cfg.TimeOut, 2);                          // "2.5": halves to even
    EXPECT_EQ(cfg.TimeOutModem, 4);                     // "3.5"
    EXPECT_EQ(cfg.Redondeo, 20);                        // "+20"
    EXPECT_EQ(cfg.Empresa, "FÁBRICA DEL SUR");
    EXPECT_EQ(cfg.UL, 45);
    EXPECT_EQ(cfg.Tul, 1);
    EXPECT_EQ(cfg.Cn, 360);                             // empty CN: 360
    EXPECT_EQ(cfg.CUIT, "00-00000000-0");               // commented out
    EXPECT_EQ(cfg.Retries, 3);
    EXPECT_EQ(cfg.EXHNO, "");                           // empty export code stays empty
    EXPECT_EQ(cfg.EXHOFE, "H03");
    EXPECT_EQ(cfg.DiferenciaDuplicado, 0);

    // Saving keeps the comments, the RETRY line and the order of what was there; absent keys
    // join the end of their section.
    const std::string before = fixture("hand.cfg");
    ASSERT_TRUE(cfg.SaveCfg());
    const std::string after = LeerArchivo(file());
    // Lines already present keep their name spelling, spacing and position ("version =3", "Company
    // =", "hofe="), the LF-only CARDDIGIT line keeps its line end, and the commented CUIT line
    // stays while a new CUIT line is appended. Missing keys go at the end of their section, before
    // its blank line. The company's accented letter is written as a single byte.
    EXPECT_EQ(after,
              "; Q47Win settings, edited by hand\r\n"
              "[common]\r\n"
              "version =3\r\n"
              "Company =F\xC1" "BRICA DEL SUR\r\n"
              "RETRY=3\r\n"
              "active=2\r\n"
              "CARDDIGIT=7\n"
              "TOUCHDIGIT=4\r\n"
              "TIMEOUT=2\r\n"
              "TIMEOUTMDM=4\r\n"
              "ROUND=20\r\n"
              "UL=45\r\n"
              "CN=360\r\n"
              "; CUIT=11-11111111-1\r\n"
              "TOUCHMODE=0\r\n"
              "BLOCKMODE=0\r\n"
              "TUL=1\r\n"
              "CUIT=00-00000000-0\r\n"
              "ADDRESS=\r\n"
              "PHONE=\r\n"
              "PRINTHEADER=1\r\n"
              "EXCEDCC=1\r\n"
              "LEXFILE=\r\n"
              "ELDUP=0\r\n"
              "DIFDUP=0\r\n"
              "\r\n"
              "[Hours]\r\n"
              "SEHNO=\r\n"
              "hofe=H03\r\n"
              "SEHEX1=\r\n"
              "SEHEX2=\r\n"
              "CCH=\r\n");
    // A second save changes nothing more.
    ASSERT_TRUE(cfg.SaveCfg());
    EXPECT_EQ(LeerArchivo(file()), after);
}

TEST_F(CfgTest, RetryIsReadButNeverWritten)
{
    // VERSION 1 here is a profile, not a binary record, and is read key by key.
    put(file(), "[COMMON]\r\nVERSION=1\r\nRETRY=3\r\n");
    CCfgFile cfg = make();
    cfg.LoadCfg();                                      // VERSION 1: read normally
    EXPECT_EQ(cfg.Retries, 3);
    cfg.Retries = 8;
    ASSERT_TRUE(cfg.SaveCfg());
    ASSERT_TRUE(cfg.SaveCfg());
    const std::string text = LeerArchivo(file());
    // The prefix check shows VERSION rewritten as 3, RETRY still 3 although Retries became 8, and
    // ACTIVE added after it; saving twice shows the second save keeps the same result.
    EXPECT_EQ(text.rfind("[COMMON]\r\nVERSION=3\r\nRETRY=3\r\nACTIVE=1\r\n", 0), 0u) << text;
}

TEST_F(CfgTest, NumberForms)
{
    struct Case {
        const char* key;
        const char* value;
        bool fails;
        std::int32_t expected;   // of CARDDIGIT, UL or ROUND
    };
    // CARDDIGIT accepts a leading number with trailing text ("7x" gives 7, "x" gives 0), rounds
    // halves to even ("0.5" gives 0, "1.5" gives 2) and fails only outside 16 bits. UL needs the
    // whole text to be a plain number within 32 bits, so "3x" and "1e3" fail. ROUND must round
    // into 1 to 60: "60.4" gives 60, "61" fails.
    const Case cases[] = {
        {"CARDDIGIT", "7x", false, 7},     {"CARDDIGIT", "x", false, 0},
        {"CARDDIGIT", "-3", false, -3},    {"CARDDIGIT", "1.5", false, 2},
        {"CARDDIGIT", "0.5", false, 0},    {"CARDDIGIT", ".7", false, 1},
        {"CARDDIGIT", "32767", false, 32767},
        {"CARDDIGIT", "32768", true, 0},   {"CARDDIGIT", "-40000x", true, 0},
        {"UL", "3x", true, 0},             {"UL", "x", true, 0},
        {"UL", "1.5", false, 2},           {"UL", "-0", false, 0},
        {"UL", "2147483647", false, 2147483647},
        {"UL", "2147483648", true, 0},     {"UL", "1e3", true, 0},
        {"UL", "99999999999999999999999999999", true, 0},
        // the rounding unit is minutes of an hour
        {"ROUND", "1", false, 1},          {"ROUND", "60", false, 60},
        {"ROUND", "60.4", false, 60},      {"ROUND", "61", true, 0},
        {"ROUND", "0", true, 0},           {"ROUND", "x", true, 0},
        {"ROUND", "-15", true, 0},
    };
    for (const Case& c : cases) {
        // Each case writes a fresh file holding only VERSION and the one key, so no earlier case
        // leaks into it.
        put(file(), std::string("[COMMON]\r\nVERSION=3\r\n") + c.key + "=" + c.value + "\r\n");
        CCfgFile cfg = make();
        if (c.fails) {
            try {
                cfg.LoadCfg();
                ADD_FAILURE() << c.key << "=" << c.value << " loaded";
            } catch (const q47::core::AppError& e) {
                // The message must name the key, the file's path and the value in quotes.
                const std::string m = e.what();
                EXPECT_NE(m.find(c.key), std::string::npos) << m;
                EXPECT_NE(m.find(file().string()), std::string::npos) << m;
                EXPECT_NE(m.find(std::string("\"") + c.value + "\""), std::string::npos) << m;
            }
        } else {
            cfg.LoadCfg();
            const std::string key = c.key;
            // Picks the field the key names; every other key checks CARDDIGIT.
            EXPECT_EQ(key == "UL" ? cfg.UL : key == "ROUND" ? cfg.Redondeo : cfg.LongTarjeta, c.expected)
                << c.key << "=" << c.value;
        }
    }
}

TEST_F(CfgTest, AFailingKeyStopsTheLoadWhereItIs)
{
    // Keys read before the failing one take their values; the others keep what they held.
    put(file(), "[COMMON]\r\nVERSION=3\r\nACTIVE=9\r\nCOMPANY=NUEVA\r\nUL=3x\r\nTUL=7\r\nRETRY=2\r\n");
    CCfgFile cfg = make();
    // The -1 markers show which fields the stopped load never touched.
    cfg.Tul = -1;
    cfg.Retries = -1;
    try {
        cfg.LoadCfg();
        FAIL() << "loaded";
    } catch (const q47::core::AppError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error: el valor \"3x\" de la clave UL (sección COMMON) del archivo de configuración \""
                      + file().string() + "\" no es un número.");
    }
    EXPECT_EQ(cfg.RelojActivo, 9);
    EXPECT_EQ(cfg.Empresa, "NUEVA");
    EXPECT_EQ(cfg.Tul, -1);
    EXPECT_EQ(cfg.Retries, -1);

    put(file(), "[COMMON]\r\nVERSION=abc\r\n");
    // A VERSION that is not a number also stops the load.
    EXPECT_THROW(make().LoadCfg(), q47::core::AppError);
}

TEST_F(CfgTest, LegacyRecordsOfEachVersion)
{
    // The company is 14 bytes and becomes 20 with six blanks.
    const Legacy base{0, 4, 6, 3, 7, 50, 10, "TALLERES ARA\xD1" "A", 1, 1, 20, 2, 300};
    struct Case { std::int16_t version; std::int32_t ul, tul, cn; };
    const Case cases[] = {
        {1, 30, 1, 360},   // version 1: the last twelve bytes are ignored
        {2, 20, 2, 360},   // version 2: UL and TUL from the record
        {3, 20, 2, 300},   // version 3: everything from the record
    };
    for (const Case& c : cases) {
        Legacy rec = base;
        rec.version = c.version;
        const std::string bytes = rec.bytes();
        // Checks the helper itself before any conversion is judged.
        ASSERT_EQ(bytes.size(), 52u);
        put(file(), bytes);
        // Removing the aside copy makes each case's CFGO come from that case alone.
        fs::remove(aside());
        CCfgFile cfg = make();
        cfg.LoadCfg();
        // Every converted record is read as version 3, whatever version it had.
        EXPECT_EQ(cfg.Version, 3);
        EXPECT_EQ(cfg.RelojActivo, 4);
        EXPECT_EQ(cfg.LongTarjeta, 6);
        EXPECT_EQ(cfg.LongTouch, 3);
        EXPECT_EQ(cfg.TimeOut, 7);
        EXPECT_EQ(cfg.TimeOutModem, 50);
        EXPECT_EQ(cfg.Redondeo, 10);
        EXPECT_EQ(cfg.Empresa, "TALLERES ARAÑA      ");   // all 20 characters
        EXPECT_EQ(cfg.ModoTouch, 1);
        EXPECT_EQ(cfg.continuo, 1);
        EXPECT_EQ(cfg.UL, c.ul) << c.version;
        EXPECT_EQ(cfg.Tul, c.tul) << c.version;
        EXPECT_EQ(cfg.Cn, c.cn) << c.version;
        // Keys the record lacks take the default set.
        EXPECT_EQ(cfg.EXHNO, "100");
        EXPECT_EQ(cfg.EXHCCH, "104");
        EXPECT_EQ(cfg.Retries, 5);
        EXPECT_EQ(LeerArchivo(aside()), bytes) << "the old file is set aside as it was";
    }
}

TEST_F(CfgTest, LegacyFilesThatGiveTheDefaultSet)
{
    const Legacy v4{4, 9, 9, 9, 9, 9, 9, "X", 9, 9, 9, 9, 9};
    const std::string v3 = Legacy{3, 9, 9, 9, 9, 9, 9, "X", 9, 9, 9, 9, 9}.bytes();
    // A record of an unknown version, a file too short for a record, an empty file and a profile
    // without a usable VERSION all give the default set, yet the file is still set aside
    // unchanged.
    const std::pair<const char*, std::string> cases[] = {
        {"version 4", v4.bytes()},
        {"version 0", Legacy{0, 9, 9, 9, 9, 9, 9, "X", 9, 9, 9, 9, 9}.bytes()},
        {"short file", v3.substr(0, 51)},
        {"two bytes", v3.substr(0, 2)},
        {"empty file", ""},
        {"profile without VERSION", "[COMMON]\r\nACTIVE=7\r\nCOMPANY=OTRA\r\n"},
        {"profile with VERSION 0", "[COMMON]\r\nVERSION=0\r\nACTIVE=7\r\n"},
    };
    for (const auto& [what, bytes] : cases) {
        put(file(), bytes);
        fs::remove(aside());
        CCfgFile cfg = make();
        cfg.LoadCfg();
        SCOPED_TRACE(what);
        expectDefaultSet(cfg);
        EXPECT_EQ(LeerArchivo(aside()), bytes);
    }
}

// Each numeric field of the old record must lie in the range its key accepts in the profile (the
// settings the next start reads back): at its bounds the record converts; just outside them nothing
// is converted, the message names the field and its value, and the old file stays as it was. The
// 16-bit fields hold nothing outside their properties' range, so only their bounds are tried.
TEST_F(CfgTest, ALegacyFieldOutsideItsRangeIsAConversionFailure)
{
    constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* key;
        std::int64_t value;
        const char* range;   // nullptr: the record converts
        std::int16_t version = 3;
    };
    // ROUND outside 1 to 60 fails at every version, including 1 and 2 with ROUND 0. The 16-bit
    // fields and UL, TUL and CN convert even at the limits of their types.
    const Case cases[] = {
        {"ROUND", 1, nullptr},           {"ROUND", 60, nullptr},
        {"ROUND", 0, "1 a 60"},          {"ROUND", 61, "1 a 60"},
        {"ROUND", -15, "1 a 60"},        {"ROUND", kMin32, "1 a 60"},
        {"ROUND", kMax32, "1 a 60"},     {"ROUND", 0, "1 a 60", 1},
        {"ROUND", 0, "1 a 60", 2},
        {"ACTIVE", -32768, nullptr},     {"ACTIVE", 32767, nullptr},
        {"CARDDIGIT", -32768, nullptr},  {"CARDDIGIT", 32767, nullptr},
        {"TOUCHDIGIT", -32768, nullptr}, {"TOUCHDIGIT", 32767, nullptr},
        {"TIMEOUT", -32768, nullptr},    {"TIMEOUT", 32767, nullptr},
        {"TIMEOUTMDM", -32768, nullptr}, {"TIMEOUTMDM", 32767, nullptr},
        {"TOUCHMODE", -32768, nullptr},  {"TOUCHMODE", 32767, nullptr},
        {"BLOCKMODE", -32768, nullptr},  {"BLOCKMODE", 32767, nullptr},
        {"UL", kMin32, nullptr},         {"UL", kMax32, nullptr},
        {"TUL", kMin32, nullptr},        {"TUL", kMax32, nullptr},
        {"CN", kMin32, nullptr},         {"CN", kMax32, nullptr},
    };
    // Stores the value in the field the key names, cut to that field's width; every case's value
    // fits it.
    const auto poner = [](Legacy& r, std::string_view key, std::int64_t v) {
        const auto i16 = static_cast<std::int16_t>(v);
        const auto i32 = static_cast<std::int32_t>(v);
        if (key == "ROUND") r.round = i32;
        else if (key == "ACTIVE") r.active = i16;
        else if (key == "CARDDIGIT") r.card = i16;
        else if (key == "TOUCHDIGIT") r.touch = i16;
        else if (key == "TIMEOUT") r.timeout = i16;
        else if (key == "TIMEOUTMDM") r.timeoutModem = i16;
        else if (key == "TOUCHMODE") r.touchMode = i16;
        else if (key == "BLOCKMODE") r.blockMode = i16;
        else if (key == "UL") r.ul = i32;
        else if (key == "TUL") r.tul = i32;
        else if (key == "CN") r.cn = i32;
    };
    const auto leido = [](const CCfgFile& c, std::string_view key) -> std::int64_t {
        if (key == "ROUND") return c.Redondeo;
        if (key == "ACTIVE") return c.RelojActivo;
        if (key == "CARDDIGIT") return c.LongTarjeta;
        if (key == "TOUCHDIGIT") return c.LongTouch;
        if (key == "TIMEOUT") return c.TimeOut;
        if (key == "TIMEOUTMDM") return c.TimeOutModem;
        if (key == "TOUCHMODE") return c.ModoTouch;
        if (key == "BLOCKMODE") return c.continuo;
        if (key == "UL") return c.UL;
        if (key == "TUL") return c.Tul;
        return c.Cn;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value) + " version " + std::to_string(c.version));
        // A valid record (ROUND 10) into which each case puts one field.
        Legacy rec{c.version, 2, 6, 3, 7, 50, 10, "EMPRESA VIEJA", 0, 1, 20, 2, 300};
        poner(rec, c.key, c.value);
        const std::string bytes = rec.bytes();
        fs::remove(aside());
        put(file(), bytes);
        CCfgFile cfg = make();
        if (!c.range) {
            ASSERT_NO_THROW(cfg.LoadCfg());
            // The field holds the record's value, the aside copy holds the old bytes, and a fresh
            // object reads the same value from the converted profile.
            EXPECT_EQ(leido(cfg, c.key), c.value);
            EXPECT_EQ(LeerArchivo(aside()), bytes);
            CCfgFile next = make();
            ASSERT_NO_THROW(next.LoadCfg());   // the next start reads the converted profile
            EXPECT_EQ(leido(next, c.key), c.value);
            continue;
        }
        try {
            cfg.LoadCfg();
            ADD_FAILURE() << "converted";
        } catch (const q47::core::AppError& e) {
            EXPECT_EQ(std::string(e.what()), "Error: no se pudo convertir la configuración anterior \"" + file().string() +
                                                 "\": su campo " + c.key + " vale " + std::to_string(c.value) +
                                                 ", fuera del rango admitido (" + c.range +
                                                 "). El archivo quedó como estaba.");
        }
        // On failure the old file is untouched and is the only entry in the folder.
        EXPECT_EQ(LeerArchivo(file()), bytes);
        for (const auto& e : fs::directory_iterator(dir()))
            EXPECT_EQ(e.path(), file());   // no "O" copy, no converted profile beside it
    }
}

TEST_F(CfgTest, ConvertedSettingsSurviveAnEarlyExit)
{
    // The conversion writes the converted profile at once: a run that ends before any SaveCfg
    // (cancelled login, failed start-up) leaves the settings in the file, not only in memory.
    const std::string bytes = Legacy{3, 2, 6, 3, 7, 50, 10, "EMPRESA VIEJA", 0, 1, 20, 2, 300}.bytes();
    put(file(), bytes);
    {
        CCfgFile first = make();
        first.LoadCfg();
        // ... and the run ends here, without SaveCfg.
    }
    // The first load has already set the old file aside.
    EXPECT_EQ(LeerArchivo(aside()), bytes);
    CCfgFile second = make();
    second.LoadCfg();
    // These values come from the converted profile, since the first run never saved.
    EXPECT_EQ(second.RelojActivo, 2);
    EXPECT_EQ(second.Empresa, "EMPRESA VIEJA");       // trimmed when written
    EXPECT_EQ(second.Cn, 300);
    EXPECT_EQ(second.EXHNO, "100");
    // Still the record's bytes: a second load finds a profile and does not set anything aside
    // again.
    EXPECT_EQ(LeerArchivo(aside()), bytes);                 // the second run converts nothing
    for (const auto& e : fs::directory_iterator(dir()))
        EXPECT_TRUE(e.path() == file() || e.path() == aside()) << e.path();
}

TEST_F(CfgTest, ConversionThatCannotSetTheOldFileAsideStopsAndKeepsIt)
{
    const std::string bytes = Legacy{3, 2, 6, 3, 7, 50, 10, "EMPRESA VIEJA", 0, 1, 20, 2, 300}.bytes();
    put(file(), bytes);
    // A folder at the aside path blocks the copy, so the load throws and the old record stays in
    // place.
    fs::create_directory(aside());                    // the "O" copy cannot be made
    CCfgFile cfg = make();
    EXPECT_THROW(cfg.LoadCfg(), q47::core::AppError);
    EXPECT_EQ(LeerArchivo(file()), bytes);
}

TEST_F(CfgTest, CompanyWithLineBreaksIsConvertedWithBlanks)
{
    const std::string bytes = Legacy{3, 2, 6, 3, 7, 50, 10, "EMPRESA\r\nVIEJA", 0, 1, 20, 2, 300}.bytes();
    put(file(), bytes);
    {
        CCfgFile first = make();
        ASSERT_NO_THROW(first.LoadCfg());
        // Each line-break byte becomes a blank, giving two blanks between the words and six at the
        // end to fill 20.
        EXPECT_EQ(first.Empresa, "EMPRESA  VIEJA      ");
    }
    CCfgFile second = make();
    ASSERT_NO_THROW(second.LoadCfg());                // the next start finds the converted profile
    // Written trimmed, the company reads back without its trailing blanks.
    EXPECT_EQ(second.Empresa, "EMPRESA  VIEJA");
    EXPECT_EQ(second.Cn, 300);
    EXPECT_EQ(LeerArchivo(aside()), bytes);
}

TEST_F(CfgTest, ProfilesAsEditorsSaveThemKeepTheirSettings)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF[COMMON]\r\nVERSION=3\r\nUL=20\r\nCOMPANY=Panadería\r\n"},
        {"lone CR line ends", "[COMMON]\rVERSION=3\rUL=20\rCOMPANY=Panader\xED" "a\r"},
        {"quoted values", "[COMMON]\r\nVERSION=\"3\"\r\nUL=\"20\"\r\nCOMPANY=\"Panader\xED" "a\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(aside());
        put(file(), c.bytes);
        CCfgFile cfg = make();
        ASSERT_NO_THROW(cfg.LoadCfg());
        EXPECT_EQ(cfg.UL, 20);
        EXPECT_EQ(cfg.Empresa, "Panadería");
        // A conversion would have set the default "100", so an empty value shows the file was read
        // as a profile.
        EXPECT_EQ(cfg.EXHNO, "");                     // read as a profile, not converted
        EXPECT_FALSE(fs::exists(aside()));
        ASSERT_TRUE(cfg.SaveCfg()) << cfg.lastError().toStdString();
        CCfgFile again = make();
        again.LoadCfg();
        EXPECT_EQ(again.UL, 20);
        EXPECT_EQ(again.Empresa, "Panadería");
    }
}

TEST_F(CfgTest, ReadOnlyOldFileIsNotConverted)
{
    const std::string bytes = Legacy{3, 2, 6, 3, 7, 50, 10, "EMPRESA VIEJA", 0, 1, 20, 2, 300}.bytes();
    put(file(), bytes);
    ::chmod(file().c_str(), 0444);
    CCfgFile cfg = make();
    try {
        cfg.LoadCfg();
        ADD_FAILURE();
    } catch (const q47::core::AppError& e) {
        const std::string msg = e.what();
        // The message must say the file is read-only and name it.
        EXPECT_NE(msg.find("sólo lectura"), std::string::npos) << msg;
        EXPECT_NE(msg.find(file().string()), std::string::npos) << msg;
    }
    EXPECT_EQ(LeerArchivo(file()), bytes);
    // Neither the bytes nor the permissions of the old file change.
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms(0444));
}

// The disk fills up in the middle of a save: the file stays as it was, never some keys new and some
// old, and no copy is left beside it.
TEST_F(CfgTest, ASaveTheDiskCannotFinishLeavesTheFileAsItWas)
{
    const std::string before = "[COMMON]\r\nVERSION=3\r\nCOMPANY=Vieja\r\nUL=20\r\n";
    put(file(), before);
    CCfgFile cfg = make();
    cfg.LoadCfg();
    cfg.Empresa = "Nueva";
    cfg.UL = 45;
    cfg.EXHNO = "900";
    // Files may grow only a little past the old file: a few keys fit, the rest do not (EFBIG).
    q47::testing::LimiteDeArchivo limite(before.size() + 60);
    ASSERT_TRUE(limite.Activo());
    const bool saved = cfg.SaveCfg();
    // The limit is lifted before the checks so the next save can go through.
    limite.Quitar();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(cfg.lastError().startsWith("Error: no se pudo guardar la clave")) << cfg.lastError().toStdString();
    EXPECT_TRUE(cfg.lastError().contains(QString::fromStdString(file().string()))) << cfg.lastError().toStdString();
    EXPECT_EQ(LeerArchivo(file()), before);
    // Exactly one entry: no partial copy is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), {}), 1);
    // With room again the same save goes through whole.
    ASSERT_TRUE(cfg.SaveCfg()) << cfg.lastError().toStdString();
    CCfgFile back = make();
    back.LoadCfg();
    EXPECT_EQ(back.Empresa, "Nueva");
    EXPECT_EQ(back.UL, 45);
    EXPECT_EQ(back.EXHNO, "900");
}

TEST_F(CfgTest, SaveCfgReportsAFailedWrite)
{
    struct Case { const char* what; fs::path path; };
    // A folder named like a settings file, so saving onto that path fails.
    fs::create_directory(dir() / "folder.cfg");
    const Case cases[] = {
        {"missing folder", dir() / "missing" / "Q47WIN.CFG"},
        {"a folder in place of the file", dir() / "folder.cfg"},
    };
    for (const Case& c : cases) {
        // Built directly rather than through make() because each case needs its own path.
        CCfgFile cfg(ini, [] { return QDate(2024, 3, 15); });
        cfg.Init(QString::fromStdString(c.path.string()));
        EXPECT_FALSE(cfg.SaveCfg()) << c.what;
        EXPECT_TRUE(cfg.lastError().startsWith("Error: no se pudo")) << c.what;
        EXPECT_TRUE(cfg.lastError().contains(QString::fromStdString(c.path.string()))) << c.what;
    }
    // A value that cannot be stored on one line fails at its own key.
    CCfgFile cfg = make();
    cfg.LoadCfg();
    // The line break in the address cannot be stored on one line, so only ADDRESS fails.
    cfg.Direccion = "Calle 1\nPiso 2";
    cfg.Telefono = "4555-0000";
    cfg.EXHCCH = "C01";
    cfg.DiferenciaDuplicado = 12;
    EXPECT_FALSE(cfg.SaveCfg());
    EXPECT_EQ(cfg.lastError(), QString::fromStdString(
        "Error: no se pudo guardar la clave ADDRESS (sección COMMON) del archivo de configuración \""
        + file().string() + "\"."));
    // Every other key is still written: one bad value loses no other setting.
    CCfgFile back = make();
    back.LoadCfg();
    // The address reads back empty, while the keys after it hold their new values.
    EXPECT_EQ(back.Direccion, "");
    EXPECT_EQ(back.Telefono, "4555-0000");
    EXPECT_EQ(back.EXHCCH, "C01");
    EXPECT_EQ(back.DiferenciaDuplicado, 12);
}

namespace {

// The configuration of a program folder whose name is not UTF-8 (Latin-1 bytes), taken as the program
// takes it: read from the file there, saved back into it, and an old binary file converted beside it.
TEST(CfgCarpetaLatin1, SeLeeGuardaYConvierteDondeDicenLosBytesDeLaCarpeta)
{
    q47::testing::CarpetaTemporal tmp;
    // The folder's name is in single-byte Latin-1, not UTF-8.
    const fs::path folder = tmp.path() / q47::testing::kNombreLatin1;
    const fs::path viejo = tmp.path() / (q47::testing::kNombreLatin1 + " viejos");
    fs::create_directories(folder);
    fs::create_directories(viejo);
    put(folder / "Q47WIN.CFG", fixture("full.cfg"));
    put(viejo / "Q47WIN.CFG", Legacy{3, 2, 6, 3, 7, 50, 10, "EMPRESA VIEJA", 0, 1, 20, 2, 300}.bytes());
    TalvoCommon::IniFile ini;
    {
        q47::core::EstadoPrograma estado;
        estado.Carpeta(folder.string());
        // The settings are reached through the program state, which locates Q47WIN.CFG inside the
        // given folder.
        CCfgFile& cfg = estado.LeerConfiguracion(ini, AppFile("Q47WIN.CFG"));
        EXPECT_EQ(cfg.LongTarjeta, 8);
        EXPECT_EQ(cfg.Empresa, "CAMIONES PEÑÓN S.A.");
        cfg.Empresa = QStringLiteral("OTRA EMPRESA");
        ASSERT_TRUE(cfg.SaveCfg()) << cfg.lastError().toStdString();
    }
    EXPECT_NE(LeerArchivo(folder / "Q47WIN.CFG").find("COMPANY=OTRA EMPRESA\r\n"), std::string::npos);
    // The save left no other file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);   // nothing beside it
    {
        q47::core::EstadoPrograma estado;
        estado.Carpeta(viejo.string());
        CCfgFile& cfg = estado.LeerConfiguracion(ini, AppFile("Q47WIN.CFG"));
        // The converted company keeps its 20-character padding in memory.
        EXPECT_EQ(cfg.Empresa, "EMPRESA VIEJA       ");
        EXPECT_EQ(cfg.LongTarjeta, 6);
    }
    // The old record was set aside beside the converted profile in the Latin-1 folder.
    EXPECT_TRUE(fs::exists(viejo / "Q47WIN.CFGO"));
    EXPECT_NE(LeerArchivo(viejo / "Q47WIN.CFG").find("CARDDIGIT=6\r\n"), std::string::npos);
}

} // namespace
