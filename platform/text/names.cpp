/*
 * Folds letter case byte by byte and compares names under that folding. The two comparisons share
 * one template, which takes the fold function as a parameter.
 */
#include "platform/text/names.h"

namespace q47::text {
namespace {

unsigned char asciiFold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 0x20) : c;
}

unsigned char cp1252Fold(unsigned char c)
{
    // Upper-case letters of the Latin-1 range sit 0x20 below their lower-case forms. For example,
    // 0xC1 becomes 0xE1.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)          // À..Þ except ×
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    // These capitals lie outside that range and map to their own lower-case bytes.
    case 0x8A: return 0x9A;                           // Š
    case 0x8C: return 0x9C;                           // Œ
    case 0x8E: return 0x9E;                           // Ž
    case 0x9F: return 0xFF;                           // Ÿ
    default: return asciiFold(c);
    }
}

template <unsigned char (*Fold)(unsigned char)>
bool same(std::string_view a, std::string_view b)
{
    // Folding never changes length, so texts of different sizes cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(asciiFold(static_cast<unsigned char>(c)));
    return out;
}

// Only 'a'..'z' change; bytes of other scripts and accented letters stay as they are.
std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool sameAsciiName(std::string_view a, std::string_view b)
{
    return same<asciiFold>(a, b);
}

bool sameCp1252Name(std::string_view a, std::string_view b)
{
    return same<cp1252Fold>(a, b);
}

} // namespace q47::text
