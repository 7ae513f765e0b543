// libFuzzer target over the byte recogniser and the record decoders: arbitrary bytes arrive as a
// recorder line would deliver them; every complete frame is decoded by both decoders.
#include "fuzz/apoyo.h"

#include "clocklink/RecordDecoder.h"
#include "clocklink/cPacket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A record text holds its fixed fields, at most a reader code and at most a card field more,
// however long the frame.
void checkRecord(const rexalx::DecodedRecord& r, size_t fixed, size_t longest)
{
    check(r.text.size() >= fixed);
    check(r.text.size() <= longest);
    check(r.text[0] == '0' || r.text[0] == '1');
    check(!r.isDefault || !r.flagged);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // First bytes choose the computer's date and the recorder's address.
    const rexalx::Today today{1990 + data[0] % 100, 1 + data[1] % 12};
    const std::string address(1, static_cast<char>(data[2]));
    data += 3;
    size -= 3;

    rexalx::cPacket packet;
    for (size_t i = 0; i < size; ++i) {
        packet.ProcessByte(data[i]);
        const int state = packet.state();
        check(state == 1 || state == 6 || state == 7 || state == 8 || state == 9);
        if (state == rexalx::kPacketGood) {
            const int len = packet.PacketLen();
            const std::string frame = packet.Packet();
            check(len >= 2 && frame.size() == static_cast<size_t>(len) + 1);
            check(frame.front() == rexalx::STX && frame[static_cast<size_t>(len) - 1] == rexalx::ETX);
            checkRecord(rexalx::ProcessRecord(frame, len, address, today), 15, 17 + rexalx::kCardFieldWidth);
            checkRecord(rexalx::MRKC_ProcessRecord(frame, len, today), 13, 13 + rexalx::kCardFieldWidth);
        } else if (state == rexalx::kPacketBad) {
            packet.CancelPacket();
        }
    }
    // Frame building never yields a frame with a control byte inside its body.
    rexalx::cPacket out;
    const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    if (size > 0 && out.MakeCommand(data[0] % 4, text)) {
        const std::string& f = out.Command();
        for (size_t i = 1; i + 2 < f.size(); ++i)
            check(f[i] != rexalx::STX && f[i] != rexalx::ETX);
        rexalx::cPacket back;
        back.ProcessStream(f);
        check(back.state() == rexalx::kPacketGood && back.Packet() == f);
    }
    return 0;
}
