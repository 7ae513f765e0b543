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

} // namespace
