// The dialer against the simulator's Hayes modem over a real pseudo-terminal: command list,
// answers, dial results, cancel, hang-up, and a recorder reached through the call.
#include "clocklink/cModem.h"
#include "clocklink/cProtocol.h"
#include "clocklink/fCom.h"
#include "platform/modeminf/modem_list.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace rexalx;
using q47::comm::nowMs;
using q47::testing::PortMapFile;

namespace {

// Builds a dialer on a running simulator whose modem is enabled. A one-entry modem list naming
// COM4 is written to the port map's folder, and that port is opened at 9600 so each test can dial
// at once. The modem list path is process-wide, so the constructor saves the previous one and the
// destructor restores it.
struct ModemRig {
    std::unique_ptr<recsim::RecorderSim> sim;
    PortMapFile map;
    std::string previousList;
    fCom link;
    cModem modem;

    explicit ModemRig(recsim::ModemKnobs k = {}, const std::string& init = "&F")
    {
        sim = q47::testing::startSim(0, 3);
        // Forces the modem on whatever knobs the caller passed, so a default set still gives a
        // working modem.
        k.enabled = true;
        sim->setModemKnobs(k);
        map.map(4, sim->devicePath());
        previousList = q47::modeminf::modemListFile();
        q47::modeminf::setModemListFile(map.dir() + "/Q47MODEM.INI");
        // The INIT key is written even when empty; NoInitStringSendsPlainAt relies on this to get
        // a bare AT.
        std::ofstream(map.dir() + "/Q47MODEM.INI", std::ios::binary)
            << "[MODEMS]\r\nMODEM1=Sim Modem\r\n[Sim Modem]\r\nPORT=COM4\r\nINIT=" << init << "\r\n";
        link.setPL_PhysicalInterface(kLinkSerial);
        modem.setPhysical(&link);
        modem.setModemDriver("Sim Modem");
        modem.setPhone("5551234");
        // One second keeps silent-dial cases short; tests that wait for a real answer raise it.
        modem.setTimeOut(1);
        EXPECT_EQ(modem.ModemPort(), 4);
        EXPECT_TRUE(link.Serial().open(modem.ModemPort(), "9600,n,8,1")) << link.Serial().lastError();
    }
    ~ModemRig() { q47::modeminf::setModemListFile(previousList); }

    // Execute's return says whether the command ran, while ErrorInfo carries the dial's outcome; a
    // busy line, for example, returns true with code 4.
    bool dial() { return modem.Execute("22", "", 0, true); }
    std::vector<std::string> lines() const { return sim->modemLines(); }
};

} // namespace

TEST(ModemSim, ConnectThenADownloadThroughTheCall)
{
    ModemRig rig;
    const std::string cfg = rig.map.dir() + "/extra.txt";
    // The extra file holds a command, a blank line and a quoted command padded with spaces. The
    // expected lines show each non-empty line sent with AT in front, with the quotes and padding
    // removed.
    std::ofstream(cfg, std::ios::binary) << "S0=0\r\n\r\n  \"&K0\"  \r\n";
    rig.modem.setConfigFile(cfg);
    ASSERT_TRUE(rig.dial());
    EXPECT_EQ(rig.modem.ErrorInfo(), 0);
    EXPECT_TRUE(rig.modem.Connected());
    EXPECT_EQ(rig.lines(), (std::vector<std::string>{"AT&F", "ATS0=0", "AT&K0", "ATDT5551234"}));
    // The three ACKs after CONNECT reach the recorder, which takes them as stray acknowledgements.
    EXPECT_TRUE(rig.sim->waitUntil([&] { return rig.sim->acksReceived() == 3; }, 500));
    EXPECT_TRUE(rig.sim->modemConnected());

    // The protocol engine then runs over the same link the modem connected, so its record count
    // and packets come through the call.
    cProtocol engine;
    engine.setPhysical(&rig.link);
    engine.setTodaySource([] { return Today{2026, 6}; });
    engine.setTRNumber("1");
    engine.setTRType(0);
    engine.setRetries(2);
    engine.setTimeOut(1);
    ASSERT_TRUE(engine.Execute(1, "", 0, true));
    EXPECT_EQ(engine.m_Records, 3);
    ASSERT_TRUE(engine.Execute(10, "", 0, true));
    int n = 0;
    while (engine.GetPacket())
        ++n;
    EXPECT_EQ(n, 3);
}

TEST(ModemSim, PulseAndToneDialling)
{
    // Outer spaces are dropped. A leading p or P is sent as typed, inner space included, and any
    // other number gets T for tone.
    for (auto [phone, line] : {std::pair{" p100 ", "ATDp100"}, {"P 22", "ATDP 22"}, {" 0800 ", "ATDT0800"}}) {
        ModemRig rig;
        rig.modem.setPhone(phone);
        ASSERT_TRUE(rig.dial()) << phone;
        EXPECT_EQ(rig.lines().back(), line);
    }
}

TEST(ModemSim, NoInitStringSendsPlainAt)
{
    ModemRig rig({}, "");
    ASSERT_TRUE(rig.dial());
    EXPECT_EQ(rig.lines(), (std::vector<std::string>{"AT", "ATDT5551234"}));
}

TEST(ModemSim, DialAnswersGiveTheirCodesAndAFailedDialLeavesNoCall)
{
    struct Case {
        std::string reply;
        bool result;
        int code;
    };
    // Each failure answer returns true with its own code, silence gives code 1 after the time-out,
    // and a plain OK returns false with code 0. In every case the dialer ends on ATH0 and closes
    // the port.
    for (const Case& c : {Case{"BUSY", true, 4}, Case{"NO CARRIER", true, 5}, Case{"NO DIAL TONE", true, 7},
                          Case{"NO ANSWER", true, 8}, Case{"ERROR", true, 3}, Case{"", true, 1},
                          Case{"OK", false, 0}}) {
        recsim::ModemKnobs k;
        k.dialReply = c.reply;
        ModemRig rig(k);
        if (!c.reply.empty())
            rig.modem.setTimeOut(5);  // an answer that comes is not timed; silence keeps 1 s
        const auto start = nowMs();
        EXPECT_EQ(rig.dial(), c.result) << c.reply;
        EXPECT_EQ(rig.modem.ErrorInfo(), c.code) << c.reply;
        if (c.reply.empty()) {
            EXPECT_GE(nowMs() - start, 1000);  // silence: the whole TimeOut
            EXPECT_LT(nowMs() - start, 2500);
        }
        EXPECT_FALSE(rig.modem.Connected()) << c.reply;
        EXPECT_FALSE(rig.link.Serial().isOpen()) << c.reply;
        ASSERT_TRUE(rig.sim->waitUntil([&] { return rig.lines().back() == "ATH0"; }, 500)) << c.reply;
        EXPECT_FALSE(rig.sim->modemConnected());
    }
}

TEST(ModemSim, RefusedSetupCommandEndsBeforeDialling)
{
    recsim::ModemKnobs k;
    // AT&F is the first setup line, so its ERROR stops the dial before any ATD and leaves code 3,
    // the same code a refused dial gives.
    k.script["AT&F"] = "ERROR";
    ModemRig rig(k);
    EXPECT_FALSE(rig.dial());
    EXPECT_EQ(rig.modem.ErrorInfo(), 3);
    EXPECT_TRUE(rig.sim->dialled().empty());
    EXPECT_FALSE(rig.link.Serial().isOpen());
}

TEST(ModemSim, UnreadableConfigurationFileFailsTheDialAndAMissingOneIsNone)
{
    {
        ModemRig rig;
        rig.modem.setConfigFile(rig.map.dir());  // a folder cannot be read as a file
        EXPECT_FALSE(rig.dial());
        EXPECT_EQ(rig.modem.ErrorInfo(), 3);
        EXPECT_FALSE(rig.link.Serial().isOpen());
        // Nothing reaches the modem, however long the simulator is given to read the line.
        EXPECT_FALSE(rig.sim->waitUntil([&] { return !rig.lines().empty(); }, 300));
        EXPECT_TRUE(rig.lines().empty());
    }
    {
        ModemRig rig;
        // A missing file counts as no extra commands, and the dial succeeds with code 0.
        rig.modem.setConfigFile(rig.map.dir() + "/missing.txt");
        EXPECT_TRUE(rig.dial());
        EXPECT_EQ(rig.modem.ErrorInfo(), 0);
    }
}

TEST(ModemSim, EchoedDialWithZerosDoesNotEndTheWait)
{
    recsim::ModemKnobs k;
    k.echo = true;
    // With echo on and the answer delayed by 300 ms, the echoed dial line must not end the wait.
    // The dial returns only after the real CONNECT.
    k.dialDelayMs = 300;
    k.dialReply = "CONNECT 1200";
    ModemRig rig(k);
    rig.modem.setPhone("100200");
    const auto start = nowMs();
    ASSERT_TRUE(rig.dial());
    EXPECT_GE(nowMs() - start, 300);
    EXPECT_EQ(rig.modem.ErrorInfo(), 0);
    EXPECT_TRUE(rig.modem.Connected());
}

TEST(ModemSim, CancelFromThePumpEndsASilentDial)
{
    recsim::ModemKnobs k;
    k.dialReply = "";
    ModemRig rig(k);
    rig.modem.setTimeOut(30);
    const auto start = nowMs();
    // The pump runs inside the dialer's wait. Cancelling from it after 500 ms ends a 30 s wait
    // early with code 1 and the port closed, yet Execute still returns true.
    rig.modem.setPump([&] {
        if (nowMs() - start > 500)
            rig.modem.CancelModem();
    });
    EXPECT_TRUE(rig.dial());
    EXPECT_LT(nowMs() - start, 1000);
    EXPECT_EQ(rig.modem.ErrorInfo(), 1);
    EXPECT_FALSE(rig.link.Serial().isOpen());
}

TEST(ModemSim, HangUpEndsTheCall)
{
    ModemRig rig;
    ASSERT_TRUE(rig.dial());
    ASSERT_TRUE(rig.sim->waitUntil([&] { return rig.sim->modemConnected(); }, 500));
    EXPECT_TRUE(rig.modem.Execute("21", "", 0, true));
    EXPECT_FALSE(rig.modem.Connected());
    EXPECT_FALSE(rig.sim->modemConnected());
    EXPECT_EQ(rig.sim->modemHangUps(), 1);
}

TEST(ModemSim, ModemListQuestions)
{
    ModemRig rig;
    EXPECT_EQ(rig.modem.ModemCount(), 1);
    EXPECT_EQ(rig.modem.ModemName(0), "Sim Modem");
    EXPECT_EQ(rig.modem.ModemName(1), "");
    EXPECT_EQ(rig.modem.ModemCommand("sim modem", 1), "");
    // With the list pointing at a missing file, both the modem count and the port read 0.
    q47::modeminf::setModemListFile(rig.map.dir() + "/none.ini");
    EXPECT_EQ(rig.modem.ModemCount(), 0);
    EXPECT_EQ(rig.modem.ModemPort(), 0);
}

TEST(ModemSim, AfterABusyLineTheNextDialStartsAfresh)
{
    recsim::ModemKnobs k;
    k.dialReply = "BUSY";
    ModemRig rig(k);
    EXPECT_TRUE(rig.dial());
    EXPECT_EQ(rig.modem.ErrorInfo(), 4);
    EXPECT_FALSE(rig.link.Serial().isOpen());
    // The failed dial closed the port, so it is reopened before the second dial. The simulator
    // records the same tone number twice.
    k.enabled = true;
    k.dialReply = "CONNECT 9600";
    rig.sim->setModemKnobs(k);
    ASSERT_TRUE(rig.link.Serial().open(rig.modem.ModemPort(), "9600,n,8,1"));
    EXPECT_TRUE(rig.dial());
    EXPECT_EQ(rig.modem.ErrorInfo(), 0);
    EXPECT_TRUE(rig.modem.Connected());
    EXPECT_EQ(rig.sim->dialled(), (std::vector<std::string>{"T5551234", "T5551234"}));
}

TEST(ModemSim, NumberThatIsNoDialStringFailsTheDialBeforeAnythingIsSent)
{
    ModemRig rig;
    // A number carrying ';', carriage returns and further commands fails with code 3 before the
    // modem receives a single byte.
    rig.modem.setPhone("5551234;\rAT&F&W\r+++ATH");
    EXPECT_FALSE(rig.dial());
    EXPECT_EQ(rig.modem.ErrorInfo(), 3);
    EXPECT_FALSE(rig.link.Serial().isOpen());
    EXPECT_FALSE(rig.sim->waitUntil([&] { return !rig.sim->bytesReceived().empty(); }, 300));
    EXPECT_TRUE(rig.lines().empty());
}
