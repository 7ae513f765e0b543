/*
 * Exercises cPacket in both directions. MakeCommand wraps data in a frame whose prefix depends on
 * the type, and it refuses data that would break the framing. On receive, ProcessByte and
 * ProcessStream move a state between idle, ACK, NAK, good and bad frames. Packet() hands over a
 * good frame and returns the state to idle, and the phase decides whether bytes are taken at all.
 * Expected frames come from frameOf, which builds them from the byte layout.
 */
#include "clocklink/cPacket.h"
#include "tests/clocklink/frames.h"

#include <gtest/gtest.h>

using namespace rexalx;
using q47::testing::frameOf;

namespace {

// Builds a byte string from integers, so frames can be spelled out byte by byte without escape
// sequences.
std::string bytes(std::initializer_list<int> v)
{
    std::string s;
    for (int b : v)
        s.push_back(static_cast<char>(b));
    return s;
}

} // namespace

TEST(Frame, GoldenBytesOfEachFrameType)
{
    struct Row { int type; std::string data; std::string frame; };
    // Type 2 prefixes "R", type 1 "E" and type 3 nothing. Empty data still makes a frame, and high
    // bytes such as 0x89 pass through unchanged.
    const Row rows[] = {
        {2, "1A", bytes({0x02, 0x52, 0x31, 0x41, 0x03, 0x23})},
        {1, "1A", bytes({0x02, 0x45, 0x31, 0x41, 0x03, 0x34})},
        {3, "1E1A", frameOf("1E1A")},
        {5, "1A", bytes({0x02, 0x52, 0x31, 0x41, 0x03, 0x23})}, // any other type is an "R" frame
        {0, "", frameOf("R")},
        {1, std::string("1") + '\x89', frameOf(std::string("E1") + '\x89')},
        {2, std::string("1") + '\xF0', frameOf(std::string("R1") + '\xF0')},
    };
    for (const Row& r : rows) {
        cPacket p;
        ASSERT_TRUE(p.MakeCommand(r.type, r.data));
        EXPECT_EQ(p.Command(), r.frame) << "type " << r.type;
        EXPECT_EQ(p.CommandLen(), static_cast<int>(r.frame.size()));
    }
}

TEST(Frame, DataThatWouldBreakTheFramingIsRefused)
{
    // An STX or ETX inside the data, or data as long as kMaxFrameLen, is refused, and the packet
    // is left bad with nothing to send.
    const std::string rows[] = {std::string("1") + STX + "A", std::string("1") + ETX, std::string(kMaxFrameLen, '9')};
    for (const std::string& data : rows) {
        cPacket p;
        EXPECT_FALSE(p.MakeCommand(2, data));
        EXPECT_EQ(p.CommandLen(), 0);
        EXPECT_EQ(p.state(), kPacketBad);
    }
    cPacket p;
    EXPECT_TRUE(p.MakeCommand(3, std::string(kMaxFrameLen - 2, '9'))); // STX + data + ETX fills the count
}

TEST(Frame, RecognisesFramesAckNakAndGarbage)
{
    cPacket p;
    EXPECT_EQ(p.state(), kPacketIdle);
    p.ProcessStream("garbage\x7f\xff");
    EXPECT_EQ(p.state(), kPacketIdle);
    p.ProcessByte(0x15);
    EXPECT_EQ(p.state(), kPacketNak);
    p.ProcessByte(0x06);
    EXPECT_EQ(p.state(), kPacketAck);

    // ACK and the start of the answer in one read: ACK stays visible until the frame completes.
    const std::string f = frameOf("20122517300012");
    // The first five bytes are STX and four body characters, and the ACK state holds until ETX and
    // the check byte arrive.
    p.ProcessStream(f.substr(0, 5));
    EXPECT_EQ(p.state(), kPacketAck);
    p.ProcessStream(f.substr(5));
    EXPECT_EQ(p.state(), kPacketGood);
    // PacketLen is the 14 body bytes plus two, one less than the 17 bytes Packet() returns.
    EXPECT_EQ(p.PacketLen(), 14 + 2);
    EXPECT_EQ(p.Packet(), f);
    EXPECT_EQ(p.state(), kPacketIdle);
    EXPECT_EQ(p.Packet(), f); // same text on the second read
}

TEST(Frame, BadCheckThenFreshFrame)
{
    cPacket p;
    std::string bad = frameOf("1A");
    // Flipping the low bit of the check byte makes the XOR fail, and the next frame is accepted
    // without any reset.
    bad.back() ^= 0x01;
    p.ProcessStream(bad);
    EXPECT_EQ(p.state(), kPacketBad);
    p.ProcessStream(frameOf("1B"));
    EXPECT_EQ(p.state(), kPacketGood);
    EXPECT_EQ(p.Packet(), frameOf("1B"));
}

TEST(Frame, StxInsideBodyAbandonsTheFrame)
{
    cPacket p;
    // A second STX before ETX marks the frame bad rather than starting a new one.
    p.ProcessStream(std::string("\x02" "12\x02" "34\x03"));
    EXPECT_EQ(p.state(), kPacketBad);
    // After the abandoned frame the bytes up to the next STX are ignored, save ACK and NAK.
    p.ProcessStream("zz\x06");
    EXPECT_EQ(p.state(), kPacketAck);
    p.ProcessStream(frameOf("OK"));
    EXPECT_EQ(p.state(), kPacketGood);
}

TEST(Frame, AckAndNakInsideABodyAreText)
{
    cPacket p;
    const std::string f = frameOf(std::string("A\x06" "B\x15" "C"));
    p.ProcessStream(f);
    EXPECT_EQ(p.state(), kPacketGood);
    EXPECT_EQ(p.Packet(), f);
}

TEST(Frame, CheckByteThatLooksLikeAControlByte)
{
    // Bodies "1A" + one character chosen so the check byte is each awkward value.
    for (int target : {0x02, 0x03, 0x06, 0x15, 0x20}) {
        // STX XOR ETX is 0x01, so the check of "1A"+c is 0x01^'1'^'A'^c; choosing c this way makes
        // the check byte equal the target, and the frame must still close on it despite its
        // control value.
        const unsigned char c = static_cast<unsigned char>(target ^ 0x01 ^ '1' ^ 'A');
        const std::string f = frameOf(std::string("1A") + static_cast<char>(c));
        ASSERT_EQ(static_cast<unsigned char>(f.back()), target);
        cPacket p;
        p.ProcessStream(f);
        EXPECT_EQ(p.state(), kPacketGood) << std::hex << target;
        EXPECT_EQ(p.Packet(), f);
        EXPECT_EQ(p.phase(), 1);
    }
}

TEST(Frame, ReceivePhases)
{
    cPacket p;
    // Phase 2 receives like the normal phase, phase 9 ignores every byte including a whole frame
    // and an ACK, and CancelPacket returns to phase 1.
    p.setPhase(2); // behaves as idle
    p.ProcessStream(frameOf("X"));
    EXPECT_EQ(p.state(), kPacketGood);
    p.setPhase(9); // ignores every byte
    p.setState(kPacketIdle);
    p.ProcessStream(frameOf("X") + "\x06");
    EXPECT_EQ(p.state(), kPacketIdle);
    p.CancelPacket();
    EXPECT_EQ(p.phase(), 1);
}

TEST(Frame, OverlongFrameWithoutEtxRecovers)
{
    cPacket p;
    p.ProcessByte(STX);
    // Forty thousand body bytes with no ETX run past any frame's length and turn the packet bad;
    // the next complete frame is still taken whole.
    for (int i = 0; i < 40000; ++i)
        p.ProcessByte('7');
    EXPECT_EQ(p.state(), kPacketBad);
    p.ProcessStream(frameOf("1A"));
    EXPECT_EQ(p.state(), kPacketGood);
    EXPECT_EQ(p.PacketLen(), 4);
}
