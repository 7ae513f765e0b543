#pragma once
// Internal to the database layer: positions by name with the letters A-Z folded. Callers name fields on
// every row they read or write, nearly always with the same texts from the same places; so a name is
// resolved once through the table of names, and again at the same address only checked against the
// field it found.

#include "platform/text/names.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace q47::dao::detail {

class NameIndex {
public:
    void clear()
    {
        byName_.clear();
        names_.clear();
        recent_ = {};
    }
    // Keeps the first position given for a name.
    void add(std::string name, int position)
    {
        if (byName_.emplace(name, position).second) {
            if (names_.size() <= static_cast<std::size_t>(position))
                names_.resize(static_cast<std::size_t>(position) + 1);
            names_[static_cast<std::size_t>(position)] = std::move(name);
        }
    }
    // -1 when none. Not for several threads at once (it remembers what it found).
    int find(std::string_view name) const
    {
        Recent& r = recent_[slot(name.data())];
        if (r.text && r.text == name.data() && r.size == name.size() &&
            text::sameAsciiName(names_[static_cast<std::size_t>(r.position)], name))
            return r.position;
        const auto it = byName_.find(name);
        if (it == byName_.end())
            return -1;
        r = {name.data(), name.size(), it->second};
        return it->second;
    }

private:
    static char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const
        {
            std::size_t h = 1469598103934665603ull;
            for (const char c : s)
                h = (h ^ static_cast<unsigned char>(fold(c))) * 1099511628211ull;
            return h;
        }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return text::sameAsciiName(a, b); }
    };
    // A name found lately, by the address of the text it was asked with.
    struct Recent {
        const char* text = nullptr;
        std::size_t size = 0;
        int position = 0;
    };
    static constexpr std::size_t kRecent = 32;
    static std::size_t slot(const char* p)
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> 59);
    }

    std::unordered_map<std::string, int, Hash, Equal> byName_;
    std::vector<std::string> names_;      // by position
    mutable std::array<Recent, kRecent> recent_{};
};

} // namespace q47::dao::detail
