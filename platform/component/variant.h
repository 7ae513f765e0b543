#pragma once
// The value that crosses a dispatch interface (see dispatch.h): nothing, a Boolean, a 16- or 32-bit
// integer, a text (UTF-8), a list of texts, or a table of texts (rows of texts).
//
// Reading a value as another kind converts where a late-bound caller expects it to:
//   toText:  texts as they are; integers as decimal text; Booleans as "True" / "False"; nothing as "".
//   toInt16, toInt32: integers (range checked); Booleans as -1 / 0; nothing as 0; a text that is a
//            whole decimal number (blanks around it allowed).
//   toBool:  Booleans; integers (non-zero is true); nothing as false; the texts "True" / "False" in
//            any letter case or a whole number.
// Anything else throws component::Error 13 (type mismatch); an integer out of range throws
// component::Error 6 (overflow).

#include "platform/component/error.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace q47::component {

using TextList = std::vector<std::string>;
using TextTable = std::vector<std::vector<std::string>>;

class Variant {
public:
    enum class Kind { Empty, Bool, Int16, Int32, Text, List, Table };

    Variant() = default;
    Variant(bool v) : v_(v) {}
    Variant(std::int16_t v) : v_(v) {}
    Variant(std::int32_t v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(TextList v) : v_(std::move(v)) {}
    Variant(TextTable v) : v_(std::move(v)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    std::string toText() const;
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;
    bool toBool() const;
    const TextList& toList() const;
    const TextTable& toTable() const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::string, TextList, TextTable> v_;
};

} // namespace q47::component
