#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

using namespace q47::text;

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(one)), one) << "byte " << b;
    }
}

TEST(Cp1252, SpanishLettersAndSymbols)
{
    struct Case { const char* utf8; const char* bytes; };
    const Case cases[] = {
        {"sesión", "sesi\xF3n"},
        {"ÁÉÍÓÚÑÜáéíóúñü", "\xC1\xC9\xCD\xD3\xDA\xD1\xDC\xE1\xE9\xED\xF3\xFA\xF1\xFC"},
        {"¿Confirma la Operación?", "\xBF" "Confirma la Operaci\xF3n?"},
        {"€ “x” – …", "\x80 \x93x\x94 \x96 \x85"},
        {"plain ASCII\r\n", "plain ASCII\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp1252, UnmappableAndMalformedInputBecomesQuestionMarks)
{
    EXPECT_EQ(utf8ToCp1252("日本"), "??");
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");          // truncated sequence
    EXPECT_EQ(utf8ToCp1252("\xFF" "b"), "?b");       // invalid lead byte
    EXPECT_EQ(utf8ToCp1252("\xC3(x"), "?(x");         // bad continuation
}

TEST(Cp1252, ExactConversionTellsALostCharacterFromAQuestionMark)
{
    struct Case { const char* utf8; const char* bytes; bool exact; };
    const Case cases[] = {
        {"PEÑA?", "PE\xD1" "A?", true},   // a question mark of the text itself is no loss
        {"€100", "\x80" "100", true},
        {"", "", true},
        {"Ā12", "?12", false},           // no byte for it
        {"a\xC3", "a?", false},          // malformed
    };
    for (const auto& c : cases) {
        std::string out = "old";
        EXPECT_EQ(utf8ToCp1252Exact(c.utf8, out), c.exact) << c.utf8;
        EXPECT_EQ(out, c.bytes) << c.utf8;
    }
}

TEST(Cp1252, LengthCountsCharacters)
{
    EXPECT_EQ(utf8Length("PEÑA"), 4u);
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("€uro"), 4u);
}
