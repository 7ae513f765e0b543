#pragma once
// The recorder protocol engine: one command at a time over the link, each frame acknowledged,
// answer frames acknowledged, attempts, time-outs and cancel; the command table per recorder model;
// record queues the host takes one by one; records the recorder sends on its own (online receive).
//
// Every wait turns: host pump, link notifications, then a watch on the link until the next turn is
// due (kPumpIntervalMs), taking bytes as they arrive and answering a frame as soon as it is
// complete.
#include "clocklink/RecordDecoder.h"
#include "clocklink/cPacket.h"
#include "clocklink/fCom.h"
#include "platform/comm/mono_clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rexalx {

// ErrorInfo values of the engine.
inline constexpr int kErrNone = 0;
inline constexpr int kErrExchange = 1;   // no ACK, no answer, time-out or cancel; download cut short
inline constexpr int kErrBusy = 2;       // refused: another command is running
inline constexpr int kErrCommand = 3;    // code outside the table, bad data, nothing to deliver

// Engine state.
inline constexpr int kStateIdle = 1;
inline constexpr int kStateBusy = 3;

class cProtocol {
public:
    cProtocol();
    ~cProtocol();
    cProtocol(const cProtocol&) = delete;
    cProtocol& operator=(const cProtocol&) = delete;

    // --- Public fields the control reads.
    std::string LastEvRecord;
    int m_Records = 0;
    int m_RecordsError = 0;
    int m_Day = 0, m_Month = 0, m_Hour = 0, m_Minute = 0, m_Year = 0;

    // --- Settings.
    void setPhysical(fCom* link);
    void setPump(q47::comm::HostPump pump) { m_pump = std::move(pump); }
    void setTRNumber(std::string v) { m_TRNumber = std::move(v); }
    void setTRType(int v) { m_TRType = v; }
    void setRetries(int v) { m_Retries = v; }
    void setTimeOut(int seconds) { m_TimeOut = seconds; }
    const std::string& TRNumber() const { return m_TRNumber; }
    int TRType() const { return m_TRType; }
    // The computer's date, for year inference and m_Year; the local date unless set.
    void setTodaySource(std::function<Today()> source) { m_today = std::move(source); }

    // --- Results.
    int ErrorInfo() const { return m_ErrorInfo; }
    const std::string& data() const { return m_data; }
    int DataLen() const { return m_DataLen; }
    const std::string& Command() const { return m_Packet.Command(); }
    int CommandLen() const { return m_Packet.CommandLen(); }
    int State() const { return m_State; }
    bool Busy() const { return m_State != kStateIdle; }
    int LastCmd() const { return m_LastCmd; }

    // --- Operations.
    // Runs one command. A command while another runs is refused: false, ErrorInfo 2, and the
    // running command sets its own result when it ends.
    bool Execute(int pCmd, std::string_view pData, int pLen, bool pRestart);
    // Delivers the next queued record (after 10) or table entry (after 12) into data().
    bool GetPacket();
    // The host's cancel request: the running command stops at its next turn and sends nothing
    // more; it still ends (and stays busy) before any new command can start. Idle: no effect.
    void CancelProtocol();
    bool CancelRequested() const { return m_cancel; }

    // Decoders of the frame just received (they read m_Packet's Packet and count flagged records).
    std::string ProcessRecord();
    std::string MRKC_ProcessRecord();

    // Events.
    std::function<void(int total, int current)> EvDownload;
    std::function<void(const std::string& record)> EvOnlineRecord;

    // The engine's own turn of a wait (host pump, then link notifications), and its pause.
    void Pump();
    void Wait(double seconds);

private:
    // Command table.
    bool RunCommand(int pCmd, std::string_view d, std::string_view pData, bool& handled);
    bool SendFrame(int type, std::string_view body);
    bool SendCommand();
    bool ReceivePacket();
    bool CheckTimeOut();
    bool StatusRead(int type, std::string_view first, std::string_view second);
    bool Download();
    bool TableRead();
    bool SetDateTime(int type, std::string_view body);
    std::string AnswerBody();
    Today TodayNow() const;

    // Feeds the bytes read and not yet used to the receiver, one at a time, up to the first that
    // brings it to state `until` (the rest stays for what follows); a bad frame on the way is
    // answered with NAK when `nakBadFrames`. True when `until` was reached.
    bool FeedPending(int until, bool nakBadFrames);
    // One turn's look at the link: what is buffered, then every read as it arrives, until the
    // receiver reaches `until` (true) or the turn is over (false): the host's pump is due, or the
    // time-out has passed.
    bool WatchLink(int until, bool nakBadFrames);
    // An answer frame as long as the shortest one of this command, coming over a serial line,
    // cannot be complete before its line time has passed since the engine last sent: sleeps
    // through that time but its last byte's or millisecond (until `due` at most, the end of the
    // turn, giving false) instead of waking for every byte; the rest is waited for on the link.
    // Nothing to sleep through before the first frame, nor over TCP.
    bool RestWhileTheFrameComes(std::int64_t due);
    void SendByte(char b);
    void OnDataReceived(const std::string& data);

    cPacket m_Packet;
    fCom* m_physical = nullptr;
    q47::comm::HostPump m_pump;
    std::function<Today()> m_today;

    std::string m_TRNumber = "1";
    int m_TRType = 0;
    int m_Retries = 0;
    int m_TimeOut = 0;
    int m_workAttempts = 0;
    double m_workTimeOut = 0;

    int m_State = kStateIdle;
    bool m_cancel = false;
    int m_ErrorInfo = 0;
    std::string m_data;
    int m_DataLen = 0;
    int m_LastCmd = 0;
    int m_ToDownload = 0;
    std::vector<std::string> RecordQueue;
    size_t m_QueueIndex = 0;      // 1-based index of the next record; 0: nothing to deliver
    std::vector<std::string> TableQueue;
    size_t m_TableIndex = 0;
    std::int64_t m_Start = 0;
    bool m_refusedFraming = false;
    int m_okError = 0;  // ErrorInfo of a command that ends well (1 for a download cut short)

    // Bytes read from the link and not yet fed to the receiver (what followed an ACK).
    std::string m_pending;
    // Length, check byte included, of the shortest good answer frame of the running command; 0
    // before the first.
    int m_frameLenHint = 0;
    // When the engine last sent to the link (nowUs), and the time a byte takes on it (0: unknown).
    std::int64_t m_lastSentUs = 0;
    int m_byteUs = 0;
};

} // namespace rexalx
