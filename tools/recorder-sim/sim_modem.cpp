/*
 * Stands between host and recorder as a Hayes modem. `feed` takes host bytes one at a time: in
 * data mode it forwards them, holding back runs of '+'. In command mode it gathers a line up to
 * CR, trims it and hands it to `commandLine`. `commandLine` answers from the knobs and may switch
 * `connected_` and `dataMode_`. That state lasts across `feed` calls until `reset`.
 */
#include "tools/recorder-sim/sim_modem.h"

#include "platform/text/names.h"

namespace recsim {

namespace {
// Result codes are framed by CR LF as a verbose modem sends them.
std::string resultText(const std::string& t) { return "\r\n" + t + "\r\n"; }
} // namespace

void ModemFront::reset()
{
    connected_ = dataMode_ = false;
    plusRun_ = 0;
    line_.clear();
    hangUps_ = 0;
    dialled_.clear();
}

void ModemFront::feed(std::string_view in, const ModemKnobs& k, std::string& toRecorder,
                      std::vector<Reply>& replies, std::vector<std::string>& lines)
{
    for (char c : in) {
        if (dataMode_) {
            if (c == '+') {
                // No guard time is checked: any three '+' in a row escape, even when split across
                // `feed` calls.
                if (++plusRun_ == 3) {
                    plusRun_ = 0;
                    dataMode_ = false;
                    line_.clear();
                    replies.push_back({resultText("OK"), 0});
                }
                continue;
            }
            // A shorter run broken by another byte is passed on in full, so "++b" reaches the
            // recorder as "++b".
            toRecorder.append(static_cast<std::size_t>(plusRun_), '+');
            plusRun_ = 0;
            toRecorder.push_back(c);
            continue;
        }
        if (k.echo)
            replies.push_back({std::string(1, c), 0});
        if (c == '\r') {
            std::string line = line_;
            line_.clear();
            // Leading blanks and the bytes a host sends between calls (ACKs) are not part of a command.
            auto start = line.find_first_not_of(std::string(" \x06\n", 3));
            line = start == std::string::npos ? std::string() : line.substr(start);
            if (line.empty())
                continue;
            lines.push_back(line);
            commandLine(line, k, replies);
        } else if (c != '\n') {
            line_.push_back(c);
            // Only the last 256 characters of an over-long line are kept.
            if (line_.size() > 256)
                line_.erase(0, line_.size() - 256);
        }
    }
}

void ModemFront::commandLine(const std::string& raw, const ModemKnobs& k, std::vector<Reply>& replies)
{
    std::string line = q47::text::asciiUpper(raw);
    // Text before "AT" is dropped, so "xxATZ" is handled as "ATZ".
    auto at = line.find("AT");
    if (at == std::string::npos)
        return;  // a modem ignores a line that holds no command
    line = line.substr(at);
    // A script entry takes priority over the dial, hang-up and ATO handling below. An empty reply
    // means silence.
    if (auto it = k.script.find(line); it != k.script.end()) {
        if (!it->second.empty())
            replies.push_back({resultText(it->second), 0});
        return;
    }
    if (line.rfind("ATD", 0) == 0) {
        // The number is taken from the raw line, so its case is kept: "atdT555" records "T555".
        dialled_.push_back(raw.substr(at + 3));
        if (k.dialReply.empty())
            return;
        replies.push_back({resultText(k.dialReply), k.dialDelayMs});
        // Only a reply that starts with CONNECT enters data mode. "BUSY" or "NO CARRIER" leaves
        // the modem in command mode.
        if (q47::text::asciiUpper(k.dialReply).rfind("CONNECT", 0) == 0)
            connected_ = dataMode_ = true;
        return;
    }
    if (line == "ATH" || line == "ATH0") {
        // A hang-up counts only when a call was up.
        if (connected_)
            ++hangUps_;
        connected_ = false;
        dataMode_ = false;
    } else if (line == "ATO" && connected_) {
        replies.push_back({resultText("CONNECT 9600"), 0});
        dataMode_ = true;
        return;
    }
    if (!k.okReply.empty())
        replies.push_back({resultText(k.okReply), 0});
}

} // namespace recsim
