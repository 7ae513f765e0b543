#pragma once
// ErrorInfo of the clock control: the outcome of its last Connect, Execute or ReceiveData.
#include <string>

namespace rexalx {

inline constexpr int kTrOk = 0;
inline constexpr int kTrExchange = 1;     // recorder exchange failed, cut short, TCP/modem time-out, no link
inline constexpr int kTrBusy = 2;         // refused: another command of this control is running
inline constexpr int kTrCommand = 3;      // unknown code or bad data, nothing to deliver, modem ERROR
inline constexpr int kTrModemBusy = 4;    // modem: port already open, BUSY, no dial result
inline constexpr int kTrNoCarrier = 5;
inline constexpr int kTrRuntime = 6;      // the link could not be opened (no such port, port in use)
inline constexpr int kTrNoDialTone = 7;
inline constexpr int kTrNoAnswer = 8;

// Spanish text of an ErrorInfo value, for messages.
std::string ErrorInfoText(int errorInfo);

} // namespace rexalx
