/*
 * Parses comma-separated serial settings by splitting on every comma and trimming each field. It
 * refuses more than four fields and any speed outside the list. Parity, data bits and stop bits
 * are set only from non-empty fields; otherwise the LineSettings defaults stay.
 */
#include "platform/comm/line_settings.h"

#include "platform/text/trim.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace q47::comm {
namespace {

// from_chars must consume the whole field, so "96x", an empty field, a leading '+' and
// out-of-range values all give nothing.
std::optional<int> toInt(std::string_view s)
{
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        return std::nullopt;
    return v;
}

constexpr std::array<int, 11> kSpeeds{300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

} // namespace

std::optional<LineSettings> parseLineSettings(std::string_view text)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Each comma adds a field, so at least one is always pushed: "9600," gives "9600" and an empty
    // second field, and "" gives one empty field, which toInt then refuses.
    for (;;) {
        size_t comma = text.find(',', start);
        const std::string_view field =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        fields.push_back(q47::text::trimmed(field, q47::text::kWhiteSpace));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() > 4)
        return std::nullopt;
    LineSettings s;
    auto speed = toInt(fields[0]);
    if (!speed)
        return std::nullopt;
    bool known = false;
    // The speed must equal a listed value exactly; for example 9601 or 110 is refused.
    for (int k : kSpeeds)
        known = known || k == *speed;
    if (!known)
        return std::nullopt;
    s.speed = *speed;
    if (fields.size() > 1 && !fields[1].empty()) {
        if (fields[1].size() != 1)
            return std::nullopt;
        // Lower-casing lets "N", "E" and "O" pass; the cast to unsigned char keeps bytes above 127
        // valid for tolower.
        char p = static_cast<char>(std::tolower(static_cast<unsigned char>(fields[1][0])));
        if (p != 'n' && p != 'e' && p != 'o')
            return std::nullopt;
        s.parity = p;
    }
    if (fields.size() > 2 && !fields[2].empty()) {
        auto bits = toInt(fields[2]);
        if (!bits || *bits < 5 || *bits > 8)
            return std::nullopt;
        s.dataBits = *bits;
    }
    if (fields.size() > 3 && !fields[3].empty()) {
        auto stop = toInt(fields[3]);
        if (!stop || (*stop != 1 && *stop != 2))
            return std::nullopt;
        s.stopBits = *stop;
    }
    return s;
}

} // namespace q47::comm
