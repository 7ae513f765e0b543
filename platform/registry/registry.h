#pragma once
// A small registry: keys below predefined roots, each holding named string values and sub-keys.
//
// Everything is kept in one text file, by default "q47win/registry.reg" under the user's
// configuration folder ($XDG_CONFIG_HOME, or ~/.config when it is not set). The file lists one
// block per key, in the layout of a registry export, UTF-8 with LF line ends:
//
//   Q47WIN REGISTRY 1
//
//   [HKEY_CURRENT_USER\Software\Talvo\Q47Win]
//   @="the key's unnamed value"
//   "Name"="text with \"quotes\", \\ backslashes and \n line breaks escaped"
//
// Key names and value names match without regard to ASCII letter case; a name keeps the case it was
// created with. Values are listed in the order they were first set; sub-keys in name order.
// Each operation reads the file afresh and each change replaces it atomically; the file is meant
// for one user's programs, not for many writers at once.
//
// Failures: a missing root or key is an ordinary answer (false or an empty optional); a file that
// exists but cannot be read or parsed, or cannot be replaced, throws StoreError and is never
// overwritten.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace q47::registry {

// Predefined roots, by the handle values callers know them by.
using Root = std::uint32_t;
inline constexpr Root ClassesRoot = 0x80000000u;   // HKEY_CLASSES_ROOT
inline constexpr Root CurrentUser = 0x80000001u;   // HKEY_CURRENT_USER
inline constexpr Root LocalMachine = 0x80000002u;  // HKEY_LOCAL_MACHINE
inline constexpr Root Users = 0x80000003u;         // HKEY_USERS
inline constexpr Root CurrentConfig = 0x80000005u; // HKEY_CURRENT_CONFIG

// Name of a predefined root ("HKEY_CURRENT_USER"), or "" for any other value.
std::string_view rootName(Root root);

struct NamedValue {
    std::string name;   // "" is the key's unnamed value
    std::string data;
};

// The file could not be read, parsed or replaced; code() tells the system's reason
// (std::errc::invalid_argument for a file that is not in the layout above).
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& message, std::error_code code)
        : std::runtime_error(message), code_(code) {}
    std::error_code code() const { return code_; }

private:
    std::error_code code_;
};

class Store {
public:
    // A store kept in `file` (its folder is created on the first change).
    explicit Store(std::filesystem::path file);

    // $XDG_CONFIG_HOME/q47win/registry.reg, or ~/.config/q47win/registry.reg.
    static std::filesystem::path defaultFile();

    const std::filesystem::path& file() const { return file_; }

    // `key` is a path below `root` with '\' between names ("Software\Talvo"); "" is the root itself.
    bool keyExists(Root root, std::string_view key) const;

    // Creates the key and any missing key above it; true when it exists afterwards.
    // False for an unknown root or a path with an empty name or a line break in a name.
    bool createKey(Root root, std::string_view key);

    // The value named `name` (case-insensitive), or nothing when the key or the value is missing.
    std::optional<std::string> value(Root root, std::string_view key, std::string_view name) const;

    // Sets a string value, creating the key as `createKey` does. False as `createKey` is.
    bool setValue(Root root, std::string_view key, std::string_view name, std::string_view data);

    // The key's values in enumeration order; nothing when the key is missing.
    std::optional<std::vector<NamedValue>> values(Root root, std::string_view key) const;

    // The names of the key's direct sub-keys in enumeration order; nothing when the key is missing.
    std::optional<std::vector<std::string>> subKeys(Root root, std::string_view key) const;

private:
    std::filesystem::path file_;
};

} // namespace q47::registry
