// The turns of the engine's waits against the recorder simulator over a real pseudo-terminal: the
// host's pump keeps running while nothing arrives, frames that come in pieces are assembled, and
// each answer frame is acknowledged the moment it is complete, not at the host's next turn. The
// real port is wrapped so the test sees, in order, what the engine read, what it wrote and when
// the pump ran.
#include "clocklink/cProtocol.h"
#include "clocklink/fCom.h"
#include "platform/comm/posix_serial_port.h"
#include "tests/clocklink/sim_rig.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::testing::PortMapFile;
using q47::testing::sampleText;

namespace {

// The real serial port, logging every read that brought bytes and every write.
class LoggedPort final : public q47::comm::SerialPort {
public:
    explicit LoggedPort(std::vector<std::string>& log) : m_log(log) {}

    bool open(int portNumber, std::string_view settings) override { return m_port.open(portNumber, settings); }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    int portNumber() const override { return m_port.portNumber(); }
    std::string settings() const override { return m_port.settings(); }
    std::string lastError() const override { return m_port.lastError(); }
    int pending() override { return m_port.pending(); }
    std::string readAll() override
    {
        std::string got = m_port.readAll();
        if (!got.empty())
            m_log.push_back("read " + got);
        return got;
    }
    bool write(std::string_view bytes) override
    {
        m_log.push_back("write " + std::string(bytes));
        return m_port.write(bytes);
    }
    void discardInput() override { m_port.discardInput(); }
    bool setDtr(bool on) override { return m_port.setDtr(on); }
    std::optional<bool> carrierDetect() override { return m_port.carrierDetect(); }
    std::optional<bool> clearToSend() override { return m_port.clearToSend(); }
    int descriptor() const override { return m_port.descriptor(); }

private:
    q47::comm::PosixSerialPort m_port;
    std::vector<std::string>& m_log;
};

const std::string kAckWrite = "write \x06";

struct Rig {
    std::vector<std::string> log;
    std::unique_ptr<recsim::RecorderSim> sim;
    PortMapFile map;
    fCom link{std::make_unique<LoggedPort>(log)};
    cProtocol engine;
    std::function<void()> onPump;

    explicit Rig(std::vector<recsim::Punch> punches)
    {
        sim = q47::testing::startSim(0, 0);
        sim->setPunches(std::move(punches));
        map.map(1, sim->devicePath());
        link.setPL_PhysicalInterface(kLinkSerial);
        EXPECT_TRUE(link.Serial().open(1, "9600,n,8,1")) << link.Serial().lastError();
        engine.setPhysical(&link);
        engine.setPump([this] {
            log.push_back("pump");
            if (onPump)
                onPump();
        });
        engine.setTodaySource([] { return Today{2026, 6}; });
        engine.setTRNumber("1");
        engine.setTRType(0);
        engine.setRetries(1);
        engine.setTimeOut(1);
    }

    bool run(int code) { return engine.Execute(code, "", 0, true); }

    std::vector<std::string> takeAll()
    {
        std::vector<std::string> out;
        while (engine.GetPacket())
            out.push_back(engine.data());
        return out;
    }

    // Pumps since the last entry that starts with `prefix`; -1 when there is none.
    int pumpsSinceLast(const std::string& prefix) const
    {
        int pumps = 0;
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->rfind(prefix, 0) == 0)
                return pumps;
            if (*it == "pump")
                ++pumps;
        }
        return -1;
    }
};

} // namespace

// With nothing arriving, every turn still calls the host's pump: a host that cancels on its fifth
// turn ends the wait there, long before the 30 s time-out, and a cancelled command sends nothing
// more (no ACKs after the wait, no answer ACK).
TEST(EngineTurns, PumpRunsOnEveryTurnWhileNothingArrives)
{
    struct Row {
        const char* name;
        std::function<void(recsim::Knobs&)> knob;
        const char* waitsAfter;  // the log entry the silent wait starts after
    };
    const Row rows[] = {
        {"no ACK to the command", [](recsim::Knobs& k) { k.silent = true; }, "write \x02"},
        {"ACK but no answer frame", [](recsim::Knobs& k) { k.answerDelayMs = 60000; }, "read \x06"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig(recsim::samplePunches(3));
        rig.sim->updateKnobs(r.knob);
        rig.engine.setTimeOut(30);
        rig.onPump = [&] {
            if (rig.pumpsSinceLast(r.waitsAfter) == 5)
                rig.engine.CancelProtocol();
        };
        EXPECT_FALSE(rig.run(1));
        EXPECT_EQ(rig.engine.ErrorInfo(), 1);
        EXPECT_EQ(rig.pumpsSinceLast(r.waitsAfter), 5);
        EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), kAckWrite), 0);
        EXPECT_EQ(std::count_if(rig.log.begin(), rig.log.end(), [](const std::string& e) { return e.rfind("write", 0) == 0; }), 1);
    }
}

// Answer frames reach the engine whole, byte by byte at the line's pace, in single bytes slower than
// the line, together with the ACK of the command or behind noise, and in records of three lengths
// (one shorter than those before it). Each is acknowledged at once: the entry before every ACK the
// engine writes is the read that completed the frame, never a turn of the host's pump.
TEST(EngineTurns, FramesInPiecesAreAssembledAndAnsweredAtOnce)
{
    struct Row {
        const char* name;
        std::function<void(recsim::Knobs&)> knob;
    };
    const Row rows[] = {
        {"paced at 9600 baud", [](recsim::Knobs& k) { k.baud = 9600; }},
        {"single bytes 10 ms apart", [](recsim::Knobs& k) { k.splitBytes = true; k.splitGapMs = 10; }},
        {"ACK and answer in one write", [](recsim::Knobs& k) { k.coalesceAckAndAnswer = true; }},
        {"noise before every frame", [](recsim::Knobs& k) { k.noiseBeforeFrames = "zz?"; }},
    };
    auto punches = recsim::samplePunches(4);
    punches[1].card = "000000002"; // a longer frame
    punches[2].card = "3";         // a frame shorter than any before it
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Rig rig(punches);
        rig.sim->updateKnobs(r.knob);
        ASSERT_TRUE(rig.run(1));
        ASSERT_TRUE(rig.run(10));
        EXPECT_EQ(rig.engine.ErrorInfo(), 0);
        EXPECT_EQ(rig.takeAll(), (std::vector<std::string>{sampleText(1), sampleText(2), sampleText(3), sampleText(4)}));
        EXPECT_EQ(rig.sim->naksReceived(), 0);
        int acks = 0;
        for (size_t i = 1; i < rig.log.size(); ++i) {
            if (rig.log[i] != kAckWrite)
                continue;
            ++acks;
            EXPECT_EQ(rig.log[i - 1].rfind("read ", 0), 0u) << "ACK " << acks << " after " << rig.log[i - 1];
        }
        EXPECT_EQ(acks, 6); // two status answers, four records
    }
}
