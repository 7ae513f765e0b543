/*
 * Converts between Windows-1252 bytes and UTF-8. Decoding maps each byte to one code point, using
 * the table only for 0x80..0x9F, and appends it as UTF-8. Encoding walks the UTF-8 one sequence at
 * a time with decodeUtf8 and finds each code point's byte through byteFor. Both encoding entry
 * points share convertToCp1252; only the exact one passes on whether every character converted.
 */
#include "platform/text/cp1252.h"

#include "platform/text/utf8.h"

#include <array>

namespace q47::text {
namespace {

// Bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int byteFor(char32_t cp)
{
    // ASCII and 0xA0..0xFF are their own bytes. Only the remaining code points are searched
    // linearly in the 32-entry table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<int>(0x80 + i);
    return '?';
}

} // namespace

char32_t cp1252CodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

std::string cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // The extra eighth leaves room for non-ASCII bytes, which grow to two or three bytes in UTF-8.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char b : bytes)
        appendUtf8(out, cp1252CodePoint(b));
    return out;
}

namespace {

// Converts `utf8`; a character without a Windows-1252 byte becomes '?', and so does each byte that
// starts no well-formed sequence. Returns false when that happened at least once.
bool convertToCp1252(std::string_view utf8, std::string& out)
{
    out.clear();
    out.reserve(utf8.size());
    bool exact = true;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // ASCII is copied before byteFor is reached, so a '?' returned by byteFor always means the
        // character has no byte.
        if (b < 0x80) { out += static_cast<char>(b); ++i; continue; }
        char32_t cp = 0;
        const int len = decodeUtf8(utf8.substr(i), cp);
        if (len == 0) { out += '?'; exact = false; ++i; continue; }
        const int byte = byteFor(cp);
        if (byte == '?')
            exact = false;
        out += static_cast<char>(byte);
        i += static_cast<std::size_t>(len);
    }
    return exact;
}

} // namespace

std::string utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    convertToCp1252(utf8, out);
    return out;
}

bool utf8ToCp1252Exact(std::string_view utf8, std::string& out) { return convertToCp1252(utf8, out); }

std::size_t utf8Length(std::string_view utf8)
{
    std::size_t count = 0;
    for (unsigned char b : utf8)
        if ((b & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace q47::text
