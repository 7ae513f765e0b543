#pragma once
// Blanks at the ends of a text: the padding of fixed-width fields, the spaces around profile keys
// and values, the line ends of typed commands.

#include <string_view>

namespace q47::text {

inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kSpacesAndTabs = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";   // what isspace calls a space

// `s` without the characters of `blanks` at either end; a view into `s`.
std::string_view trimmed(std::string_view s, std::string_view blanks = kSpaces);

} // namespace q47::text
