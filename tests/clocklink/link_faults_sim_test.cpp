// The clock control against peers that misbehave and hardware that changes under it: calls nested
// in the host's handlers during the connect waits, a TCP peer and a serial recorder that never stop
// talking, record frames far longer than a record, a serial device that goes away and comes back,
// a slow host-name look-up.
#include "clocklink/VelkorTR.h"
#include "platform/comm/tcp_client.h"
#include "tests/clocklink/sim_rig.h"
#include "tests/main/sanitizers.h"
#include "tests/platform/comm/loopback_listener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace rexalx;
using q47::comm::nowMs;
using q47::testing::frameOf;
using q47::testing::Host;
using q47::testing::idle;

namespace {

// A recorder behind a TCP converter whose connection queue is full: a connection attempt stays
// unanswered until the queue is freed, so the control waits for its connection. Serve() frees the
// queue, takes every connection and acknowledges every complete frame it reads.
struct SlowConverter {
    q47::testing::LoopbackListener listener{0};
    std::vector<int> fillers;
    std::vector<int> accepted;
    std::string frames;
    bool freed = false;

    SlowConverter()
    {
        sockaddr_in a = q47::testing::LoopbackListener::address(listener.port);
        for (int i = 0; i < 3; ++i) {
            int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(f);
        }
        idle(50);
    }
    ~SlowConverter()
    {
        for (int f : fillers)
            ::close(f);
        for (int f : accepted)
            ::close(f);
    }

    void Serve()
    {
        if (!freed) {
            for (int f : fillers)
                ::close(f);
            fillers.clear();
            freed = true;
        }
        pollfd p{listener.fd, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            int fd = ::accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK);
            if (fd < 0)
                break;
            accepted.push_back(fd);
        }
        for (int fd : accepted) {
            char buf[256];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                continue;
            frames.append(buf, static_cast<size_t>(n));
            if (frames.size() >= 2 && frames[frames.size() - 2] == '\x03')
                (void)!::send(fd, "\x06", 1, MSG_NOSIGNAL);
        }
    }
};

// Under the sanitizers the resident memory of the process holds their own bookkeeping (freed blocks
// kept in quarantine, shadow memory), far beyond what the control keeps: the bound is not checked
// there and the test says so by ending skipped after its other checks.
constexpr const char* kMemoriaNoMedible =
    "cota de memoria sin comprobar con los sanitizers: su cuarentena de bloques liberados y su memoria "
    "sombra cuentan en la memoria residente";

// A figure of this process's /proc status ("VmRSS:", "VmHWM:"), in kilobytes.
long statusKb(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word == field) {
            long kb = 0;
            in >> kb;
            return kb;
        }
    return 0;
}

// Resident memory of this process, in kilobytes.
long residentKb()
{
    return statusKb("VmRSS:");
}

// The peak of the resident memory since the last resetPeakResident(), in kilobytes.
long peakResidentKb()
{
    return statusKb("VmHWM:");
}

bool resetPeakResident()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

// A handler of the host calls into the control while it waits for its TCP connection and is
// refused; the command that waited still runs and sets its own result.
TEST(LinkFaults, CallRefusedDuringTheTcpConnectWaitLeavesTheCommandItsResult)
{
    SlowConverter converter;
    Host host;
    host.selectTcp(converter.listener.port, 30);
    host.select(1, 0);
    int nested = -1;
    host.onPump = [&] {
        if (nested < 0)
            nested = host.tr.ReceiveData() ? 100 : host.tr.ErrorInfo();
        converter.Serve();
    };
    EXPECT_EQ(host.run(11), 0);
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(converter.frames, frameOf("R12"));
    EXPECT_TRUE(host.tr.Connected());
}

// The same while the control lets an open connection go before it connects to another recorder,
// and while it closes the connection.
TEST(LinkFaults, CallRefusedWhileConnectPumpsLeavesConnectItsResult)
{
    auto simA = q47::testing::startSim(0, 1, "1", recsim::Transport::Tcp);
    auto simB = q47::testing::startSim(0, 4, "1", recsim::Transport::Tcp);
    Host host;
    host.selectTcp(simA->tcpPort());
    ASSERT_EQ(host.run(1), 0);
    std::vector<int> nested;
    host.onPump = [&] { nested.push_back(host.tr.ReceiveData() ? 100 : host.tr.ErrorInfo()); };
    host.tr.setTCPRemotePort(simB->tcpPort());
    host.tr.setConnect(true);
    host.onPump = nullptr;
    EXPECT_EQ(host.tr.ErrorInfo(), 0);
    ASSERT_FALSE(nested.empty());
    EXPECT_EQ(nested.front(), 2);
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 4);

    nested.clear();
    host.onPump = [&] { nested.push_back(host.tr.ReceiveData() ? 100 : host.tr.ErrorInfo()); };
    host.tr.setConnect(false);
    EXPECT_EQ(host.tr.ErrorInfo(), 0);
    ASSERT_FALSE(nested.empty());
    EXPECT_EQ(nested.front(), 2);
    EXPECT_FALSE(host.tr.Connected());
}

// A TCP peer that sends without pause: the command ends by its time-out, reading the stream in
// bounded shares, and memory does not grow with what the peer sends.
TEST(LinkFaults, TcpPeerThatNeverStopsSendingEndsByTheTimeOut)
{
    q47::testing::StreamingPeer peer;
    Host host;
    host.selectTcp(peer.port());
    host.select(1, 0);
    const long before = residentKb();
    EXPECT_EQ(host.run(1), 1);
    EXPECT_TRUE(peer.streaming()); // the command did not wait for the peer to stop
    if (!q47::testing::kConSanitizers) {
        EXPECT_LT(residentKb() - before, 64 * 1024);
    }
    EXPECT_TRUE(host.tr.Connected());
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << kMemoriaNoMedible;
}

// A TCP peer that announces 5,000 records and sends each as a frame of 32,750 bytes, as long as
// a frame can be: each comes as a flagged record no longer than a record, its card cut to the
// card field, and the download's peak memory stays a few megabytes above what the process held,
// instead of the 160 MB the frames carry.
TEST(LinkFaults, RecordFramesFarLongerThanARecordKeepTheDownloadsMemoryBounded)
{
    constexpr int kRecords = 5000;
    constexpr int kBody = 32750;
    auto sim = q47::testing::startSim(0, kRecords, "1", recsim::Transport::Tcp);
    sim->updateKnobs([](recsim::Knobs& k) { k.oversizeRecords = kBody; });
    Host host;
    host.selectTcp(sim->tcpPort());
    host.select(1, 0);
    ASSERT_TRUE(resetPeakResident());
    const long before = residentKb();
    ASSERT_EQ(host.run(1), 0);
    EXPECT_EQ(host.run(10), 0);
    const long peak = peakResidentKb() - before;
    std::printf("download of %d record frames of %d bytes: peak resident memory %ld KiB above the start\n",
                kRecords, kBody, peak);
    ASSERT_EQ(host.tr.InitRecords(), kRecords);
    EXPECT_EQ(host.tr.InitRecordsError(), kRecords);
    // Sample punch 1 (reader 20, 2 January 08:00, card 00001), its card running on in nines.
    ASSERT_TRUE(host.tr.ReceiveData());
    EXPECT_EQ(host.tr.PacketData(), "12026010208000120" "00001" + std::string(kCardFieldWidth - 5, '9'));
    for (int i = 2; i <= kRecords; ++i) {
        ASSERT_TRUE(host.tr.ReceiveData()) << i;
        const std::string t = host.tr.PacketData();
        ASSERT_EQ(t.size(), 17 + kCardFieldWidth) << i;
        ASSERT_EQ(t.front(), '1') << i;
    }
    EXPECT_FALSE(host.tr.ReceiveData());
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << kMemoriaNoMedible;
    EXPECT_LT(peak, 16 * 1024);
}

// A recorder on a serial line that sends without pause, as fast as the pseudo-terminal takes it:
// bytes that never make a frame, or a frame whose body never ends. The command ends by its
// time-out, the line still streaming, and memory does not grow with what it sends.
TEST(LinkFaults, SerialPeerThatNeverStopsSendingEndsByTheTimeOut)
{
    struct Row { std::string opening; char filler; };
    for (const Row& r : {Row{"", 'x'}, Row{"\x02", '7'}}) {
        SCOPED_TRACE(r.filler);
        q47::testing::PtyPair pty;
        std::atomic<bool> stop{false};
        std::atomic<long> sent{0};
        std::thread peer([&] {
            std::string chunk = r.opening + std::string(4096, r.filler);
            while (!stop) {
                pollfd p{pty.master(), POLLOUT, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::write(pty.master(), chunk.data(), chunk.size());
                if (n > 0) {
                    sent += n;
                    chunk.assign(4096, r.filler); // the opening goes once
                }
            }
        });
        Host host;
        host.map.map(1, pty.slavePath());
        host.select(1, 0);
        const long before = residentKb();
        EXPECT_EQ(host.run(1), 1);
        const long sentDuring = sent;
        stop = true;
        peer.join();
        EXPECT_GT(sentDuring, 64 * 1024); // it was still sending while the command ran
        if (!q47::testing::kConSanitizers) {
            EXPECT_LT(residentKb() - before, 64 * 1024);
        }
    }
    if (q47::testing::kConSanitizers)
        GTEST_SKIP() << kMemoriaNoMedible;
}

// A serial adapter unplugged and plugged in again: the control notices the loss, a command while
// the device is away cannot open it, and the next one after its return opens it again.
TEST(LinkFaults, SerialDeviceThatGoesAwayAndComesBackIsOpenedAgain)
{
    auto sim = q47::testing::startSim(0, 2);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    ASSERT_EQ(host.run(1), 0);
    ASSERT_TRUE(host.tr.Connected());

    sim.reset(); // unplugged
    EXPECT_FALSE(host.tr.Connected());
    EXPECT_EQ(host.run(1), 6);

    auto back = q47::testing::startSim(0, 5); // plugged in again
    host.map.map(1, back->devicePath());
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 5);
    EXPECT_TRUE(host.tr.Connected());
}

// The port map and the modem list are read from the folder the host hands, or from the current
// directory when it hands none.
TEST(ProgramFolder, PortMapAndModemListComeFromTheFolderTheHostHands)
{
    auto sim = q47::testing::startSim(0, 3);
    char programTmpl[] = "/tmp/q47programXXXXXX";
    char currentTmpl[] = "/tmp/q47currentXXXXXX";
    const std::string program = ::mkdtemp(programTmpl);
    const std::string current = ::mkdtemp(currentTmpl);
    std::ofstream(program + "/Q47PORT.INI") << "[PUERTOS]\r\nCOM7=" << sim->devicePath() << "\r\n";
    std::ofstream(program + "/Q47MODEM.INI") << "[MODEMS]\r\nMODEM1=M\xF3" "dem del reloj\r\n"; // Windows-1252
    std::ofstream(current + "/Q47PORT.INI") << "[PUERTOS]\r\nCOM7=" << current << "/no-device\r\n";
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(current);

    VelkorTR tr;
    tr.setTimeOut(1);
    tr.setSerialPort(7);
    tr.setExecute(1);
    EXPECT_EQ(tr.ErrorInfo(), 6); // the current directory's map: no such device
    EXPECT_EQ(tr.ModemCount(), 0);

    tr.setProgramFolder(program + "/");
    EXPECT_EQ(tr.ProgramFolder(), program + "/");
    tr.setExecute(1);
    EXPECT_EQ(tr.ErrorInfo(), 0);
    EXPECT_EQ(tr.InitRecords(), 3);
    EXPECT_EQ(tr.ModemCount(), 1);
    EXPECT_EQ(tr.ModemName(0), "Módem del reloj");

    tr.setConnect(false);
    tr.setProgramFolder("");
    tr.setExecute(1);
    EXPECT_EQ(tr.ErrorInfo(), 6);

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(program);
    std::filesystem::remove_all(current);
}

// A link type other than 1 (TCP) or 2 (serial) is no link: a command sends nothing and ends by its
// time-out, as with a recorder that does not answer.
TEST(LinkFaults, LinkTypeOfNeitherKindTimesOutWithNoLink)
{
    for (int type : {0, 3, -1}) {
        Host host;
        host.tr.setRetries(1);
        host.tr.setCnxType(type);
        EXPECT_EQ(host.run(11), 1) << type;
        EXPECT_FALSE(host.tr.Connected()) << type;
        host.tr.setConnect(true);
        EXPECT_EQ(host.tr.ErrorInfo(), 0) << type;
    }
}

// A host name whose look-up takes long holds the host no longer than ConnectTimeOut or a cancel;
// once the name server answers, the name connects.
TEST(LinkFaults, SlowHostNameLookUpHoldsNoWait)
{
    struct SlowNameServer {
        std::mutex mx;
        std::condition_variable cv;
        bool answering = false;
        int asked = 0, answered = 0;
        int port = 0;
    };
    auto dns = std::make_shared<SlowNameServer>();
    q47::comm::setHostResolver([dns](const std::string&, int) {
        std::unique_lock lock(dns->mx);
        ++dns->asked;
        dns->cv.wait_for(lock, std::chrono::seconds(60), [&] { return dns->answering; });
        ++dns->answered;
        q47::comm::Endpoint e;
        sockaddr_in a = q47::testing::LoopbackListener::address(dns->port);
        std::memcpy(&e.address, &a, sizeof a);
        e.length = sizeof a;
        return std::vector<q47::comm::Endpoint>{e};
    });
    auto counts = [&] {
        std::lock_guard lock(dns->mx);
        return std::pair(dns->asked, dns->answered);
    };
    auto sim = q47::testing::startSim(0, 2, "1", recsim::Transport::Tcp);
    dns->port = sim->tcpPort();

    Host host;
    host.selectTcp(sim->tcpPort(), 1);
    host.tr.setTCPHostAddress("reloj.planta.example");
    EXPECT_EQ(host.run(1), 1); // ConnectTimeOut ends the wait
    EXPECT_EQ(counts(), std::pair(1, 0)); // while the look-up still runs

    host.tr.setConnectTimeOut(60);
    const auto start = nowMs();
    host.onPump = [&] {
        if (nowMs() - start > 100)
            host.tr.setCancelActivity(true);
    };
    EXPECT_EQ(host.run(1), 1); // a cancel ends it
    EXPECT_EQ(counts().second, 0);
    host.onPump = nullptr;

    {
        std::lock_guard lock(dns->mx);
        dns->answering = true;
    }
    dns->cv.notify_all();
    host.tr.setConnectTimeOut(10);
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 2);
    q47::comm::setHostResolver(nullptr);
}
