// The recorder command table: what each command code sends to each recorder model and what the
// engine does with the answers. Three frame dialects: model 7 (type 3, address then "E.." or
// "B.."), model 2 (type 1 "E" prefix, no address), models 0, 1, 3, 4, 5, 6 (type 2 "R" prefix,
// address then code).
#include "clocklink/cProtocol.h"

#include "clocklink/Commands.h"
#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <cstdio>
#include <optional>
#include <string>

namespace rexalx {
namespace {

// Numeric value of a text as a host language's Val() reads it: blanks, an optional sign, digits.
long long valueOf(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        if (v < 1000000000000LL)
            v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

std::string atLeastTwoDigits(long long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", v < 0 ? -v : v);
    return buf;
}

std::string fiveDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", v);
    return buf;
}

std::string_view mid(std::string_view s, size_t pos1, size_t len)
{
    if (pos1 - 1 >= s.size())
        return {};
    return s.substr(pos1 - 1, len);
}

// Frame types as the table names them: t1 "E", t2 "R", t3 no letter.
constexpr FrameType t1 = kFrameE, t2 = kFrameR, t3 = kFramePlain;

constexpr char kByte89 = static_cast<char>(0x89);
constexpr char kByteF0 = static_cast<char>(0xF0);

// The one frame a command sends: its type and body.
struct Frame {
    int type;
    std::string body;
};

// The frame of the model's dialect: model 7, model 2, the others.
Frame ofDialect(int model, Frame m7, Frame m2, Frame others)
{
    return model == kModelMarkonCosecha ? m7 : model == kModelSondex ? m2 : others;
}

// The frame of a one-frame command whose form depends on the model's dialect; nothing for the
// other codes.
std::optional<Frame> dialectFrame(int cmd, int model, const std::string& A, const std::string& D)
{
    const bool m7 = model == kModelMarkonCosecha;
    const bool m2 = model == kModelSondex;
    switch (cmd) {
    case kCmdText:
        if (m7)
            return Frame{t3, A + "E1R" + D};
        if (m2)
            return Frame{t1, "1R" + D};
        if (model == kModelOmnivo)
            return Frame{t2, A + "R" + D};
        if (model == kModelMarkonII)
            return Frame{t2, A + "O" + D};
        return Frame{t1, "1R" + D};
    case 7:
        if (model == kModelMarkonII || model == kModelMarkonI)
            return Frame{t2, A + "C"};
        return Frame{t1, std::string("1") + kByte89};
    case 8:
        return ofDialect(model, {t3, A + "E14" + D}, {t1, "15" + D}, {t2, A + "5" + D});
    case 9:
        return ofDialect(model, {t3, A + "E15" + D}, {t1, "14" + D}, {t2, A + "4" + D});
    case kCmdEraseRecords:
        return ofDialect(model, {t3, A + "E12"}, {t1, "12"}, {t2, A + "2"});
    case 23:
        if (m7)
            return Frame{t3, A + "BE" + D};
        return Frame{t2, A + "H" + D};
    case 25:
        if (m7)
            return Frame{t3, A + "BB"};
        return Frame{t2, A + "J"};
    default:
        return std::nullopt;
    }
}

// The frame of a one-frame command that every model takes as type 2 after its address; nothing
// for the other codes.
std::optional<Frame> commonFrame(int cmd, int model, const std::string& A, const std::string& D, std::string_view pData)
{
    const std::string first = pData.empty() ? std::string() : std::string(1, pData.front());
    switch (cmd) {
    case kCmdMode: {
        const std::string c = q47::text::asciiUpper(first);
        std::string mode;
        if (c == "L")
            mode = "6";
        else if (c == "E")
            mode = "3";
        else if (c == "N")
            mode = (model == kModelMarkonII || model == kModelMarkonI) ? "R" : "3";
        return Frame{t2, A + mode};
    }
    case kCmdNumber: {
        const std::string n = valueOf(pData) >= 100 ? std::string("99") : std::string(q47::text::trimmed(pData));
        return Frame{t2, A + "7" + n};
    }
    case 13:
    case 15:
        return Frame{t2, A + "8" + D};
    case 14:
        return Frame{t2, A + "8A"};
    case 16:
        return Frame{t2, A + "L" + first};
    case 17:
        return Frame{t2, A + kByteF0};
    case 18:
        return Frame{t2, A + "P" + atLeastTwoDigits(valueOf(D))};
    case 19:
        return Frame{t2, A + D};
    case 24:
        return Frame{t2, A + "I" + D};
    default:
        return std::nullopt;
    }
}

} // namespace

bool cProtocol::SendFrame(int type, std::string_view body)
{
    if (!m_Packet.MakeCommand(type, body)) {
        m_Packet.CancelPacket();
        m_refusedFraming = true;
        return false;
    }
    if (!SendCommand()) {
        m_ErrorInfo = kErrExchange;
        return false;
    }
    return true;
}

bool cProtocol::RunCommand(int pCmd, std::string_view d, std::string_view pData, bool& handled)
{
    const std::string A = m_TRNumber;
    const std::string D(d);
    const int T = m_TRType;
    const bool m7 = T == kModelMarkonCosecha;
    const bool m2 = T == kModelSondex;
    m_okError = kErrNone;

    switch (pCmd) {
    case kCmdStatus:
        if (m7)
            return StatusRead(t3, A + "E1A", A + "E1B");
        if (m2)
            return StatusRead(t1, "1A", "1B");
        return StatusRead(t2, A + "A", A + "B");
    case kCmdSetDateTime:
        if (m7)
            return SetDateTime(t3, A + "E11" + D);
        if (m2)
            return SetDateTime(t1, "11" + D);
        return SetDateTime(t2, A + "1" + D);
    case kCmdDownload:
        return Download();
    case kCmdTable:
        return TableRead();
    default:
        break;
    }
    std::optional<Frame> frame = dialectFrame(pCmd, T, A, D);
    if (!frame)
        frame = commonFrame(pCmd, T, A, D, pData);
    if (!frame) {
        handled = false;
        return false;
    }
    return SendFrame(frame->type, frame->body);
}

bool cProtocol::StatusRead(int type, std::string_view firstBody, std::string_view secondBody)
{
    if (!SendFrame(type, firstBody))
        return false;
    if (!ReceivePacket()) {
        m_ErrorInfo = kErrExchange;
        return false;
    }
    int len = m_Packet.PacketLen();
    m_data = AnswerBody();
    m_DataLen = len - 1;
    Wait(0.2);
    if (!SendFrame(type, secondBody))
        return false;
    if (!ReceivePacket()) {
        m_ErrorInfo = kErrExchange;
        return false;
    }
    len = m_Packet.PacketLen();
    m_data += AnswerBody();
    m_DataLen += len - 1;

    const std::string_view s = m_data;
    const std::string_view count = mid(s, 26, 5);
    const int records = LeadingNumber(count);
    if (IsNumericText(count))
        m_Records = records;
    m_ToDownload = records == 0 ? -1 : records;
    m_Month = LeadingNumber(mid(s, 3, 2));
    m_Day = LeadingNumber(mid(s, 5, 2));
    m_Hour = LeadingNumber(mid(s, 7, 2));
    m_Minute = LeadingNumber(mid(s, 9, 2));
    m_Year = TodayNow().year;
    return true;
}

bool cProtocol::Download()
{
    m_QueueIndex = 0;
    m_RecordsError = 0;
    RecordQueue.clear();
    // The host takes exactly m_Records records: a download that sends nothing or fails queues
    // none and leaves no stale count for the host to act on.
    if (m_ToDownload <= 0) {
        m_Records = 0;
        return false; // nothing to fetch: nothing is sent
    }
    const std::string A = m_TRNumber;
    const bool m7 = m_TRType == kModelMarkonCosecha;
    if (!m7) {
        const bool ok = m_TRType == kModelSondex ? SendFrame(t1, "10") : SendFrame(t2, A + "0");
        if (!ok) {
            m_Records = 0;
            return false;
        }
    }
    const int total = m_ToDownload;
    RecordQueue.reserve(static_cast<size_t>(total));
    bool cutShort = false;
    for (int i = 1; i <= total; ++i) {
        if (m7 && !SendFrame(t3, A + "E10" + fiveDigits(i - 1))) {
            // A request the recorder does not take fails the download: nothing to deliver.
            RecordQueue.clear();
            m_Records = 0;
            return false;
        }
        if (!ReceivePacket()) {
            cutShort = true;
            break;
        }
        RecordQueue.push_back(m7 ? MRKC_ProcessRecord() : ProcessRecord());
        m_ErrorInfo = kErrNone;
        if (EvDownload)
            EvDownload(total, i);
    }
    // The host takes exactly m_Records records: those queued, no more.
    m_Records = static_cast<int>(RecordQueue.size());
    m_QueueIndex = RecordQueue.empty() ? 0 : 1;
    if (cutShort) {
        m_ErrorInfo = kErrExchange;
        m_okError = kErrExchange;
    }
    return true;
}

bool cProtocol::TableRead()
{
    m_TableIndex = 0;
    TableQueue.clear();
    if (!SendFrame(t2, m_TRNumber + "89"))
        return false;
    std::vector<std::string> table;
    for (int c = 1; c <= 32; ++c) {
        if (!ReceivePacket()) {
            m_ErrorInfo = kErrExchange;
            return false;
        }
        const int len = m_Packet.PacketLen();
        const std::string packet = m_Packet.Packet();
        table.push_back(len >= 2 ? packet.substr(1, static_cast<size_t>(len) - 2) : std::string());
    }
    TableQueue = std::move(table);
    m_TableIndex = 1;
    return true;
}

bool cProtocol::SetDateTime(int type, std::string_view body)
{
    if (!SendFrame(type, body))
        return false;
    for (int again = 0; again < 2; ++again) {
        Wait(0.5);
        if (!SendCommand()) {
            m_ErrorInfo = kErrExchange;
            return false;
        }
    }
    return true;
}

} // namespace rexalx
