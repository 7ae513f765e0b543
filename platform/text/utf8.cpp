/*
 * Decodes one UTF-8 sequence at a time, rejecting malformed forms, and encodes a code point as
 * UTF-8.
 */
#include "platform/text/utf8.h"

namespace q47::text {

int decodeUtf8(std::string_view s, char32_t& cp)
{
    if (s.empty())
        return 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = at(0);
    int len = 0;
    // Narrowing the second byte rules out the malformed forms. After E0 it must be A0 or more (not
    // overlong), after ED at most 9F (no surrogates), after F0 at least 90, and after F4 at most
    // 8F (not past U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;   // the range of the second byte
    if (b < 0x80) { cp = b; return 1; }
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; lo = b == 0xE0 ? 0xA0 : 0x80; hi = b == 0xED ? 0x9F : 0xBF; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; lo = b == 0xF0 ? 0x90 : 0x80; hi = b == 0xF4 ? 0x8F : 0xBF; }
    else return 0;
    // Cut sequences fail here, before any continuation byte is read.
    if (s.size() < static_cast<std::size_t>(len) || at(1) < lo || at(1) > hi)
        return 0;
    for (int k = 1; k < len; ++k) {
        const unsigned char c = at(static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

void appendUtf8(std::string& out, char32_t cp)
{
    // The length follows the code point's range. For example, U+00F1 becomes C3 B1.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace q47::text
