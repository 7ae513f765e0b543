// End to end through the control VelkorTR only, as the program drives it, against the recorder
// simulator over real pseudo-terminals and loopback TCP (TimeOut 1 s).
#include "clocklink/VelkorTR.h"
#include "platform/comm/posix_serial_port.h"
#include "tests/clocklink/sim_rig.h"
#include "tests/platform/comm/loopback_listener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>

using namespace rexalx;
using q47::comm::nowMs;
using q47::testing::Host;
using q47::testing::idle;
using q47::testing::PortMapFile;
using q47::testing::sampleText;
using q47::testing::sampleText7;

// A control just constructed, before any property is set or any port opened, must show these
// defaults: no error, no records, offline, disconnected, empty texts and a 540 by 540 size.
TEST(VelkorTRSim, ValuesAtCreation)
{
    VelkorTR tr;
    EXPECT_EQ(tr.ErrorInfo(), 0);
    EXPECT_EQ(tr.InitRecords(), 0);
    EXPECT_FALSE(tr.OnlineMode());
    EXPECT_FALSE(tr.Connected());
    EXPECT_EQ(tr.PacketData(), "");
    EXPECT_EQ(tr.LastOnlineEvent(), "");
    EXPECT_EQ(tr.Width(), 540);
    EXPECT_EQ(tr.Height(), 540);
    EXPECT_EQ(tr.identity().progId, "REXALX.VelkorTR");
}

TEST(VelkorTRSim, FreshControlOpensComOneAtNineSixHundred)
{
    // Model 0 with two stored punches; port 1 is mapped to the simulator's pseudo-terminal, and no
    // port or speed is set on the control itself.
    auto sim = q47::testing::startSim(0, 2);
    Host host;
    host.map.map(1, sim->devicePath());
    host.tr.setTimeOut(1);
    EXPECT_EQ(host.run(1), 0); // no port or speed set: COM1, "9600"
    EXPECT_TRUE(host.tr.Connected());
    termios t{};
    // The speed is read back from the open descriptor, so the check covers what the control
    // actually set on the terminal, not what it reports.
    ASSERT_EQ(::tcgetattr(host.tr.ReceiveDescriptor(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    EXPECT_EQ(host.tr.InitRecords(), 2);
}

TEST(VelkorTRSim, MainRoadForModelsZeroTwoAndSeven)
{
    for (int model : {0, 2, 7}) {
        SCOPED_TRACE("model " + std::to_string(model));
        // The same road runs for each model, with three punches each time and the middle punch
        // made invalid on purpose.
        auto sim = q47::testing::startSim(model, 3);
        auto punches = recsim::samplePunches(3);
        punches[1].month = "13"; // one impossible punch
        sim->setPunches(punches);
        // The recorder clock is set so that the month, day, hour and minute read back below can be
        // traced to it.
        sim->setClock(2026, 5, 14, 9, 41);
        Host host;
        host.map.map(2, sim->devicePath());
        host.select(2, model);

        ASSERT_EQ(host.run(1), 0);
        EXPECT_EQ(host.tr.InitMonth(), 5);
        EXPECT_EQ(host.tr.InitDay(), 14);
        EXPECT_EQ(host.tr.InitHour(), 9);
        EXPECT_EQ(host.tr.InitMinutes(), 41);
        EXPECT_EQ(host.tr.InitYear(), 2026); // from the computer, not the recorder
        EXPECT_EQ(host.tr.InitRecords(), 3);
        const std::string status = host.tr.PacketData();
        // The 30-character status frame holds "0514" (month 5, day 14) at offsets 2 to 5 and the
        // record count "00003" at offsets 25 to 29.
        ASSERT_EQ(status.size(), 30u);
        EXPECT_EQ(status.substr(2, 4), "0514");
        EXPECT_EQ(status.substr(25, 5), "00003");

        ASSERT_EQ(host.run(10), 0);
        // One progress pair of total and current is recorded for each record, so three records
        // give (3,1), (3,2) and (3,3).
        EXPECT_EQ(host.progress, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
        ASSERT_EQ(host.tr.InitRecords(), 3);
        std::vector<std::string> texts;
        // ReceiveData hands over one record per call after the download, and PacketLen must equal
        // that record's length.
        for (int i = 0; i < host.tr.InitRecords(); ++i) {
            ASSERT_TRUE(host.tr.ReceiveData());
            EXPECT_EQ(host.tr.ErrorInfo(), 0);
            texts.push_back(host.tr.PacketData());
            EXPECT_EQ(host.tr.PacketLen(), static_cast<int>(texts.back().size()));
        }
        // The month-13 punch is still delivered but counted once in InitRecordsError.
        EXPECT_EQ(host.tr.InitRecordsError(), 1);
        if (model == 7) {
            EXPECT_EQ(texts[0], sampleText7(1));
            // Model 7 gives the bad punch a different layout, so it is compared field by field
            // from the punch itself rather than through sampleText7.
            EXPECT_EQ(texts[1], "120251302" + punches[1].hour + punches[1].minute + punches[1].card);
            EXPECT_EQ(texts[2], sampleText7(3));
        } else {
            EXPECT_EQ(texts[0], sampleText(1));
            // For models 0 and 2 only the leading '1' and the "202513" year and month part of the
            // bad record are fixed by this test.
            EXPECT_EQ(texts[1][0], '1');
            EXPECT_EQ(texts[1].substr(1, 6), "202513");
            EXPECT_EQ(texts[2], sampleText(3));
        }

        // Erase, then an empty status, then a download of nothing that sends nothing.
        ASSERT_EQ(host.run(11), 0);
        // Code 11 emptied the recorder, so the status read that follows reports zero records.
        EXPECT_TRUE(sim->punches().empty());
        ASSERT_EQ(host.run(1), 0);
        EXPECT_EQ(host.tr.InitRecords(), 0);
        // The frame count is taken before the empty download so the test can prove that code 10
        // sent nothing when zero records were known.
        const size_t frames = sim->framesReceived().size();
        host.tr.setExecuteLen(0);
        host.tr.setExecute(10);
        EXPECT_EQ(host.tr.ErrorInfo(), 0);
        EXPECT_EQ(host.tr.InitRecords(), 0);
        EXPECT_FALSE(host.tr.ReceiveData());
        EXPECT_EQ(sim->framesReceived().size(), frames);

        // Set date and time: three frames half a second apart with the same data.
        ASSERT_EQ(host.run(3, "26061417300"), 0);
        // The set-time log must hold exactly three frames, and the first must carry the data
        // passed to run.
        auto log = sim->setTimeLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_NE(log[0].data.find("26061417300"), std::string::npos);
    }
}

TEST(VelkorTRSim, ExecuteDataFollowsExecuteLen)
{
    auto sim = q47::testing::startSim(0, 0);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    // With ExecuteLen 0 the data "IGNORED" must not reach the recorder, so the first command is a
    // bare "R1".
    host.tr.setExecuteLen(0);
    host.tr.setExecuteData("IGNORED");
    host.tr.setExecute(19);
    // With ExecuteLen 11 only the first 11 characters of the 15-character data are sent, and the
    // trailing "9999" is dropped.
    host.tr.setExecuteLen(11);
    host.tr.setExecuteData("260614173009999");
    host.tr.setExecute(3);
    ASSERT_EQ(host.tr.ErrorInfo(), 0);
    auto cmds = sim->commandsReceived();
    ASSERT_GE(cmds.size(), 2u);
    EXPECT_EQ(cmds[0], "R1");
    EXPECT_EQ(cmds[1], "R1126061417300");
}

TEST(VelkorTRSim, FailureRows)
{
    // Each row holds a simulator knob and the error and record count the download must end with.
    struct Row {
        const char* name;
        std::function<void(recsim::Knobs&)> knob;
        int error;
        int records;
    };
    const Row rows[] = {
        {"dead recorder", [](recsim::Knobs& k) { k.silent = true; }, 1, 0},
        {"cut short after 2", [](recsim::Knobs& k) { k.stopAfterRecords = 2; }, 1, 2},
        {"bad check once", [](recsim::Knobs& k) { k.badCheck = recsim::BadCheck::Once; }, 0, 4},
        {"ACK and answer coalesced", [](recsim::Knobs& k) { k.coalesceAckAndAnswer = true; }, 0, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Four punches are stored, so a download that recovers returns four records and one cut
        // short returns fewer.
        auto sim = q47::testing::startSim(0, 4);
        Host host;
        host.map.map(1, sim->devicePath());
        host.select(1, 0);
        sim->updateKnobs(r.knob);
        // A silent recorder already fails the status read with error 1, so its row stops at the
        // continue below.
        ASSERT_EQ(host.run(1), r.name == std::string("dead recorder") ? 1 : 0);
        if (host.tr.ErrorInfo() != 0)
            continue;
        // A download cut after two records fails with 1 but keeps those two. A single bad check or
        // an ACK coalesced with its answer still ends with 0 and four records.
        EXPECT_EQ(host.run(10), r.error);
        EXPECT_EQ(host.tr.InitRecords(), r.records);
        for (int i = 1; i <= host.tr.InitRecords(); ++i) {
            ASSERT_TRUE(host.tr.ReceiveData());
            EXPECT_EQ(host.tr.PacketData(), sampleText(i));
        }
    }
}

TEST(VelkorTRSim, CancelFromThePumpAfterRecordTwo)
{
    // Eight punches leave room for a cancel after record 2 to stop the download well before its
    // end.
    auto sim = q47::testing::startSim(0, 8);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    ASSERT_EQ(host.run(1), 0);
    std::int64_t cancelAt = 0;
    size_t bytesAtCancel = 0;
    bool cancelRequested = false;
    // The download event only raises a flag, and the cancel itself is issued from the pump, as a
    // button handler would run.
    host.onDownload = [&](int, int current) {
        if (current == 2)
            cancelRequested = true; // the operator presses the cancel button
    };
    host.onPump = [&] {
        if (cancelRequested && cancelAt == 0) {
            // The byte count at the simulator is taken 20 ms after the cancel, as the baseline for
            // the check that nothing more is sent.
            host.tr.setCancelActivity(true);
            cancelAt = nowMs();
            idle(20);
            bytesAtCancel = sim->bytesReceived().size();
        }
    };
    EXPECT_EQ(host.run(10), 1);
    // The download must return error 1 within 300 ms of the cancel.
    EXPECT_LT(nowMs() - cancelAt, 300);
    EXPECT_EQ(host.tr.InitRecords(), 2);
    idle(300);
    // 300 ms later the recorder has received no further bytes, so the control stopped talking
    // after the cancel.
    EXPECT_EQ(sim->bytesReceived().size(), bytesAtCancel);
    host.onPump = nullptr;
    // The two records taken before the cancel remain available, and a third ReceiveData call finds
    // nothing.
    EXPECT_TRUE(host.tr.ReceiveData());
    EXPECT_TRUE(host.tr.ReceiveData());
    EXPECT_FALSE(host.tr.ReceiveData());
}

TEST(VelkorTRSim, ExecuteInsideEvDownloadIsRefused)
{
    auto sim = q47::testing::startSim(0, 3);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    ASSERT_EQ(host.run(1), 0);
    std::vector<int> inner;
    // Each event makes three reentrant calls: an erase, a ReceiveData and a disconnect. A refused
    // ReceiveData returns false and leaves error 2; a true return would push -1.
    host.onDownload = [&](int, int) {
        host.tr.setExecute(11);
        inner.push_back(host.tr.ErrorInfo());
        inner.push_back(host.tr.ReceiveData() ? -1 : host.tr.ErrorInfo());
        host.tr.setConnect(false);
        inner.push_back(host.tr.ErrorInfo());
    };
    EXPECT_EQ(host.run(10), 0);
    // Three records raise three events, and three calls each give nine refusals, all with error 2.
    EXPECT_EQ(inner, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(host.tr.InitRecords(), 3);
    // The refused erase and disconnect had no effect: all punches remain and the link stays up.
    EXPECT_EQ(sim->punches().size(), 3u);
    EXPECT_TRUE(host.tr.Connected());
}

TEST(VelkorTRSim, PortMappedToNothingOrHeldElsewhere)
{
    q47::testing::PtyPair pty;
    Host host;
    // Port 4 points to a path that does not exist, and port 5 to a real pseudo-terminal that is
    // then held by another opener.
    host.map.map(4, host.map.dir() + "/no-such-device");
    host.map.map(5, pty.slavePath());
    host.select(4, 0);
    EXPECT_EQ(host.run(1), 6);
    EXPECT_FALSE(host.tr.Connected());

    q47::testing::PortHeldElsewhere holder(5);
    ASSERT_TRUE(holder.held());
    host.select(5, 0);
    EXPECT_EQ(host.run(1), 6);
    host.tr.setConnect(true);
    // Connecting directly also reports 6 while the port is held.
    EXPECT_EQ(host.tr.ErrorInfo(), 6);
}

TEST(VelkorTRSim, UnknownCodeAndReceiveDataAfterStatus)
{
    auto sim = q47::testing::startSim(0, 2);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    // Codes 2 and 20 are rejected with error 3, and a status read afterwards still works.
    EXPECT_EQ(host.run(2), 3);
    EXPECT_EQ(host.run(20), 3);
    EXPECT_EQ(host.run(1), 0);
    // A status read loads no records to receive, so ReceiveData fails and sets error 3.
    EXPECT_FALSE(host.tr.ReceiveData());
    EXPECT_EQ(host.tr.ErrorInfo(), 3);
}

TEST(VelkorTRSim, SwitchingSerialPortBetweenTwoRecorders)
{
    auto simA = q47::testing::startSim(0, 2, "1");
    // Two recorders on separate ports with different models and record counts, so each status read
    // shows which one answered.
    auto simB = q47::testing::startSim(2, 5, "3");
    Host host;
    host.map.map(1, simA->devicePath());
    host.map.map(2, simB->devicePath());
    host.select(1, 0, "1");
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 2);
    host.select(2, 2, "3", "19200");
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 5);
    termios t{};
    ASSERT_EQ(::tcgetattr(host.tr.ReceiveDescriptor(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B19200));
    // Only the speed changes: the port is opened again at the new speed.
    host.select(2, 2, "3", "9600 ");
    EXPECT_EQ(host.run(1), 0);
    ASSERT_EQ(::tcgetattr(host.tr.ReceiveDescriptor(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
    host.select(1, 0, "1");
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 2);
    // The two status reads to recorder A leave four commands, with nothing from the B sessions in
    // between.
    EXPECT_EQ(simA->commandsReceived().size(), 4u);
}

TEST(VelkorTRSim, ConnectFalseThenExecuteOpensAgain)
{
    auto sim = q47::testing::startSim(0, 1);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    // An explicit connect opens the port, and an explicit disconnect closes it without error.
    host.tr.setConnect(true);
    EXPECT_EQ(host.tr.ErrorInfo(), 0);
    EXPECT_TRUE(host.tr.Connected());
    host.tr.setConnect(false);
    EXPECT_EQ(host.tr.ErrorInfo(), 0);
    EXPECT_FALSE(host.tr.Connected());
    // A command after the disconnect opens the port again on its own.
    EXPECT_EQ(host.run(1), 0);
    EXPECT_TRUE(host.tr.Connected());
}

TEST(VelkorTRSim, TcpMainRoad)
{
    auto sim = q47::testing::startSim(0, 3, "1", recsim::Transport::Tcp);
    Host host;
    // CnxType 1 sends the control over TCP to the loopback address and the simulator's port,
    // instead of a serial port.
    host.tr.setCnxType(1);
    host.tr.setTCPHostAddress("127.0.0.1");
    host.tr.setTCPRemotePort(sim->tcpPort());
    host.tr.setConnectTimeOut(1);
    host.select(1, 0);
    int error = -1;
    auto texts = host.download(&error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{sampleText(1), sampleText(2), sampleText(3)}));
    EXPECT_TRUE(host.tr.Connected());
}

TEST(VelkorTRSim, TcpPeerThatWentAwayIsReachedAgain)
{
    auto sim = q47::testing::startSim(0, 2, "1", recsim::Transport::Tcp);
    const int port = sim->tcpPort();
    Host host;
    host.tr.setCnxType(1);
    host.tr.setTCPHostAddress("127.0.0.1");
    host.tr.setTCPRemotePort(port);
    host.tr.setConnectTimeOut(1);
    ASSERT_EQ(host.run(1), 0);
    // The simulator is destroyed and a new one with five records listens on the same port, so the
    // control must reach it again instead of reusing the dead connection.
    sim.reset(); // the recorder's converter restarts
    recsim::Config cfg;
    cfg.transport = recsim::Transport::Tcp;
    cfg.tcpPort = port;
    cfg.records = 5;
    recsim::RecorderSim again(cfg);
    ASSERT_TRUE(again.start());
    idle(50);
    // Five records prove the answer came from the new simulator.
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(host.tr.InitRecords(), 5);
}

TEST(VelkorTRSim, TcpClosedPortFailsPromptly)
{
    const int port = q47::testing::closedLoopbackPort();
    Host host;
    host.tr.setCnxType(1);
    host.tr.setTCPHostAddress("127.0.0.1");
    host.tr.setTCPRemotePort(port);
    host.tr.setConnectTimeOut(1);
    const auto start = nowMs();
    // A refused connection fails with error 1 in under 500 ms, well short of the 1 s
    // ConnectTimeOut.
    EXPECT_EQ(host.run(1), 1);
    EXPECT_LT(nowMs() - start, 500);
}

TEST(VelkorTRSim, TcpConnectWaitEndsOnCancel)
{
    // A listener whose queue is full: a further connection attempt stays unanswered.
    q47::testing::LoopbackListener listener(0);
    ASSERT_GT(listener.port, 0);
    sockaddr_in a = q47::testing::LoopbackListener::address(listener.port);
    std::vector<int> fillers;
    // Three non-blocking connects fill the listener's queue, so the control's own connect gets no
    // answer.
    for (int i = 0; i < 3; ++i) {
        int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    idle(50);

    Host host;
    host.tr.setCnxType(1);
    host.tr.setTCPHostAddress("127.0.0.1");
    host.tr.setTCPRemotePort(listener.port);
    // The 30 s ConnectTimeOut ensures that only the cancel can end the wait in time.
    host.tr.setConnectTimeOut(30);
    const auto start = nowMs();
    // The pump runs while the connect waits, and it cancels once 200 ms have passed.
    host.onPump = [&] {
        if (nowMs() - start > 200)
            host.tr.setCancelActivity(true);
    };
    host.tr.setConnect(true);
    // The cancelled connect fails with error 1 in under one second.
    EXPECT_EQ(host.tr.ErrorInfo(), 1);
    EXPECT_LT(nowMs() - start, 1000);
    for (int f : fillers)
        ::close(f);
}

TEST(VelkorTRSim, OnlineRecordWhileIdle)
{
    auto sim = q47::testing::startSim(0, 0);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    ASSERT_EQ(host.run(1), 0); // opens the port
    std::vector<std::string> raised;
    host.tr.EvOnlineRecord = [&](const std::string& r) { raised.push_back(r); };

    // The serve lambda calls ServiceEvents about once per millisecond for the given time, as an
    // idle host loop would.
    auto serve = [&](int ms) {
        const auto start = nowMs();
        while (nowMs() - start < ms) {
            host.tr.ServiceEvents();
            q47::comm::sleepMs(1);
        }
    };
    recsim::Punch p;
    p.month = "03";
    p.day = "04";
    p.hour = "07";
    p.minute = "58";
    p.card = "00042";

    // Both answer frames of the status read acknowledged: on a loaded machine the last ACK can
    // reach the recorder well after the command returned.
    ASSERT_TRUE(sim->waitUntil([&] { return sim->acksReceived() == 2; }, 5000)) << sim->acksReceived();
    const int acksBefore = sim->acksReceived(); // those of the status read
    sim->sendUnasked(p); // OnlineMode False: nothing raised, nothing acknowledged
    serve(200);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(sim->acksReceived(), acksBefore);

    host.tr.setOnlineMode(true);
    EXPECT_TRUE(host.tr.OnlineMode());
    // This wait absorbs any repeats of the unanswered record sent while offline before the new
    // record is sent.
    serve(400); // the recorder repeats what it was not answered, or sends it again
    sim->sendUnasked(p);
    serve(400);
    // On a loaded machine the record, or its ACK to the recorder, may still be on the way.
    for (const auto start = nowMs(); nowMs() - start < 5000;) {
        const auto results = sim->unaskedResults();
        if (!raised.empty() && !results.empty() && results.back().acked
            && sim->acksReceived() - acksBefore == static_cast<int>(raised.size()))
            break;
        serve(1);
    }
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.back(), "0202603040758012042");
    EXPECT_EQ(host.tr.LastOnlineEvent(), raised.back());
    auto results = sim->unaskedResults();
    ASSERT_FALSE(results.empty());
    EXPECT_TRUE(results.back().acked);
    // Each raised record got exactly one ACK, repeats included.
    EXPECT_EQ(sim->acksReceived() - acksBefore, static_cast<int>(raised.size())); // one ACK each
}

TEST(VelkorTRSim, OnlineReceiveLeavesACommandItsAnswers)
{
    auto sim = q47::testing::startSim(0, 3);
    Host host;
    host.map.map(1, sim->devicePath());
    host.select(1, 0);
    std::vector<std::string> raised;
    host.tr.EvOnlineRecord = [&](const std::string& r) { raised.push_back(r); };
    host.tr.setOnlineMode(true);
    // The host serves notifications from its pump, as a socket notifier in its event loop would,
    // after some work of its own while bytes keep arriving.
    host.onPump = [&] {
        idle(2);
        host.tr.ServiceEvents();
    };
    recsim::Punch p;
    p.card = "00777";
    // The simulator pushes an unasked punch before its next ACK, in the middle of the download.
    sim->updateKnobs([&](recsim::Knobs& k) { k.unaskedBeforeNextAck = {p}; });
    int error = -1;
    auto texts = host.download(&error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{sampleText(1), sampleText(2), sampleText(3)}));
    // The three records arrive intact, and no online event was raised from bytes that belonged to
    // the command.
    EXPECT_TRUE(raised.empty()); // nothing was taken from the command while it ran
}
