#pragma once
// UTF-8 sequences one at a time, for the conversions of this folder (Windows-1252, path bytes).

#include <string>
#include <string_view>

namespace q47::text {

// Length of the well-formed UTF-8 sequence at the start of `s` and its code point, or 0 when none
// starts there. Well-formed is the shortest form of a code point up to U+10FFFF that is no surrogate:
// an overlong form ("C0 AF" for "/"), a surrogate ("ED A0 80"), a code point past U+10FFFF, a sequence
// cut short and a byte that starts no sequence are malformed. An ASCII byte is a sequence of one.
int decodeUtf8(std::string_view s, char32_t& cp);

// Appends the UTF-8 form of the code point `cp` (up to U+10FFFF).
void appendUtf8(std::string& out, char32_t cp);

} // namespace q47::text
