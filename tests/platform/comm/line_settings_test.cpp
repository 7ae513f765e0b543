/*
 * Checks the text parser for line settings and the lookup from port number to device path. Parser
 * tests feed strings and either compare the parsed LineSettings or expect an empty result. The
 * port map test writes an entry into a temporary map file and reads it back through
 * devicePathForPort and through the raw entry reader.
 */
#include "platform/comm/line_settings.h"
#include "platform/comm/port_map.h"
#include "tests/platform/comm/pty_pair.h"

#include <gtest/gtest.h>

using q47::comm::LineSettings;
using q47::comm::parseLineSettings;

TEST(LineSettings, ReadsSpeedParityBitsWithBlanks)
{
    // Each row pairs a settings text with the fields it must yield. Blanks around any field are
    // dropped, a parity letter comes out lower case ('E' gives 'e'), and a bare speed such as
    // 19200 takes n, 8 and 1 for the rest.
    struct Row { const char* text; int speed; char parity; int bits; int stop; };
    const Row rows[] = {
        {"9600,n,8,1", 9600, 'n', 8, 1},
        {"9600 ,n,8,1", 9600, 'n', 8, 1},   // clock list speed field with its trailing blank
        {"300  ,n,8,1", 300, 'n', 8, 1},
        {"19200", 19200, 'n', 8, 1},
        {"2400,E,7,2", 2400, 'e', 7, 2},
        {" 4800 , o , 8 , 1 ", 4800, 'o', 8, 1},
    };
    for (const Row& r : rows) {
        auto s = parseLineSettings(r.text);
        ASSERT_TRUE(s) << r.text;
        EXPECT_EQ(*s, (LineSettings{r.speed, r.parity, r.bits, r.stop})) << r.text;
    }
}

TEST(LineSettings, OpensExactlyTheSpeedsTheReadmeNames)
{
    for (int speed : {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400})
        EXPECT_TRUE(parseLineSettings(std::to_string(speed) + ",n,8,1")) << speed;
    for (int speed : {0, 75, 110, 14400, 28800, 56000, 128000, 460800})
        EXPECT_FALSE(parseLineSettings(std::to_string(speed) + ",n,8,1")) << speed;
}

TEST(LineSettings, RefusesWhatNoPortCanDo)
{
    // Besides bad values in a field, a fifth field and a leading minus sign are also refused.
    for (const char* text : {"", "  ", "9601,n,8,1", "abc,n,8,1", "9600,x,8,1", "9600,n,9,1", "9600,n,8,3",
                             "9600,n,8,1,1", "-9600"})
        EXPECT_FALSE(parseLineSettings(text)) << text;
}

TEST(PortMap, EntryWinsElseTtyS)
{
    q47::testing::PortMapFile map;
    map.map(3, "/dev/pts/77");
    // With no entry, port n falls back to ttyS(n-1): port 1 gives ttyS0 and port 9 gives ttyS8.
    EXPECT_EQ(q47::comm::devicePathForPort(3), "/dev/pts/77");
    EXPECT_EQ(q47::comm::devicePathForPort(1), "/dev/ttyS0");
    EXPECT_EQ(q47::comm::devicePathForPort(9), "/dev/ttyS8");
    // The file holds "[PUERTOS]" and "COM3=", so section and key match without regard to case. A
    // wrong section or a missing file yields an empty string.
    EXPECT_EQ(q47::comm::readPortMapEntry(map.file(), "puertos", "com3"), "/dev/pts/77");
    EXPECT_EQ(q47::comm::readPortMapEntry(map.file(), "OTRA", "COM3"), "");
    EXPECT_EQ(q47::comm::readPortMapEntry(map.dir() + "/no-such.ini", "PUERTOS", "COM3"), "");
}
