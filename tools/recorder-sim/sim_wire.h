// The recorder's own view of the wire: frames STX body ETX check, single-byte ACK and NAK.
// Written from the byte layout alone so that the simulator checks the client instead of echoing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace recsim {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;

// Exclusive-or of STX, every body byte and ETX.
std::uint8_t frameCheck(std::string_view body);

// STX + body + ETX + check byte.
std::string buildFrame(std::string_view body);

// The bytes as the log shows them: printable ASCII as it is, every other byte as <XX> in hex. Past
// kLoggedBytes only the count is shown, so a log line stays short whatever a frame holds.
inline constexpr std::size_t kLoggedBytes = 120;
std::string printable(std::string_view bytes);

// Replaces body[pos, pos+len) by characters of `alphabet` so that the frame's check byte equals
// `target`; nothing when no combination gives it.
std::optional<std::string> tuneBody(std::string body, std::size_t pos, std::size_t len,
                                    std::uint8_t target, std::string_view alphabet = "0123456789");

// What one inbound byte completed.
struct WireEvent {
    enum Kind { None, Frame, Ack, Nak } kind = None;
    std::string body;      // Frame: the bytes between STX and ETX
    bool checkOk = false;  // Frame: whether the check byte matched
    std::uint8_t check = 0;
};

// Byte-at-a-time recogniser of what the host writes. An STX inside a body starts the frame again
// (the host never sends one there; a fresh STX is the likeliest start of its next attempt).
class FrameReader {
public:
    WireEvent feed(std::uint8_t b);
    void reset();
    bool inFrame() const { return phase_ != Idle; }

private:
    enum Phase { Idle, Body, Check } phase_ = Idle;
    std::string body_;
    std::uint8_t acc_ = 0;
};

} // namespace recsim
