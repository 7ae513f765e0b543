#pragma once
// The recorder wire frame: STX, body, ETX, check byte (XOR of STX through ETX). Builds the one
// outgoing command frame of an exchange and recognises incoming bytes one at a time: complete
// frames, bad frames and the single-byte ACK and NAK. No input or output of its own.
#include <string>
#include <string_view>

namespace rexalx {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;

// Receiver states (`state`).
inline constexpr int kPacketIdle = 1;
inline constexpr int kPacketBad = 6;
inline constexpr int kPacketGood = 7;
inline constexpr int kPacketAck = 8;
inline constexpr int kPacketNak = 9;

// Longest frame counted from STX through ETX (a 16-bit count).
inline constexpr int kMaxFrameLen = 32767;

class cPacket {
public:
    // Frame types: 1 "E" prefix, 3 no prefix, anything else "R" prefix. Data that would break the
    // framing (an STX or ETX inside it, or a frame longer than kMaxFrameLen) is refused: false,
    // `state` 6, no frame built (Command() empty).
    bool MakeCommand(int pCommandType, std::string_view pData);
    const std::string& Command() const { return m_command; }
    int CommandLen() const { return static_cast<int>(m_command.size()); }

    void ProcessByte(int pByte);
    void ProcessStream(std::string_view pBuffer);

    // The last frame received, STX through check byte. Reading it sets `state` to 1.
    std::string Packet();
    // Bytes of the last frame from STX through ETX.
    int PacketLen() const { return m_receivedLen; }

    int state() const { return m_state; }
    void setState(int s) { m_state = s; }
    void CancelPacket();

    // Receive phase: 1 (or 2) waiting for STX, 3 inside a body, 4 waiting for the check byte;
    // any other value ignores every byte.
    int phase() const { return m_phase; }
    void setPhase(int p) { m_phase = p; }

private:
    int m_phase = 1;
    int m_state = kPacketIdle;
    std::string m_received;
    int m_receivedLen = 0;
    unsigned m_check = 0;
    std::string m_command;
};

} // namespace rexalx
