#include "platform/text/names.h"

#include <gtest/gtest.h>

using namespace q47::text;

TEST(Names, AsciiLettersFoldAndNothingElse)
{
    EXPECT_TRUE(sameAsciiName("Q47Win.Empleado", "q47win.EMPLEADO"));
    EXPECT_FALSE(sameAsciiName("Empleado", "Empleados"));
    EXPECT_FALSE(sameAsciiName("a[", "A{"));                  // '[' + 0x20 is '{': not a letter
    EXPECT_FALSE(sameAsciiName("camión", "CAMIÓN"));          // UTF-8 bytes are compared as they are
    EXPECT_EQ(asciiLower("HKEY_CURRENT_USER\\Ñandú"), "hkey_current_user\\Ñandú");
    EXPECT_EQ(asciiUpper("us robotics 56k ñandú {a}"), "US ROBOTICS 56K ñANDú {A}");
    EXPECT_EQ(asciiUpper("\xE1\xF1z"), "\xE1\xF1Z"); // Windows-1252 letters stay as they are
}

TEST(Names, Cp1252LettersFoldAccentedOnesIncluded)
{
    EXPECT_TRUE(sameCp1252Name("\xC1\xD1", "\xE1\xF1"));       // ÁÑ, áñ
    EXPECT_TRUE(sameCp1252Name("\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"));
    EXPECT_TRUE(sameCp1252Name("MODEMS", "modems"));
    EXPECT_FALSE(sameCp1252Name("\xD7", "\xF7"));   // × and ÷ are not letters
    EXPECT_FALSE(sameCp1252Name("A", "AA"));
}
