#include "platform/profile/profile.h"

#include "platform/profile/atomicfile.h"
#include "platform/text/cp1252.h"
#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <optional>
#include <vector>


namespace q47::profile {
namespace {

// Blanks around names and values: spaces and tabs.
std::string_view trim(std::string_view s)
{
    return text::trimmed(s, text::kSpacesAndTabs);
}

// One line of the file: its text without the line end, and the line end as found.
struct Line {
    std::string text;
    std::string end;
};

// Lines end in CR LF, LF or a lone CR (files saved by editors that write one of the other forms).
std::vector<Line> splitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const std::size_t at = bytes.find_first_of("\r\n");
        if (at == std::string_view::npos) {
            lines.push_back({std::string(bytes), ""});
            break;
        }
        std::string end(1, bytes[at]);
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
            end = "\r\n";
        lines.push_back({std::string(bytes.substr(0, at)), end});
        bytes.remove_prefix(at + end.size());
    }
    return lines;
}

// A file that starts with the UTF-8 byte-order mark is UTF-8 (an editor saved it so): the mark is
// not part of its first line, and its texts are taken and written as UTF-8. Other files are
// Windows-1252.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Content {
    bool utf8 = false;
    std::vector<Line> lines;
};

Content parse(std::string_view bytes)
{
    Content c;
    if (bytes.substr(0, kBom.size()) == kBom) {
        c.utf8 = true;
        bytes.remove_prefix(kBom.size());
    }
    c.lines = splitLines(bytes);
    return c;
}

// A value between a pair of double or single quotes is read without them, as the system's profile
// functions read it.
std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The section name of a header line, if the line is one.
std::optional<std::string_view> headerName(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    std::string_view inner = t.substr(1);
    const std::size_t close = inner.find(']');
    if (close != std::string_view::npos)
        inner = inner.substr(0, close);
    return trim(inner);
}

// Position of the '=' of a key line, if the line is one.
std::optional<std::size_t> keyEquals(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return eq;
}

// Where a key sits in the parsed file.
struct Place {
    std::optional<std::size_t> header;   // line of the section header
    std::optional<std::size_t> key;      // line of the key
    std::size_t lastContent = 0;         // last non-blank line of the section
};

// Names are compared as Windows-1252 texts; a UTF-8 file's names are converted first.
Place locate(const std::vector<Line>& lines, std::string_view section, std::string_view key, bool utf8)
{
    const auto same = [utf8](std::string_view inFile, std::string_view wanted) {
        return utf8 ? text::sameCp1252Name(text::utf8ToCp1252(inFile), wanted) : text::sameCp1252Name(inFile, wanted);
    };
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (const auto name = headerName(text)) {
            if (place.header)
                break;                                // end of the section found earlier
            if (same(*name, section)) {
                place.header = i;
                place.lastContent = i;
            }
            continue;
        }
        if (!place.header)
            continue;
        if (!trim(text).empty())
            place.lastContent = i;
        if (place.key)
            continue;
        if (const auto eq = keyEquals(text); eq && same(trim(std::string_view(text).substr(0, *eq)), key))
            place.key = i;
    }
    return place;
}

bool storable(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

std::string readString(const std::filesystem::path& file, std::string_view section,
                       std::string_view key, std::string_view defaultValue, std::size_t bufferSize)
{
    std::string value;
    bool found = false;
    std::error_code error;
    bool utf8 = false;
    if (const auto bytes = readFile(file, error)) {
        const Content content = parse(*bytes);
        utf8 = content.utf8;
        const std::vector<Line>& lines = content.lines;
        const Place place = locate(lines, text::utf8ToCp1252(trim(section)), text::utf8ToCp1252(trim(key)), utf8);
        if (place.key) {
            const std::string& line = lines[*place.key].text;
            value = std::string(unquoted(trim(std::string_view(line).substr(*keyEquals(line) + 1))));
            found = true;
        }
    }
    if (!found) {
        value = text::utf8ToCp1252(defaultValue);
        utf8 = false;
    }
    // The buffer counts single-byte characters: a UTF-8 value is cut as its Windows-1252 form.
    if (utf8 && bufferSize > 0) {
        value = text::utf8ToCp1252(value);
        utf8 = false;
    }
    if (bufferSize > 0 && value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return utf8 ? value : text::cp1252ToUtf8(value);
}

bool writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value)
{
    std::string sec = text::utf8ToCp1252(trim(section));
    std::string k = text::utf8ToCp1252(trim(key));
    std::string v = text::utf8ToCp1252(value);
    if (file.empty() || sec.empty() || k.empty() || !storable(sec) || !storable(k) || !storable(v)
        || sec.find(']') != std::string::npos || k.find('=') != std::string::npos
        || k.front() == ';' || k.front() == '[')
        return false;

    std::error_code error;
    Content content;
    if (const auto bytes = readFile(file, error))
        content = parse(*bytes);
    else if (error != std::errc::no_such_file_or_directory)
        return false;                                 // never overwrite what could not be read
    if (isReadOnlyFile(file))
        return false;                                 // the rename would replace it all the same
    std::vector<Line>& lines = content.lines;

    const Place place = locate(lines, sec, k, content.utf8);
    if (content.utf8) {
        // New text goes in as the file holds its text.
        sec = std::string(trim(section));
        k = std::string(trim(key));
        v = std::string(value);
    }
    if (place.key) {
        Line& line = lines[*place.key];
        line.text = line.text.substr(0, *keyEquals(line.text) + 1) + v;
    } else {
        if (!lines.empty() && lines.back().end.empty())
            lines.back().end = "\r\n";
        const Line keyLine{k + "=" + v, "\r\n"};
        if (place.header) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.lastContent) + 1, keyLine);
        } else {
            lines.push_back({"[" + sec + "]", "\r\n"});
            lines.push_back(keyLine);
        }
    }

    std::string out = content.utf8 ? std::string(kBom) : std::string();
    for (const Line& line : lines)
        out += line.text + line.end;
    return replaceFile(file, out, error);
}

} // namespace q47::profile
