// The simulator's life and its thread: opening and closing the line, the loop that turns what
// the host writes (through the modem front when there is one) into events, and the paced writes
// back to it.
#include "tools/recorder-sim/recorder_sim.h"

#include "tools/recorder-sim/sim_history.h"

#include <algorithm>

namespace recsim {

RecorderSim::RecorderSim(Config cfg) : cfg_(std::move(cfg))
{
    table_ = defaultTable();
    if (cfg_.records > 0)
        punches_ = samplePunches(cfg_.records);
}

RecorderSim::~RecorderSim()
{
    stop();
}

bool RecorderSim::start(std::string* error)
{
    if (running())
        return true;
    line_ = cfg_.transport == Transport::Pty ? openPtyLine(error) : openTcpLine(cfg_.tcpPort, error);
    if (!line_)
        return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void RecorderSim::stop()
{
    if (line_)
        line_->requestStop();
    if (thread_.joinable())
        thread_.join();
    if (line_)
        line_->close();
}

void RecorderSim::run()
{
    while (!stopping()) {
        try {
            serveLine();
        } catch (const Interrupted&) {
            reader_.reset();
            pending_.clear();
            lastCommandBody_.clear();
            sameCommandCount_ = 0;
        }
    }
}

void RecorderSim::serveLine()
{
    for (;;) {
        Event ev = nextEvent(SimClockType::now() + std::chrono::milliseconds(20));
        switch (ev.kind) {
        case Event::Frame:
            handleFrame(ev);
            break;
        case Event::Ack:
        case Event::Nak:
            break;  // stray acknowledgements while idle (the host's ACKs after a failed attempt)
        case Event::Timeout:
        case Event::Wake:
            sendPendingUnasked();
            break;
        }
    }
}

RecorderSim::Event RecorderSim::nextEvent(TimePoint deadline)
{
    for (;;) {
        if (!pending_.empty()) {
            Event ev = std::move(pending_.front());
            pending_.pop_front();
            return ev;
        }
        if (stopping())
            throw Interrupted{};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SimClockType::now()).count();
        if (left <= 0)
            return Event{};
        pumpInput(static_cast<int>(std::min<long long>(left, 50)));
    }
}

void RecorderSim::pumpInput(int timeoutMs)
{
    LineInput in = line_->wait(timeoutMs);
    switch (in.kind) {
    case LineInput::Nothing:
        return;
    case LineInput::Stop:
        throw Interrupted{};
    case LineInput::Bytes:
        feedFromHost(in.bytes);
        return;
    case LineInput::HostConnected:
        logLine("tcp: host connected");
        return;
    case LineInput::HostReplaced:
        logLine("tcp: host connected");
        throw Interrupted{};
    case LineInput::HostLeft:
        logLine("tcp: host closed the connection");
        throw Interrupted{};
    }
}

void RecorderSim::feedFromHost(const std::string& bytes)
{
    ModemKnobs mk;
    {
        std::lock_guard l(mx_);
        rxLog_ += bytes;
        boundBytes(rxLog_, kHistoryBytes);
        mk = modemKnobs_;
    }
    std::string toRecorder;
    if (mk.enabled) {
        std::vector<ModemFront::Reply> replies;
        std::vector<std::string> lines;
        const bool wasData = modem_.dataMode();
        modem_.feed(bytes, mk, toRecorder, replies, lines);
        if (wasData && !modem_.dataMode())
            reader_.reset();  // back in command mode: a frame cut by the escape is gone
        {
            std::lock_guard l(mx_);
            modemLines_.insert(modemLines_.end(), lines.begin(), lines.end());
            boundEntries(modemLines_, kHistoryEntries);
            modemConnectedCopy_ = modem_.connected();
            modemHangUpsCopy_ = modem_.hangUps();
            dialledCopy_ = modem_.dialled();
        }
        for (const auto& line : lines)
            logLine("modem: rx " + printable(line));
        for (const auto& r : replies) {
            if (r.delayMs > 0)
                sleepMs(r.delayMs);
            writeBytes(r.bytes);
            if (r.bytes.size() > 1)
                logLine("modem: tx " + printable(r.bytes));
        }
    } else {
        toRecorder = bytes;
    }
    auto now = SimClockType::now();
    for (unsigned char b : toRecorder) {
        WireEvent w = reader_.feed(b);
        if (w.kind == WireEvent::None)
            continue;
        Event ev;
        ev.at = now;
        if (w.kind == WireEvent::Ack) {
            ev.kind = Event::Ack;
            std::lock_guard l(mx_);
            ++acks_;
        } else if (w.kind == WireEvent::Nak) {
            ev.kind = Event::Nak;
            std::lock_guard l(mx_);
            ++naks_;
        } else {
            ev.kind = Event::Frame;
        }
        ev.wire = std::move(w);
        pending_.push_back(std::move(ev));
    }
}

void RecorderSim::sleepMs(int ms)
{
    auto end = SimClockType::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (stopping())
            throw Interrupted{};
        auto left = std::chrono::ceil<std::chrono::milliseconds>(end - SimClockType::now()).count();
        if (left <= 0)
            return;
        line_->pause(static_cast<int>(std::min<long long>(left, 50)));
    }
}

void RecorderSim::writeRaw(const std::string& bytes)
{
    const std::size_t sent = line_->write(bytes);
    std::lock_guard l(mx_);
    txLog_.append(bytes, 0, sent);
    boundBytes(txLog_, kHistoryBytes);
}

void RecorderSim::writeBytes(std::string bytes)
{
    Knobs k = knobs();
    if (k.baud > 0) {
        // Each byte leaves at its own moment on the line's clock, counted from the start of the
        // write (or from the end of the previous one, which the line is still sending). A thread
        // woken late sends the bytes it owes at once, as a line clocked by its own hardware would
        // have sent them by then: the simulator's own delays do not stretch the line.
        auto perByte = std::chrono::nanoseconds(10'000'000'000LL / k.baud);
        nextByteAt_ = std::max(nextByteAt_, SimClockType::now());
        for (char c : bytes) {
            std::this_thread::sleep_until(nextByteAt_);
            writeRaw(std::string(1, c));
            nextByteAt_ += perByte;
            if (stopping())
                throw Interrupted{};
        }
        return;
    }
    if (k.splitBytes && bytes.size() > 1) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                sleepMs(k.splitGapMs);
            writeRaw(std::string(1, bytes[i]));
        }
        return;
    }
    writeRaw(bytes);
}

} // namespace recsim
