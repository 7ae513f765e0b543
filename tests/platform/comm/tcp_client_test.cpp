/*
 * Tests TcpClient against real loopback sockets, along with the monotonic clock the waits use. The
 * cases are a full exchange ended by the peer closing, a refused connection, hosts rejected before
 * any connect, and the cap on one read while a peer streams without pause. A successful connect
 * returns while the link may still be Connecting, so tests poll state() through waitState.
 */
#include "platform/comm/mono_clock.h"
#include "platform/comm/read_limit.h"
#include "platform/comm/tcp_client.h"
#include "tests/platform/comm/loopback_listener.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using q47::comm::TcpClient;
using q47::comm::TcpState;
using Listener = q47::testing::LoopbackListener;

namespace {

// Returns the state once it leaves Connecting or `ms` have passed; on a timeout the answer is
// still Connecting.
TcpState waitState(TcpClient& c, int ms = 1000)
{
    auto start = q47::comm::nowMs();
    while (c.state() == TcpState::Connecting && q47::comm::nowMs() - start < ms)
        q47::comm::sleepMs(1);
    return c.state();
}

// The listener is destroyed on return, so nothing listens on the port and a connect to it is
// refused.
int freePort()
{
    Listener l;
    return l.port; // closed again when l goes
}

} // namespace

TEST(TcpClient, ConnectsAndMovesEveryByte)
{
    Listener l;
    TcpClient c;
    ASSERT_TRUE(c.connect("127.0.0.1", l.port));
    int peer = l.accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(waitState(c), TcpState::Connected);
    EXPECT_EQ(c.remoteHost(), "127.0.0.1");

    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    ASSERT_TRUE(c.write(all));
    std::string got;
    char buf[512];
    while (got.size() < all.size()) {
        ssize_t n = ::read(peer, buf, sizeof buf);
        ASSERT_GT(n, 0);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, all);

    ASSERT_EQ(::write(peer, all.data(), all.size()), 256);
    auto start = q47::comm::nowMs();
    while (c.pending() < 256 && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);
    EXPECT_EQ(c.pending(), 256);
    EXPECT_EQ(c.readAll(), all);
    EXPECT_EQ(c.pending(), 0);

    // The peer goes away: the link reads as failed and writes are refused without SIGPIPE.
    ::close(peer);
    start = q47::comm::nowMs();
    while (c.state() == TcpState::Connected && q47::comm::nowMs() - start < 1000)
        q47::comm::sleepMs(1);
    // When the peer closes, the client reports Error rather than Closed; only close() moves it to
    // Closed.
    EXPECT_EQ(c.state(), TcpState::Error);
    EXPECT_FALSE(c.write("x"));
    c.close();
    EXPECT_EQ(c.state(), TcpState::Closed);
}

TEST(TcpClient, RefusedConnectionIsAnError)
{
    int port = freePort();
    TcpClient c;
    c.connect("127.0.0.1", port);
    EXPECT_EQ(waitState(c), TcpState::Error);
    EXPECT_FALSE(c.write("x"));
    EXPECT_EQ(c.pending(), 0);
}

TEST(TcpClient, UnresolvableOrEmptyHostFailsAtOnce)
{
    TcpClient c;
    // An empty host and port 0 are both refused by connect itself, which sets Error without any
    // wait.
    EXPECT_FALSE(c.connect("", 80));
    EXPECT_EQ(c.state(), TcpState::Error);
    EXPECT_FALSE(c.connect("127.0.0.1", 0));
    EXPECT_EQ(c.state(), TcpState::Error);
}

TEST(MonotonicClock, AdvancesAndSleeps)
{
    auto a = q47::comm::nowMs();
    q47::comm::sleepMs(20);
    auto b = q47::comm::nowMs();
    // The bound is 19 rather than 20 to allow for truncation of the millisecond readings.
    EXPECT_GE(b - a, 19);
}

TEST(TcpClient, OneReadOfAPeerThatNeverPausesIsBounded)
{
    q47::testing::StreamingPeer peer;
    TcpClient c;
    ASSERT_TRUE(c.connect("127.0.0.1", peer.port()));
    ASSERT_EQ(waitState(c), TcpState::Connected);
    auto start = q47::comm::nowMs();
    // Waits until more than kReadLimit bytes are queued, so a single readAll has more on hand than
    // it may return.
    while (c.pending() <= static_cast<int>(q47::comm::kReadLimit) && q47::comm::nowMs() - start < 5000)
        q47::comm::sleepMs(1);
    ASSERT_GT(c.pending(), static_cast<int>(q47::comm::kReadLimit));
    // readAll returns exactly kReadLimit bytes and leaves the rest pending. Since the peer is
    // still sending, the cap ended the read and not a pause in the data.
    EXPECT_EQ(c.readAll().size(), q47::comm::kReadLimit);
    EXPECT_GT(c.pending(), 0); // the rest waits for the next read
    EXPECT_TRUE(peer.streaming());
}
