// The frame each command code builds for each recorder model. No recorder: with no attempts
// allowed the engine builds the frame and sends nothing, so Command() is the frame it would send.
#include "clocklink/cProtocol.h"
#include "tests/clocklink/frames.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::testing::frameOf;

namespace {

// Builds the frame one command would send, with no attempts and no wait, so Execute stops after
// building it and Command() returns it unsent; the default address "1" is the "1" after each
// prefix in the table.
std::string built(int model, int code, const std::string& data, std::string address = "1")
{
    cProtocol engine;
    engine.setTRNumber(std::move(address));
    engine.setTRType(model);
    engine.setRetries(0);
    engine.setTimeOut(0);
    engine.Execute(code, data, static_cast<int>(data.size()), true);
    return engine.Command();
}

} // namespace

TEST(CommandTable, FramesOfEveryCodeByModel)
{
    const std::string x89(1, '\x89');
    const std::string xF0(1, '\xF0');
    // One row per code and data; the six expected frames are for models 7, 2, 0 (shared with 1 and
    // 3), 4, 5 and 6.
    struct Row { int code; std::string data; std::string m7, m2, m0, m4, m5, m6; };
    // Frames by type: t1 prefix "E", t2 prefix "R", t3 no prefix; models 1 and 3 build what
    // model 0 builds.
    auto t1 = [](std::string b) { return frameOf("E" + b); };
    auto t2 = [](std::string b) { return frameOf("R" + b); };
    auto t3 = [](std::string b) { return frameOf(b); };
    // The rows show where models part ways: model 7 sends code 1 unprefixed with "1E" before the
    // body, codes 8 and 9 swap the digits 4 and 5 between model 7 and the rest, models 4 and 5
    // send code 4 with "n" as "1R" instead of "13", and code 16 keeps only the first data
    // character.
    const Row rows[] = {
        {1, "", t3("1E1A"), t1("1A"), t2("1A"), t2("1A"), t2("1A"), t2("1A")},
        {3, "26061417300", t3("1E1126061417300"), t1("1126061417300"), t2("1126061417300"), t2("1126061417300"), t2("1126061417300"), t2("1126061417300")},
        {4, "l", t2("16"), t2("16"), t2("16"), t2("16"), t2("16"), t2("16")},
        {4, "E", t2("13"), t2("13"), t2("13"), t2("13"), t2("13"), t2("13")},
        {4, "n", t2("13"), t2("13"), t2("13"), t2("1R"), t2("1R"), t2("13")},
        {4, "Q", t2("1"), t2("1"), t2("1"), t2("1"), t2("1"), t2("1")},
        {5, "150", t2("1799"), t2("1799"), t2("1799"), t2("1799"), t2("1799"), t2("1799")},
        {5, " 7 ", t2("177"), t2("177"), t2("177"), t2("177"), t2("177"), t2("177")},
        {6, "HOLA", t3("1E1RHOLA"), t1("1RHOLA"), t1("1RHOLA"), t2("1OHOLA"), t1("1RHOLA"), t2("1RHOLA")},
        {7, "", t1("1" + x89), t1("1" + x89), t1("1" + x89), t2("1C"), t2("1C"), t1("1" + x89)},
        {8, "12", t3("1E1412"), t1("1512"), t2("1512"), t2("1512"), t2("1512"), t2("1512")},
        {9, "12", t3("1E1512"), t1("1412"), t2("1412"), t2("1412"), t2("1412"), t2("1412")},
        {11, "", t3("1E12"), t1("12"), t2("12"), t2("12"), t2("12"), t2("12")},
        {12, "", t2("189"), t2("189"), t2("189"), t2("189"), t2("189"), t2("189")},
        {13, "XY", t2("18XY"), t2("18XY"), t2("18XY"), t2("18XY"), t2("18XY"), t2("18XY")},
        {14, "", t2("18A"), t2("18A"), t2("18A"), t2("18A"), t2("18A"), t2("18A")},
        {15, "XY", t2("18XY"), t2("18XY"), t2("18XY"), t2("18XY"), t2("18XY"), t2("18XY")},
        {16, "abc", t2("1La"), t2("1La"), t2("1La"), t2("1La"), t2("1La"), t2("1La")},
        {17, "", t2("1" + xF0), t2("1" + xF0), t2("1" + xF0), t2("1" + xF0), t2("1" + xF0), t2("1" + xF0)},
        {18, "5", t2("1P05"), t2("1P05"), t2("1P05"), t2("1P05"), t2("1P05"), t2("1P05")},
        {18, "123", t2("1P123"), t2("1P123"), t2("1P123"), t2("1P123"), t2("1P123"), t2("1P123")},
        {19, "ZZ", t2("1ZZ"), t2("1ZZ"), t2("1ZZ"), t2("1ZZ"), t2("1ZZ"), t2("1ZZ")},
        {23, "77", t3("1BE77"), t2("1H77"), t2("1H77"), t2("1H77"), t2("1H77"), t2("1H77")},
        {24, "77", t2("1I77"), t2("1I77"), t2("1I77"), t2("1I77"), t2("1I77"), t2("1I77")},
        {25, "", t3("1BB"), t2("1J"), t2("1J"), t2("1J"), t2("1J"), t2("1J")},
    };
    for (const Row& r : rows) {
        // The trace names the row, so a mismatch in any model's check points at its code and data.
        SCOPED_TRACE("code " + std::to_string(r.code) + " data '" + r.data + "'");
        EXPECT_EQ(built(7, r.code, r.data), r.m7);
        EXPECT_EQ(built(2, r.code, r.data), r.m2);
        for (int m : {0, 1, 3})
            EXPECT_EQ(built(m, r.code, r.data), r.m0) << "model " << m;
        EXPECT_EQ(built(4, r.code, r.data), r.m4);
        EXPECT_EQ(built(5, r.code, r.data), r.m5);
        EXPECT_EQ(built(6, r.code, r.data), r.m6);
    }
}

// Literal bytes check frameOf itself: the check byte is the XOR of STX through ETX, so
// 0x02^'R'^'1'^'A'^0x03 gives 0x23, and 'E' gives 0x34. The literal is split after \x02 because in
// "\x02E1A" the E would be read as part of the hex escape.
TEST(CommandTable, GoldenStatusFrames)
{
    EXPECT_EQ(built(0, 1, ""), std::string("\x02R1A\x03\x23"));
    EXPECT_EQ(built(2, 1, ""), std::string("\x02" "E1A\x03\x34"));
}

TEST(CommandTable, DataIsCutToItsLengthAndUnknownCodesSendNothing)
{
    cProtocol engine;
    engine.setRetries(0);
    // Only the first three bytes of the data are framed; with no attempts the command fails with
    // ErrorInfo 1 but keeps the frame it built.
    EXPECT_FALSE(engine.Execute(19, "ABCDEF", 3, true));
    EXPECT_EQ(engine.Command(), frameOf("R1ABC"));
    EXPECT_EQ(engine.ErrorInfo(), 1);
    // Codes outside the table build nothing: Execute fails with ErrorInfo 3 and CommandLen stays
    // 0, whether the code is a gap, negative or large.
    for (int code : {0, 2, 20, 21, 22, 26, -1, 999}) {
        cProtocol e;
        e.setRetries(0);
        EXPECT_FALSE(e.Execute(code, "", 0, true));
        EXPECT_EQ(e.ErrorInfo(), 3) << code;
        EXPECT_EQ(e.CommandLen(), 0) << code;
    }
}
