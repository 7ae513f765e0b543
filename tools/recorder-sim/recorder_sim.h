// A simulated time recorder on a pseudo-terminal or a loopback TCP port, for tests and for trying
// the program without a recorder. It runs in its own thread and answers the host as a recorder
// does: stop-and-wait, one frame out and an acknowledgement back, in the dialect of its model,
// with fault knobs that break each rule of the exchange on purpose, and an optional Hayes modem
// in front of it.
#pragma once

#include "tools/recorder-sim/sim_line.h"
#include "tools/recorder-sim/sim_modem.h"
#include "tools/recorder-sim/sim_store.h"
#include "tools/recorder-sim/sim_wire.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace recsim {

using SimClockType = std::chrono::steady_clock;
using TimePoint = SimClockType::time_point;

enum class Transport { Pty, Tcp };
enum class BadCheck { Never, Once, Always };

struct Config {
    Transport transport = Transport::Pty;
    int tcpPort = 0;            // 0: any free loopback port (see RecorderSim::tcpPort)
    int model = 0;              // 0..7
    std::string address = "1";  // the recorder's number on the line
    int records = 0;            // sample punches stored at start
};

// Faults and timing. Every field can change while the simulator runs (setKnobs/updateKnobs).
struct Knobs {
    bool silent = false;                  // no reply to anything
    int nakReplies = 0;                   // the next n command frames are answered with NAK only
    bool silentAfterNak = false;          // once those NAKs are spent, reply to nothing
    int ackFromAttempt = 1;               // copies 1..k-1 of the same command frame get no reply
    bool coalesceAckAndAnswer = false;    // ACK and the answer frame leave in one write
    bool splitBytes = false;              // every write goes out one byte at a time ...
    int splitGapMs = 2;                   // ... with this gap between bytes
    std::string noiseBeforeFrames;        // written before the STX of every frame it sends
    BadCheck badCheck = BadCheck::Never;  // answer frames with a wrong check byte
    int stopAfterRecords = -1;            // a download sends this many records, then goes silent
                                          // (model 7: later requests get their ACK, no record)
    int oversizeRecords = 0;              // record frames of a download run on to this many body bytes,
                                          // the card going on in digits (0: as stored)
    std::optional<std::string> countText; // five characters in place of the status record count
    std::optional<std::string> statusText;// the whole status text in place of the built one
    int statusSplit = 15;                 // characters of the status text in the first status frame
    int ackDelayMs = 0;                   // from a command frame to its ACK
    int answerDelayMs = 0;                // from the ACK to the answer frame
    int answerAckTimeoutMs = 1500;        // how long a sent frame waits for the host's ACK
    int answerResends = 3;                // repeats of a frame the host NAKs
    std::optional<std::string> replyAddress;  // address echoed in model 7 answers
    std::vector<Punch> unaskedBeforeNextAck;  // record frames written just before the next ACK of a
                                              // command, without waiting for their own ACK
    int baud = 0;                         // pace every byte written: 10 bits at this rate; 0 = no pacing
};

struct ReceivedFrame {
    std::string body;
    bool checkOk = false;
    TimePoint at;
    bool forUs = false;  // addressed to this recorder and in its dialect
};

struct SetTimeEntry {
    std::string data;  // the command data after the code
    TimePoint at;
};

struct UnaskedResult {
    std::string body;
    int sent = 0;      // times written (1 + repeats after NAK)
    bool acked = false;
};

class RecorderSim {
public:
    explicit RecorderSim(Config cfg = {});
    ~RecorderSim();
    RecorderSim(const RecorderSim&) = delete;
    RecorderSim& operator=(const RecorderSim&) = delete;

    // Opens the transport and starts the thread. False with a reason when the transport fails.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const { return thread_.joinable(); }

    std::string devicePath() const;  // pseudo-terminal slave, for the host to open
    int tcpPort() const;             // loopback port listened on

    // Recorder identity.
    void setModel(int model);
    void setAddress(const std::string& address);
    int model() const;

    // Faults.
    void setKnobs(const Knobs& k);
    Knobs knobs() const;
    void updateKnobs(const std::function<void(Knobs&)>& change);
    void setModemKnobs(const ModemKnobs& k);
    ModemKnobs modemKnobs() const;

    // Store and clock.
    void setPunches(std::vector<Punch> punches);
    void addPunch(const Punch& p);
    std::vector<Punch> punches() const;
    void setTable(std::vector<std::string> bodies);
    void setClock(int year, int month, int day, int hour, int minute);
    SimClock::Fields clock() const;
    std::string currentStatusText() const;

    // A record frame sent on the recorder's own initiative as soon as the line is idle; it waits
    // for the host's ACK and repeats after a NAK (see unaskedResults).
    void sendUnasked(const Punch& p);

    // What the host sent and how the exchange went. The histories are bounded, so a simulator that
    // runs for days keeps a fixed amount of memory: the byte logs hold the most recent
    // kHistoryBytes bytes, the lists their most recent kHistoryEntries entries. Counters count all.
    static constexpr std::size_t kHistoryBytes = 1 << 20;
    static constexpr std::size_t kHistoryEntries = 10000;
    std::vector<ReceivedFrame> framesReceived() const;
    std::vector<std::string> commandsReceived() const;  // bodies of good frames addressed to us
    std::vector<SetTimeEntry> setTimeLog() const;
    std::vector<UnaskedResult> unaskedResults() const;
    std::string bytesReceived() const;  // recent bytes from the host, modem commands included
    std::string bytesSent() const;      // recent bytes written to the host
    int acksReceived() const;
    int naksReceived() const;
    int recordsSent() const;            // record frames written by downloads (repeats included)
    std::vector<std::string> log() const;
    void clearLogs();

    // Modem front.
    bool modemConnected() const;
    int modemHangUps() const;
    std::vector<std::string> modemLines() const;  // AT lines received
    std::vector<std::string> dialled() const;

    // Waits (up to timeoutMs) until pred() holds, checking every millisecond; for tests.
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs) const;

    // Called from the simulator thread with each log line (the executable prints them).
    void setLogSink(std::function<void(const std::string&)> sink);

private:
    struct Event {
        enum Kind { Timeout, Frame, Ack, Nak, Wake } kind = Timeout;
        WireEvent wire;
        TimePoint at;
    };
    struct Interrupted {};  // connection replaced or simulator stopping

    // The simulator thread and its input and output (recorder_sim.cpp).
    void run();
    void serveLine();
    Event nextEvent(TimePoint deadline);
    void pumpInput(int timeoutMs);
    void feedFromHost(const std::string& bytes);
    void writeRaw(const std::string& bytes);
    void writeBytes(std::string bytes);
    void sleepMs(int ms);
    bool stopping() const { return line_->stopping(); }

    // A line for the log and the sink (recorder_sim_state.cpp).
    void logLine(const std::string& line);
    // A copy of a member of the shared state, taken under the mutex.
    template <class T>
    T copyOf(const T& member) const
    {
        std::lock_guard l(mx_);
        return member;
    }

    // Stop-and-wait: frames out, the host's ACK and NAK back (recorder_sim_exchange.cpp).
    void handleFrame(const Event& ev);
    bool sendFrameAwaitAck(const std::string& body, bool answer, const std::string& prefix = {},
                           int* writes = nullptr);
    bool acknowledge(const std::string* answer);
    bool dropStaleAcknowledgements();
    std::string frameBytes(const std::string& body, bool answer);
    std::string replyPrefix() const;

    // The commands of each dialect (recorder_sim_commands.cpp).
    void handleCommand(const std::string& cmd, char dialect);
    void sendStatusPart(int part);
    void runDownload();
    void sendModel7Record(int index);
    void sendTable();
    void sendPendingUnasked();

    Config cfg_;
    mutable std::mutex mx_;
    Knobs knobs_;
    ModemKnobs modemKnobs_;
    std::vector<Punch> punches_;
    std::vector<std::string> table_;
    SimClock clock_;
    std::deque<Punch> unaskedQueue_;

    // logs (guarded by mx_)
    std::vector<ReceivedFrame> frames_;
    std::vector<SetTimeEntry> setTimes_;
    std::vector<UnaskedResult> unasked_;
    std::string rxLog_, txLog_;
    int acks_ = 0, naks_ = 0, recordsSent_ = 0;
    std::vector<std::string> log_;
    std::vector<std::string> modemLines_;
    std::function<void(const std::string&)> sink_;

    // thread-only state
    FrameReader reader_;
    ModemFront modem_;
    std::deque<Event> pending_;
    std::string lastCommandBody_;
    int sameCommandCount_ = 0;
    bool modemConnectedCopy_ = false;
    int modemHangUpsCopy_ = 0;
    std::vector<std::string> dialledCopy_;
    TimePoint nextByteAt_{};

    // the line (opened by start, closed by stop)
    std::unique_ptr<SimLine> line_;
    std::thread thread_;
};

} // namespace recsim
