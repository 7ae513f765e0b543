// The recorder's side of the stop-and-wait exchange: a frame from the host is checked, addressed
// and acknowledged (or refused), a frame to the host waits for its ACK and goes again after a NAK,
// with the faults that break each of those rules on purpose.
#include "tools/recorder-sim/recorder_sim.h"

#include "tools/recorder-sim/sim_history.h"

namespace recsim {

std::string RecorderSim::frameBytes(const std::string& body, bool answer)
{
    std::string out;
    bool corrupt = false;
    {
        std::lock_guard l(mx_);
        out = knobs_.noiseBeforeFrames;
        if (answer && knobs_.badCheck != BadCheck::Never) {
            corrupt = true;
            if (knobs_.badCheck == BadCheck::Once)
                knobs_.badCheck = BadCheck::Never;
        }
    }
    std::string f = buildFrame(body);
    if (corrupt)
        f.back() = static_cast<char>(static_cast<unsigned char>(f.back()) ^ 0x5A);
    return out + f;
}

std::string RecorderSim::replyPrefix() const
{
    std::lock_guard l(mx_);
    return knobs_.replyAddress ? *knobs_.replyAddress : cfg_.address;
}

// Writes `prefix` (the ACK of a coalesced answer) and the frame, then waits for the host's ACK,
// repeating the frame after each NAK. A new command frame from the host ends the wait (the host
// gave up on this one) and is kept for the main loop.
bool RecorderSim::sendFrameAwaitAck(const std::string& body, bool answer, const std::string& prefix,
                                    int* writes)
{
    Knobs k = knobs();
    for (int attempt = 0; attempt <= k.answerResends; ++attempt) {
        if (attempt == 0 && k.answerDelayMs > 0 && answer && prefix.empty())
            sleepMs(k.answerDelayMs);
        // Acknowledgements that arrived before the frame left are not about it (the host's ACKs
        // after an attempt it gave up on); a new command means the host has moved on.
        if (!dropStaleAcknowledgements()) {
            logLine("host sent a new frame before " + printable(body));
            return false;
        }
        std::string out = (attempt == 0 ? prefix : std::string()) + frameBytes(body, answer);
        writeBytes(out);
        if (writes)
            ++*writes;
        logLine("tx frame " + printable(body) + (attempt ? " (repeat)" : ""));
        auto deadline = SimClockType::now() + std::chrono::milliseconds(k.answerAckTimeoutMs);
        bool resend = false;
        while (!resend) {
            Event ev = nextEvent(deadline);
            switch (ev.kind) {
            case Event::Ack:
                return true;
            case Event::Nak:
                resend = true;
                break;
            case Event::Frame:
                pending_.push_front(std::move(ev));
                logLine("host sent a new frame instead of ACK");
                return false;
            case Event::Timeout:
                logLine("no ACK for " + printable(body));
                return false;
            case Event::Wake:
                break;
            }
        }
    }
    return false;
}

bool RecorderSim::dropStaleAcknowledgements()
{
    pumpInput(0);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->kind == Event::Frame)
            return false;
        it = (it->kind == Event::Ack || it->kind == Event::Nak) ? pending_.erase(it) : std::next(it);
    }
    return true;
}

// The ACK of an accepted command, with the faults that go with it, and the answer frame when the
// command has one. False when the host did not acknowledge the answer.
bool RecorderSim::acknowledge(const std::string* answer)
{
    Knobs k = knobs();
    if (k.ackDelayMs > 0)
        sleepMs(k.ackDelayMs);
    std::vector<Punch> before;
    int model, year;
    std::string addr = replyPrefix();
    {
        std::lock_guard l(mx_);
        before.swap(knobs_.unaskedBeforeNextAck);
        model = cfg_.model;
        year = clock_.now().year;
    }
    for (const auto& p : before) {
        std::string body = recordBody(model, addr, p, year);
        writeBytes(frameBytes(body, false));
        logLine("tx unasked frame " + printable(body));
    }
    lastCommandBody_.clear();
    sameCommandCount_ = 0;
    const std::string ack(1, ACK);
    if (!answer) {
        writeBytes(ack);
        return true;
    }
    if (k.coalesceAckAndAnswer)
        return sendFrameAwaitAck(*answer, true, ack);
    writeBytes(ack);
    return sendFrameAwaitAck(*answer, true);
}

namespace {
struct Parsed {
    bool forUs = false;
    char dialect = 0;  // '1' prefix E, '2' prefix R and address, '3' address then E or B
    std::string cmd;
};

Parsed parseCommand(const std::string& body, int model, const std::string& address)
{
    Parsed p;
    if (body.empty())
        return p;
    if (body[0] == 'R' && body.compare(1, address.size(), address) == 0) {
        p = {true, '2', body.substr(1 + address.size())};
    } else if (model == 7 && body.compare(0, address.size(), address) == 0 && body.size() > address.size()
               && (body[address.size()] == 'E' || body[address.size()] == 'B')) {
        p = {true, '3', body.substr(address.size())};
    } else if (body[0] == 'E') {
        p = {true, '1', body.substr(1)};
    }
    return p;
}
} // namespace

void RecorderSim::handleFrame(const Event& ev)
{
    int model;
    std::string address;
    {
        std::lock_guard l(mx_);
        model = cfg_.model;
        address = cfg_.address;
    }
    const std::string& body = ev.wire.body;
    Parsed p = ev.wire.checkOk ? parseCommand(body, model, address) : Parsed{};
    {
        std::lock_guard l(mx_);
        frames_.push_back({body, ev.wire.checkOk, ev.at, p.forUs});
        boundEntries(frames_, kHistoryEntries);
    }
    Knobs k = knobs();
    if (!ev.wire.checkOk) {
        logLine("rx bad frame " + printable(body));
        if (!k.silent)
            writeBytes(std::string(1, NAK));
        return;
    }
    if (!p.forUs) {
        logLine("rx frame for another recorder " + printable(body));
        return;
    }
    logLine("rx frame " + printable(body));
    if (body == lastCommandBody_) {
        ++sameCommandCount_;
    } else {
        lastCommandBody_ = body;
        sameCommandCount_ = 1;
    }
    if (k.silent)
        return;
    if (k.nakReplies > 0) {
        {
            std::lock_guard l(mx_);
            if (--knobs_.nakReplies == 0 && knobs_.silentAfterNak)
                knobs_.silent = true;
        }
        writeBytes(std::string(1, NAK));
        logLine("tx NAK (fault)");
        return;
    }
    if (sameCommandCount_ < k.ackFromAttempt) {
        logLine("attempt " + std::to_string(sameCommandCount_) + " left unanswered (fault)");
        return;
    }
    handleCommand(p.cmd, p.dialect);
}

} // namespace recsim
