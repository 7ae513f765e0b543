#pragma once
// Profile files: the plain "INI" text files of the system's configuration.
//
//   [SECTION]          a section header: the name between the brackets
//   KEY=value          one key of the section above it; blanks around key and value are ignored,
//                      and a value between a pair of double or single quotes (KEY="30") is read
//                      without them
//   ; a comment        a line whose first non-blank character is ';'
//
// Lines end in CR LF, LF or a lone CR. The file is single-byte Windows-1252, or UTF-8 when it starts
// with the UTF-8 byte-order mark (the mark is kept, and written texts go in as UTF-8); callers pass
// and receive UTF-8. Section and key names match
// without regard to letter case (the letters of Windows-1252, accented ones included:
// q47::text::sameCp1252Name). When a
// section or key occurs twice, the first occurrence counts. Lines that are neither headers, keys nor
// comments are kept but carry no key; keys above the first header belong to no section.
//
// Writing changes only the line of its key and keeps every other byte of the file as it was
// (other line ends included). A new key goes after the last non-blank line of its section, a new
// section at the end of the file; new lines end in CR LF. The file is replaced as a whole
// (temporary file, then rename), so a crash leaves either the old or the new file; a symbolic link
// stays a link and its target is replaced.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace q47::profile {

// The value of `key` in `section` of `file`, or `defaultValue` when the file, the section or the key
// is absent (an unreadable file counts as absent). A key present with an empty value gives "".
// With a non-zero `bufferSize` the result (the default included) is cut to `bufferSize` - 1
// characters, as a caller's fixed buffer would cut it.
std::string readString(const std::filesystem::path& file, std::string_view section,
                       std::string_view key, std::string_view defaultValue,
                       std::size_t bufferSize = 0);

// Sets `key` of `section` to `value`, creating the file, the section and the key as needed.
// True on success. False, with the file untouched, when the folder is missing or not writable,
// when an existing file cannot be read or is read-only (no write permission), or when a name or
// the value cannot be stored on one line (line breaks or NUL in any of them, '=' in the key, ']' in
// the section, an empty name), or when the key would read as a comment or a header (it starts with
// ';' or '[').
bool writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value);

} // namespace q47::profile
