#pragma once
// VelkorTR: the clock control, the whole public face of RexalX. A host drives it by properties:
// settings, then ExecuteLen and ExecuteData, then Execute with a command code, then ErrorInfo
// (0 = success). It opens the serial port, modem call or TCP connection on the first command and
// keeps it open; changed link settings take effect at the next command. It never throws for a
// recorder, modem or link failure: every outcome is a number in ErrorInfo.
//
// Texts cross as UTF-8; on the wire they are single-byte Windows-1252.
//
// The host hands its event pump with SetPump(): every wait of a command calls it on each turn, so
// the host stays responsive, serves a cancel button (CancelActivity) and receives EvDownload.
// Between commands, records a recorder sends on its own (OnlineMode) arrive when the host calls
// ServiceEvents(), for instance when ReceiveDescriptor() becomes readable.
#include "clocklink/ErrorInfo.h"
#include "clocklink/cModem.h"
#include "clocklink/cProtocol.h"
#include "clocklink/fCom.h"
#include "platform/comm/mono_clock.h"
#include "platform/component/dispatch.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rexalx {


// Dispatch identifiers of _VelkorTR and __VelkorTR.
namespace disp {
using q47::component::DispId;
inline constexpr DispId InitRecords = 0x6803006d, InitRecordsError = 0x6803006e, InitDay = 0x6803006c,
    InitMonth = 0x6803006b, InitYear = 0x6803006a, InitHour = 0x68030069, InitMinutes = 0x68030068,
    ExecuteData = 0x68030067, ExecuteLen = 0x68030066, PacketData = 0x68030065, PacketLen = 0x68030064,
    Phone = 0x68030063, SerialPort = 0x68030062, SerialSpeed = 0x68030061, TCPHostAddress = 0x68030060,
    TCPRemotePort = 0x6803005f, TRNumber = 0x6803005e, TRType = 0x6803005d, Retries = 0x6803005c,
    TimeOut = 0x6803005b, CnxType = 0x6803005a, Connected = 0x68030059, ModemDriver = 0x68030058,
    ModemCfgFile = 0x68030057, ConnectTimeOut = 0x68030056, ModemCount = 0x68030055, ModemName = 0x68030054,
    LastOnlineEvent = 0x68030070, CancelActivity = 0x68030053, Execute = 0x68030052, ErrorInfo = 0x68030051,
    Connect = 0x68030050, ReceiveData = 0x6803004f, OnlineMode = 0x6803006f;
inline constexpr DispId EvDownload = 1, EvOnlineRecord = 2;
} // namespace disp

class VelkorTR : public q47::component::Dispatch {
public:
    static const q47::component::Identity& classIdentity();
    const q47::component::Identity& identity() const override { return classIdentity(); }

    VelkorTR();
    // With a serial port of the caller's (a double for modem-line tests).
    explicit VelkorTR(std::unique_ptr<q47::comm::SerialPort> serial);
    ~VelkorTR();
    VelkorTR(const VelkorTR&) = delete;
    VelkorTR& operator=(const VelkorTR&) = delete;

    // A visual component of fixed size: 540 by 540 twips whatever the container asks.
    static constexpr int kSizeTwips = 540;
    int Width() const { return kSizeTwips; }
    int Height() const { return kSizeTwips; }
    void Resize(int, int) {}

    // --- Host integration.
    // The folder of the port map "Q47PORT.INI" and the modem list "Q47MODEM.INI": the host's
    // program folder. A host that hands none gets the current directory.
    void setProgramFolder(std::string_view folder);
    const std::string& ProgramFolder() const { return m_ProgramFolder; }
    void SetPump(q47::comm::HostPump pump);
    void ServiceEvents();
    int ReceiveDescriptor() const { return m_link.ReceiveDescriptor(); }

    // --- Status of the last status read and download.
    int InitRecords() const { return m_protocol.m_Records; }
    int InitRecordsError() const { return m_protocol.m_RecordsError; }
    int InitDay() const { return m_protocol.m_Day; }
    int InitMonth() const { return m_protocol.m_Month; }
    int InitYear() const { return m_protocol.m_Year; }
    int InitHour() const { return m_protocol.m_Hour; }
    int InitMinutes() const { return m_protocol.m_Minute; }

    // --- Command data: ExecuteLen first; ExecuteData keeps that many characters (ignored at 0).
    void setExecuteData(std::string_view utf8);
    void setExecuteLen(int len);
    std::string PacketData() const;
    int PacketLen() const { return m_protocol.DataLen(); }

    // --- Settings.
    void setPhone(std::string_view phone);
    void setSerialPort(int port) { m_SerialPort = port; }
    void setSerialSpeed(std::string_view speed) { m_SerialSpeed = std::string(speed); }
    void setTCPHostAddress(std::string_view host) { m_TCPHostAddress = std::string(host); }
    void setTCPRemotePort(int port) { m_TCPRemotePort = port; }
    void setTRNumber(std::string_view number);
    void setTRType(int type);
    void setRetries(int retries);
    void setTimeOut(int seconds);
    void setCnxType(int type);
    void setModemDriver(std::string_view driver);
    void setModemCfgFile(std::string_view path);
    void setConnectTimeOut(int seconds) { m_ConnectTimeOut = seconds; }

    // --- Link and modems.
    bool Connected();
    int ModemCount();
    std::string ModemName(int index);

    // --- Commands.
    std::string LastOnlineEvent() const;
    void setCancelActivity(bool cancel);
    void setExecute(int code);
    int ErrorInfo() const { return m_ErrorInfo; }
    void setConnect(bool open);
    bool ReceiveData();
    void setOnlineMode(bool on);
    bool OnlineMode() const { return m_OnlineMode; }

    // --- Events (callbacks the host registers; a dispatch host's sink gets them too).
    std::function<void(int total, int current)> EvDownload;
    std::function<void(const std::string& record)> EvOnlineRecord;

    // For tests: the computer's date the decoders use.
    void setTodaySource(std::function<Today()> source) { m_protocol.setTodaySource(std::move(source)); }

private:
    void DeclareMembers();
    // Where the link goes: its type, where its settings send it, and whether it is a modem call.
    struct LinkKey {
        int type = kLinkNone;
        std::string where;
        bool modem = false;
        bool operator==(const LinkKey&) const = default;
    };
    bool RefusedWhileBusy();
    LinkSettings Settings() const;
    bool Dials() const;
    LinkKey WantedLink() const;
    void ConnectOpen();
    void ConnectClose();
    int ConnectModem();

    fCom m_link;
    cProtocol m_protocol;
    cModem m_modem;
    q47::comm::HostPump m_pump;

    std::string m_Phone;
    int m_SerialPort = 1;
    std::string m_SerialSpeed = "9600";
    std::string m_TCPHostAddress;
    int m_TCPRemotePort = 0;
    int m_TimeOut = 3;
    int m_Retries = 2;
    int m_CnxType = 2;
    int m_ConnectTimeOut = 0;
    std::string m_ModemDriver;
    std::string m_ProgramFolder;
    std::string m_ExecuteData;   // Windows-1252 bytes
    int m_ExecuteLen = 0;
    bool m_OnlineMode = false;
    bool m_connected = false;
    LinkKey m_openedWith;
    int m_ErrorInfo = 0;
    bool m_busy = false;
    bool m_cancel = false;
};

} // namespace rexalx
