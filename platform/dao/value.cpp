/*
 * Implements `Value`'s date builders, lenient conversions and stream output, plus the ISO date and
 * number parsers. `asInt` and `asDouble` on text both go through `parseNumber`, so they accept
 * exactly what it accepts and give 0 otherwise. `parseIsoDate` validates the calendar with the
 * leap-year and month-length helpers, and dates exist only as text.
 */
#include "platform/dao/value.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace q47::dao {

namespace {

// Example: year 2000 is a leap year, 1900 is not.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12; `parseIsoDate` checks the month before calling this.
int daysIn(int y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : d[m - 1];
}

// Reads exactly `n` decimal digits starting at `pos`. On a short text or a non-digit it returns
// false and leaves `out` untouched.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out)
{
    if (pos + n > s.size())
        return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

} // namespace

Value Value::date(int year, int month, int day)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return Value(std::string(buf));
}

// An all-zero time gives the date-only form, so midnight is never written with a time part.
Value Value::dateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (hour == 0 && minute == 0 && second == 0)
        return date(year, month, day);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return Value(std::string(buf));
}

long long Value::asInt() const
{
    switch (kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return std::get<long long>(v_);
    case ValueKind::Real: {
        const double d = std::get<double>(v_);
        if (!std::isfinite(d))
            return 0;
        // In the default rounding mode, `nearbyint` rounds half to even: 2.5 gives 2 and 3.5 gives
        // 4. Non-finite values give 0.
        return static_cast<long long>(std::nearbyint(d));
    }
    case ValueKind::Text: {
        double d = 0;
        bool whole = false;
        long long w = 0;
        // A whole text keeps its exact integer, beyond double precision. A fractional or
        // overflowing one is rounded through the double.
        if (parseNumber(std::get<std::string>(v_), d, whole, w))
            return whole ? w : static_cast<long long>(std::nearbyint(d));
        return 0;
    }
    }
    return 0;
}

double Value::asDouble() const
{
    switch (kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return static_cast<double>(std::get<long long>(v_));
    case ValueKind::Real: return std::get<double>(v_);
    case ValueKind::Text: {
        double d = 0;
        bool whole = false;
        long long w = 0;
        return parseNumber(std::get<std::string>(v_), d, whole, w) ? d : 0;
    }
    }
    return 0;
}

std::string Value::asText() const
{
    switch (kind()) {
    case ValueKind::Null: return {};
    case ValueKind::Integer: return std::to_string(std::get<long long>(v_));
    case ValueKind::Real: {
        char buf[64];
        // `%.15g` keeps at most 15 significant digits: 0.1 prints as 0.1 and 1e20 as 1e+20.
        std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(v_));
        return buf;
    }
    case ValueKind::Text: return std::get<std::string>(v_);
    }
    return {};
}

// Each kind prints differently, so 1, 1.0 and "1" can be told apart in output.
std::ostream& operator<<(std::ostream& os, const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Null: return os << "Null";
    case ValueKind::Integer: return os << v.asInt();
    case ValueKind::Real: return os << v.asText() << "(real)";
    case ValueKind::Text: return os << '"' << v.asText() << '"';
    }
    return os;
}

bool parseIsoDate(std::string_view s, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    // The time fields are zeroed first, so a date-only text reports midnight.
    hour = minute = second = 0;
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return false;
    if (!digits(s, 0, 4, year) || !digits(s, 5, 2, month) || !digits(s, 8, 2, day))
        return false;
    // Years below 100 are rejected, and the day must exist in that month, leap years included.
    if (year < 100 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
        return false;
    if (s.size() == 10)
        return true;
    // After the date come a space or T, then HH:MM and an optional :SS. Only lengths 10, 16 and 19
    // pass, so fractions and zones are refused.
    if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || s[13] != ':')
        return false;
    if (!digits(s, 11, 2, hour) || !digits(s, 14, 2, minute))
        return false;
    if (s.size() == 16) {
        second = 0;
    } else if (s.size() == 19 && s[16] == ':') {
        if (!digits(s, 17, 2, second))
            return false;
    } else {
        return false;
    }
    return hour < 24 && minute < 60 && second < 60;
}

// Examples: " -12.50 " gives -12.5 with `isWhole` false; "-12" gives whole -12; "12.0" also counts
// as whole 12. ".", "1e3" and "" are refused.
bool parseNumber(std::string_view s, double& out, bool& isWhole, long long& whole)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    std::size_t i = b;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    bool anyDigit = false, point = false;
    double intPart = 0, frac = 0, scale = 1;
    long long w = 0;
    bool overflow = false;
    for (; i < e; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (point) {
                scale /= 10;
                frac += (c - '0') * scale;
            } else {
                intPart = intPart * 10 + (c - '0');
                // Once `w` passes (max-9)/10, the next digit could overflow it, so it stops
                // growing. `overflow` then makes `isWhole` false, and callers use the double.
                if (w > (9223372036854775807LL - 9) / 10)
                    overflow = true;
                else
                    w = w * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    out = (intPart + frac) * (neg ? -1 : 1);
    isWhole = !overflow && frac == 0;
    whole = neg ? -w : w;
    return true;
}

} // namespace q47::dao
