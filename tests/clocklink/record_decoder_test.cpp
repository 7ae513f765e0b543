#include "clocklink/RecordDecoder.h"
#include "clocklink/cPacket.h"
#include "tests/clocklink/frames.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::testing::frameOf;

namespace {

DecodedRecord decode(const std::string& body, Today today, const std::string& address = "1")
{
    const std::string f = frameOf(body);
    return ProcessRecord(f, static_cast<int>(body.size()) + 2, address, today);
}

DecodedRecord decode7(const std::string& body, Today today)
{
    const std::string f = frameOf(body);
    return MRKC_ProcessRecord(f, static_cast<int>(body.size()) + 2, today);
}

} // namespace

TEST(RecordDecoder, ModelsZeroToSixTable)
{
    struct Row { std::string body; Today today; std::string address; std::string text; };
    const Row rows[] = {
        // reader 20, 25/12 17:30, card 00123: previous year while the computer is before December
        {"201225173000123", {2026, 11}, "1", "02025122517300120123"},
        {"201225173000123", {2026, 12}, "1", "02026122517300120123"},
        // across the year end: a December punch read in January is last year's
        {"011231235912345678", {2027, 1}, "3", "020261231235903" "0112345678"},
        {"010101000000000", {2027, 1}, "A", "02027010100000A010"},
        // a longer address moves the fields after it
        {"050615080599", {2026, 7}, "12", "0202606150805012" "0599"},
        // each impossible field sets the flag; the texts stay as received
        {"201325173000123", {2026, 11}, "1", "12025132517300120123"},
        {"201200173000123", {2026, 12}, "1", "12026120017300120123"},
        {"201225243000123", {2026, 12}, "1", "12026122524300120123"},
        {"201225176000123", {2026, 12}, "1", "12026122517600120123"},
        {"2012251730001A3", {2026, 12}, "1", "12026122517300120001A3"},
        {"20AB25173000123", {2026, 3}, "1", "12026AB2517300120123"},
        // a card beyond a 32-bit number is kept as received and flagged
        {"20122517309999999999", {2026, 12}, "1", "120261225173001209999999999"},
        {"20122517302147483647", {2026, 12}, "1", "02026122517300120" "2147483647"},
        // an empty card is not numeric
        {"2012251730", {2026, 12}, "1", "12026122517300120"},
    };
    for (const Row& r : rows) {
        DecodedRecord d = decode(r.body, r.today, r.address);
        EXPECT_EQ(d.text, r.text) << r.body;
        EXPECT_EQ(d.flagged, r.text[0] == '1') << r.body;
        EXPECT_FALSE(d.isDefault);
    }
}

TEST(RecordDecoder, DayMustExistInItsMonth)
{
    struct Row { std::string monthDay; Today today; bool flagged; };
    const Row rows[] = {
        {"0431", {2026, 5}, true},
        {"0430", {2026, 5}, false},
        {"0230", {2026, 5}, true},
        {"0229", {2026, 5}, true},   // 2026 is not a leap year
        {"0229", {2024, 5}, false},  // 2024 is
        {"0229", {2025, 1}, false},  // inferred 2024
        {"0228", {2026, 5}, false},
        {"1131", {2026, 12}, true},
        {"1231", {2026, 12}, false},
    };
    for (const Row& r : rows) {
        const std::string body = "20" + r.monthDay + "1200" + "555";
        EXPECT_EQ(decode(body, r.today).flagged, r.flagged) << r.monthDay;
        // Model 7 carries day then month.
        const std::string body7 = "100" + r.monthDay.substr(2, 2) + r.monthDay.substr(0, 2) + "00" + "1200" + " 555";
        EXPECT_EQ(decode7(body7, r.today).flagged, r.flagged) << r.monthDay;
    }
}

TEST(RecordDecoder, ModelSevenTable)
{
    struct Row { std::string body; Today today; std::string text; };
    const Row rows[] = {
        // the check byte of this frame is 0x20: the card keeps its last digit
        {"1002512001730 10000", {2026, 12}, "0202612251730" "10000"},
        {"1002512001730 10000", {2026, 6}, "0202512251730" "10000"},
        {"100010100000000ABC123  ", {2026, 6}, "0202601010000" "0ABC123"},
        {"1003213002561 77", {2026, 6}, "1202513322561" "77"},
        {"1002512001730", {2026, 12}, "0202612251730" + std::string(64, '*')},
        {"1002512001730    ", {2026, 12}, "0202612251730" + std::string(64, '*')},
        {"1002512001730 5", {2026, 12}, "0202612251730" "5"},
    };
    for (const Row& r : rows) {
        DecodedRecord d = decode7(r.body, r.today);
        EXPECT_EQ(d.text, r.text) << r.body;
        EXPECT_EQ(d.flagged, r.text[0] == '1') << r.body;
    }
    const std::string f = frameOf("1002512001730 10000");
    EXPECT_EQ(static_cast<unsigned char>(f.back()), 0x20);
}

TEST(RecordDecoder, ModelSevenBodyShorterThanItsTimeFieldsIsFlagged)
{
    // Bodies of 9 to 12 characters pass the default-record test but cannot hold hour and minute.
    struct Row { std::string body; std::string text; };
    const std::string stars(64, '*');
    const Row rows[] = {
        {"100251200173", "12026122517" "3" + stars},
        {"10025120017", "12026122517" + stars},
        {"1002512001", "120261225" "1" + stars},
        {"100251200", "120261225" + stars},
    };
    for (const Row& r : rows) {
        DecodedRecord d = decode7(r.body, {2026, 12});
        EXPECT_EQ(d.text, r.text) << r.body;
        EXPECT_TRUE(d.flagged) << r.body;
        EXPECT_FALSE(d.isDefault) << r.body;
    }
}

TEST(RecordDecoder, ShortFramesGiveTheDefaultRecord)
{
    for (const std::string body : {"", "2012", "20122517"}) {
        DecodedRecord d = decode(body, {2026, 6}, "1");
        EXPECT_EQ(d.text, "119900101000101" "2000000");
        EXPECT_TRUE(d.isDefault);
        EXPECT_FALSE(d.flagged);
        DecodedRecord d7 = decode7(body, {2026, 6});
        EXPECT_EQ(d7.text, "11990010100010");
        EXPECT_FALSE(d7.flagged);
    }
    EXPECT_EQ(decode("201225173", {2026, 6}, "1").isDefault, false); // a body of 9 is decoded
}

TEST(RecordDecoder, FramesLongerThanTheirModelsRecordAreFlaggedWithTheCardCut)
{
    // The longest record of models 0-6 is 10 characters of date, time and reader, then a card
    // field of 64; model 7's, 14 then 64. One character more and the record is flagged, its card
    // cut to the field's width, however long the frame.
    const std::string zeros63(63, '0'), nines(64, '9');
    struct Row { std::string body; bool model7; std::string text; };
    const Row rows[] = {
        {"2012251730" + zeros63 + "7", false, "0202612251730012" "07"},
        {"2012251730" + zeros63 + "77", false, "1202612251730012" "0" + zeros63 + "7"},
        {"2012251730" + nines + std::string(32750 - 74, '9'), false, "1202612251730012" "0" + nines},
        {"1002512001730 " + std::string(62, ' ') + "5 ", true, "0202612251730" "5"},
        {"1002512001730 " + std::string(62, ' ') + "5 6", true, "1202612251730" "5"},
        {"1002512001730 " + nines + std::string(32750 - 78, '9'), true, "1202612251730" + nines},
    };
    for (const Row& r : rows) {
        const DecodedRecord d = r.model7 ? decode7(r.body, {2026, 12}) : decode(r.body, {2026, 12});
        EXPECT_EQ(d.text, r.text) << r.body.size();
        EXPECT_EQ(d.flagged, r.text[0] == '1') << r.body.size();
        EXPECT_LE(d.text.size(), 17 + kCardFieldWidth);
    }
}
