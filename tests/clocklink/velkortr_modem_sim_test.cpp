// The control over a Hayes modem, through VelkorTR only, against the simulator's modem front on a
// pseudo-terminal (a pseudo-terminal has no DTR or carrier line: the dialer's CONNECT tells).
#include "clocklink/VelkorTR.h"
#include "platform/modeminf/modem_list.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>
#include <fstream>

using namespace rexalx;
using q47::comm::nowMs;

namespace {

struct ModemHost {
    std::unique_ptr<recsim::RecorderSim> sim;
    q47::testing::PortMapFile map;
    std::string previousList;
    VelkorTR tr;
    std::function<void()> onPump;

    explicit ModemHost(const std::string& dialReply)
    {
        sim = q47::testing::startSim(0, 3);
        recsim::ModemKnobs k;
        k.enabled = true;
        k.dialReply = dialReply;
        sim->setModemKnobs(k);
        map.map(6, sim->devicePath());
        previousList = q47::modeminf::modemListFile();
        q47::modeminf::setModemListFile(map.dir() + "/Q47MODEM.INI");
        std::ofstream(map.dir() + "/Q47MODEM.INI", std::ios::binary)
            << "[MODEMS]\r\nMODEM1=Sim Modem\r\n[Sim Modem]\r\nPORT=COM6\r\nINIT=&F\r\n";
        tr.SetPump([this] {
            if (onPump)
                onPump();
        });
        tr.setTimeOut(1);
        tr.setConnectTimeOut(1);
        tr.setTRNumber("1");
        tr.setTRType(0);
        tr.setSerialSpeed("9600 ");
        tr.setModemDriver("Sim Modem");
        tr.setPhone("5551234");
    }
    ~ModemHost() { q47::modeminf::setModemListFile(previousList); }

    int run(int code)
    {
        tr.setExecuteLen(0);
        tr.setExecute(code);
        return tr.ErrorInfo();
    }
};

} // namespace

TEST(VelkorTRModem, DialConnectsThenDownloadsThroughTheCall)
{
    ModemHost host("CONNECT 9600");
    EXPECT_EQ(host.tr.ModemCount(), 1);
    EXPECT_EQ(host.tr.ModemName(0), "Sim Modem");
    ASSERT_EQ(host.run(1), 0);
    EXPECT_TRUE(host.tr.Connected());
    EXPECT_EQ(host.sim->dialled(), std::vector<std::string>{"T5551234"});
    EXPECT_EQ(host.tr.InitRecords(), 3);
    ASSERT_EQ(host.run(10), 0);
    int n = 0;
    while (n < host.tr.InitRecords() && host.tr.ReceiveData())
        ++n;
    EXPECT_EQ(n, 3);
    // The call stays up between commands: no second dial.
    ASSERT_EQ(host.run(1), 0);
    EXPECT_EQ(host.sim->dialled().size(), 1u);

    // Connect False hangs up (the full sequence, about 6.5 s) and closes the port.
    host.tr.setConnect(false);
    EXPECT_EQ(host.tr.ErrorInfo(), 0);
    EXPECT_FALSE(host.tr.Connected());
    EXPECT_TRUE(host.sim->waitUntil([&] { return !host.sim->modemConnected(); }, 500));
    EXPECT_GE(host.sim->modemHangUps(), 1);
}

TEST(VelkorTRModem, DialResults)
{
    struct Row { const char* reply; int error; };
    for (Row r : {Row{"BUSY", 4}, Row{"NO CARRIER", 5}, Row{"NO DIAL TONE", 7}, Row{"NO ANSWER", 8},
                  Row{"ERROR", 3}, Row{"", 1}}) {
        SCOPED_TRACE(r.reply);
        ModemHost host(r.reply);
        if (*r.reply) {
            // An answer that comes is not timed: a generous wait keeps a loaded machine from
            // turning it into a time-out. Silence keeps the 1 s time-out, whose length is checked.
            host.tr.setTimeOut(5);
            host.tr.setConnectTimeOut(5);
        }
        const auto start = nowMs();
        EXPECT_EQ(host.run(1), r.error);
        EXPECT_LT(nowMs() - start, 2500);
        EXPECT_FALSE(host.tr.Connected());
        EXPECT_TRUE(host.sim->commandsReceived().empty()); // the command was not run
        // The failed dial left no call and no open port: the next command dials again.
        EXPECT_EQ(host.run(1), r.error);
        EXPECT_EQ(host.sim->dialled().size(), 2u);
    }
}

TEST(VelkorTRModem, CancelDuringTheDial)
{
    ModemHost host("");
    host.tr.setConnectTimeOut(30);
    const auto start = nowMs();
    host.onPump = [&] {
        if (nowMs() - start > 300)
            host.tr.setCancelActivity(true);
    };
    EXPECT_EQ(host.run(1), 1);
    EXPECT_LT(nowMs() - start, 1500);
    EXPECT_FALSE(host.tr.Connected());
}

TEST(VelkorTRModem, UnknownModemDriverCannotOpenAPort)
{
    ModemHost host("CONNECT 9600");
    host.tr.setModemDriver("No Such Modem");
    EXPECT_EQ(host.run(1), 6);
    EXPECT_TRUE(host.sim->dialled().empty());
}

// A phone number that is no Hayes dial string is refused with 3 before the modem's port opens:
// nothing of it, not even the modem's setup, reaches the line. Numbers written as people write
// them are dialled as they are.
TEST(VelkorTRModem, NumberThatIsNoDialStringIsRefusedAndNothingReachesTheLine)
{
    const std::vector<std::string> refused{"5551234;\rAT&F&W\r+++ATH", "5551234\r", "555\n1234", "555\t1234",
                                           "5551234+++", "++5551234", "5551234;", "ATZ", "555\x1b" "1234",
                                           "555\xc3\xb1" "1234", std::string("555\0" "1234", 8)};
    for (const std::string& phone : refused) {
        SCOPED_TRACE(phone);
        ModemHost host("CONNECT 9600");
        host.tr.setPhone(phone);
        EXPECT_EQ(host.run(1), 3);
        EXPECT_FALSE(host.tr.Connected());
        EXPECT_EQ(host.run(10), 3); // every command, not only the first
        // However long the simulator is given to read the line, nothing comes.
        EXPECT_FALSE(host.sim->waitUntil([&] { return !host.sim->bytesReceived().empty(); }, 300));
        EXPECT_TRUE(host.sim->modemLines().empty());
        EXPECT_TRUE(host.sim->dialled().empty());
    }
    for (const std::string phone : {"+54 (11) 4555-1234", "9,,5551234", "*70,5551234#", "p 22 W 100!@"}) {
        SCOPED_TRACE(phone);
        ModemHost host("CONNECT 9600");
        host.tr.setPhone(phone);
        EXPECT_EQ(host.run(1), 0);
        const std::string dial = phone[0] == 'p' ? phone : "T" + phone;
        EXPECT_EQ(host.sim->dialled(), std::vector<std::string>{dial});
    }
}
