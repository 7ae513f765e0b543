#pragma once
// Texts the program stores from what an operator typed or pasted, and stored texts on their way to a
// line of a file or a report. A stored text is one line of one width: a control character in it (a
// line end, a tab, Ctrl-Z) would split a payroll line in two, shift its columns, end the file early
// for some readers or spill into the next row of a report.

#include <string>
#include <string_view>

namespace q47::text {

// C0 controls (U+0000..U+001F: tab, line feed, carriage return and Ctrl-Z among them), DEL (U+007F)
// and C1 controls (U+0080..U+009F, the five bytes Windows-1252 leaves undefined among them).
constexpr bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Where a stored text goes: anywhere (a file name), or into Windows-1252 files and reports.
enum class Charset { Unicode, Windows1252 };

// Whether a UTF-8 text may be stored: no control character and, for Windows1252, no character that
// Windows-1252 cannot hold (malformed UTF-8 neither).
bool storable(std::string_view utf8, Charset charset);

// `utf8` with each control character replaced by '?': a text that another tool stored keeps its line
// and its width (one character for one).
std::string controlsReplaced(std::string_view utf8);

} // namespace q47::text
