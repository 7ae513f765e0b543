/*
 * Turns data into one outgoing frame and incoming bytes into frames through a small phase machine.
 * MakeCommand builds STX, an optional type letter, the data, ETX and the XOR check into Command().
 * ProcessByte moves m_phase from waiting (1 or 2) to the body (3) to the check byte (4), then back
 * to 1, and reports each result in m_state. Packet() sets m_state back to idle when the caller
 * takes the frame.
 */
#include "clocklink/cPacket.h"

#include "clocklink/Commands.h"

namespace rexalx {

bool cPacket::MakeCommand(int pCommandType, std::string_view pData)
{
    std::string frame;
    frame.reserve(pData.size() + 4);
    frame.push_back(STX);
    if (pCommandType == kFrameE)
        frame.push_back('E');
    else if (pCommandType != kFramePlain)
        frame.push_back('R');
    frame.append(pData);
    frame.push_back(ETX);
    // The limit counts STX through ETX but not the check byte. With an "R" prefix, 32,764 data
    // bytes make a 32,767-byte frame, the longest accepted.
    if (pData.find(STX) != std::string_view::npos || pData.find(ETX) != std::string_view::npos
        || frame.size() > static_cast<size_t>(kMaxFrameLen)) {
        m_command.clear();
        m_state = kPacketBad;
        return false;
    }
    unsigned char check = 0;
    for (char c : frame)
        check ^= static_cast<unsigned char>(c);
    frame.push_back(static_cast<char>(check));
    m_command = std::move(frame);
    return true;
}

void cPacket::ProcessByte(int pByte)
{
    const unsigned char b = static_cast<unsigned char>(pByte);
    switch (m_phase) {
    case 1:
    case 2:
        if (b == STX) {
            m_received.assign(1, STX);
            m_receivedLen = 1;
            m_check = STX;
            m_phase = 3;
        } else if (b == ACK) {
            m_state = kPacketAck;
        } else if (b == NAK) {
            m_state = kPacketNak;
        }
        break;
    case 3:
        m_received.push_back(static_cast<char>(b));
        m_check ^= b;
        ++m_receivedLen;
        if (b == ETX) {
            m_phase = 4;
        } else if (b == STX) {
            m_state = kPacketBad;
            m_phase = 1;
        } else if (m_receivedLen >= kMaxFrameLen) {
            // No ETX within the longest frame: a bad frame; the receiver waits for the next STX.
            m_state = kPacketBad;
            m_phase = 1;
        }
        break;
    case 4:
        m_received.push_back(static_cast<char>(b));
        // m_check began as STX and took in every body byte up to ETX, so it matches a sender's
        // check over the same bytes.
        m_state = (b == (m_check & 0xFF)) ? kPacketGood : kPacketBad;
        m_phase = 1;
        break;
    default:
        break;
    }
}

void cPacket::ProcessStream(std::string_view pBuffer)
{
    for (char c : pBuffer)
        ProcessByte(static_cast<unsigned char>(c));
}

std::string cPacket::Packet()
{
    m_state = kPacketIdle;
    return m_received;
}

void cPacket::CancelPacket()
{
    m_phase = 1;
    m_state = kPacketIdle;
}

} // namespace rexalx
