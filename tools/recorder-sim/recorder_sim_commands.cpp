// The commands the recorder understands in each dialect: status, set time, erase, download, the
// table, and records sent on its own initiative.
#include "tools/recorder-sim/recorder_sim.h"

#include "tools/recorder-sim/sim_history.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace recsim {

namespace {

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The command codes, after the prefix of the dialect. Set time carries the date and time after its
// code, and a model 7 download the index of the record it asks for.
constexpr std::string_view kStatusFirst = "A";
constexpr std::string_view kStatusSecond = "B";
constexpr std::string_view kSetTime = "1";
constexpr std::string_view kErase = "2";
constexpr std::string_view kDownload = "0";
constexpr std::string_view kReadTable = "89";  // dialect 2 only, the same for every model

// What comes before the code in the dialect the model speaks: "E1" for model 7 (after the
// address), "1" for model 2 (after the E), nothing for the others (after R and the address). No
// prefix in a dialect the model does not speak.
std::optional<std::string_view> commandPrefix(int model, char dialect)
{
    using Prefix = std::optional<std::string_view>;
    if (model == 7)
        return dialect == '3' ? Prefix("E1") : std::nullopt;
    if (model == 2)
        return dialect == '1' ? Prefix("1") : std::nullopt;
    return dialect == '2' ? Prefix("") : std::nullopt;
}

// A record body run on to `length` bytes (the oversizeRecords fault); as it is when already as long.
std::string oversized(std::string body, int length)
{
    if (length > static_cast<int>(body.size()))
        body.append(static_cast<std::size_t>(length) - body.size(), '9');
    return body;
}

} // namespace

void RecorderSim::handleCommand(const std::string& cmd, char dialect)
{
    int model = this->model();
    auto setTime = [&](const std::string& data) {
        {
            std::lock_guard l(mx_);
            setTimes_.push_back({data, SimClockType::now()});
            boundEntries(setTimes_, kHistoryEntries);
            if (data.size() >= 11 && allDigits(data.substr(0, 11))) {
                auto num = [&](int pos, int len) { return std::atoi(data.substr(pos, len).c_str()); };
                clock_.set(2000 + num(0, 2), num(2, 2), num(4, 2), num(7, 2), num(9, 2));
            }
        }
        logLine("set time " + printable(data));
        acknowledge(nullptr);
    };
    auto erase = [&] {
        {
            std::lock_guard l(mx_);
            punches_.clear();
        }
        logLine("store erased");
        acknowledge(nullptr);
    };

    if (dialect == '2' && cmd == kReadTable) {
        sendTable();
        return;
    }
    if (auto prefix = commandPrefix(model, dialect); prefix && cmd.rfind(*prefix, 0) == 0) {
        const std::string code = cmd.substr(prefix->size());
        if (code == kStatusFirst)
            return sendStatusPart(1);
        if (code == kStatusSecond)
            return sendStatusPart(2);
        if (code.rfind(kSetTime, 0) == 0)
            return setTime(code.substr(kSetTime.size()));
        if (code == kErase)
            return erase();
        if (model == 7) {
            if (code.rfind(kDownload, 0) == 0 && allDigits(code.substr(kDownload.size())))
                return sendModel7Record(std::atoi(code.c_str() + kDownload.size()));
        } else if (code == kDownload) {
            return runDownload();
        }
    }
    // Any other command of the table: one acknowledged frame.
    logLine("command " + printable(cmd) + " acknowledged");
    acknowledge(nullptr);
}

void RecorderSim::sendStatusPart(int part)
{
    std::string text = currentStatusText();
    int split;
    int model;
    {
        std::lock_guard l(mx_);
        split = knobs_.statusSplit;
        model = cfg_.model;
    }
    split = std::clamp(split, 0, static_cast<int>(text.size()));
    std::string body = part == 1 ? text.substr(0, static_cast<std::size_t>(split))
                                 : text.substr(static_cast<std::size_t>(split));
    if (model == 7)
        body = replyPrefix() + body;
    acknowledge(&body);
}

void RecorderSim::runDownload()
{
    std::vector<Punch> store;
    int model, year, stopAfter, oversize;
    std::string addr = replyPrefix();
    {
        std::lock_guard l(mx_);
        store = punches_;
        model = cfg_.model;
        year = clock_.now().year;
        stopAfter = knobs_.stopAfterRecords;
        oversize = knobs_.oversizeRecords;
    }
    logLine("download of " + std::to_string(store.size()) + " records");
    if (store.empty() || stopAfter == 0) {
        acknowledge(nullptr);
        return;
    }
    for (std::size_t i = 0; i < store.size(); ++i) {
        if (stopAfter >= 0 && static_cast<int>(i) >= stopAfter) {
            logLine("download stopped after " + std::to_string(i) + " records (fault)");
            return;
        }
        std::string body = oversized(recordBody(model, addr, store[i], year), oversize);
        bool ok;
        if (i == 0) {
            {
                std::lock_guard l(mx_);
                ++recordsSent_;
            }
            ok = acknowledge(&body);
        } else {
            int writes = 0;
            ok = sendFrameAwaitAck(body, true, {}, &writes);
            std::lock_guard l(mx_);
            recordsSent_ += writes > 0 ? 1 : 0;
        }
        if (!ok) {
            logLine("download ended at record " + std::to_string(i + 1));
            return;
        }
    }
}

void RecorderSim::sendModel7Record(int index)
{
    std::optional<std::string> body;
    {
        std::lock_guard l(mx_);
        bool stopped = knobs_.stopAfterRecords >= 0 && index >= knobs_.stopAfterRecords;
        if (index >= 0 && index < static_cast<int>(punches_.size()) && !stopped)
            body = oversized(recordBody(7, knobs_.replyAddress ? *knobs_.replyAddress : cfg_.address,
                                        punches_[static_cast<std::size_t>(index)], clock_.now().year),
                             knobs_.oversizeRecords);
    }
    if (!body) {
        logLine("record " + std::to_string(index) + " not sent");
        acknowledge(nullptr);
        return;
    }
    {
        std::lock_guard l(mx_);
        ++recordsSent_;
    }
    acknowledge(&*body);
}

void RecorderSim::sendTable()
{
    std::vector<std::string> table;
    {
        std::lock_guard l(mx_);
        table = table_;
    }
    logLine("table read");
    if (!acknowledge(&table[0]))
        return;
    for (std::size_t i = 1; i < table.size(); ++i)
        if (!sendFrameAwaitAck(table[i], true))
            return;
}

void RecorderSim::sendPendingUnasked()
{
    for (;;) {
        Punch p;
        int model, year;
        {
            std::lock_guard l(mx_);
            if (unaskedQueue_.empty())
                return;
            if (modemKnobs_.enabled && !modem_.dataMode())
                return;  // no call up: nothing reaches the host
            p = unaskedQueue_.front();
            unaskedQueue_.pop_front();
            model = cfg_.model;
            year = clock_.now().year;
        }
        std::string body = recordBody(model, replyPrefix(), p, year);
        int writes = 0;
        bool acked = sendFrameAwaitAck(body, true, {}, &writes);
        std::lock_guard l(mx_);
        unasked_.push_back({body, writes, acked});
        boundEntries(unasked_, kHistoryEntries);
    }
}

} // namespace recsim
