#pragma once
// Internal to the database layer: positions by name with the letters A-Z folded. Callers name fields on
// every row they read or write, nearly always with the same texts from the same places; so a name is
// resolved once through the table of names, and asked again from the same address with the same text
// it is answered at once.

#include "platform/text/names.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace q47::dao::detail {

class NameIndex {
public:
    void clear()
    {
        byName_.clear();
        recent_ = {};
    }
    // Keeps the first position given for a name.
    void add(std::string name, int position) { byName_.emplace(std::move(name), position); }
    // -1 when none. Not for several threads at once (it remembers what it found).
    int find(std::string_view name) const
    {
        Recent& r = recent_[slot(name.data())];
        if (r.at == name.data() && r.asked == name)
            return r.position;
        const auto it = byName_.find(name);
        if (it == byName_.end())
            return -1;
        r.at = name.data();
        r.asked = name;
        r.position = it->second;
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
    // A name found lately: the address and the text it was asked with.
    struct Recent {
        const char* at = nullptr;
        std::string asked;
        int position = -1;
    };
    // By address modulo a prime: the texts of one place in the code lie side by side, and a prime
    // keeps such a run of addresses in slots of their own.
    static constexpr std::size_t kRecent = 31;
    static std::size_t slot(const char* p) { return reinterpret_cast<std::uintptr_t>(p) % kRecent; }

    std::unordered_map<std::string, int, Hash, Equal> byName_;
    mutable std::array<Recent, kRecent> recent_{};
};

} // namespace q47::dao::detail
