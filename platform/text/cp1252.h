#pragma once
// Conversion between the single-byte Windows-1252 text of the system's outside files
// (punch, backup, error, export, log and configuration files) and the UTF-8 text used inside.

#include <string>
#include <string_view>

namespace q47::text {

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so a round trip keeps them.
std::string cp1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte become '?'; malformed UTF-8 bytes each become '?'.
// Malformed: a byte that starts no sequence, a sequence cut short, an overlong form (the blank as
// "C0 A0", the slash as "E0 80 AF"), a surrogate (U+D800..U+DFFF) and a code point past U+10FFFF.
std::string utf8ToCp1252(std::string_view utf8);
// The same for texts that must reach a file unchanged: false when some character has no
// Windows-1252 byte or the UTF-8 is malformed (`out` then holds the '?' form).
bool utf8ToCp1252Exact(std::string_view utf8, std::string& out);

// Unicode code point of one Windows-1252 byte.
char32_t cp1252CodePoint(unsigned char byte);

// Number of characters of a UTF-8 text (fixed widths of the outside files count characters).
std::size_t utf8Length(std::string_view utf8);

} // namespace q47::text
