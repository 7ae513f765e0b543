#pragma once
// Recorder frames as the tests expect them on the wire: STX, body, ETX, then the exclusive-or of
// STX through ETX. Written from the byte layout, not with the library's own frame builder.
#include <string>

namespace q47::testing {

inline std::string frameOf(const std::string& body)
{
    std::string f = std::string(1, '\x02') + body + '\x03';
    unsigned char x = 0;
    for (char c : f)
        x ^= static_cast<unsigned char>(c);
    return f + static_cast<char>(x);
}

inline unsigned char checkOf(const std::string& body)
{
    return static_cast<unsigned char>(frameOf(body).back());
}

} // namespace q47::testing
