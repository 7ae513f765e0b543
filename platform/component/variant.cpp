/*
 * Implements Variant's conversions and the Error constructor. Every integer reading first goes
 * through wide, which maps the stored value onto a 64-bit integer or throws a type mismatch.
 * narrow then range-checks that integer into the requested width.
 */
#include "platform/component/variant.h"

#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <charconv>
#include <limits>

namespace q47::component {
namespace {

[[noreturn]] void mismatch()
{
    throw Error(ErrTypeMismatch, "Variant", "No coinciden los tipos");
}

using Raw = std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::string, TextList, TextTable>;

std::int64_t wide(const Raw& raw)
{
    if (std::holds_alternative<std::monostate>(raw))
        return 0;
    // True becomes -1, so toInt16 of true gives -1, and toBool of that gives true again.
    if (const auto* b = std::get_if<bool>(&raw))
        return *b ? -1 : 0;
    if (const auto* i = std::get_if<std::int16_t>(&raw))
        return *i;
    if (const auto* i = std::get_if<std::int32_t>(&raw))
        return *i;
    if (const auto* s = std::get_if<std::string>(&raw)) {
        std::string_view t = text::trimmed(*s);
        // from_chars accepts a '-' sign but not a '+', so the '+' is dropped here and " +42 "
        // reads as 42.
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        // Blank text and partial parses such as "12abc" are mismatches. This is checked before
        // overflow, so "99999999999999999999x" is a mismatch rather than an overflow.
        if (t.empty() || end != t.data() + t.size())
            mismatch();
        if (ec == std::errc::result_out_of_range)
            throw Error(ErrOverflow, "Variant", "Desbordamiento");
        return n;
    }
    mismatch();
}

template <typename T>
T narrow(std::int64_t n)
{
    // For example, the text "40000" widens to 40000, which passes toInt32 but overflows toInt16,
    // whose maximum is 32767.
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        throw Error(ErrOverflow, "Variant", "Desbordamiento");
    return static_cast<T>(n);
}

} // namespace

Error::Error(std::int32_t number, std::string source, std::string description)
    : std::runtime_error(description), number_(number), source_(std::move(source)),
      description_(std::move(description))
{
}

std::string Variant::toText() const
{
    switch (kind()) {
    case Kind::Empty: return {};
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Int16: return std::to_string(std::get<std::int16_t>(v_));
    case Kind::Int32: return std::to_string(std::get<std::int32_t>(v_));
    // Lists and tables have no text form.
    default: mismatch();
    }
}

std::int16_t Variant::toInt16() const
{
    return narrow<std::int16_t>(wide(v_));
}

std::int32_t Variant::toInt32() const
{
    return narrow<std::int32_t>(wide(v_));
}

bool Variant::toBool() const
{
    if (kind() == Kind::Text) {
        const std::string t = text::asciiLower(std::get<std::string>(v_));
        if (t == "true")
            return true;
        if (t == "false")
            return false;
    }
    // Any other text must be a whole number, so "yes" throws a mismatch and "0" gives false.
    return wide(v_) != 0;
}

const TextList& Variant::toList() const
{
    if (kind() != Kind::List)
        mismatch();
    return std::get<TextList>(v_);
}

const TextTable& Variant::toTable() const
{
    if (kind() != Kind::Table)
        mismatch();
    return std::get<TextTable>(v_);
}

} // namespace q47::component
