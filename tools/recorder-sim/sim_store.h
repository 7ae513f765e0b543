// What the simulated recorder holds: its punches, its clock and the table of command 12.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace recsim {

// One punch as the recorder keeps it. Fields are texts so a test can store impossible or short
// values ("13", "AB", "") exactly as a faulty recorder would send them.
struct Punch {
    std::string reader = "20";  // reader code, two characters (models 0-6)
    std::string month = "01";
    std::string day = "01";
    std::string hour = "00";
    std::string minute = "00";
    std::string card = "00001";
    std::optional<std::string> rawBody;  // when set, the frame body is exactly this text
};

// Record frame body of a punch. Models 0-6: reader, month, day, hour, minute, card.
// Model 7: echoed address, "00", day, month, year (2 digits), hour, minute, blank, card.
std::string recordBody(int model, const std::string& address, const Punch& p, int year = 0);

// A punch list of n entries with times one minute apart from 08:00 on 2 January and cards
// 00001, 00002, ... (digits only, so every record decodes with flag "0").
std::vector<Punch> samplePunches(int n);

// The recorder's clock: the computer's clock plus an offset that a set-time command moves.
class SimClock {
public:
    struct Fields { int year, month, day, hour, minute, second; };
    Fields now() const;
    void set(int year, int month, int day, int hour, int minute);
    void reset() { offset_ = std::chrono::seconds(0); }

private:
    std::chrono::seconds offset_{0};
};

// The 30-character status text: year 1-2, month 3-4, day 5-6, hour 7-8, minute 9-10,
// seconds 11-12, zeros 13-25, record count 26-30 (countText replaces the five digits as is).
std::string statusText(const SimClock::Fields& t, int count,
                       const std::optional<std::string>& countText = std::nullopt);

// The default table of command 12: 32 bodies "T01 ..." to "T32 ...".
std::vector<std::string> defaultTable();

} // namespace recsim
