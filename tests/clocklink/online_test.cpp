// Records a recorder sends on its own: acknowledged once, decoded, raised; bad frames get a NAK.
// The test plays the recorder on the master end of a pseudo-terminal.
#include "clocklink/cProtocol.h"
#include "clocklink/fCom.h"
#include "tests/clocklink/frames.h"
#include "tests/platform/comm/pty_pair.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::testing::frameOf;
using q47::testing::PortMapFile;
using q47::testing::PtyPair;

namespace {

// Ties a protocol engine to a serial link whose pseudo-terminal master plays the recorder. It
// fixes today's date for the engine and keeps every record raised by EvOnlineRecord, in order.
struct OnlineRig {
    PtyPair pty;
    PortMapFile map;
    fCom link;
    cProtocol engine;
    std::vector<std::string> raised;

    OnlineRig()
    {
        map.map(1, pty.slavePath());
        link.setPL_PhysicalInterface(kLinkSerial);
        EXPECT_TRUE(link.Serial().open(1, "9600,n,8,1"));
        engine.setPhysical(&link);
        engine.setTodaySource([] { return Today{2026, 6}; });
        engine.EvOnlineRecord = [this](const std::string& r) { raised.push_back(r); };
    }

    // Serves the link's notifications as the host's event loop would, for `ms` milliseconds.
    std::string serve(int ms)
    {
        // Gathers what the engine writes back on each turn, then makes a last 20 ms read for
        // replies that come late.
        std::string back;
        auto start = q47::comm::nowMs();
        while (q47::comm::nowMs() - start < ms) {
            link.ServiceEvents();
            link.WaitForInput(1);
            back += pty.receive(0);
        }
        return back + pty.receive(20);
    }
};

} // namespace

TEST(OnlineReceive, GoodFrameAckedOnceAndRaised)
{
    OnlineRig rig;
    rig.link.PL_EnableEvents(true);
    rig.pty.send(frameOf("201225173000123"));
    EXPECT_EQ(rig.serve(100), "\x06");
    ASSERT_EQ(rig.raised.size(), 1u);
    EXPECT_EQ(rig.raised[0], "02025122517300120123");
    EXPECT_EQ(rig.engine.LastEvRecord, rig.raised[0]);
}

TEST(OnlineReceive, BadFrameGetsNakAndRaisesNothing)
{
    OnlineRig rig;
    rig.link.PL_EnableEvents(true);
    std::string bad = frameOf("201225173000123");
    // Flipping one bit of the last byte leaves the frame's layout intact, so the NAK comes from
    // its check failing.
    bad.back() ^= 0x40;
    rig.pty.send(bad);
    EXPECT_EQ(rig.serve(100), "\x15");
    EXPECT_TRUE(rig.raised.empty());
}

TEST(OnlineReceive, SplitAndBackToBackFramesEachRaisedOnce)
{
    OnlineRig rig;
    rig.engine.setTRType(7);
    rig.link.PL_EnableEvents(true);
    const std::string a = frameOf("1002512001730 10000");
    const std::string b = frameOf("1002612001731 10001");
    // The first frame is split across two sends and the second follows straight after it. The
    // engine must join the halves and answer each frame exactly once.
    rig.pty.send(a.substr(0, 7));
    rig.serve(30);
    rig.pty.send(a.substr(7) + b);
    EXPECT_EQ(rig.serve(100), "\x06\x06");
    EXPECT_EQ(rig.raised, (std::vector<std::string>{"0202512251730" "10000", "0202512261731" "10001"}));
}

TEST(OnlineReceive, NothingWhileNotificationsAreOff)
{
    OnlineRig rig;
    rig.pty.send(frameOf("201225173000123"));
    EXPECT_EQ(rig.serve(60), "");
    EXPECT_TRUE(rig.raised.empty());
}

TEST(OnlineReceive, FlaggedOnlineRecordsCountAndDefaultsDoNot)
{
    OnlineRig rig;
    rig.link.PL_EnableEvents(true);
    // Three frames arrive in one send; the raised second record shows the values a short frame is
    // given, and the error count ends at two across the three.
    rig.pty.send(frameOf("201325173000123") + frameOf("2012") + frameOf("20122517300012X"));
    rig.serve(100);
    ASSERT_EQ(rig.raised.size(), 3u);
    EXPECT_EQ(rig.raised[1], "119900101000101" "2000000");
    EXPECT_EQ(rig.engine.m_RecordsError, 2);
}
