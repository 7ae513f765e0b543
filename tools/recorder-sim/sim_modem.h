// Hayes modem front of the simulated line: in command mode it answers "AT" lines by script, a
// dial ("ATD...") by the chosen result; after CONNECT every byte passes to the recorder until
// "+++" brings the modem back to command mode, where "ATH"/"ATH0" hangs up.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace recsim {

struct ModemKnobs {
    bool enabled = false;        // a modem sits between the line and the recorder
    bool echo = false;           // command-mode bytes are echoed back as a modem with E1 does
    std::string okReply = "OK";  // reply to an AT line the script does not name
    std::map<std::string, std::string> script;  // upper-cased AT line (no CR) -> reply; "" = none
    std::string dialReply = "CONNECT 9600";     // reply to ATD...; "" = silence
    int dialDelayMs = 0;                        // time from the dial line to its reply
};

class ModemFront {
public:
    struct Reply {
        std::string bytes;
        int delayMs = 0;
    };

    // Feeds bytes from the host. Data-mode bytes are appended to `toRecorder`; what the modem
    // writes back is appended to `replies`; every complete command line to `lines`.
    void feed(std::string_view in, const ModemKnobs& k, std::string& toRecorder,
              std::vector<Reply>& replies, std::vector<std::string>& lines);

    bool connected() const { return connected_; }
    bool dataMode() const { return dataMode_; }
    int hangUps() const { return hangUps_; }
    const std::vector<std::string>& dialled() const { return dialled_; }
    void reset();

private:
    void commandLine(const std::string& line, const ModemKnobs& k, std::vector<Reply>& replies);

    bool connected_ = false;  // a call is up
    bool dataMode_ = false;   // bytes go to the recorder
    int plusRun_ = 0;         // '+' bytes held back in data mode
    std::string line_;
    int hangUps_ = 0;
    std::vector<std::string> dialled_;
};

} // namespace recsim
