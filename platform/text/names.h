#pragma once
// Names compared without regard to letter case: section and key names of profile files, registry
// keys and values, component and member names.

#include <string>
#include <string_view>

namespace q47::text {

// 'A'..'Z' become 'a'..'z'; every other byte stays (UTF-8 multi-byte characters are left alone).
std::string asciiLower(std::string_view s);
// 'a'..'z' become 'A'..'Z'; every other byte stays.
std::string asciiUpper(std::string_view s);

// Equality of two texts with the letters A-Z folded; any other byte must match exactly.
bool sameAsciiName(std::string_view a, std::string_view b);

// Equality of two single-byte Windows-1252 texts with every letter folded, the accented ones
// included (Á and á, Š and š, Ÿ and ÿ); × and ÷ are not letters.
bool sameCp1252Name(std::string_view a, std::string_view b);

} // namespace q47::text
