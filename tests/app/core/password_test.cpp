#include "app/core/Password.h"

#include <gtest/gtest.h>

namespace {

TEST(Password, HashFormIsSaltedArgon2idOverTheNormalizedPassword)
{
    const std::string h1 = HashPassword("clave");
    const std::string h2 = HashPassword("CLAVE");
    EXPECT_EQ(h1.rfind("$argon2id$", 0), 0u);
    EXPECT_NE(h1, h2); // fresh salt each time
    EXPECT_TRUE(IsPasswordHash(h1));
    EXPECT_LE(h1.size(), 128u); // fits USU.USUPSW
    struct Case {
        const char* typed;
        bool ok;
    } cases[] = {{"CLAVE", true}, {"clave", true}, {"  Clave ", true}, {"CLAVE1", false}, {"", false}, {"CLAV", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckPassword(c.typed, h1), c.ok) << c.typed;
    const std::string enie = HashPassword("ñandú");
    EXPECT_TRUE(CheckPassword("ÑANDÚ", enie));
}

TEST(Password, PlainStoredValuesCompareExactly)
{
    struct Case {
        const char* typed;
        const char* stored;
        bool ok;
    } cases[] = {
        {"CLAVE", "CLAVE", true}, {"clave", "CLAVE", false}, {"CLAVE", "CLAVE ", false}, {"", "", true},
        {"$ARGON2ID$", "$ARGON2ID$", true}, // upper case: not the hash prefix
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(IsPasswordHash(c.stored));
        EXPECT_EQ(CheckPassword(c.typed, c.stored), c.ok) << c.typed << " / " << c.stored;
    }
    EXPECT_FALSE(CheckPassword("X", "$argon2id$v=19$m=65536,t=2,p=1$broken")); // damaged hash: refused
}

// What the user window stores and the login dialog delivers: trimmed, upper case, cut to the box width
// after upper-casing (which may lengthen the text) and trimmed again.
TEST(Password, NormalizingCutsAfterUpperCasing)
{
    const std::string ss19 = "SSABCDEFGHIJKLMNOPQ";
    struct Case {
        const char* typed;
        int width;
        std::string normal;
    } cases[] = {
        {"  clave ", 20, "CLAVE"},
        {"ñandú", 20, "ÑANDÚ"},
        {"ßabcdefghijklmnopqr", 20, ss19 + "R"},           // 19 typed, 20 after upper-casing
        {"ßabcdefghijklmnopqrs", 20, ss19 + "R"},          // 20 typed, 21 after: cut to 20
        {"ßabcdefghijklmnopq r", 20, ss19},                // the cut leaves a blank: trimmed
        {"ßßßßßßßßßßßßßßßßßßßß", 20, std::string(20, 'S')}, // 40 after upper-casing
        {"abcdefghijklmnopqrstuvwxyz", 20, "ABCDEFGHIJKLMNOPQRST"},
        {"ßabc", 3, "SSA"},
        {"", 20, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizarTexto(c.typed, c.width), c.normal) << c.typed;
        EXPECT_EQ(NormalizarTexto(c.normal, c.width), c.normal) << c.typed;   // the stored form stays as it is
    }
    EXPECT_EQ(NormalizarClave("ßabcdefghijklmnopqrs"), ss19 + "R");
    EXPECT_EQ(NormalizarUsuario(" ana "), "ANA");
    // The hash is of the cut text: the 20 characters the login dialog can deliver log in.
    const std::string h = HashPassword("ßabcdefghijklmnopqrs");
    EXPECT_TRUE(CheckPassword(ss19 + "R", h));
    EXPECT_FALSE(CheckPassword(ss19 + "X", h));
}

} // namespace
