// The modem list file: what the dialer learns about installed modems.
#include "platform/modeminf/modem_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace q47::modeminf;

namespace {

// Each test gets its own temporary folder, and the modem list is pointed at Q47MODEM.INI inside
// it; the previous path is restored afterwards, so tests never read each other's files.
class ModemListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/q47modemXXXXXX";
        // mkdtemp fills in the X's and creates the folder, so each test starts in a fresh empty
        // directory.
        dir_ = ::mkdtemp(tmpl);
        previous_ = modemListFile();
        setModemListFile(dir_ + "/Q47MODEM.INI");
    }
    void TearDown() override
    {
        setModemListFile(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Binary mode keeps the \r\n line ends exactly as the tests write them.
    void write(const std::string& text) { std::ofstream(dir_ + "/Q47MODEM.INI", std::ios::binary) << text; }

    std::string dir_, previous_;
};

} // namespace

TEST_F(ModemListTest, NoFileMeansNoModems)
{
    // Without the file, every lookup gives its empty result: a count of 0, no name, port 0 and no
    // strings.
    EXPECT_EQ(GetModemCount(), 0);
    EXPECT_FALSE(GetModemName(0));
    EXPECT_EQ(GetModemCom("ANY"), 0);
    EXPECT_FALSE(GetModemInitString("ANY"));
    EXPECT_FALSE(GetModemCommand("ANY", 1));
}

TEST_F(ModemListTest, ModemsInOrderWithPortInitAndCommands)
{
    // MODEM4 is not counted because numbering stops at the missing MODEM3; the second name is
    // trimmed, and its section is found under the upper-case GENERICO.
    write("; modems\r\n"
          "[MODEMS]\r\n"
          "MODEM1=US Robotics 56K\r\n"
          "MODEM2= Generico \r\n"
          "MODEM4=Not counted: MODEM3 is missing\r\n"
          "\r\n"
          "[US Robotics 56K]\r\n"
          "PORT=COM3\r\n"
          "INIT=&F&C1&D2\r\n"
          "CMD1=&F\r\n"
          "CMD12=S0=0\r\n"
          "[GENERICO]\r\n"
          "PORT=2\r\n"
          "INIT=\r\n");
    EXPECT_EQ(GetModemCount(), 2);
    EXPECT_EQ(GetModemName(0).value_or("?"), "US Robotics 56K");
    EXPECT_EQ(GetModemName(1).value_or("?"), "Generico");
    EXPECT_FALSE(GetModemName(2));
    EXPECT_FALSE(GetModemName(-1));
    // The dialer asks with the upper-cased name.
    EXPECT_EQ(GetModemCom("US ROBOTICS 56K"), 3);
    EXPECT_EQ(GetModemCom("GENERICO"), 2);
    EXPECT_EQ(GetModemCom("OTRO"), 0);
    EXPECT_EQ(GetModemInitString("US ROBOTICS 56K").value_or("?"), "&F&C1&D2");
    EXPECT_FALSE(GetModemInitString("GENERICO"));  // empty means none
    EXPECT_EQ(GetModemCommand("US ROBOTICS 56K", 1).value_or("?"), "&F");
    EXPECT_EQ(GetModemCommand("US ROBOTICS 56K", 12).value_or("?"), "S0=0");
    // Commands are looked up by their exact number: CMD1 and CMD12 exist, CMD2 does not.
    EXPECT_FALSE(GetModemCommand("US ROBOTICS 56K", 2));
}

TEST_F(ModemListTest, PortTextsThatAreNotAPortGiveZero)
{
    // None of these is a usable port, so each gives 0: a bare or non-numeric COM, plain letters, a
    // negative number, a four-digit number and an empty value.
    for (std::string port : {"COM", "COMx", "abc", "-1", "1234", ""}) {
        write("[MODEMS]\r\nMODEM1=M\r\n[M]\r\nPORT=" + port + "\r\n");
        EXPECT_EQ(GetModemCom("M"), 0) << port;
    }
}
