/*
 * Trims a chosen set of blank characters from both ends of a view, without copying.
 */
#include "platform/text/trim.h"

namespace q47::text {

std::string_view trimmed(std::string_view s, std::string_view blanks)
{
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace q47::text
