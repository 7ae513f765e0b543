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
// clock list stores its five-character speed field); missing fields take n, 8, 1. The speeds are
// those of the clock list (300, 600, 1200, 2400, 4800, 9600, 19200) and 38400, 57600, 115200 and
// 230400; anything else gives nothing.
std::optional<LineSettings> parseLineSettings(std::string_view text);

} // namespace q47::comm
