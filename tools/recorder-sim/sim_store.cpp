/*
 * Builds what the simulated recorder stores and reports: record bodies, sample punch lists, the
 * offset clock, the status text and the command-12 table. Every two-digit field goes through
 * `two`.
 */
#include "tools/recorder-sim/sim_store.h"

#include <cstdio>
#include <ctime>

namespace recsim {

namespace {
// Keeps the last two digits, zero-padded: 2024 gives "24" and 5 gives "05".
std::string two(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}
} // namespace

std::string recordBody(int model, const std::string& address, const Punch& p, int year)
{
    if (p.rawBody)
        return *p.rawBody;
    // For example, address "01", 2 January 2024 at 08:00 and card 00001 give "01000201240800
    // 00001".
    if (model == 7)
        return address + "00" + p.day + p.month + two(year) + p.hour + p.minute + " " + p.card;
    return p.reader + p.month + p.day + p.hour + p.minute + p.card;
}

std::vector<Punch> samplePunches(int n)
{
    std::vector<Punch> v;
    v.reserve(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) {
        Punch p;
        int minutes = 8 * 60 + i;
        // i counts minutes from 08:00, and the day starts at 2 and wraps after 27 days. For
        // example, i=960 gives 1440 minutes, which is day 3 at 00:00.
        int day = 2 + (minutes / (24 * 60)) % 27;
        minutes %= 24 * 60;
        p.month = "01";
        p.day = two(day);
        p.hour = two(minutes / 60);
        p.minute = two(minutes % 60);
        char card[16];
        // The card number wraps to "00000" at 100000.
        std::snprintf(card, sizeof card, "%05d", (i + 1) % 100000);
        p.card = card;
        v.push_back(p);
    }
    return v;
}

SimClock::Fields SimClock::now() const
{
    // The offset is added to the current time, so a set clock keeps running.
    std::time_t t = std::time(nullptr) + offset_.count();
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void SimClock::set(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    // -1 lets `mktime` decide daylight saving. `mktime` also normalises out-of-range fields, so
    // month 13 becomes January of the next year.
    tm.tm_isdst = -1;
    std::time_t target = std::mktime(&tm);
    if (target == static_cast<std::time_t>(-1))
        return;
    offset_ = std::chrono::seconds(target - std::time(nullptr));
}

std::string statusText(const SimClock::Fields& t, int count, const std::optional<std::string>& countText)
{
    std::string s = two(t.year) + two(t.month) + two(t.day) + two(t.hour) + two(t.minute) + two(t.second);
    // 12 clock digits plus 13 zeros make 25 characters, and five count digits make 30. A
    // `countText` of another length changes the total.
    s.append(13, '0');
    if (countText) {
        s += *countText;
    } else {
        char c[16];
        std::snprintf(c, sizeof c, "%05d", count % 100000);
        s += c;
    }
    return s;
}

std::vector<std::string> defaultTable()
{
    std::vector<std::string> t;
    for (int i = 1; i <= 32; ++i)
        t.push_back("T" + two(i) + "000000");
    return t;
}

} // namespace recsim
