#include "platform/profile/profile.h"

#include "platform/profile/atomicfile.h"
#include "platform/text/cp1252.h"
#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

std::vector<Line> splitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) {
            lines.push_back({std::string(bytes), ""});
            break;
        }
        std::string_view text = bytes.substr(0, nl);
        std::string end = "\n";
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
            end = "\r\n";
        }
        lines.push_back({std::string(text), end});
        bytes.remove_prefix(nl + 1);
    }
    return lines;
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

Place locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (const auto name = headerName(text)) {
            if (place.header)
                break;                                // end of the section found earlier
            if (text::sameCp1252Name(*name, section)) {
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
        if (const auto eq = keyEquals(text); eq && text::sameCp1252Name(trim(std::string_view(text).substr(0, *eq)), key))
            place.key = i;
    }
    return place;
}

// An existing file that may not be written: no write permission for this user, or marked
// read-only (no write bit at all, which holds even for the superuser).
bool readOnly(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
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
    if (const auto bytes = readFile(file, error)) {
        const std::vector<Line> lines = splitLines(*bytes);
        const Place place = locate(lines, text::utf8ToCp1252(trim(section)), text::utf8ToCp1252(trim(key)));
        if (place.key) {
            const std::string& line = lines[*place.key].text;
            value = std::string(trim(std::string_view(line).substr(*keyEquals(line) + 1)));
            found = true;
        }
    }
    if (!found)
        value = text::utf8ToCp1252(defaultValue);
    if (bufferSize > 0 && value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return text::cp1252ToUtf8(value);
}

bool writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view value)
{
    const std::string sec = text::utf8ToCp1252(trim(section));
    const std::string k = text::utf8ToCp1252(trim(key));
    const std::string v = text::utf8ToCp1252(value);
    if (file.empty() || sec.empty() || k.empty() || !storable(sec) || !storable(k) || !storable(v)
        || sec.find(']') != std::string::npos || k.find('=') != std::string::npos
        || k.front() == ';' || k.front() == '[')
        return false;

    std::error_code error;
    std::vector<Line> lines;
    if (const auto bytes = readFile(file, error))
        lines = splitLines(*bytes);
    else if (error != std::errc::no_such_file_or_directory)
        return false;                                 // never overwrite what could not be read
    if (readOnly(file))
        return false;                                 // the rename would replace it all the same

    const Place place = locate(lines, sec, k);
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

    std::string out;
    for (const Line& line : lines)
        out += line.text + line.end;
    return replaceFile(file, out, error);
}

} // namespace q47::profile
