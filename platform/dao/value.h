#pragma once
// One field value of a database row: null, whole number, real number or text (UTF-8).
// Dates travel as ISO text: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when they carry a time of day.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

namespace q47::dao {

enum class ValueKind { Null, Integer, Real, Text };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<long long>(v)) {}
    Value(long v) : v_(static_cast<long long>(v)) {}
    Value(long long v) : v_(v) {}
    Value(unsigned v) : v_(static_cast<long long>(v)) {}
    Value(short v) : v_(static_cast<long long>(v)) {}
    Value(double v) : v_(v) {}
    Value(const char* v) : v_(std::string(v ? v : "")) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(bool) = delete; // say 0 or 1: the tables keep flags as numbers

    static Value null() { return {}; }
    // ISO date text of a calendar day, optionally with a time of day.
    static Value date(int year, int month, int day);
    static Value dateTime(int year, int month, int day, int hour, int minute, int second);

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool isNull() const { return kind() == ValueKind::Null; }
    bool isText() const { return kind() == ValueKind::Text; }
    bool isNumber() const { return kind() == ValueKind::Integer || kind() == ValueKind::Real; }

    // Lenient readings for callers: null gives 0 or "", a text gives the number at its start (0 if none),
    // a real number is rounded half to even.
    long long asInt() const;
    double asDouble() const;
    std::string asText() const;

    // Exact comparison (kind and value); 1 and 1.0 differ. For tests and caches.
    bool operator==(const Value& o) const { return v_ == o.v_; }
    bool operator!=(const Value& o) const { return !(v_ == o.v_); }

    const std::variant<std::monostate, long long, double, std::string>& raw() const { return v_; }

private:
    std::variant<std::monostate, long long, double, std::string> v_;
};

std::ostream& operator<<(std::ostream& os, const Value& v);

// Reads an ISO date ("YYYY-MM-DD", optionally followed by " HH:MM[:SS]" or "THH:MM[:SS]").
// False for anything else, including days that do not exist.
bool parseIsoDate(std::string_view text, int& year, int& month, int& day, int& hour, int& minute, int& second);

// Reads a whole text as a number: blanks around allowed, optional sign, digits with at most one
// decimal point. False for an empty or non-numeric text.
bool parseNumber(std::string_view text, double& out, bool& isWhole, long long& whole);

} // namespace q47::dao
