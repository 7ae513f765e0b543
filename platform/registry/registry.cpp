/*
 * Implements the registry on one text file and keeps no state between calls. Each Store operation
 * validates its path with fullPath, then calls Data::load to parse the whole file into a list of
 * Key blocks and answers from that list. Changing operations edit the list and call Data::save,
 * which writes every block afresh and replaces the file through profile::replaceFile. quote and
 * unquote are exact inverses for value names and data, so any text survives a save and a load.
 */
#include "platform/registry/registry.h"

#include "platform/profile/atomicfile.h"
#include "platform/text/names.h"

#include <algorithm>
#include <cstdlib>

namespace q47::registry {
namespace {

// The first line that is neither blank nor a ';' comment must equal this exactly, or load throws.
constexpr std::string_view kHeader = "Q47WIN REGISTRY 1";

// A block of the file; values stay in the order first set, because setIn changes data in place.
struct Key {
    std::string path;                 // root name, then '\' and each key name
    std::vector<NamedValue> values;
};

// Root name and key path joined, or "" when the root is unknown or the path is not valid.
std::string fullPath(Root root, std::string_view key)
{
    const std::string_view name = rootName(root);
    if (name.empty())
        return {};
    // An empty key is the root itself, which exists answers as present even when it has no block.
    if (key.empty())
        return std::string(name);
    // Line breaks and NUL are refused so that the path fits on one header line.
    if (key.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return {};
    // Every name between backslashes must be non-empty: for "a\\b" the first '\' is at 1, so start
    // becomes 2; the next '\' is also at 2, so end == start and "" is returned.
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = key.find('\\', start);
        const std::size_t end = sep == std::string_view::npos ? key.size() : sep;
        if (end == start)
            return {};                                // empty name: "\a", "a\\b", "a\"
        if (sep == std::string_view::npos)
            break;
        start = sep + 1;
    }
    return std::string(name) + "\\" + std::string(key);
}

// Backslash, quote, CR, LF and NUL are escaped so that a value stays on one line; a"b is written
// as "a\"b".
std::string quote(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text at the start of `s`; moves `s` past it.
std::optional<std::string> unquote(std::string_view& s)
{
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string out;
    // Starts at 1, past the opening quote. A missing closing quote or an unknown escape gives
    // nullopt, and `s` is moved only on success.
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last byte leaves the escape, and so the text, unfinished.
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

class Data {
public:
    static Data load(const std::filesystem::path& file)
    {
        Data data;
        std::error_code error;
        const auto bytes = profile::readFile(file, error);
        // A missing file is an empty store; any other read failure throws rather than letting a
        // later save overwrite the file.
        if (!bytes) {
            if (error == std::errc::no_such_file_or_directory)
                return data;
            throw StoreError("No se puede leer el registro " + file.string() + ": " + error.message(), error);
        }
        const auto bad = [&](std::size_t line) {
            return StoreError("El registro " + file.string() + " no tiene un formato válido (línea "
                              + std::to_string(line) + ")",
                              std::make_error_code(std::errc::invalid_argument));
        };
        std::string_view rest = *bytes;
        std::size_t number = 0;
        bool header = false;
        Key* current = nullptr;
        // Splits on LF and drops one trailing CR, so CR LF files parse too. `number` counts every
        // line, blanks and comments included, for the error message.
        while (!rest.empty()) {
            const std::size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.empty() || line.front() == ';')
                continue;
            if (!header) {
                if (line != kHeader)
                    throw bad(number);
                header = true;
                continue;
            }
            if (line.front() == '[') {
                // Rejects "[]" and a header without its closing bracket. The path inside is not
                // checked by fullPath, and add merges a repeated header into the earlier block.
                if (line.back() != ']' || line.size() < 3)
                    throw bad(number);
                current = &data.add(line.substr(1, line.size() - 2));
                continue;
            }
            if (!current)
                throw bad(number);
            std::optional<std::string> name;
            // "@=" is the unnamed value; dropping only '@' leaves the '=' for the check shared
            // with quoted names.
            if (line.substr(0, 2) == "@=") {
                name = "";
                line.remove_prefix(1);
            } else {
                name = unquote(line);
            }
            if (!name || line.empty() || line.front() != '=')
                throw bad(number);
            line.remove_prefix(1);
            const auto value = unquote(line);
            // Any text after the closing quote of the value makes the line invalid.
            if (!value || !line.empty())
                throw bad(number);
            setIn(*current, *name, *value);
        }
        // A non-empty file of only blank or comment lines has no header and is refused; an empty
        // file is an empty store.
        if (!bytes->empty() && !header)
            throw bad(1);
        return data;
    }

    void save(const std::filesystem::path& file) const
    {
        // Blocks are written in the order they were added, each after a blank line, and the
        // unnamed value is written as @.
        std::string out = std::string(kHeader) + "\n";
        for (const Key& key : keys_) {
            out += "\n[" + key.path + "]\n";
            for (const NamedValue& v : key.values)
                out += (v.name.empty() ? std::string("@") : quote(v.name)) + "=" + quote(v.data) + "\n";
        }
        std::error_code error;
        // A folder that cannot be created is not reported here; replaceFile then fails, and its
        // error is the one thrown.
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path(), error);
        if (!profile::replaceFile(file, out, error))
            throw StoreError("No se puede escribir el registro " + file.string() + ": " + error.message(),
                             error);
    }

    const Key* find(std::string_view path) const
    {
        // A linear search by ASCII case-insensitive comparison; the first match wins.
        for (const Key& key : keys_)
            if (text::sameAsciiName(key.path, path))
                return &key;
        return nullptr;
    }

    Key& add(std::string_view path)
    {
        // An existing block is returned instead of a new one, so case variants of a path share one
        // block.
        if (const Key* key = find(path))
            return const_cast<Key&>(*key);
        keys_.push_back({std::string(path), {}});
        return keys_.back();
    }

    // Adds the key of `path` and every key above it (below the root).
    Key& addWithParents(std::string_view path)
    {
        // The search starts after the first '\', the end of the root name, so the root gets no
        // block. For "R\a\b\c" this adds "R\a", then "R\a\b", and finally the full path.
        std::size_t sep = path.find('\\');
        while (sep != std::string_view::npos) {
            const std::size_t next = path.find('\\', sep + 1);
            if (next == std::string_view::npos)
                break;
            add(path.substr(0, next));
            sep = next;
        }
        return add(path);
    }

    bool exists(std::string_view path) const
    {
        // A path without '\' is a bare root name and counts as existing.
        return path.find('\\') == std::string_view::npos || find(path) != nullptr;
    }

    std::vector<std::string> children(std::string_view path) const
    {
        // Matches on a lowercased prefix and keeps only paths with no further '\' after it. Names
        // keep their stored case but are sorted by their lowercase form.
        const std::string prefix = text::asciiLower(path) + "\\";
        std::vector<std::string> names;
        for (const Key& key : keys_) {
            const std::string folded = text::asciiLower(key.path);
            if (folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0
                && folded.find('\\', prefix.size()) == std::string::npos)
                names.push_back(key.path.substr(prefix.size()));
        }
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return text::asciiLower(a) < text::asciiLower(b); });
        return names;
    }

    // Static so that load can fill a Key directly. A matching name keeps its original case and
    // only its data is replaced; a new name is appended.
    static void setIn(Key& key, std::string_view name, std::string_view data)
    {
        for (NamedValue& v : key.values)
            if (text::sameAsciiName(v.name, name)) {
                v.data = data;
                return;
            }
        key.values.push_back({std::string(name), std::string(data)});
    }

private:
    std::vector<Key> keys_;
};

} // namespace

std::string_view rootName(Root root)
{
    switch (root) {
    case ClassesRoot: return "HKEY_CLASSES_ROOT";
    case CurrentUser: return "HKEY_CURRENT_USER";
    case LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Users: return "HKEY_USERS";
    case CurrentConfig: return "HKEY_CURRENT_CONFIG";
    default: return {};
    }
}

Store::Store(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path Store::defaultFile()
{
    std::filesystem::path base;
    // XDG_CONFIG_HOME is used only when it is absolute; with no usable HOME either, the path is
    // relative to the working folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = ".config";
    return base / "q47win" / "registry.reg";
}

bool Store::keyExists(Root root, std::string_view key) const
{
    const std::string path = fullPath(root, key);
    // An invalid path answers false without reading the file; a load can still throw StoreError.
    return !path.empty() && Data::load(file_).exists(path);
}

bool Store::createKey(Root root, std::string_view key)
{
    const std::string path = fullPath(root, key);
    if (path.empty())
        return false;
    Data data = Data::load(file_);
    // An existing key returns at once, so the file is not rewritten.
    if (data.exists(path))
        return true;
    data.addWithParents(path);
    data.save(file_);
    return true;
}

std::optional<std::string> Store::value(Root root, std::string_view key, std::string_view name) const
{
    // Goes through values for the same validation, so a missing key and a missing name both give
    // nullopt.
    const auto all = values(root, key);
    if (all)
        for (const NamedValue& v : *all)
            if (text::sameAsciiName(v.name, name))
                return v.data;
    return std::nullopt;
}

bool Store::setValue(Root root, std::string_view key, std::string_view name, std::string_view data)
{
    const std::string path = fullPath(root, key);
    if (path.empty())
        return false;
    Data all = Data::load(file_);
    // The key, its parents and the value are written by a single save.
    Data::setIn(all.addWithParents(path), name, data);
    all.save(file_);
    return true;
}

std::optional<std::vector<NamedValue>> Store::values(Root root, std::string_view key) const
{
    const std::string path = fullPath(root, key);
    if (path.empty())
        return std::nullopt;
    const Data data = Data::load(file_);
    if (!data.exists(path))
        return std::nullopt;
    const Key* found = data.find(path);
    // A root with no block of its own exists but has no values, so it gives an empty list.
    return found ? found->values : std::vector<NamedValue>{};
}

std::optional<std::vector<std::string>> Store::subKeys(Root root, std::string_view key) const
{
    const std::string path = fullPath(root, key);
    if (path.empty())
        return std::nullopt;
    const Data data = Data::load(file_);
    if (!data.exists(path))
        return std::nullopt;
    // For a bare root name this lists the top-level keys stored under it.
    return data.children(path);
}

} // namespace q47::registry
