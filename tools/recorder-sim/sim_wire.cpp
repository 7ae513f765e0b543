/*
 * Holds the recorder's byte-level codec. `buildFrame` wraps a body with its XOR check, and
 * `tuneBody` searches for body characters that give a chosen check. `printable` renders bytes for
 * the log. `FrameReader` is a three-phase state machine, Idle, Body and Check, that turns host
 * bytes into frame, ACK or NAK events.
 */
#include "tools/recorder-sim/sim_wire.h"

#include <cstdio>
#include <vector>

namespace recsim {

std::uint8_t frameCheck(std::string_view body)
{
    // Seeding with STX and ETX makes the body loop give the XOR of the whole frame before the
    // check byte.
    std::uint8_t x = STX ^ ETX;
    for (char c : body)
        x ^= static_cast<std::uint8_t>(c);
    return x;
}

std::string buildFrame(std::string_view body)
{
    std::string f;
    f.reserve(body.size() + 3);
    f.push_back(STX);
    f.append(body);
    f.push_back(ETX);
    f.push_back(static_cast<char>(frameCheck(body)));
    return f;
}

std::string printable(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes.substr(0, kLoggedBytes)) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "<%02X>", c);
            out += b;
        }
    }
    if (bytes.size() > kLoggedBytes)
        out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

std::optional<std::string> tuneBody(std::string body, std::size_t pos, std::size_t len,
                                    std::uint8_t target, std::string_view alphabet)
{
    // An empty alphabet or a span past the body's end gives nothing.
    if (alphabet.empty() || pos + len > body.size())
        return std::nullopt;
    // Counts like an odometer, with `idx[0]` changing fastest. It tries alphabet.size()^len
    // combinations, for example 100 for two digits.
    std::vector<std::size_t> idx(len, 0);
    for (;;) {
        for (std::size_t i = 0; i < len; ++i)
            body[pos + i] = alphabet[idx[i]];
        if (frameCheck(body) == target)
            return body;
        std::size_t i = 0;
        // Carries into the next position when one wraps to zero.
        while (i < len && ++idx[i] == alphabet.size())
            idx[i++] = 0;
        // Every position has wrapped, so all combinations have been tried.
        if (i == len)
            return std::nullopt;
    }
}

WireEvent FrameReader::feed(std::uint8_t b)
{
    WireEvent ev;
    switch (phase_) {
    // Bytes outside a frame other than STX, ACK and NAK give a None event.
    case Idle:
        if (b == STX) {
            body_.clear();
            acc_ = STX;
            phase_ = Body;
        } else if (b == ACK) {
            ev.kind = WireEvent::Ack;
        } else if (b == NAK) {
            ev.kind = WireEvent::Nak;
        }
        break;
    case Body:
        // An STX inside a body discards what was gathered and starts a new frame.
        if (b == STX) {
            body_.clear();
            acc_ = STX;
        } else if (b == ETX) {
            acc_ ^= b;
            phase_ = Check;
        } else {
            acc_ ^= b;
            body_.push_back(static_cast<char>(b));
        }
        break;
    case Check:
        // Whatever byte follows ETX is taken as the check, even STX.
        ev.kind = WireEvent::Frame;
        ev.body = std::move(body_);
        ev.check = b;
        // By now `acc_` equals `frameCheck(body)`, since it holds STX, the body bytes and ETX.
        ev.checkOk = (b == acc_);
        body_.clear();
        phase_ = Idle;
        break;
    }
    return ev;
}

void FrameReader::reset()
{
    phase_ = Idle;
    body_.clear();
    acc_ = 0;
}

} // namespace recsim
