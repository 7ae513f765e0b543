// The dialer's use of the DTR line and its order of writes, through a serial port double (a
// pseudo-terminal has no DTR line; the dialogue itself is tested against the simulator's modem).
#include "clocklink/cModem.h"
#include "tests/clocklink/port_double.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace rexalx;
using q47::comm::nowMs;

namespace {

// A modem on a port that answers written lines by script.
class ScriptedModemPort : public q47::testing::PortDouble {
public:
    std::map<std::string, std::string> replies;

    ScriptedModemPort()
    {
        reply = [this](const std::string& bytes) {
            auto it = replies.find(bytes);
            return it == replies.end() ? std::string() : it->second;
        };
    }
};

struct Rig {
    ScriptedModemPort* port;
    fCom link;
    cModem modem;
    Rig() : port(new ScriptedModemPort), link(std::unique_ptr<q47::comm::SerialPort>(port))
    {
        link.setPL_PhysicalInterface(kLinkSerial);
        link.Serial().open(3, "9600,n,8,1");
        port->replies["AT\r"] = "\r\nOK\r\n";
        modem.setPhysical(&link);
        modem.setPhone("5551234");
        modem.setTimeOut(1);
    }
};

} // namespace

TEST(ModemDtr, DialRaisesDtrAfterSetupAndBeforeTheDialThenSendsThreeAcks)
{
    Rig rig;
    rig.port->replies["ATDT5551234\r"] = "\r\nCONNECT 9600\r\n";
    EXPECT_TRUE(rig.modem.Execute("22", "", 0, true));
    EXPECT_EQ(rig.modem.ErrorInfo(), 0);
    EXPECT_TRUE(rig.modem.Connected());
    EXPECT_EQ(rig.port->events,
              (std::vector<std::string>{"AT\r", "DTR on", "ATDT5551234\r", std::string(3, '\x06')}));
    EXPECT_TRUE(rig.port->isOpen());
}

TEST(ModemDtr, FailedDialHangsUpDropsDtrAndClosesThePort)
{
    struct Case {
        std::string answer;
        bool result;
        int code;
    };
    for (const Case& c : {Case{"BUSY", true, 4}, Case{"NO CARRIER", true, 5}, Case{"OK", false, 0},
                          Case{"ERROR", true, 3}}) {
        Rig rig;
        rig.port->replies["ATDT5551234\r"] = "\r\n" + c.answer + "\r\n";
        EXPECT_EQ(rig.modem.Execute("22", "", 0, true), c.result) << c.answer;
        EXPECT_EQ(rig.modem.ErrorInfo(), c.code) << c.answer;
        EXPECT_FALSE(rig.modem.Connected());
        EXPECT_FALSE(rig.port->isOpen());
        EXPECT_EQ(rig.port->events, (std::vector<std::string>{"AT\r", "DTR on", "ATDT5551234\r", "ATH0\r",
                                                              "DTR off", "close"}))
            << c.answer;
    }
}

TEST(ModemDtr, HangUpSequenceEndsWithDtrOff)
{
    Rig rig;
    const auto start = nowMs();
    EXPECT_TRUE(rig.modem.Execute("21", "", 0, true));
    const auto took = nowMs() - start;
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        for (const char* c : {"+++\r", "ATH0\r", "ATH1\r", "ATH0\r"})
            expected.push_back(c);
    expected.push_back("DTR off");
    EXPECT_EQ(rig.port->events, expected);
    EXPECT_GE(took, 6400);  // twelve half seconds, then half a second with DTR off
    EXPECT_FALSE(rig.modem.Busy());
}

TEST(ModemDtr, CancelDuringTheHangUpStopsTheWritesButStillDropsDtr)
{
    Rig rig;
    const auto start = nowMs();
    rig.modem.setPump([&] {
        // In the wait after the first ATH0 (a clock-based moment could slip past it on a
        // loaded machine and let ATH1 out).
        if (rig.port->events.size() == 2)
            rig.modem.CancelModem();
    });
    EXPECT_TRUE(rig.modem.Execute("21", "", 0, true));
    EXPECT_LT(nowMs() - start, 1500);
    ASSERT_EQ(rig.port->events.size(), 3u);
    EXPECT_EQ(rig.port->events[0], "+++\r");
    EXPECT_EQ(rig.port->events[1], "ATH0\r");
    EXPECT_EQ(rig.port->events[2], "DTR off");
}

TEST(ModemDtr, UnknownCommandLeavesTheDialerBusyAndSendsNothing)
{
    Rig rig;
    EXPECT_FALSE(rig.modem.Execute("23", "", 0, true));
    EXPECT_TRUE(rig.modem.Busy());
    EXPECT_TRUE(rig.port->events.empty());
}

TEST(ModemDtr, WatchDogEndsAWaitAfterTheTimeOut)
{
    Rig rig;
    // No answer to the dial: code 1 after TimeOut (1 s), the line dropped.
    const auto start = nowMs();
    EXPECT_TRUE(rig.modem.Execute("22", "", 0, true));
    const auto took = nowMs() - start;
    EXPECT_EQ(rig.modem.ErrorInfo(), 1);
    EXPECT_GE(took, 1000 + 200);
    EXPECT_LT(took, 2000);
    EXPECT_FALSE(rig.port->isOpen());
}
