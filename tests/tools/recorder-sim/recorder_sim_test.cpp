// The simulated recorder over a real pseudo-terminal and a loopback socket, driven by raw bytes.
#include "tests/tools/recorder-sim/sim_host.h"
#include "tools/recorder-sim/recorder_sim.h"

#include <gtest/gtest.h>

using namespace recsim;
using simtest::kAck;
using q47::testing::frameOf;
using simtest::Host;
using simtest::kNak;
using Ms = std::chrono::milliseconds;

namespace {

// A started simulator with a host connected through the configured transport. The clock is set to
// 2026-12-17 10:45, which the status tests read back.
struct Line {
    RecorderSim sim;
    Host host;
    explicit Line(Config cfg = {}) : sim(cfg)
    {
        std::string err;
        EXPECT_TRUE(sim.start(&err)) << err;
        if (cfg.transport == Transport::Pty)
            EXPECT_TRUE(host.openPty(sim.devicePath()));
        else
            EXPECT_TRUE(host.openTcp(sim.tcpPort()));
        sim.setClock(2026, 12, 17, 10, 45);
    }
    // Sends a command frame and reads `n` bytes of reply.
    std::string ask(const std::string& body, std::size_t n, int ms = 1000)
    {
        host.send(frameOf(body));
        return host.read(n, ms);
    }
    // What the recorder writes next: its first byte may take up to `firstMs` (a loaded machine),
    // the rest follows within `restMs`. "" when nothing comes.
    std::string nextReply(int firstMs = 1000, int restMs = 150)
    {
        // "" means no first byte came within firstMs. Otherwise the rest is drained until restMs
        // pass with nothing new.
        std::string r = host.read(1, firstMs);
        return r.empty() ? r : r + host.drain(restMs);
    }
};

// The records count becomes the five-digit count in status answers, for example 7 gives "00007".
// address is the recorder's own address.
Config model(int m, int records = 0, std::string address = "1")
{
    Config c;
    c.model = m;
    c.records = records;
    c.address = address;
    return c;
}

// Every field is a string, so tests can store values no real clock gives, such as month 13 or
// minute 60.
Punch punch(std::string reader, std::string mo, std::string d, std::string h, std::string mi, std::string card)
{
    Punch p;
    p.reader = reader;
    p.month = mo;
    p.day = d;
    p.hour = h;
    p.minute = mi;
    p.card = card;
    return p;
}

} // namespace

TEST(RecorderSimWire, FrameCheckMatchesTheWorkedExamples)
{
    // A frame is STX, the body, ETX and one check byte, which frameCheck computes from the body.
    EXPECT_EQ(buildFrame("R1A"), std::string("\x02R1A\x03\x23", 6));
    EXPECT_EQ(buildFrame("E1A"), std::string("\x02" "E1A\x03\x34", 6));
    EXPECT_EQ(frameCheck("1002512001730 10000"), 0x20);
}

TEST(RecorderSimWire, TuneBodyReachesTheAwkwardCheckBytes)
{
    // Model 7 record bodies with a card that makes the check byte a control character or blank.
    for (std::uint8_t target : {0x02, 0x03, 0x06, 0x15, 0x20}) {
        // The card's length decides which high nibbles are reachable, so try two lengths.
        auto tuned = tuneBody("1002512001730 0000", 14, 4, target, "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        // tuneBody may rewrite the 4 characters from offset 14, the card after the blank, using
        // only the given alphabet. When no choice reaches the target, the 5-character card from
        // the same offset is tried.
        if (!tuned)
            tuned = tuneBody("1002512001730 00000", 14, 5, target, "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        ASSERT_TRUE(tuned) << int(target);
        EXPECT_EQ(frameCheck(*tuned), target);
    }
}

// Status for each dialect: the first frame of the worked exchange, then the split status text.
struct StatusCase {
    // first and second are the two status commands. echo is the address that model 7 puts in front
    // of its answer text.
    int model;
    std::string first, second, echo;
};

class RecorderSimStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(RecorderSimStatus, AnswersBothStatusFramesStopAndWait)
{
    const auto& c = GetParam();
    Line line(model(c.model, 7));
    // ACK, STX, echo, 15 text characters, ETX and check. For model 7 that is 1 + 3 + 1 + 15 = 20
    // bytes.
    std::string r1 = line.ask(c.first, 1 + 3 + c.echo.size() + 15);
    ASSERT_EQ(r1.substr(0, 1), kAck);
    // Skips ACK and STX and drops ETX and the check byte, leaving the framed text. The next line
    // checks that re-framing it gives back the reply.
    std::string text1 = r1.substr(2, r1.size() - 4);
    EXPECT_EQ(r1.substr(1), frameOf(text1));
    ASSERT_EQ(text1.substr(0, c.echo.size()), c.echo);
    text1 = text1.substr(c.echo.size());
    EXPECT_EQ(text1.size(), 15u);
    // Stop-and-wait: nothing more until the host acknowledges.
    EXPECT_EQ(line.host.drain(100), "");
    line.host.send(kAck);
    std::string r2 = line.ask(c.second, 1 + 3 + c.echo.size() + 15);
    ASSERT_EQ(r2.substr(0, 1), kAck);
    // The second frame's text, without ACK, STX, echo, ETX and check.
    std::string text2 = r2.substr(2 + c.echo.size(), r2.size() - 4 - c.echo.size());
    line.host.send(kAck);
    std::string text = text1 + text2;
    ASSERT_EQ(text.size(), 30u);
    EXPECT_EQ(text.substr(2, 2), "12");  // month
    EXPECT_EQ(text.substr(4, 2), "17");  // day
    EXPECT_EQ(text.substr(6, 2), "10");  // hour
    EXPECT_EQ(text.substr(8, 2), "45");  // minute
    // Characters 25 to 29 of the joined 30-character text are the count, from records 7.
    EXPECT_EQ(text.substr(25, 5), "00007");
}

INSTANTIATE_TEST_SUITE_P(Dialects, RecorderSimStatus,
                         ::testing::Values(StatusCase{0, "R1A", "R1B", ""}, StatusCase{1, "R1A", "R1B", ""},
                                           StatusCase{3, "R1A", "R1B", ""}, StatusCase{4, "R1A", "R1B", ""},
                                           StatusCase{5, "R1A", "R1B", ""}, StatusCase{6, "R1A", "R1B", ""},
                                           StatusCase{2, "E1A", "E1B", ""},
                                           StatusCase{7, "1E1A", "1E1B", "1"}));

TEST(RecorderSim, StatusSplitPointAndCountTextAreKnobs)
{
    Line line(model(0, 3));
    // A split of 26 puts 26 characters in the first frame (1 + 26 + 3 = 30 bytes with ACK) and 4
    // in the second. The count text replaces the five-digit count, so its "1" ends the first
    // frame.
    line.sim.updateKnobs([](Knobs& k) {
        k.statusSplit = 26;
        k.countText = "12A45";
    });
    std::string r1 = line.ask("R1A", 1 + 26 + 3);
    line.host.send(kAck);
    std::string r2 = line.ask("R1B", 1 + 4 + 3);
    line.host.send(kAck);
    ASSERT_EQ(r1.size(), 1 + 26 + 3u);
    EXPECT_EQ(r1.substr(2 + 25, 1), "1");  // the first frame ends with the count's first character
    EXPECT_EQ(r2, kAck + frameOf("2A45"));
}

TEST(RecorderSim, DownloadModels0And2SendsEachRecordAfterTheHostsAck)
{
    for (int m : {0, 2}) {
        Line line(model(m));
        // Each record body is reader, month, day, hour, minute and card run together.
        // "201225173000123" is the first punch.
        line.sim.setPunches({punch("20", "12", "25", "17", "30", "00123"), punch("21", "01", "02", "08", "05", "99")});
        std::string start = m == 2 ? "E10" : "R10";
        std::string r = line.ask(start, 1 + frameOf("201225173000123").size());
        EXPECT_EQ(r, kAck + frameOf("201225173000123")) << m;
        // Stop-and-wait: the second record leaves only after the host's ACK.
        EXPECT_EQ(line.host.drain(100), "");
        line.host.send(kAck);
        EXPECT_EQ(line.host.read(frameOf("2101020805" "99").size()), frameOf("210102080599"));
        line.host.send(kAck);
        EXPECT_EQ(line.host.drain(100), "");
        // Both stored records went out, one per acknowledgement.
        EXPECT_EQ(line.sim.recordsSent(), 2);
    }
}

TEST(RecorderSim, DownloadModel7AnswersOneRecordPerRequest)
{
    Line line(model(7));
    line.sim.setPunches({punch("20", "12", "25", "17", "30", "10000"), punch("20", "01", "02", "08", "05", "77")});
    // The model 7 request is "1E10" and a five-digit record index. 00001 asks for the second punch
    // first, 00000 for the first, and 00002 is past the end.
    std::string r = line.ask("1E1000001", 1 + frameOf("1000201260805 77").size());
    EXPECT_EQ(r, kAck + frameOf("1000201260805 77"));
    line.host.send(kAck);
    EXPECT_EQ(line.host.drain(100), "");
    r = line.ask("1E1000000", 1 + frameOf("1002512261730 10000").size());
    EXPECT_EQ(r, kAck + frameOf("1002512261730 10000"));
    line.host.send(kAck);
    // Past the end of the store the request is acknowledged and nothing follows.
    EXPECT_EQ(line.ask("1E1000002", 1, 5000), kAck);
    EXPECT_EQ(line.host.drain(200), "");
}

TEST(RecorderSim, FramesForAnotherAddressGetNoAnswer)
{
    Line line(model(0, 3, "1"));
    // In model 0 the address is the second character, so "R2A" is for recorder 2. Model 7 puts the
    // address first, so "2E1A" is for recorder 2.
    EXPECT_EQ(line.ask("R2A", 1, 200), "");
    Line line7(model(7, 3, "1"));
    EXPECT_EQ(line7.ask("2E1A", 1, 200), "");
    // Our own address gets the ACK, so the silence above came from the address alone.
    EXPECT_EQ(line7.ask("1E12", 1), kAck);
    auto frames = line.sim.framesReceived();
    ASSERT_EQ(frames.size(), 1u);
    // The other address's frame is still recorded as received, but marked not for us, and it
    // produces no command.
    EXPECT_FALSE(frames[0].forUs);
    EXPECT_TRUE(line.sim.commandsReceived().empty());
}

TEST(RecorderSim, WrongEchoedAddressInModel7Answers)
{
    Line line(model(7, 1));
    line.sim.updateKnobs([](Knobs& k) { k.replyAddress = "9"; });
    std::string r = line.ask("1E1A", 20);
    ASSERT_GE(r.size(), 3u);
    // r[2] comes after ACK and STX. The replyAddress knob sets it to 9, even though the recorder's
    // address is 1.
    EXPECT_EQ(r[2], '9');
}

TEST(RecorderSim, EraseClearsTheStoreAndTheCountFollows)
{
    for (auto [m, erase, status] : {std::tuple{0, "R12", "R1B"}, {2, "E12", "E1B"}, {7, "1E12", "1E1B"}}) {
        Line line(model(m, 5));
        EXPECT_EQ(line.ask(erase, 1), kAck);
        // The store may empty after the ACK has gone out, so the test waits for it before asking
        // for status.
        EXPECT_TRUE(line.sim.waitUntil([&] { return line.sim.punches().empty(); }, 500));
        // ACK, then STX, the echoed address (model 7), 15 characters, ETX and the check byte.
        std::string r = line.ask(status, 1 + 3 + (m == 7 ? 1 : 0) + 15, 3000);
        // Count "00000" just before ETX shows the erase reached the status answer.
        EXPECT_NE(r.find("00000\x03"), std::string::npos) << m;
        line.host.send(kAck);
    }
}

TEST(RecorderSim, SetTimeLogsEachFrameWithItsArrivalAndMovesTheClock)
{
    Line line(model(0));
    for (int i = 0; i < 3; ++i) {
        // Set-time command: the 11 characters after "R11" are logged as data. The clock checks
        // below expect 2026, month 3, day 15, 09:30.
        EXPECT_EQ(line.ask("R11" "2603155" "0930", 1), kAck);
        std::this_thread::sleep_for(Ms(100));
    }
    auto log = line.sim.setTimeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].data, "26031550930");
    // Three frames 100 ms apart, so the first and last arrival times differ by at least about 200
    // ms. 190 ms leaves room for timing slack.
    EXPECT_GE(log[2].at - log[0].at, Ms(190));
    auto c = line.sim.clock();
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 9);
    EXPECT_EQ(c.minute, 30);
}

TEST(RecorderSim, TableReadSends32FramesStopAndWait)
{
    Line line(model(2));
    std::vector<std::string> table;
    for (int i = 0; i < 32; ++i)
        table.push_back("TAB" + std::to_string(100 + i));
    line.sim.setTable(table);
    // On model 2, "R189" sends all 32 table entries, each one only after the host acknowledged the
    // one before.
    std::string r = line.ask("R189", 1 + frameOf(table[0]).size());
    EXPECT_EQ(r, kAck + frameOf(table[0]));
    for (int i = 1; i < 32; ++i) {
        line.host.send(kAck);
        EXPECT_EQ(line.host.read(frameOf(table[i]).size()), frameOf(table[i])) << i;
    }
    line.host.send(kAck);
    EXPECT_EQ(line.host.drain(100), "");
}

TEST(RecorderSim, OtherTableCodesAreOneAcknowledgedFrame)
{
    Line line(model(4));
    // Each of these bodies is answered with a single ACK and nothing more, including those with a
    // non-ASCII code byte.
    for (const std::string& body : std::vector<std::string>{"R16", "R17150", "R18A", "R1P05", "R1HABC", "R1J", std::string("R1\xF0"),
                             std::string("E1\x89"), "E1RHOLA"})
        EXPECT_EQ(line.ask(body, 1), kAck) << body;
}

TEST(RecorderSim, BadFrameFromTheHostIsAnsweredWithNak)
{
    Line line(model(0, 1));
    std::string bad = frameOf("R1A");
    // Flipping the low bit of the check byte makes the frame fail its check.
    bad.back() ^= 0x01;
    line.host.send(bad);
    EXPECT_EQ(line.host.read(1), kNak);
}

TEST(RecorderSimFaults, NoReply)
{
    Line line(model(0, 1));
    line.sim.updateKnobs([](Knobs& k) { k.silent = true; });
    EXPECT_EQ(line.ask("R1A", 1, 300), "");
    // The silent recorder still recorded the frame as received.
    EXPECT_EQ(line.sim.framesReceived().size(), 1u);
}

TEST(RecorderSimFaults, NakThenSilence)
{
    Line line(model(0, 1));
    line.sim.updateKnobs([](Knobs& k) {
        k.nakReplies = 1;
        k.silentAfterNak = true;
    });
    // The NAK may be slow on a loaded machine; what matters is that nothing follows it.
    EXPECT_EQ(line.ask("R1A", 1, 5000), kNak);
    EXPECT_EQ(line.host.drain(300), "");
    EXPECT_EQ(line.ask("R1A", 1, 300), "");
}

TEST(RecorderSimFaults, AckOnlyFromAttemptK)
{
    Line line(model(0, 1));
    line.sim.updateKnobs([](Knobs& k) { k.ackFromAttempt = 3; });
    // ackFromAttempt 3: the first two tries of the same command get nothing and the third gets the
    // ACK.
    EXPECT_EQ(line.ask("R12", 1, 200), "");
    EXPECT_EQ(line.ask("R12", 1, 200), "");
    EXPECT_EQ(line.ask("R12", 1, 5000), kAck);
    // The next command starts counting again.
    EXPECT_EQ(line.ask("R14", 1, 200), "");
}

TEST(RecorderSimFaults, AckAndAnswerInOneWrite)
{
    Line line(model(0, 1));
    line.sim.updateKnobs([](Knobs& k) { k.coalesceAckAndAnswer = true; });
    line.host.send(frameOf("R1A"));
    // One read takes the kAck and the whole frame: they left in one write.
    pollfd p{line.host.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    // After the first byte is readable, 20 ms lets the rest arrive. A single read must then return
    // the ACK and the 18-byte frame together, 19 bytes.
    std::this_thread::sleep_for(Ms(20));
    char buf[64];
    ssize_t n = ::read(line.host.fd(), buf, sizeof buf);
    ASSERT_EQ(n, 1 + 15 + 3);
    EXPECT_EQ(buf[0], 0x06);
    EXPECT_EQ(buf[1], 0x02);
}

TEST(RecorderSimFaults, SplitBytesWithGaps)
{
    Line line(model(0, 1));
    line.sim.updateKnobs([](Knobs& k) {
        // Each byte is written on its own with a 5 ms gap.
        k.splitBytes = true;
        k.splitGapMs = 5;
    });
    // Timed from before the send: the first bytes may leave before this thread runs again.
    auto t0 = std::chrono::steady_clock::now();
    line.host.send(frameOf("R1A"));
    std::string got;
    int reads = 0;
    while (got.size() < 19 && std::chrono::steady_clock::now() - t0 < Ms(1000)) {
        pollfd p{line.host.fd(), POLLIN, 0};
        if (::poll(&p, 1, 100) != 1)
            continue;
        char buf[64];
        ssize_t n = ::read(line.host.fd(), buf, sizeof buf);
        if (n > 0) {
            ++reads;
            got.append(buf, static_cast<std::size_t>(n));
        }
    }
    EXPECT_EQ(got.size(), 19u);
    EXPECT_GE(reads, 3);  // the bytes did not arrive together
    // ACK plus the 18-byte frame is 19 bytes. The test expects at least 3 reads and at least 17 ×
    // 5 = 85 ms from before the send.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, Ms(17 * 5));
}

TEST(RecorderSimFaults, GarbageAndStrayAcknowledgementsBeforeStx)
{
    Line line(model(0));
    line.sim.setPunches({punch("20", "12", "25", "17", "30", "1")});
    line.sim.updateKnobs([](Knobs& k) { k.noiseBeforeFrames = std::string("xy\x06\x15\xff", 5); });
    std::string rec = frameOf("20122517301");
    // The noise bytes, including a stray ACK and NAK, come between the command's ACK and the
    // record's STX.
    EXPECT_EQ(line.ask("R10", 1 + 5 + rec.size()), kAck + std::string("xy\x06\x15\xff", 5) + rec);
}

TEST(RecorderSimFaults, BadCheckOnceThenTheRepeatIsGood)
{
    Line line(model(0));
    line.sim.setPunches({punch("20", "12", "25", "17", "30", "1")});
    // BadCheck::Once: the first copy of the record has a wrong check byte and is otherwise
    // identical. After the host's NAK the repeat is correct, and the knob goes back to Never.
    line.sim.updateKnobs([](Knobs& k) { k.badCheck = BadCheck::Once; });
    std::string rec = frameOf("20122517301");
    std::string r = line.ask("R10", 1 + rec.size());
    ASSERT_EQ(r.size(), 1 + rec.size());
    EXPECT_EQ(r.substr(0, rec.size()), kAck + rec.substr(0, rec.size() - 1));
    EXPECT_NE(r.back(), rec.back());
    line.host.send(kNak);
    EXPECT_EQ(line.host.read(rec.size()), rec);
    line.host.send(kAck);
    EXPECT_EQ(line.sim.knobs().badCheck, BadCheck::Never);
}

TEST(RecorderSimFaults, BadCheckAlwaysRepeatsThenGivesUp)
{
    Line line(model(0));
    line.sim.setPunches({punch("20", "12", "25", "17", "30", "1")});
    line.sim.updateKnobs([](Knobs& k) {
        k.badCheck = BadCheck::Always;
        // With answerResends 2 a NAK brings a resend twice, each with a bad check. The third NAK
        // gets no answer.
        k.answerResends = 2;
    });
    std::string rec = frameOf("20122517301");
    line.host.read(0);
    std::string r = line.ask("R10", 1 + rec.size());
    for (int i = 0; i < 2; ++i) {
        line.host.send(kNak);
        std::string again = line.host.read(rec.size());
        ASSERT_EQ(again.size(), rec.size());
        EXPECT_NE(again.back(), rec.back());
    }
    line.host.send(kNak);
    EXPECT_EQ(line.host.drain(200), "");
}

TEST(RecorderSimFaults, StopAfterKRecords)
{
    for (int m : {0, 7}) {
        Line line(model(m, 5));
        // stopAfterRecords 2 with 5 records stored: only two record frames go out, counted by
        // their STX bytes.
        line.sim.updateKnobs([](Knobs& k) { k.stopAfterRecords = 2; });
        int got = 0;
        if (m == 0) {
            // Model 0 sends records one by one on ACKs. The loop acknowledges each reply until
            // nextReply finds the line quiet.
            line.host.send(frameOf("R10"));
            std::string all;
            for (;;) {
                std::string part = line.nextReply();
                if (part.empty())
                    break;
                all += part;
                line.host.send(kAck);
            }
            for (char c : all)
                got += c == 0x02;
        } else {
            // Model 7 is asked for each index from 0 to 4. Replies with no STX (just an ACK) are
            // not counted.
            for (int i = 0; i < 5; ++i) {
                char body[16];
                std::snprintf(body, sizeof body, "1E10%05d", i);
                line.host.send(frameOf(body));
                std::string r = line.nextReply();
                got += r.find('\x02') != std::string::npos;
                line.host.send(kAck);
            }
        }
        EXPECT_EQ(got, 2) << m;
    }
}

TEST(RecorderSimFaults, ShortAndImpossibleRecordFieldsGoOutAsStored)
{
    Line line(model(0));
    Punch raw;
    raw.rawBody = "2012";
    // Fields are sent as stored: month 13, hour 24 and minute 60 go out unchanged. rawBody is sent
    // as the whole body with no fields.
    line.sim.setPunches({punch("20", "13", "31", "24", "60", "12A"), raw});
    EXPECT_EQ(line.ask("R10", 1 + frameOf("201331246012A").size()), kAck + frameOf("201331246012A"));
    line.host.send(kAck);
    EXPECT_EQ(line.host.read(frameOf("2012").size()), frameOf("2012"));
    line.host.send(kAck);
}

TEST(RecorderSimFaults, OversizeRecordsRunTheCardOnInDigitsAndLogShort)
{
    // oversizeRecords 1000 extends the card with nines until the body is 1000 bytes: 15 + 985 for
    // model 0, and 19 + 981 for model 7's longer body.
    const std::string nines(1000 - 15, '9');
    const std::string nines7(1000 - 19, '9');
    struct Row { int model; std::string request; std::string body; };
    for (const Row& r : {Row{0, "R10", "201225173000123" + nines}, Row{7, "1E1000000", "1002512261730 10000" + nines7}}) {
        Line line(model(r.model));
        line.sim.setPunches({punch("20", "12", "25", "17", "30", r.model == 7 ? "10000" : "00123")});
        line.sim.updateKnobs([](Knobs& k) { k.oversizeRecords = 1000; });
        EXPECT_EQ(line.ask(r.request, 1 + frameOf(r.body).size()), kAck + frameOf(r.body)) << r.model;
        line.host.send(kAck);
        // The log shows the frame's beginning and its length, not the whole frame. The simulator's
        // thread writes that line after the frame went out, so wait for it rather than for any line.
        const auto logged = [&] {
            for (const std::string& l : line.sim.log())
                if (l.find(r.body.substr(0, 40)) != std::string::npos && l.find("(1000 bytes)") != std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(line.sim.waitUntil(logged, 5000)) << r.model;
        // No log line reaches 200 characters, even for the 1000-byte bodies.
        for (const std::string& l : line.sim.log())
            EXPECT_LT(l.size(), 200u) << l.substr(0, 60);
    }
}

TEST(RecorderSimFaults, DelayedAckAndAnswer)
{
    Line line(model(0, 1));
    line.sim.updateKnobs([](Knobs& k) {
        // ackDelayMs 300 then answerDelayMs 200: the ACK comes at least 300 ms after the send and
        // the frame at least 500 ms after. 290 and 490 leave 10 ms of slack.
        k.ackDelayMs = 300;
        k.answerDelayMs = 200;
    });
    auto t0 = std::chrono::steady_clock::now();
    line.host.send(frameOf("R1A"));
    EXPECT_EQ(line.host.read(1), kAck);
    auto tAck = std::chrono::steady_clock::now();
    EXPECT_EQ(line.host.read(18).size(), 18u);
    auto tFrame = std::chrono::steady_clock::now();
    EXPECT_GE(tAck - t0, Ms(290));
    // The answer's delay follows the ACK's. Timed from the send: a host that reads the ACK late
    // would shorten an ACK-to-frame measure.
    EXPECT_GE(tFrame - t0, Ms(490));
    line.host.send(kAck);
}

TEST(RecorderSimFaults, UnaskedRecordWhileIdleWaitsForAckAndRepeatsAfterNak)
{
    Line line(model(0));
    // A record sent unasked while idle is repeated after the NAK. The result then counts two
    // sendings and an ACK.
    line.sim.sendUnasked(punch("20", "12", "25", "17", "30", "5"));
    std::string rec = frameOf("20122517305");
    EXPECT_EQ(line.host.read(rec.size()), rec);
    line.host.send(kNak);
    EXPECT_EQ(line.host.read(rec.size()), rec);
    line.host.send(kAck);
    ASSERT_TRUE(line.sim.waitUntil([&] { return line.sim.unaskedResults().size() == 1; }, 1000));
    EXPECT_TRUE(line.sim.unaskedResults()[0].acked);
    EXPECT_EQ(line.sim.unaskedResults()[0].sent, 2);
}

TEST(RecorderSimFaults, UnaskedRecordDuringACommand)
{
    Line line(model(0, 1));
    // The queued record goes out before the command's ACK, the status frame follows, and the knob
    // is emptied once used.
    line.sim.updateKnobs([](Knobs& k) { k.unaskedBeforeNextAck = {punch("20", "12", "25", "17", "30", "5")}; });
    std::string rec = frameOf("20122517305");
    std::string r = line.ask("R1A", rec.size() + 1 + 18);
    EXPECT_EQ(r.substr(0, rec.size() + 1), rec + kAck);
    EXPECT_TRUE(line.sim.knobs().unaskedBeforeNextAck.empty());
}

TEST(RecorderSim, EveryByteValueCrossesThePseudoTerminalBothWays)
{
    Line line(model(0));
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // All 256 byte values go from host to simulator. Because the stream contains STX and ETX, the
    // simulator may answer the broken frame inside it with a NAK.
    line.host.send(all);
    ASSERT_TRUE(line.sim.waitUntil([&] { return line.sim.bytesReceived().size() >= 256; }, 1000));
    EXPECT_EQ(line.sim.bytesReceived().substr(0, 256), all);
    line.host.drain(100);  // a kNak or nothing for the broken frame inside

    std::string body;
    // Every value except STX and ETX (254 bytes) goes back as one framed body, 3 bytes longer once
    // framed.
    for (int b = 0; b < 256; ++b)
        if (b != 0x02 && b != 0x03)
            body.push_back(static_cast<char>(b));
    Punch p;
    p.rawBody = body;
    line.sim.sendUnasked(p);
    EXPECT_EQ(line.host.read(body.size() + 3), frameOf(body));
    line.host.send(kAck);
}

TEST(RecorderSim, KeepsTheLineWhileTheHostClosesAndReopens)
{
    Line line(model(0, 2));
    std::string path = line.sim.devicePath();
    // The simulator keeps the pseudo-terminal open, so a host that closes its side and reopens the
    // same path is answered as before.
    line.host.close();
    std::this_thread::sleep_for(Ms(50));
    Host again;
    ASSERT_TRUE(again.openPty(path));
    again.send(frameOf("R1A"));
    EXPECT_EQ(again.read(1), kAck);
    again.read(18);
    again.send(kAck);
}

TEST(RecorderSim, KeepsABoundedHistoryOfWhatItReceived)
{
    Config c = model(0, 4);
    c.transport = Transport::Tcp;
    Line line(c);
    // 10 MB from the host: frames for another recorder between stretches of line noise.
    const std::string other = frameOf("R2A");
    std::string chunk;
    while (chunk.size() < (1 << 16))
        chunk += other + std::string(40, '\x7F');
    const std::size_t total = 10u << 20;
    for (std::size_t sent = 0; sent < total; sent += chunk.size())
        line.host.send(chunk);
    // A status request after it all is answered once everything before it has been taken in.
    std::string r = line.ask("R1A", 19, 60000);
    ASSERT_EQ(r.substr(0, 1), kAck);
    line.host.send(kAck);
    // The kept history of bytes, frames and log lines stays bounded. Bytes lie between
    // kHistoryBytes and twice that, and the entries stay under twice kHistoryEntries.
    EXPECT_LE(line.sim.bytesReceived().size(), 2 * RecorderSim::kHistoryBytes);
    EXPECT_GE(line.sim.bytesReceived().size(), RecorderSim::kHistoryBytes);
    EXPECT_LE(line.sim.framesReceived().size(), 2 * RecorderSim::kHistoryEntries);
    EXPECT_LE(line.sim.log().size(), 2 * RecorderSim::kHistoryEntries);
    // The recent history is the one kept: the last frame is the status request.
    ASSERT_FALSE(line.sim.framesReceived().empty());
    EXPECT_EQ(line.sim.framesReceived().back().body, "R1A");
    EXPECT_EQ(line.sim.commandsReceived().back(), "R1A");
}

TEST(RecorderSim, TcpTransportServesTheSameProtocolAndAcceptsAReconnect)
{
    Config c = model(0, 4);
    c.transport = Transport::Tcp;
    Line line(c);
    // A TCP simulator reports the port it is listening on, and it must be a real one.
    ASSERT_GT(line.sim.tcpPort(), 0);
    std::string r = line.ask("R1A", 19);
    EXPECT_EQ(r.substr(0, 1), kAck);
    line.host.send(kAck);
    line.host.close();
    Host again;
    ASSERT_TRUE(again.openTcp(line.sim.tcpPort()));
    again.send(frameOf("R1B"));
    std::string r2 = again.read(19);
    // After reconnecting, the count in the R1B answer is the 4 records configured.
    EXPECT_EQ(r2.substr(r2.size() - 7, 5), "00004");
    again.send(kAck);
}

TEST(RecorderSim, PacedAt9600BaudOneBytePerMillisecondAndAHalf)
{
    Line line(model(0));
    Punch p;
    // A 97-byte body makes a 100-byte frame, 101 bytes with the ACK. At 9600 baud and 10 bits per
    // byte that is about 1.04 ms per byte, around 105 ms in all. The check allows 100.
    p.rawBody = std::string(97, '7');
    line.sim.setPunches({p});
    line.sim.updateKnobs([](Knobs& k) { k.baud = 9600; });
    auto t0 = std::chrono::steady_clock::now();
    line.host.send(frameOf("R10"));
    EXPECT_EQ(line.host.read(101, 2000).size(), 101u);
    // 101 bytes at 10 bits each and 9600 baud take at least 105 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, Ms(100));
    line.host.send(kAck);
}

TEST(RecorderSimFaults, AcknowledgementsSentBeforeAFrameLeftDoNotCountForIt)
{
    Line line(model(0, 2));
    // The 300 ms answer delay lets the host's ACK arrive before the first record has left. The
    // test expects that ACK not to release the second record.
    line.sim.updateKnobs([](Knobs& k) { k.answerDelayMs = 300; });
    EXPECT_EQ(line.ask("R10", 1), kAck);
    line.host.send(kAck);  // a host that gave up on the answer acknowledges in the blind
    std::string first = line.host.read(1 + 15 + 2, 1000);
    ASSERT_EQ(first.size(), 18u);
    // Record 2 waits for an acknowledgement of record 1 itself.
    EXPECT_EQ(line.host.drain(500), "");
    line.host.send(kAck);
    EXPECT_EQ(line.host.read(18, 1000).size(), 18u);
    line.host.send(kAck);
}
