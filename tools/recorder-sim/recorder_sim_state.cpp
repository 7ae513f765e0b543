// Identity, knobs, store and logs: the state the simulator thread shares with the test or the
// executable that drives it, each read and changed under the one mutex.
#include "tools/recorder-sim/recorder_sim.h"

#include "tools/recorder-sim/sim_history.h"

#include <thread>

namespace recsim {

// Without an open line these give an empty path and port 0.
std::string RecorderSim::devicePath() const { return line_ ? line_->devicePath() : std::string(); }
int RecorderSim::tcpPort() const { return line_ ? line_->tcpPort() : 0; }

void RecorderSim::setModel(int model)
{
    std::lock_guard l(mx_);
    cfg_.model = model;
}

void RecorderSim::setAddress(const std::string& address)
{
    std::lock_guard l(mx_);
    cfg_.address = address;
}

int RecorderSim::model() const { return copyOf(cfg_.model); }

void RecorderSim::setKnobs(const Knobs& k)
{
    std::lock_guard l(mx_);
    knobs_ = k;
}

Knobs RecorderSim::knobs() const { return copyOf(knobs_); }

// The change runs while mx_ is held, so a read-modify-write of several knobs happens as one step
// with respect to the simulator thread, which reads knobs_ under the same lock.
void RecorderSim::updateKnobs(const std::function<void(Knobs&)>& change)
{
    std::lock_guard l(mx_);
    change(knobs_);
}

void RecorderSim::setModemKnobs(const ModemKnobs& k)
{
    std::lock_guard l(mx_);
    modemKnobs_ = k;
}

ModemKnobs RecorderSim::modemKnobs() const { return copyOf(modemKnobs_); }

void RecorderSim::setPunches(std::vector<Punch> punches)
{
    std::lock_guard l(mx_);
    punches_ = std::move(punches);
}

void RecorderSim::addPunch(const Punch& p)
{
    std::lock_guard l(mx_);
    punches_.push_back(p);
}

std::vector<Punch> RecorderSim::punches() const { return copyOf(punches_); }

// The resize makes the table exactly 32 bodies: a shorter list is padded with the filler body and
// a longer one cut to its first 32. For example, 5 bodies gain 27 fillers.
void RecorderSim::setTable(std::vector<std::string> bodies)
{
    std::lock_guard l(mx_);
    table_ = std::move(bodies);
    table_.resize(32, "T0000000");
}

void RecorderSim::setClock(int year, int month, int day, int hour, int minute)
{
    std::lock_guard l(mx_);
    clock_.set(year, month, day, hour, minute);
}

SimClock::Fields RecorderSim::clock() const
{
    std::lock_guard l(mx_);
    return clock_.now();
}

// A status text set in the knobs wins outright; otherwise the text is built from the simulated
// clock, the number of stored punches and countText.
std::string RecorderSim::currentStatusText() const
{
    std::lock_guard l(mx_);
    if (knobs_.statusText)
        return *knobs_.statusText;
    return statusText(clock_.now(), static_cast<int>(punches_.size()), knobs_.countText);
}

// The punch is queued under the lock, then the line is woken so the simulator thread's wait
// returns and it can send the record. With no line, the punch only stays queued.
void RecorderSim::sendUnasked(const Punch& p)
{
    {
        std::lock_guard l(mx_);
        unaskedQueue_.push_back(p);
    }
    if (line_)
        line_->wake();
}

std::vector<ReceivedFrame> RecorderSim::framesReceived() const { return copyOf(frames_); }

// Only frames whose check passed and that were addressed to this recorder count. A repeated
// command appears once for each time it arrived.
std::vector<std::string> RecorderSim::commandsReceived() const
{
    std::lock_guard l(mx_);
    std::vector<std::string> v;
    for (const auto& f : frames_)
        if (f.checkOk && f.forUs)
            v.push_back(f.body);
    return v;
}

std::vector<SetTimeEntry> RecorderSim::setTimeLog() const { return copyOf(setTimes_); }

std::vector<UnaskedResult> RecorderSim::unaskedResults() const { return copyOf(unasked_); }

std::string RecorderSim::bytesReceived() const { return copyOf(rxLog_); }

std::string RecorderSim::bytesSent() const { return copyOf(txLog_); }

int RecorderSim::acksReceived() const { return copyOf(acks_); }

int RecorderSim::naksReceived() const { return copyOf(naks_); }

int RecorderSim::recordsSent() const { return copyOf(recordsSent_); }

std::vector<std::string> RecorderSim::log() const { return copyOf(log_); }

// Only histories and counters are reset. Punches, knobs, table, clock, the unasked queue and the
// modem connection state and hang-up count stay as they were.
void RecorderSim::clearLogs()
{
    std::lock_guard l(mx_);
    frames_.clear();
    setTimes_.clear();
    unasked_.clear();
    rxLog_.clear();
    txLog_.clear();
    acks_ = naks_ = recordsSent_ = 0;
    log_.clear();
    modemLines_.clear();
}

bool RecorderSim::modemConnected() const { return copyOf(modemConnectedCopy_); }

int RecorderSim::modemHangUps() const { return copyOf(modemHangUpsCopy_); }

std::vector<std::string> RecorderSim::modemLines() const { return copyOf(modemLines_); }

std::vector<std::string> RecorderSim::dialled() const { return copyOf(dialledCopy_); }

// The predicate runs without mx_, so it may call the locked getters. It is polled every
// millisecond. A predicate already true returns true even with timeoutMs 0.
bool RecorderSim::waitUntil(const std::function<bool()>& pred, int timeoutMs) const
{
    auto end = SimClockType::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (SimClockType::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RecorderSim::setLogSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard l(mx_);
    sink_ = std::move(sink);
}

// The sink is copied under the lock and called after the lock is released. This lets a sink call
// the simulator's getters without taking mx_ a second time.
void RecorderSim::logLine(const std::string& line)
{
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard l(mx_);
        log_.push_back(line);
        boundEntries(log_, kHistoryEntries);
        sink = sink_;
    }
    if (sink)
        sink(line);
}

} // namespace recsim
