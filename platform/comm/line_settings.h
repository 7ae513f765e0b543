#pragma once
// Serial line settings in the "9600,n,8,1" form: speed, parity, data bits, stop bits.
#include <optional>
#include <string_view>

namespace q47::comm {

struct LineSettings {
    int speed = 9600;
    char parity = 'n';   // 'n' none, 'e' even, 'o' odd
    int dataBits = 8;
    int stopBits = 1;
    bool operator==(const LineSettings&) const = default;
};

// Reads a settings text. Blanks around each field are ignored ("9600 ,n,8,1" is 9600 baud, as the
// clock list stores its five-character speed field); missing fields take n, 8, 1. Speeds from 300
// to 19200 (and the usual higher ones) are accepted; anything else gives nothing.
std::optional<LineSettings> parseLineSettings(std::string_view text);

} // namespace q47::comm
