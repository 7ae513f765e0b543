#include "platform/text/storable.h"

#include "platform/text/cp1252.h"

namespace q47::text {

namespace {

// Bytes taken by the control character that starts at `i` of a UTF-8 text, 0 when none starts there.
// A C1 control is the two bytes C2 80..C2 9F; no other character of UTF-8 starts with C2 or holds it.
std::size_t controlAt(std::string_view utf8, std::size_t i)
{
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (isControl(b) && b < 0x80)
        return 1;
    if (b == 0xC2 && i + 1 < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i + 1]);
        if (c >= 0x80 && c <= 0x9F)
            return 2;
    }
    return 0;
}

} // namespace

bool storable(std::string_view utf8, Charset charset)
{
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (controlAt(utf8, i) != 0)
            return false;
    std::string bytes;
    return charset != Charset::Windows1252 || utf8ToCp1252Exact(utf8, bytes);
}

std::string controlsReplaced(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::size_t n = controlAt(utf8, i); n != 0) {
            out += '?';
            i += n;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

} // namespace q47::text
