#include "clocklink/cProtocol.h"

#include "clocklink/Commands.h"

#include <ctime>

namespace rexalx {

namespace {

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
    while (q47::comm::nowMs() - start < span) {
        Pump();
        q47::comm::sleepMs(1);
    }
}

void cProtocol::SendByte(char b)
{
    if (m_physical)
        m_physical->PL_SendBuffer(std::string_view(&b, 1));
}

void cProtocol::PullInput()
{
    if (m_physical && m_physical->PL_IsData() > 0)
        m_pending += m_physical->PL_GetBuff();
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
        m_Start = q47::comm::nowMs();
        // Each turn: the host's pump and the time-out and cancel checks first, then the link.
        for (;;) {
            if (CheckTimeOut())
                break;
            PullInput();
            // Feed byte by byte and stop at the ACK: an answer frame that came in the same read
            // stays for the reception that follows.
            size_t used = 0;
            bool acked = false;
            while (used < m_pending.size()) {
                m_Packet.ProcessByte(static_cast<unsigned char>(m_pending[used++]));
                if (m_Packet.state() == kPacketAck) {
                    acked = true;
                    break;
                }
            }
            m_pending.erase(0, used);
            if (acked)
                return true;
            if (m_physical)
                m_physical->WaitForInput(1);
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
    for (;;) {
        if (CheckTimeOut()) {
            if (!m_cancel) {
                SendByte(ACK);
                Wait(0.1);
                SendByte(ACK);
            }
            return false; // a cancelled command answers nothing more
        }
        PullInput();
        size_t used = 0;
        bool good = false;
        while (used < m_pending.size()) {
            m_Packet.ProcessByte(static_cast<unsigned char>(m_pending[used++]));
            if (m_Packet.state() == kPacketGood) {
                good = true;
                break;
            }
            if (m_Packet.state() == kPacketBad) {
                m_Packet.CancelPacket();
                SendByte(NAK);
            }
        }
        m_pending.erase(0, used);
        if (good) {
            SendByte(ACK);
            return true;
        }
        if (m_physical)
            m_physical->WaitForInput(1);
    }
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
