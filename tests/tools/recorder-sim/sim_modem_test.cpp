// The Hayes modem front of the simulator over a real pseudo-terminal.
#include "tests/tools/recorder-sim/sim_host.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <gtest/gtest.h>

using namespace recsim;
using simtest::kAck;
using q47::testing::frameOf;
using simtest::Host;

namespace {
struct ModemLine {
    RecorderSim sim;
    Host host;
    explicit ModemLine(ModemKnobs k = {})
    {
        Config c;
        c.records = 3;
        sim.start();
        k.enabled = true;
        sim.setModemKnobs(k);
        host.openPty(sim.devicePath());
    }
    std::string at(const std::string& line, std::size_t n = 64, int ms = 300)
    {
        host.send(line + "\r");
        return host.read(n, ms);
    }
};
} // namespace

TEST(RecorderSimModem, AtLinesAnsweredByScript)
{
    ModemKnobs k;
    k.script["AT&F"] = "ERROR";
    k.script["ATS0=0"] = "";
    ModemLine m(k);
    EXPECT_EQ(m.at("AT", 6), "\r\nOK\r\n");
    EXPECT_EQ(m.at("at&f", 9), "\r\nERROR\r\n");
    EXPECT_EQ(m.at("ATS0=0"), "");
    EXPECT_EQ(m.sim.modemLines(), (std::vector<std::string>{"AT", "at&f", "ATS0=0"}));
}

TEST(RecorderSimModem, DialResults)
{
    for (std::string reply : {"CONNECT 9600", "BUSY", "NO CARRIER", "NO DIAL TONE", "NO ANSWER", "ERROR"}) {
        ModemKnobs k;
        k.dialReply = reply;
        ModemLine m(k);
        EXPECT_EQ(m.at("ATDT5551234", reply.size() + 4), "\r\n" + reply + "\r\n");
        EXPECT_EQ(m.sim.modemConnected(), reply == "CONNECT 9600");
        EXPECT_EQ(m.sim.dialled(), std::vector<std::string>{"T5551234"});
    }
}

TEST(RecorderSimModem, SilentDialAndEcho)
{
    ModemKnobs k;
    k.dialReply = "";
    k.echo = true;
    ModemLine m(k);
    EXPECT_EQ(m.at("ATDP100", 64, 300), "ATDP100\r");
    EXPECT_FALSE(m.sim.modemConnected());
}

TEST(RecorderSimModem, TransparentAfterConnectThenHangUp)
{
    ModemLine m;
    m.sim.setPunches(samplePunches(1));
    EXPECT_EQ(m.at("ATDT1", 18), "\r\nCONNECT 9600\r\n");
    // The host's three ACKs after CONNECT are ignored by the recorder.
    m.host.send(kAck + kAck + kAck);
    std::string rec = frameOf(recordBody(0, "1", samplePunches(1)[0]));
    m.host.send(frameOf("R10"));
    EXPECT_EQ(m.host.read(1 + rec.size()), kAck + rec);
    m.host.send(kAck);
    // Before the call nothing reached the recorder; the hang-up sequence ends the call.
    m.host.send("+++\r");
    EXPECT_EQ(m.host.read(6), "\r\nOK\r\n");
    EXPECT_EQ(m.at("ATH0", 6), "\r\nOK\r\n");
    EXPECT_FALSE(m.sim.modemConnected());
    EXPECT_EQ(m.sim.modemHangUps(), 1);
    // Without a call a frame is only noise to the modem.
    m.host.send(frameOf("R1A"));
    EXPECT_EQ(m.host.drain(200), "");
}
