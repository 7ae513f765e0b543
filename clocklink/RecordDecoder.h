#pragma once
// Record frames to record texts: the fixed-position text of one punch the control hands its host.
//   models 0-6: flag(1) year(4) month(2) day(2) hour(2) minute(2) "0" TRNumber reader(2) card
//   model 7:    flag(1) year(4) month(2) day(2) hour(2) minute(2) card
// The flag is "1" when a field fails its check; the year is inferred from the computer's date.
#include <string>
#include <string_view>

namespace rexalx {

struct Today {
    int year = 2000;
    int month = 1;
};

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
