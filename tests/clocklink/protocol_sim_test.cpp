// The exchange rules of the protocol engine against the recorder simulator's fault knobs, over a
// real pseudo-terminal (TimeOut 1 s).
#include "clocklink/cProtocol.h"
#include "clocklink/fCom.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::comm::nowMs;
using q47::testing::frameOf;
using q47::testing::PortMapFile;
using q47::testing::sampleText;

namespace {

// Wires a recorder simulator to the protocol engine over a serial link on port 1. Members are
// destroyed in reverse order, so the engine, which holds a pointer to `link`, goes before `link`,
// and the simulator goes last.
struct Rig {
    std::unique_ptr<recsim::RecorderSim> sim;
    PortMapFile map;
    fCom link;
    cProtocol engine;
    // Left empty by default. The engine's pump reads it on every call, so a test can set or clear
    // it between or during commands.
    std::function<void()> onPump;
    // One (total, current) pair per EvDownload call, in the order the engine reported them.
    std::vector<std::pair<int, int>> progress;

    // `model` sets the recorder type for both sides. `simAddress` is only the address the
    // simulator answers to; the engine always uses "1", so a different address gives a recorder
    // that never answers.
    explicit Rig(int model, int records = 3, const std::string& simAddress = "1")
    {
        // The simulator starts first so that its device path exists before port 1 is mapped to it
        // and opened.
        sim = q47::testing::startSim(model, records, simAddress);
        map.map(1, sim->devicePath());
        link.setPL_PhysicalInterface(kLinkSerial);
        // A failed open is only reported here, so construction goes on and the test's commands
        // then fail as well.
        EXPECT_TRUE(link.Serial().open(1, "9600,n,8,1")) << link.Serial().lastError();
        engine.setPhysical(&link);
        engine.setPump([this] {
            if (onPump)
                onPump();
        });
        // A fixed computer date of June 2026 makes the inferred record year repeatable; sampleText
        // builds its texts for the same month.
        engine.setTodaySource([] { return Today{2026, 6}; });
        engine.setTRNumber("1");
        engine.setTRType(model);
        // Two attempts with a 1 s time-out. The timing bounds in the tests below are derived from
        // these values.
        engine.setRetries(2);
        engine.setTimeOut(1);
        // Tests that replace EvDownload to hook into a download also stop this recording.
        engine.EvDownload = [this](int total, int current) { progress.emplace_back(total, current); };
    }

    bool run(int code, const std::string& data = {})
    {
        return engine.Execute(code, data, static_cast<int>(data.size()), true);
    }

    // Drains the queue until the first false GetPacket. The ErrorInfo left afterwards depends on
    // the last command that ended well: 0 after a download, 3 after a status read.
    std::vector<std::string> takeAll()
    {
        std::vector<std::string> out;
        while (engine.GetPacket())
            out.push_back(engine.data());
        return out;
    }
};

} // namespace

TEST(ProtocolSim, StatusThenDownloadModelZero)
{
    Rig rig(0, 3);
    rig.sim->setClock(2026, 5, 14, 9, 41);
    ASSERT_TRUE(rig.run(1));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
    EXPECT_EQ(rig.engine.m_Month, 5);
    EXPECT_EQ(rig.engine.m_Day, 14);
    EXPECT_EQ(rig.engine.m_Hour, 9);
    EXPECT_EQ(rig.engine.m_Minute, 41);
    EXPECT_EQ(rig.engine.m_Year, 2026);
    EXPECT_EQ(rig.engine.m_Records, 3);
    // The status text is 30 characters whatever the model.
    EXPECT_EQ(rig.engine.data().size(), 30u);
    EXPECT_FALSE(rig.engine.GetPacket()); // nothing queued by a status read
    EXPECT_EQ(rig.engine.ErrorInfo(), 3);

    ASSERT_TRUE(rig.run(10));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
    // Each record is reported with the total first, then its 1-based position.
    EXPECT_EQ(rig.progress, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(rig.takeAll(), (std::vector<std::string>{sampleText(1), sampleText(2), sampleText(3)}));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
    // With three records, the download took two frames after the status read's one: model 0 does
    // not ask for each record, unlike model 7 below.
    EXPECT_EQ(rig.sim->commandsReceived(), (std::vector<std::string>{"R1A", "R1B", "R10"}));
}

// Model 7 sends one request per record, numbered from 000000 upward after the start frame.
TEST(ProtocolSim, ModelSevenAsksForEachRecord)
{
    Rig rig(7, 2);
    ASSERT_TRUE(rig.run(1));
    EXPECT_EQ(rig.engine.m_Records, 2);
    EXPECT_EQ(rig.engine.data().size(), 30u); // the echoed address is not part of the status text
    ASSERT_TRUE(rig.run(10));
    auto texts = rig.takeAll();
    ASSERT_EQ(texts.size(), 2u);
    // Flag 0, year 2026, then month, day, hour and minute take 13 characters; the card follows as
    // sent, with its leading zeros kept.
    EXPECT_EQ(texts[0].substr(0, 13), "0202601020800");
    EXPECT_EQ(texts[0].substr(13), "00001");
    EXPECT_EQ(rig.sim->commandsReceived(),
              (std::vector<std::string>{"1E1A", "1E1B", "1E1000000", "1E1000001"}));
}

TEST(ProtocolSim, ModelTwoSendsNoAddress)
{
    Rig rig(2, 1);
    ASSERT_TRUE(rig.run(1));
    ASSERT_TRUE(rig.run(10));
    EXPECT_EQ(rig.takeAll(), std::vector<std::string>{sampleText(1)});
    // Each frame of this model lacks the address "1" that the model 0 frames carry.
    EXPECT_EQ(rig.sim->commandsReceived(), (std::vector<std::string>{"E1A", "E1B", "E10"}));
}

// A silent recorder makes command 11 use up both attempts and fail with 1.
TEST(ProtocolSim, DeadRecorderGetsEachAttemptAndThreeAcks)
{
    Rig rig(0);
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.silent = true; });
    const auto start = nowMs();
    EXPECT_FALSE(rig.run(11));
    const auto took = nowMs() - start;
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    // Two attempts, each a full second of waiting and three ACKs 0.1 s apart.
    EXPECT_GE(took, 2500);
    // The upper bound leaves slack for scheduling without allowing a third attempt.
    EXPECT_LT(took, 4500);
    // The last ACKs can still be in transit when Execute returns, so the test waits up to 500 ms
    // for all six.
    rig.sim->waitUntil([&] { return rig.sim->acksReceived() >= 6; }, 500);
    EXPECT_EQ(rig.sim->framesReceived().size(), 2u);
    EXPECT_EQ(rig.sim->acksReceived(), 6);
}

// The recorder NAKs the first frame, then falls silent. A resend sent right after the NAK would
// arrive well under 1250 ms.
TEST(ProtocolSim, NakIsNotActedOnBeforeTheTimeOut)
{
    Rig rig(0);
    rig.sim->updateKnobs([](recsim::Knobs& k) {
        k.nakReplies = 1;
        k.silentAfterNak = true;
    });
    // Timed from before the first send, not from when the simulator noted the first frame:
    // a loaded machine can note it late, which shortens the gap between the two notes.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(rig.run(11));
    auto frames = rig.sim->framesReceived();
    ASSERT_EQ(frames.size(), 2u);
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(frames[1].at - start).count();
    EXPECT_GE(gap, 1250); // time-out plus the three ACKs, not an early resend
}

TEST(ProtocolSim, AckOnlyFromTheSecondAttempt)
{
    Rig rig(0);
    // The recorder ignores the first attempt, so success needs the resend.
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.ackFromAttempt = 2; });
    EXPECT_TRUE(rig.run(11));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
    EXPECT_EQ(rig.sim->framesReceived().size(), 2u);
    // No punches are left, so the erase reached the recorder on the second attempt.
    EXPECT_TRUE(rig.sim->punches().empty());
}

TEST(ProtocolSim, AnswerFaultsStillGiveTheRecords)
{
    // `timeOut` defaults to the rig's 1 s; only the late-answer row raises it.
    struct Row { const char* name; std::function<void(recsim::Knobs&)> knob; int naks; int timeOut = 1; };
    const Row rows[] = {
        {"bad check once", [](recsim::Knobs& k) { k.badCheck = recsim::BadCheck::Once; }, 1},
        {"ack and answer in one write", [](recsim::Knobs& k) { k.coalesceAckAndAnswer = true; }, 0},
        {"single bytes with gaps", [](recsim::Knobs& k) { k.splitBytes = true; k.splitGapMs = 2; }, 0},
        {"garbage and stray ACK/NAK before STX", [](recsim::Knobs& k) { k.noiseBeforeFrames = std::string("zz\x06\x15?"); }, 0},
        // 85 % of the time-out; a 3 s time-out leaves the rest (450 ms) to a loaded machine's
        // scheduling, which 1 s (150 ms) did not.
        {"answer just under the time-out", [](recsim::Knobs& k) { k.answerDelayMs = 2550; }, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh rig so that knobs and counters do not leak between rows.
        Rig rig(0, 3);
        rig.engine.setTimeOut(r.timeOut);
        rig.sim->updateKnobs(r.knob);
        ASSERT_TRUE(rig.run(1));
        ASSERT_TRUE(rig.run(10));
        EXPECT_EQ(rig.engine.ErrorInfo(), 0);
        EXPECT_EQ(rig.takeAll(), (std::vector<std::string>{sampleText(1), sampleText(2), sampleText(3)}));
        // Only the bad check row makes the host NAK. Noise before STX, including stray ACK and NAK
        // bytes, is skipped without a NAK.
        EXPECT_EQ(rig.sim->naksReceived(), r.naks);
    }
}

TEST(ProtocolSim, AnswerJustOverTheTimeOutFails)
{
    Rig rig(0, 3);
    // 1200 ms is past the 1 s time-out, so the status read fails with 1 (compare the 2550 ms under
    // 3 s above).
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.answerDelayMs = 1200; });
    EXPECT_FALSE(rig.run(1));
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
}

TEST(ProtocolSim, BadCheckAlwaysFailsAfterOneTimeOut)
{
    Rig rig(0, 3);
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.badCheck = recsim::BadCheck::Always; });
    const auto start = nowMs();
    EXPECT_FALSE(rig.run(1));
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    // Under 1600 ms means the whole failure fits inside one 1 s wait.
    EXPECT_LT(nowMs() - start, 1600); // the NAKs do not restart the time-out
    EXPECT_GE(rig.sim->naksReceived(), 1);
}

TEST(ProtocolSim, DownloadCutShortKeepsOnlyWhatArrived)
{
    Rig rig(0, 5);
    ASSERT_TRUE(rig.run(1));
    EXPECT_EQ(rig.engine.m_Records, 5);
    // The cut is set after the status read, so the count of 5 is known before the download.
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.stopAfterRecords = 2; });
    EXPECT_TRUE(rig.run(10)); // ends as a delivery of what arrived
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    // The record count is lowered to what actually arrived, and draining then ends with ErrorInfo
    // 0.
    EXPECT_EQ(rig.engine.m_Records, 2);
    EXPECT_EQ(rig.takeAll(), (std::vector<std::string>{sampleText(1), sampleText(2)}));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
}

TEST(ProtocolSim, ModelSevenCutShortAtItsRequestKeepsWhatArrived)
{
    // Four records, with the recorder going quiet after its third record request.
    Rig rig(7, 4);
    ASSERT_TRUE(rig.run(1));
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.stopAfterRecords = 3; });
    EXPECT_TRUE(rig.run(10));
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    EXPECT_EQ(rig.engine.m_Records, 3);
    EXPECT_EQ(rig.takeAll().size(), 3u);
}

TEST(ProtocolSim, DownloadFrameNotAcknowledgedFailsTheDownload)
{
    // A download frame the recorder does not take (the start frame, or a model 7 record request)
    // fails the download as a whole: nothing is left to deliver and InitRecords says so (unlike a
    // record that does not come after its acknowledged request, which cuts the download short).
    struct Row { int model; int silentAfter; };
    // Model 7 either falls silent after its first record request or from the start; models 0 and 2
    // fall silent from the start.
    for (Row r : {Row{7, 1}, Row{7, 0}, Row{0, 0}, Row{2, 0}}) {
        SCOPED_TRACE("model " + std::to_string(r.model) + " silent after " + std::to_string(r.silentAfter));
        Rig rig(r.model, 4);
        ASSERT_TRUE(rig.run(1));
        ASSERT_EQ(rig.engine.m_Records, 4);
        auto silence = [&] { rig.sim->updateKnobs([](recsim::Knobs& k) { k.silent = true; }); };
        if (r.silentAfter == 0)
            silence();
        // Positions are 1-based, so with `silentAfter` 0 this never matches and the silence set
        // before the run is the only one.
        rig.engine.EvDownload = [&](int, int current) {
            if (current == r.silentAfter)
                silence();
        };
        EXPECT_FALSE(rig.run(10));
        EXPECT_EQ(rig.engine.ErrorInfo(), 1);
        // A failed download resets the count to 0, so InitRecords offers nothing.
        EXPECT_EQ(rig.engine.m_Records, 0);
        EXPECT_FALSE(rig.engine.GetPacket());
        EXPECT_EQ(rig.engine.ErrorInfo(), 3); // the last command that ended well is the status read
    }
}

TEST(ProtocolSim, RecordCountThatIsNotNumeric)
{
    struct Row { const char* count; int downloaded; };
    // The expected downloads follow the count text's leading digits: "4ABCD" gives 4, while
    // "00A12" and "  ..." give 0.
    for (Row r : {Row{"00A12", 0}, Row{"4ABCD", 4}, Row{"  ...", 0}}) {
        SCOPED_TRACE(r.count);
        Rig rig(0, 6);
        ASSERT_TRUE(rig.run(1));
        ASSERT_EQ(rig.engine.m_Records, 6); // a numeric count first
        rig.sim->updateKnobs([&](recsim::Knobs& k) { k.countText = std::string(r.count); });
        // A second status read, this time returning the non-numeric count.
        ASSERT_TRUE(rig.run(1));
        EXPECT_EQ(rig.engine.m_Records, 6); // a non-numeric count leaves it
        const size_t framesBefore = rig.sim->framesReceived().size();
        const bool ok = rig.run(10);
        // The download reports success only when at least one record was queued.
        EXPECT_EQ(ok, r.downloaded > 0);
        // What the host is told to take is what was queued.
        EXPECT_EQ(rig.engine.m_Records, r.downloaded);
        EXPECT_EQ(rig.takeAll().size(), static_cast<size_t>(r.downloaded));
        if (r.downloaded == 0) {
            EXPECT_EQ(rig.sim->framesReceived().size(), framesBefore); // nothing sent
        }
    }
}

TEST(ProtocolSim, EmptyRecorderDownloadSendsNothing)
{
    // A recorder with no records.
    Rig rig(0, 0);
    ASSERT_TRUE(rig.run(1));
    EXPECT_EQ(rig.engine.m_Records, 0);
    const size_t before = rig.sim->framesReceived().size();
    // An empty download returns false but sets no error, and sends no frame.
    EXPECT_FALSE(rig.run(10));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
    EXPECT_EQ(rig.sim->framesReceived().size(), before);
}

TEST(ProtocolSim, CancelFromThePumpStopsSending)
{
    Rig rig(0, 6);
    ASSERT_TRUE(rig.run(1));
    bool cancelled = false;
    std::int64_t cancelledAt = 0;
    size_t bytesAtCancel = 0;
    rig.engine.EvDownload = [&](int, int current) {
        if (current == 2) {
            rig.engine.CancelProtocol();
            cancelled = true;
            cancelledAt = nowMs();
            // With a predicate that is never true, this is a plain 20 ms wait while the simulator
            // keeps serving.
            rig.sim->waitUntil([] { return false; }, 20); // let the ACK of record 2 land
            bytesAtCancel = rig.sim->bytesReceived().size();
            // A new command inside the one still unwinding is refused.
            EXPECT_FALSE(rig.engine.Execute(11, "", 0, true));
            EXPECT_EQ(rig.engine.ErrorInfo(), kErrBusy);
        }
    };
    EXPECT_TRUE(rig.run(10));
    EXPECT_TRUE(cancelled);
    // The outer Execute returned within 300 ms of the cancel.
    EXPECT_LT(nowMs() - cancelledAt, 300);
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    // The two records delivered before the cancel are kept.
    EXPECT_EQ(rig.engine.m_Records, 2);
    rig.sim->waitUntil([] { return false; }, 300);
    // Nothing was written to the line after the cancel.
    EXPECT_EQ(rig.sim->bytesReceived().size(), bytesAtCancel);
    EXPECT_EQ(rig.sim->punches().size(), 6u); // no erase reached the recorder
}

TEST(ProtocolSim, CancelledEraseIsNotSentAgain)
{
    Rig rig(0, 4);
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.silent = true; });
    const auto start = nowMs();
    // Cancels from the pump once 300 ms have passed, while the engine waits on the silent
    // recorder.
    rig.onPump = [&] {
        if (nowMs() - start > 300)
            rig.engine.CancelProtocol();
    };
    EXPECT_FALSE(rig.run(11));
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    EXPECT_LT(nowMs() - start, 1000);  // the cancel ended the wait, not the 1 s time-out
    rig.onPump = nullptr;
    // The recorder answers again. The 1.5 s wait gives any late resend time to show up, and none
    // comes: one frame, and all four punches remain.
    rig.sim->updateKnobs([](recsim::Knobs& k) { k.silent = false; });
    rig.sim->waitUntil([] { return false; }, 1500);
    EXPECT_EQ(rig.sim->framesReceived().size(), 1u);
    EXPECT_EQ(rig.sim->punches().size(), 4u);
    // A cancel while idle does not touch the next command.
    rig.engine.CancelProtocol();
    EXPECT_TRUE(rig.run(11));
    EXPECT_TRUE(rig.sim->punches().empty());
}

TEST(ProtocolSim, CommandWhileOneRunsIsRefusedAndTheOuterKeepsItsResult)
{
    Rig rig(0, 3);
    ASSERT_TRUE(rig.run(1));
    std::vector<int> nested;
    rig.engine.EvDownload = [&](int, int) {
        // Stores 100 if the nested command is accepted, otherwise the error it got.
        nested.push_back(rig.engine.Execute(11, "", 0, true) ? 100 : rig.engine.ErrorInfo());
    };
    EXPECT_TRUE(rig.run(10));
    EXPECT_EQ(nested, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(rig.engine.ErrorInfo(), 0);
    EXPECT_EQ(rig.takeAll().size(), 3u);
    // All three punches remain, so none of the nested erases ran.
    EXPECT_EQ(rig.sim->punches().size(), 3u);
}

TEST(ProtocolSim, WrongAddressGetsNoAnswer)
{
    Rig rig(0, 3, "2");
    EXPECT_FALSE(rig.run(1));
    EXPECT_EQ(rig.engine.ErrorInfo(), 1);
    // With the engine's address set to match the simulator's, the same status read succeeds.
    rig.engine.setTRNumber("2");
    EXPECT_TRUE(rig.run(1));
}

TEST(ProtocolSim, HostDataThatBreaksTheFramingIsNotSent)
{
    Rig rig(0, 3);
    // An STX inside the data, a bare ETX and 40000 characters are each refused with 3 before
    // anything is sent.
    for (const std::string& data : {std::string("1\x02"), std::string("\x03"), std::string(40000, '1')}) {
        EXPECT_FALSE(rig.engine.Execute(19, data, static_cast<int>(data.size()), true));
        EXPECT_EQ(rig.engine.ErrorInfo(), 3);
    }
    // Command 2 with empty data is refused the same way.
    EXPECT_FALSE(rig.run(2));
    EXPECT_EQ(rig.engine.ErrorInfo(), 3);
    // A 100 ms wait gives stray bytes time to arrive; none reach the simulator.
    rig.sim->waitUntil([] { return false; }, 100);
    EXPECT_TRUE(rig.sim->bytesReceived().empty());
}

TEST(ProtocolSim, SetDateAndTimeThreeTimesHalfASecondApart)
{
    Rig rig(0, 0);
    // Command 3 carries its data to the recorder.
    ASSERT_TRUE(rig.run(3, "26061417300"));
    auto log = rig.sim->setTimeLog();
    ASSERT_EQ(log.size(), 3u);
    for (size_t i = 1; i < log.size(); ++i) {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(log[i].at - log[i - 1].at).count();
        EXPECT_GE(gap, 480);
        // Each resend repeats the same data as the first.
        EXPECT_LT(gap, 1000);  // not a whole second; the rest is room for a loaded machine
        EXPECT_EQ(log[i].data, log[0].data);
    }
}

TEST(ProtocolSim, TableReadDeliversThirtyTwoEntries)
{
    Rig rig(0, 0);
    // Command 12 reads the table without a status read first.
    ASSERT_TRUE(rig.run(12));
    auto table = rig.takeAll();
    EXPECT_EQ(table, recsim::defaultTable());
    // Draining the table leaves nothing queued.
    EXPECT_FALSE(rig.engine.GetPacket());
}

TEST(ProtocolSim, RecordsWhoseCheckByteLooksLikeAControlByte)
{
    // Record bodies whose frame check byte is 0x02, 0x03, 0x06, 0x15 and 0x20: a two-character
    // tail of the card is chosen for each (digits when they can give it, else letters).
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<recsim::Punch> punches;
    // Finds one two-character card tail for each target check byte.
    for (int target : {0x02, 0x03, 0x06, 0x15, 0x20}) {
        bool found = false;
        for (char c : alphabet) {
            for (char d : alphabet) {
                // Reader "20", then eight characters of date and time, then the card "00" plus the
                // chosen pair.
                const std::string b = std::string("200102120000") + c + d;
                // `!found` keeps the first matching pair in alphabet order; the loops still scan
                // every pair.
                if (!found && q47::testing::checkOf(b) == target) {
                    recsim::Punch p;
                    p.rawBody = b;
                    punches.push_back(p);
                    found = true;
                }
            }
        }
        ASSERT_TRUE(found) << "no body for check " << target;
    }
    Rig rig(0, 0);
    rig.sim->setPunches(punches);
    ASSERT_TRUE(rig.run(1));
    ASSERT_TRUE(rig.run(10));
    auto texts = rig.takeAll();
    ASSERT_EQ(texts.size(), punches.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& body = *punches[i].rawBody;
        // The card starts after the 2-character reader and 8 characters of date and time.
        std::string card = body.substr(10);
        const bool numeric = card.find_first_not_of("0123456789") == std::string::npos;
        // A numeric card loses its leading zeros and gets flag 0; any letter keeps the card as it
        // is and sets flag 1.
        if (numeric)
            while (card.size() > 1 && card[0] == '0')
                card.erase(0, 1);
        // The expected text is the flag, 2026, the eight date and time characters, "0" plus
        // address "1", the reader, then the card.
        EXPECT_EQ(texts[i], std::string(numeric ? "0" : "1") + "2026" + body.substr(2, 8) + "01" + body.substr(0, 2) + card)
            << "check " << std::hex << int(q47::testing::checkOf(body));
    }
    // No NAKs were sent, so check bytes equal to control byte values were accepted as checks.
    EXPECT_EQ(rig.sim->naksReceived(), 0);
}
