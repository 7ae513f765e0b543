// Texts that may be stored: no control character anywhere, and only what Windows-1252 holds where
// the text goes to Windows-1252 files and reports; stored texts with control characters made
// printable one character for one.
#include "platform/text/storable.h"

#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

using namespace q47::text;

TEST(Storable, ControlCharactersAreRefusedEverywhereOtherScriptsOnlyForWindows1252)
{
    struct Case {
        std::string utf8;
        bool unicode, windows1252;
    };
    const Case cases[] = {
        {"PEÑA 7 € “x”", true, true},
        {"", true, true},
        {"11\r5", false, false},
        {"11\t4", false, false},
        {"línea\n", false, false},
        {"A\x1A", false, false},                      // Ctrl-Z
        {std::string("A\0B", 3), false, false},
        {"A\x7F", false, false},                      // DEL
        {"A\xC2\x85", false, false},                  // NEL, a C1 control
        {"\xC2\x81", false, false},                   // U+0081: a byte Windows-1252 leaves undefined
        {"\xC2\xA0\xC2\xA9", true, true},             // no-break space and ©: the first letters after C1
        {"20-中-3", true, false},
        {"Ω", true, false},
        {"\xF0\x9F\x98\x80", true, false},            // outside the basic plane
        {"a\xC3", true, false},                       // malformed: no Windows-1252 text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storable(c.utf8, Charset::Unicode), c.unicode) << c.utf8;
        EXPECT_EQ(storable(c.utf8, Charset::Windows1252), c.windows1252) << c.utf8;
    }
}

TEST(Storable, EveryControlCodePointAndNoOther)
{
    for (char32_t c = 0; c < 0x100; ++c)
        EXPECT_EQ(isControl(c), c < 0x20 || (c >= 0x7F && c <= 0x9F)) << std::hex << unsigned(c);
    EXPECT_FALSE(isControl(0x2028));
    // Each byte of Windows-1252 read as a character: the controls are the same 37 characters.
    int controles = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = cp1252ToUtf8(std::string(1, char(b)));
        controles += !storable(utf8, Charset::Unicode);
    }
    EXPECT_EQ(controles, 32 + 1 + 5);
}

TEST(Storable, ControlsBecomeOneQuestionMarkEachAndTheRestStays)
{
    EXPECT_EQ(controlsReplaced("     11\r5"), "     11?5");
    EXPECT_EQ(controlsReplaced("11\t4"), "11?4");
    EXPECT_EQ(controlsReplaced("\x1A" "1"), "?1");
    EXPECT_EQ(controlsReplaced("Día\r\nde la Bandera"), "Día??de la Bandera");
    EXPECT_EQ(controlsReplaced("A\xC2\x85" "B"), "A?B");
    EXPECT_EQ(controlsReplaced("PEÑA 中 €"), "PEÑA 中 €");
    const std::string nota = "uno\ndos\x7F";
    EXPECT_EQ(utf8Length(controlsReplaced(nota)), utf8Length(nota));
}
