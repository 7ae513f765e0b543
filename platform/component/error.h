#pragma once
// The error a dispatch call reports to its caller (see dispatch.h): a number, the source that raised
// it and a description. Numbers below 1000 are the generic ones of the dispatch layer; classes
// raise their own numbers above that.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace q47::component {

class Error : public std::runtime_error {
public:
    Error(std::int32_t number, std::string source, std::string description);
    std::int32_t number() const { return number_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
};

inline constexpr std::int32_t ErrOverflow = 6;
inline constexpr std::int32_t ErrTypeMismatch = 13;
inline constexpr std::int32_t ErrNoSuchMember = 438;
inline constexpr std::int32_t ErrArgumentCount = 450;

} // namespace q47::component
