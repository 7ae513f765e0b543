#include "clocklink/cProtocol.h"

#include "clocklink/Commands.h"

#include <algorithm>
#include <ctime>

namespace rexalx {

namespace {

// How long before an answer frame can be complete the engine is awake on the link again after
// sleeping through the line time of its first bytes, at least its last byte's time: its last byte
// is then taken, and answered, the moment it arrives, even by a thread woken a little late.
constexpr std::int64_t kAwakeBeforeFrameEndUs = 1000;

// Keeps the link's receive notifications away from the bytes of a running command.
class HoldLink {
public:
    explicit HoldLink(fCom* link)
        : m_link(link)
        , m_was(link && link->EventsHeld())
    {
        if (m_link)
            m_link->HoldEvents(true);
    }
    ~HoldLink()
    {
        if (m_link)
            m_link->HoldEvents(m_was);
    }

private:
    fCom* m_link;
    bool m_was;
};

} // namespace

cProtocol::cProtocol() = default;

cProtocol::~cProtocol()
{
    if (m_physical)
        m_physical->setDataReceived(nullptr);
}

void cProtocol::setPhysical(fCom* link)
{
    if (m_physical)
        m_physical->setDataReceived(nullptr);
    m_physical = link;
    if (m_physical)
        m_physical->setDataReceived([this](const std::string& d) { OnDataReceived(d); });
}

Today cProtocol::TodayNow() const
{
    if (m_today)
        return m_today();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1};
}

void cProtocol::Pump()
{
    if (m_pump)
        m_pump();
    if (m_physical)
        m_physical->ServiceEvents();
}

void cProtocol::Wait(double seconds)
{
    const std::int64_t start = q47::comm::nowMs();
    const std::int64_t span = static_cast<std::int64_t>(seconds * 1000.0);
    for (std::int64_t elapsed = 0; elapsed < span; elapsed = q47::comm::nowMs() - start) {
        Pump();
        q47::comm::sleepMs(static_cast<int>(std::min<std::int64_t>(q47::comm::kPumpIntervalMs, span - elapsed)));
    }
}

void cProtocol::SendByte(char b)
{
    if (m_physical)
        m_physical->PL_SendBuffer(std::string_view(&b, 1));
    m_lastSentUs = q47::comm::nowUs();
}

bool cProtocol::FeedPending(int until, bool nakBadFrames)
{
    size_t used = 0;
    bool reached = false;
    while (used < m_pending.size()) {
        m_Packet.ProcessByte(static_cast<unsigned char>(m_pending[used++]));
        if (m_Packet.state() == until) {
            reached = true;
            break;
        }
        if (nakBadFrames && m_Packet.state() == kPacketBad) {
            m_Packet.CancelPacket();
            SendByte(NAK);
        }
    }
    m_pending.erase(0, used);
    return reached;
}

bool cProtocol::WatchLink(int until, bool nakBadFrames)
{
    // The turn ends when the host's pump is due, or just past the time-out so that the check
    // after the pump sees it.
    const std::int64_t timeOutAt = m_Start + static_cast<std::int64_t>(m_workTimeOut * 1000.0) + 1;
    const std::int64_t due = std::min(q47::comm::nowMs() + q47::comm::kPumpIntervalMs, timeOutAt);
    while (!FeedPending(until, nakBadFrames)) {
        if (!m_physical) {
            q47::comm::sleepMs(static_cast<int>(std::max<std::int64_t>(0, due - q47::comm::nowMs())));
            return false;
        }
        if (until == kPacketGood && !RestWhileTheFrameComes(due))
            return false;
        if (!m_physical->ReceiveUntil(m_pending, due))
            return false;
    }
    return true;
}

bool cProtocol::RestWhileTheFrameComes(std::int64_t due)
{
    if (m_frameLenHint <= 0 || m_byteUs <= 0 || m_Packet.phase() == 4)
        return true;
    // The recorder answers what the engine sent last: no byte of the frame was on the line before
    // that, so the frame cannot be complete before its line time has passed since. Reads do not
    // move this moment, as a driver may hand over late bytes that arrived on time.
    const std::int64_t frameEnd = m_lastSentUs + static_cast<std::int64_t>(m_frameLenHint) * m_byteUs;
    const std::int64_t restEnd = frameEnd - std::max<std::int64_t>(m_byteUs, kAwakeBeforeFrameEndUs);
    if (restEnd <= q47::comm::nowUs())
        return true;
    const std::int64_t dueUs = due * 1000;
    q47::comm::sleepUntilUs(std::min(restEnd, dueUs));
    return restEnd < dueUs;
}

bool cProtocol::CheckTimeOut()
{
    Pump();
    if (q47::comm::nowMs() - m_Start > static_cast<std::int64_t>(m_workTimeOut * 1000.0)) {
        Pump();
        m_Packet.CancelPacket();
        return true;
    }
    if (m_cancel) {
        m_Packet.CancelPacket();
        return true;
    }
    return false;
}

bool cProtocol::SendCommand()
{
    const std::string frame = m_Packet.Command();
    for (int attempt = 1; attempt <= m_workAttempts; ++attempt) {
        if (m_cancel)
            return false; // a cancelled command sends no further frame
        m_Packet.CancelPacket();
        m_pending.clear();
        if (m_physical) {
            m_physical->PL_ClearRXBuf();
            m_physical->PL_SendBuffer(frame);
        }
        m_lastSentUs = q47::comm::nowUs();
        m_Start = q47::comm::nowMs();
        // Each turn: the host's pump and the time-out and cancel checks first, then the link.
        // Feeding stops at the ACK: an answer frame that came in the same read stays for the
        // reception that follows.
        while (!CheckTimeOut()) {
            if (WatchLink(kPacketAck, false))
                return true;
        }
        if (m_cancel)
            return false;
        SendByte(ACK);
        Wait(0.1);
        SendByte(ACK);
        Wait(0.1);
        SendByte(ACK);
        Wait(0.1);
    }
    return false;
}

bool cProtocol::ReceivePacket()
{
    m_Start = q47::comm::nowMs();
    // A frame read with what came before it (the ACK of the command) is answered before the
    // first turn, unless the command was cancelled meanwhile.
    bool good = !m_cancel && FeedPending(kPacketGood, true);
    while (!good) {
        if (CheckTimeOut()) {
            if (!m_cancel) {
                SendByte(ACK);
                Wait(0.1);
                SendByte(ACK);
            }
            return false; // a cancelled command answers nothing more
        }
        good = WatchLink(kPacketGood, true);
    }
    // The ACK goes out the moment the frame is complete, not at the next turn: the recorder sends
    // nothing more until it has it.
    SendByte(ACK);
    const int length = m_Packet.PacketLen() + 1;
    m_frameLenHint = m_frameLenHint > 0 ? std::min(m_frameLenHint, length) : length;
    return true;
}

bool cProtocol::Execute(int pCmd, std::string_view pData, int pLen, bool pRestart)
{
    if (m_State != kStateIdle) {
        m_ErrorInfo = kErrBusy;
        return false;
    }
    if (pRestart) {
        m_workAttempts = m_Retries;
        m_workTimeOut = m_TimeOut;
    }
    m_Packet.CancelPacket();
    m_cancel = false;
    m_pending.clear();
    m_frameLenHint = 0;
    m_byteUs = m_physical ? m_physical->ByteMicros() : 0;
    m_State = kStateBusy;
    HoldLink hold(m_physical);

    std::string_view d;
    if (pLen > 0)
        d = pData.substr(0, std::min(pData.size(), static_cast<size_t>(pLen)));
    bool handled = true;
    m_refusedFraming = false;
    const bool ok = RunCommand(pCmd, d, pData, handled);
    m_State = kStateIdle;
    m_cancel = false;
    if (!handled || m_refusedFraming) {
        m_ErrorInfo = kErrCommand;
        return false;
    }
    if (!ok)
        return false; // ErrorInfo set by the command
    m_ErrorInfo = m_okError;
    m_LastCmd = pCmd;
    m_Start = q47::comm::nowMs();
    return true;
}

bool cProtocol::GetPacket()
{
    if (m_State != kStateIdle) {
        m_ErrorInfo = kErrBusy;
        return false;
    }
    std::vector<std::string>* queue = nullptr;
    size_t* index = nullptr;
    if (m_LastCmd == kCmdDownload) {
        queue = &RecordQueue;
        index = &m_QueueIndex;
    } else if (m_LastCmd == kCmdTable) {
        queue = &TableQueue;
        index = &m_TableIndex;
    } else {
        m_ErrorInfo = kErrCommand;
        return false;
    }
    m_ErrorInfo = kErrNone;
    if (*index == 0 || *index > queue->size())
        return false; // everything was delivered already
    m_data = (*queue)[*index - 1];
    m_DataLen = static_cast<int>(m_data.size());
    ++*index;
    if (*index > queue->size()) {
        queue->clear();
        *index = 0;
    }
    return true;
}

void cProtocol::CancelProtocol()
{
    if (m_State == kStateIdle) {
        return; // nothing runs: the next command is not affected
    }
    m_cancel = true;
}

std::string cProtocol::AnswerBody()
{
    const int len = m_Packet.PacketLen();
    const std::string packet = m_Packet.Packet();
    if (len < 2 || packet.size() < static_cast<size_t>(len))
        return {};
    std::string body = packet.substr(1, static_cast<size_t>(len) - 2);
    if (m_TRType == kModelMarkonCosecha && !body.empty())
        body.erase(0, 1); // the address the recorder echoes
    return body;
}

std::string cProtocol::ProcessRecord()
{
    const int len = m_Packet.PacketLen();
    DecodedRecord r = rexalx::ProcessRecord(m_Packet.Packet(), len, m_TRNumber, TodayNow());
    if (r.flagged)
        ++m_RecordsError;
    return r.text;
}

std::string cProtocol::MRKC_ProcessRecord()
{
    const int len = m_Packet.PacketLen();
    DecodedRecord r = rexalx::MRKC_ProcessRecord(m_Packet.Packet(), len, TodayNow());
    if (r.flagged)
        ++m_RecordsError;
    return r.text;
}

void cProtocol::OnDataReceived(const std::string& data)
{
    if (data.empty() || m_State != kStateIdle)
        return;
    for (char c : data) {
        m_Packet.ProcessByte(static_cast<unsigned char>(c));
        if (m_Packet.state() == kPacketGood) {
            SendByte(ACK);
            LastEvRecord = m_TRType == kModelMarkonCosecha ? MRKC_ProcessRecord() : ProcessRecord();
            m_ErrorInfo = kErrNone;
            m_Packet.setState(kPacketIdle);
            if (EvOnlineRecord)
                EvOnlineRecord(LastEvRecord);
        } else if (m_Packet.state() == kPacketBad) {
            m_Packet.CancelPacket();
            SendByte(NAK);
        }
    }
}

} // namespace rexalx
