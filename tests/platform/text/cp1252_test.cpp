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
        // Overlong forms: a byte of each, never the character they would spell.
        {"a\xC0\xA0", "a??", false},      // blank
        {"\xC0\x80", "??", false},         // NUL
        {"x\xC0\x8Ay", "x??y", false},     // line feed
        {"\xC1\xBF", "??", false},         // the largest two-byte overlong
        {"\xE0\x80\xAF", "???", false},    // slash
        {"\xE0\x9F\xBF", "???", false},    // U+07FF in three bytes
        {"\xF0\x80\x80\xAF", "????", false},
        {"\xF0\x8F\xBF\xBF", "????", false}, // U+FFFF in four bytes
        // Surrogates, halves of UTF-16 pairs, are no characters.
        {"\xED\xA0\x80", "???", false},    // U+D800
        {"\xED\xBF\xBF", "???", false},    // U+DFFF
        // Past U+10FFFF.
        {"\xF4\x90\x80\x80", "????", false},
        {"\xF5\x80\x80\x80", "????", false},
        {"\xF8\x88\x80\x80\x80", "?????", false},
        // Cut short, at the end or before another character.
        {"\xE2\x82", "??", false},
        {"\xE2\x82" "A", "??A", false},
        {"\xF0\x9F\x98", "???", false},
        {"\x80" "A", "?A", false},       // a continuation byte alone
        // The neighbours that are well formed.
        {"\xC2\xA0", "\xA0", true},        // U+00A0, the first character of two bytes
        {"\xE0\xA0\x80", "?", false},      // U+0800: well formed, no Windows-1252 byte
        {"\xED\x9F\xBF", "?", false},      // U+D7FF
        {"\xEE\x80\x80", "?", false},      // U+E000
        {"\xF0\x90\x80\x80", "?", false}, // U+10000
        {"\xF4\x8F\xBF\xBF", "?", false}, // U+10FFFF
        {"\xE2\x82\xAC", "\x80", true},    // the euro sign
    };
    for (const auto& c : cases) {
        std::string out = "old";
        EXPECT_EQ(utf8ToCp1252Exact(c.utf8, out), c.exact) << c.utf8;
        EXPECT_EQ(out, c.bytes) << c.utf8;
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.bytes) << c.utf8;   // the lossy form gives the same bytes
    }
}

TEST(Cp1252, LengthCountsCharacters)
{
    EXPECT_EQ(utf8Length("PEÑA"), 4u);
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("€uro"), 4u);
}
