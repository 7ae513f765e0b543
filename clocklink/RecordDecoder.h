#pragma once
// Record frames to record texts: the fixed-position text of one punch the control hands its host.
//   models 0-6: flag(1) year(4) month(2) day(2) hour(2) minute(2) "0" TRNumber reader(2) card
//   model 7:    flag(1) year(4) month(2) day(2) hour(2) minute(2) card
// The flag is "1" when a field fails its check; the year is inferred from the computer's date.
// A frame longer than its model's record (the fields before the card, then the widest card field)
// gives a flagged record whose card is the first kCardFieldWidth characters received: whatever a
// peer sends, a record text stays a few dozen characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace rexalx {

struct Today {
    int year = 2000;
    int month = 1;
};

// The widest card field a recorder sends: model 7's, 64 characters (an empty one reads as 64
// asterisks). Models 0-6 send the same card numbers in fewer digits.
inline constexpr std::size_t kCardFieldWidth = 64;

struct DecodedRecord {
    std::string text;
    bool flagged = false;     // error flag "1" (a default record is not counted as flagged)
    bool isDefault = false;   // frame too short to hold a punch
};

// `packet` is the received frame, STX through check byte; `packetLen` counts STX through ETX.
DecodedRecord ProcessRecord(std::string_view packet, int packetLen, std::string_view trNumber, Today today);
DecodedRecord MRKC_ProcessRecord(std::string_view packet, int packetLen, Today today);

// Helpers shared with the status read.
bool IsNumericText(std::string_view s);     // digits, blanks allowed around them
int LeadingNumber(std::string_view s);      // value of the leading digits after blanks, 0 if none

} // namespace rexalx
