/*
 * Exercises fCom, the link that sends, reads and clears through whichever physical interface is
 * selected. The serial side runs over a pseudo-terminal and the TCP side over a loopback socket.
 * Each test selects the interface with setPL_PhysicalInterface before opening or connecting; with
 * none selected, sends report true and reads stay empty. Reads are polled with PL_IsData and
 * PL_GetBuff between one-millisecond WaitForInput pauses. Notifications go through ServiceEvents
 * and are gated by PL_EnableEvents and HoldEvents. The TCP tests check that a clear drops only
 * what already waits at the link.
 */
#include "clocklink/fCom.h"
#include "platform/comm/mono_clock.h"
#include "tests/platform/comm/loopback_listener.h"
#include "tests/platform/comm/pty_pair.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

using namespace rexalx;
using q47::testing::PortMapFile;
using q47::testing::PtyPair;

namespace {

// Gathers reads until `want` bytes have come or `ms` milliseconds pass, so a short result means a
// time-out rather than a hang. Checking PL_IsData first skips PL_GetBuff when nothing waits, and
// WaitForInput(1) paces the loop.
std::string collect(fCom& link, size_t want, int ms = 1000)
{
    std::string got;
    auto start = q47::comm::nowMs();
    while (got.size() < want && q47::comm::nowMs() - start < ms) {
        if (link.PL_IsData() > 0)
            got += link.PL_GetBuff();
        link.WaitForInput(1);
    }
    return got;
}

} // namespace

TEST(Link, NoInterfaceDoesNothing)
{
    fCom link;
    EXPECT_EQ(link.PL_PhysicalInterface(), 0);
    // With no interface the send still reports success, although nothing is written and nothing
    // can be read back.
    EXPECT_TRUE(link.PL_SendBuffer("\x02R1A\x03#"));
    EXPECT_EQ(link.PL_GetBuff(), "");
    EXPECT_EQ(link.PL_IsData(), 0);
    link.PL_ClearRXBuf();
}

TEST(Link, SerialSendsReadsAndClears)
{
    PtyPair pty;
    PortMapFile map;
    map.map(2, pty.slavePath());
    fCom link;
    link.setPL_PhysicalInterface(kLinkSerial);
    EXPECT_FALSE(link.PL_SendBuffer("x")); // port not open yet
    ASSERT_TRUE(link.Serial().open(2, "9600,n,8,1"));
    EXPECT_TRUE(link.PL_SendBuffer("\x02R1A\x03#"));
    EXPECT_EQ(pty.receive(1000, 6), "\x02R1A\x03#");

    pty.send("\x06\x02" "abc\x03");
    EXPECT_EQ(collect(link, 6), "\x06\x02" "abc\x03");
    // Waits about 30 ms so "stale" reaches the port before the clear; PL_IsData can then read 0
    // only if the clear drained it.
    pty.send("stale");
    pty.receive(30);
    link.PL_ClearRXBuf();
    EXPECT_EQ(link.PL_IsData(), 0);
}

TEST(Link, ReceiveNotificationsFollowTheSwitchAndTheHold)
{
    PtyPair pty;
    PortMapFile map;
    map.map(3, pty.slavePath());
    fCom link;
    link.setPL_PhysicalInterface(kLinkSerial);
    ASSERT_TRUE(link.Serial().open(3, "9600,n,8,1"));
    std::string notified;
    int calls = 0;
    link.setDataReceived([&](const std::string& d) { notified += d; ++calls; });

    auto serviceFor = [&](int ms) {
        auto start = q47::comm::nowMs();
        while (q47::comm::nowMs() - start < ms) {
            link.ServiceEvents();
            link.WaitForInput(1);
        }
    };

    pty.send("one");
    serviceFor(50);
    EXPECT_EQ(calls, 0); // notifications off: the bytes stay at the port
    EXPECT_EQ(link.PL_IsData(), 3);

    // Turning notifications on also delivers "one", which arrived while they were off and stayed
    // at the port.
    link.PL_EnableEvents(true);
    serviceFor(50);
    EXPECT_EQ(notified, "one");

    link.HoldEvents(true);
    pty.send("two");
    serviceFor(50);
    EXPECT_EQ(notified, "one"); // held while a command owns the link
    link.HoldEvents(false);
    serviceFor(50);
    EXPECT_EQ(notified, "onetwo");

    // Once notifications are off again, "three" gets no callback, even across later service turns.
    link.PL_EnableEvents(false);
    pty.send("three");
    serviceFor(50);
    EXPECT_EQ(notified, "onetwo");
}

TEST(Link, TcpClearDrainsWhatIsPendingOnce)
{
    q47::testing::LoopbackListener listener;
    ASSERT_GT(listener.port, 0);

    fCom link;
    link.setPL_PhysicalInterface(kLinkTcp);
    EXPECT_FALSE(link.PL_SendBuffer("x")); // not connected
    ASSERT_TRUE(link.Tcp().connect("127.0.0.1", listener.port));
    int peer = listener.accept();
    auto start = q47::comm::nowMs();
    while (link.Tcp().state() != q47::comm::TcpState::Connected && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);

    // All nine bytes must be counted at the link before the clear so it has something to drop. The
    // "new" written afterwards must then arrive whole, showing that the clear swallowed nothing
    // sent later.
    ASSERT_EQ(::write(peer, "old bytes", 9), 9);
    start = q47::comm::nowMs();
    while (link.PL_IsData() < 9 && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);
    link.PL_ClearRXBuf();
    EXPECT_EQ(link.PL_IsData(), 0);
    ASSERT_EQ(::write(peer, "new", 3), 3);
    EXPECT_EQ(collect(link, 3), "new");

    EXPECT_TRUE(link.PL_SendBuffer("\x06"));
    char c = 0;
    ASSERT_EQ(::read(peer, &c, 1), 1);
    EXPECT_EQ(c, '\x06');
    ::close(peer);
    listener.close();
}

TEST(Link, WaitForInputStillSleepsAfterTheTcpPeerClosed)
{
    q47::testing::LoopbackListener listener;
    ASSERT_GT(listener.port, 0);

    fCom link;
    link.setPL_PhysicalInterface(kLinkTcp);
    ASSERT_TRUE(link.Tcp().connect("127.0.0.1", listener.port));
    int peer = listener.accept();
    auto start = q47::comm::nowMs();
    while (link.Tcp().state() != q47::comm::TcpState::Connected && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);
    ::close(peer);
    listener.close();

    // The closed connection reads as "readable" with nothing to read: the wait of an exchange
    // must still pause between its turns instead of spinning until its time-out.
    int turns = 0;
    // One-millisecond waits over 100 ms allow about 100 turns. The limit of 400 leaves room for
    // coarse timers while still catching a wait that returns at once.
    start = q47::comm::nowMs();
    while (q47::comm::nowMs() - start < 100) {
        EXPECT_EQ(link.PL_IsData(), 0);
        link.WaitForInput(1);
        ++turns;
    }
    EXPECT_LT(turns, 400);
}

TEST(Link, TcpClearDropsWhatWaitsOnceWhileThePeerKeepsSending)
{
    // The peer fills its own send queue as well: what it still holds flows in after the clear.
    q47::testing::LoopbackListener listener;
    fCom link;
    link.setPL_PhysicalInterface(kLinkTcp);
    ASSERT_TRUE(link.Tcp().connect("127.0.0.1", listener.port));
    int peer = listener.accept();
    ASSERT_GE(peer, 0);
    auto start = q47::comm::nowMs();
    while (link.Tcp().state() != q47::comm::TcpState::Connected && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);
    // Sends 16 KiB chunks without blocking until the socket refuses more, so `sent` counts every
    // byte queued by the peer, most of which has not yet reached the link.
    const std::string chunk(16384, 'x');
    size_t sent = 0;
    for (ssize_t n; (n = ::send(peer, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL)) > 0;)
        sent += static_cast<size_t>(n);
    start = q47::comm::nowMs();
    while (link.PL_IsData() == 0 && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);
    const int waiting = link.PL_IsData();
    ASSERT_GT(waiting, 0);
    ASSERT_GT(sent, static_cast<size_t>(waiting)); // more than waits at the link is on its way

    link.PL_ClearRXBuf();
    size_t after = 0;
    start = q47::comm::nowMs();
    // Reads until the bytes beyond the dropped ones have all come or 5 s pass. The final equality
    // holds only if the clear dropped exactly the `waiting` bytes and nothing that arrived after
    // it.
    while (after + waiting < sent && q47::comm::nowMs() - start < 5000) {
        after += link.PL_GetBuff().size();
        link.WaitForInput(1);
    }
    EXPECT_EQ(after + static_cast<size_t>(waiting), sent);
    ::close(peer);
}
