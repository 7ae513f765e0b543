/*
 * Checks that trimmed strips only the characters of the given blank set, and only at the two ends:
 * inner blanks stay, and a text of blanks alone, or an empty one, becomes empty.
 */
#include "platform/text/trim.h"

#include <gtest/gtest.h>

using namespace q47::text;

TEST(Trim, OnlyTheGivenBlanksAtTheEndsGo)
{
    struct Case { std::string_view in; std::string_view blanks; std::string_view out; };
    const Case cases[] = {
        {"  0042 ", kSpaces, "0042"},
        {" \tA B\t ", kSpaces, "\tA B\t"},
        {" \tA B\t ", kSpacesAndTabs, "A B"},
        {"AT&F\r\n", kSpacesAndTabs, "AT&F\r\n"},
        {" AT&F\r\n", kWhiteSpace, "AT&F"},
        {"   ", kSpaces, ""},
        {"", kWhiteSpace, ""},
        {"x", kSpaces, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimmed(c.in, c.blanks), c.out) << "[" << c.in << "]";
}
