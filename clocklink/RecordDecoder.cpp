#include "clocklink/RecordDecoder.h"

#include "platform/text/trim.h"

#include <climits>

namespace rexalx {
namespace {

std::string_view field(std::string_view body, size_t pos1, size_t len)
{
    if (pos1 - 1 >= body.size())
        return {};
    return body.substr(pos1 - 1, len);
}

// A two-character field, numeric and within [lo, hi]. A field cut short by the end of the frame
// fails: its digits belong to no position of the record text.
bool inRange(std::string_view s, int lo, int hi)
{
    if (s.size() != 2 || !IsNumericText(s))
        return false;
    int v = LeadingNumber(s);
    return v >= lo && v <= hi;
}

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int month, int year)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && leapYear(year))
        return 29;
    return days[month - 1];
}

int inferYear(std::string_view month, Today today)
{
    if (IsNumericText(month) && LeadingNumber(month) > today.month)
        return today.year - 1;
    return today.year;
}

std::string fourDigits(int year)
{
    std::string y = std::to_string(year);
    while (y.size() < 4)
        y.insert(y.begin(), '0');
    return y;
}

// Flag of the date and time fields: each must be numeric and in range, and the day must exist in
// its month of the inferred year.
bool dateTimeFails(std::string_view month, std::string_view day, std::string_view hour, std::string_view minute, int year)
{
    bool fails = false;
    const bool monthOk = inRange(month, 1, 12);
    const bool dayOk = inRange(day, 1, 31);
    fails = !monthOk || !dayOk;
    if (!inRange(hour, 0, 23))
        fails = true;
    if (!inRange(minute, 0, 59))
        fails = true;
    if (monthOk && dayOk && LeadingNumber(day) > daysInMonth(LeadingNumber(month), year))
        fails = true;
    return fails;
}

} // namespace

bool IsNumericText(std::string_view s)
{
    s = q47::text::trimmed(s);
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int LeadingNumber(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        if (v > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(v);
}

DecodedRecord ProcessRecord(std::string_view packet, int packetLen, std::string_view trNumber, Today today)
{
    if (packetLen <= 10 || packet.size() < static_cast<size_t>(packetLen))
        return {"11990010100010" + std::string(trNumber) + "2000000", false, true};
    const std::string_view body = packet.substr(1, static_cast<size_t>(packetLen) - 2);
    const std::string_view reader = field(body, 1, 2);
    const std::string_view month = field(body, 3, 2);
    const std::string_view day = field(body, 5, 2);
    const std::string_view hour = field(body, 7, 2);
    const std::string_view minute = field(body, 9, 2);
    const std::string_view cardText = field(body, 11, kCardFieldWidth);
    const bool oversized = body.size() > 10 + kCardFieldWidth;

    const int year = inferYear(month, today);
    bool flagged = dateTimeFails(month, day, hour, minute, year) || oversized;
    std::string card(cardText);
    if (!oversized && IsNumericText(cardText)) {
        std::string_view digits = q47::text::trimmed(cardText);
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        // A value beyond a signed 32-bit card number is kept as received and flagged.
        if (digits.size() > 10 || (digits.size() == 10 && digits > "2147483647"))
            flagged = true;
        else
            card = std::string(digits);
    } else {
        flagged = true;
    }
    std::string text;
    text.reserve(20 + card.size());
    text += flagged ? '1' : '0';
    text += fourDigits(year);
    text.append(month).append(day).append(hour).append(minute);
    text += '0';
    text.append(trNumber).append(reader).append(card);
    return {std::move(text), flagged, false};
}

DecodedRecord MRKC_ProcessRecord(std::string_view packet, int packetLen, Today today)
{
    if (packetLen <= 10 || packet.size() < static_cast<size_t>(packetLen))
        return {"11990010100010", false, true};
    const std::string_view body = packet.substr(1, static_cast<size_t>(packetLen) - 2);
    const std::string_view day = field(body, 4, 2);
    const std::string_view month = field(body, 6, 2);
    const std::string_view hour = field(body, 10, 2);
    const std::string_view minute = field(body, 12, 2);
    // The card runs from its position to the end of the body; ETX and the check byte are not part
    // of it, whatever value the check byte has.
    const std::string_view cardText = q47::text::trimmed(field(body, 15, kCardFieldWidth));
    const std::string card = cardText.empty() ? std::string(kCardFieldWidth, '*') : std::string(cardText);
    const bool oversized = body.size() > 14 + kCardFieldWidth;

    const int year = inferYear(month, today);
    const bool flagged = dateTimeFails(month, day, hour, minute, year) || oversized;
    std::string text;
    text += flagged ? '1' : '0';
    text += fourDigits(year);
    text.append(month).append(day).append(hour).append(minute);
    text += card;
    return {std::move(text), flagged, false};
}

} // namespace rexalx
