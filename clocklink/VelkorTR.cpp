#include "clocklink/VelkorTR.h"

#include "platform/text/cp1252.h"
#include "platform/text/trim.h"

#include <algorithm>
#include <filesystem>

namespace rexalx {
namespace {

// Keeps the control busy for the length of one host call and refuses calls nested inside it.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

std::string ErrorInfoText(int e)
{
    switch (e) {
    case kTrOk: return "Operación exitosa";
    case kTrExchange: return "El reloj no responde";
    case kTrBusy: return "El control está ocupado con otro comando";
    case kTrCommand: return "Comando no válido";
    case kTrModemBusy: return "El módem no pudo establecer la llamada (ocupado)";
    case kTrNoCarrier: return "El módem no detectó portadora";
    case kTrRuntime: return "No se pudo abrir el puerto de comunicaciones";
    case kTrNoDialTone: return "El módem no tiene tono de marcado";
    case kTrNoAnswer: return "El número llamado no responde";
    default: return "Error " + std::to_string(e);
    }
}

VelkorTR::VelkorTR()
    : VelkorTR(nullptr)
{
}

const q47::component::Identity& VelkorTR::classIdentity()
{
    static const q47::component::Identity id{
        "REXALX.VelkorTR", "VelkorTR", "6062192b-f482-11d5-b933-0030210fa1a9",
        "_VelkorTR",       "53aa1ffd-a97b-4b56-b144-662a80c58862",
        "__VelkorTR",      "b4597a9b-55a1-43f7-b6cc-146ba565dfc3"};
    return id;
}

VelkorTR::VelkorTR(std::unique_ptr<q47::comm::SerialPort> serial)
    : m_link(serial ? fCom(std::move(serial)) : fCom())
{
    m_protocol.setPhysical(&m_link);
    m_modem.setPhysical(&m_link);
    m_protocol.EvDownload = [this](int total, int current) {
        if (EvDownload)
            EvDownload(total, current);
        std::vector<q47::component::Variant> args{std::int32_t(total), std::int32_t(current)};
        raise(disp::EvDownload, args);
    };
    m_protocol.EvOnlineRecord = [this](const std::string& record) {
        if (!m_OnlineMode)
            return;
        const std::string text = q47::text::cp1252ToUtf8(record);
        if (EvOnlineRecord)
            EvOnlineRecord(text);
        std::vector<q47::component::Variant> args{text};
        raise(disp::EvOnlineRecord, args);
    };
    DeclareMembers();
    // Values at creation, through the same setters a host uses.
    setTimeOut(3);
    setModemDriver("");
    m_modem.setTimeOut(60);
    setTRNumber("1");
    setTRType(0);
    setRetries(2);
    setCnxType(2);
}

VelkorTR::~VelkorTR()
{
    m_protocol.setPhysical(nullptr);
    if (m_link.Serial().isOpen())
        m_link.Serial().close();
    m_link.Tcp().close();
}

void VelkorTR::setProgramFolder(std::string_view folder)
{
    m_ProgramFolder = std::string(folder);
    const bool none = q47::text::trimmed(folder).empty();
    const std::filesystem::path dir(m_ProgramFolder);
    m_link.Serial().setPortMapFile(none ? std::string() : (dir / "Q47PORT.INI").string());
    m_modem.setModemListFile(none ? std::string() : (dir / "Q47MODEM.INI").string());
}

void VelkorTR::SetPump(q47::comm::HostPump pump)
{
    m_pump = pump;
    m_modem.setPump(pump);
    m_protocol.setPump(std::move(pump));
}

void VelkorTR::ServiceEvents()
{
    m_link.ServiceEvents();
}

void VelkorTR::setExecuteData(std::string_view utf8)
{
    if (m_ExecuteLen == 0)
        return;
    const std::string bytes = q47::text::utf8ToCp1252(utf8);
    m_ExecuteData = bytes.substr(0, static_cast<size_t>(std::max(0, m_ExecuteLen)));
}

void VelkorTR::setExecuteLen(int len)
{
    m_ExecuteLen = len;
    if (len == 0)
        m_ExecuteData.clear();
}

std::string VelkorTR::PacketData() const
{
    return q47::text::cp1252ToUtf8(m_protocol.data());
}

void VelkorTR::setPhone(std::string_view phone)
{
    m_Phone = std::string(phone);
    m_modem.setPhone(q47::text::utf8ToCp1252(phone));
}

void VelkorTR::setTRNumber(std::string_view number)
{
    m_protocol.setTRNumber(q47::text::utf8ToCp1252(number));
}

void VelkorTR::setTRType(int type)
{
    m_protocol.setTRType(type);
}

void VelkorTR::setRetries(int retries)
{
    m_Retries = retries;
    m_protocol.setRetries(retries);
}

void VelkorTR::setTimeOut(int seconds)
{
    m_TimeOut = seconds;
    m_protocol.setTimeOut(static_cast<std::int16_t>(seconds));
    m_modem.setTimeOut(static_cast<std::int16_t>(seconds));
}

void VelkorTR::setCnxType(int type)
{
    m_CnxType = type;
    m_link.setPL_PhysicalInterface(type);
}

void VelkorTR::setModemDriver(std::string_view driver)
{
    m_ModemDriver = std::string(driver);
    m_modem.setModemDriver(driver);
}

void VelkorTR::setModemCfgFile(std::string_view path)
{
    m_modem.setConfigFile(path);
}

int VelkorTR::ModemCount()
{
    return m_modem.ModemCount();
}

std::string VelkorTR::ModemName(int index)
{
    return m_modem.ModemName(index);
}

std::string VelkorTR::LastOnlineEvent() const
{
    return q47::text::cp1252ToUtf8(m_protocol.LastEvRecord);
}

bool VelkorTR::Connected()
{
    auto& serial = m_link.Serial();
    const bool serialUp = serial.isOpen() && !serial.lineLost();
    if (!m_Phone.empty()) {
        // The carrier line tells; where the port has no such line, the dialer's CONNECT does.
        if (!serialUp)
            m_connected = false;
        else if (auto carrier = serial.carrierDetect())
            m_connected = *carrier;
        else
            m_connected = m_modem.Connected();
        return m_connected;
    }
    if (m_CnxType == kLinkSerial)
        m_connected = serialUp;
    else if (m_CnxType == kLinkTcp)
        m_connected = m_link.Tcp().state() == q47::comm::TcpState::Connected;
    else
        m_connected = false;
    return m_connected;
}

void VelkorTR::setOnlineMode(bool on)
{
    m_OnlineMode = on;
    m_link.PL_EnableEvents(on);
}

void VelkorTR::setCancelActivity(bool cancel)
{
    if (!cancel)
        return;
    m_protocol.CancelProtocol();
    m_modem.CancelModem();
    if (m_busy)
        m_cancel = true;
}

VelkorTR::LinkKey VelkorTR::WantedLink() const
{
    LinkKey k;
    k.cnxType = m_CnxType;
    if (m_CnxType == kLinkTcp) {
        k.host = m_TCPHostAddress;
        k.tcpPort = m_TCPRemotePort;
    } else if (m_CnxType == kLinkSerial) {
        k.phone = std::string(q47::text::trimmed(m_Phone));
        k.speed = std::string(q47::text::trimmed(m_SerialSpeed));
        if (k.phone.empty())
            k.port = m_SerialPort;
        else
            k.driver = m_ModemDriver;
    }
    return k;
}

bool VelkorTR::LinkAlive()
{
    if (m_openedWith.cnxType == kLinkTcp)
        return m_link.Tcp().state() == q47::comm::TcpState::Connected;
    return m_link.Serial().isOpen() && !m_link.Serial().lineLost();
}

void VelkorTR::setExecute(int code)
{
    if (m_busy) {
        m_ErrorInfo = kTrBusy;
        return;
    }
    BusyScope busy(m_busy);
    m_cancel = false;
    // A recorder switched by changing the settings is reached at the next command, and a link
    // that went away (a TCP peer that closed, a serial adapter unplugged) is opened again.
    if (m_connected && (!(WantedLink() == m_openedWith) || !LinkAlive()))
        ConnectClose();
    if (!m_connected) {
        ConnectOpen();
        if (m_ErrorInfo != kTrOk)
            return;
    }
    m_protocol.Execute(code, m_ExecuteData, m_ExecuteLen, true);
    m_ErrorInfo = m_protocol.ErrorInfo();
}

bool VelkorTR::ReceiveData()
{
    if (m_busy) {
        m_ErrorInfo = kTrBusy;
        return false;
    }
    BusyScope busy(m_busy);
    const bool ok = m_protocol.GetPacket();
    m_ErrorInfo = m_protocol.ErrorInfo();
    return ok;
}

void VelkorTR::setConnect(bool open)
{
    if (m_busy) {
        m_ErrorInfo = kTrBusy;
        return;
    }
    BusyScope busy(m_busy);
    m_cancel = false;
    if (open)
        ConnectOpen();
    else
        ConnectClose();
}

// Every path sets the result at its end: a call of the host refused while a wait inside pumped
// its events must not leave its "busy" behind as the outcome of this one.
void VelkorTR::ConnectOpen()
{
    m_connected = false;
    if (m_link.Serial().isOpen() && m_link.Serial().lineLost())
        m_link.Serial().close(); // its device went away: open it afresh
    int result = kTrOk;
    if (m_CnxType == kLinkTcp)
        result = ConnectTcp();
    else if (m_CnxType == kLinkSerial && !q47::text::trimmed(m_Phone).empty())
        result = ConnectModem();
    else if (m_CnxType == kLinkSerial)
        result = ConnectSerial();
    // Any other link type is no link: nothing opens, and a command sends nothing and times out.
    if (m_connected)
        m_openedWith = WantedLink();
    m_ErrorInfo = result;
}

int VelkorTR::ConnectTcp()
{
    auto& tcp = m_link.Tcp();
    if (tcp.state() == q47::comm::TcpState::Connected
        && (q47::text::trimmed(m_TCPHostAddress).empty()
            || (tcp.remoteHost() == m_TCPHostAddress && tcp.remotePort() == m_TCPRemotePort))) {
        m_connected = true;
        return kTrOk;
    }
    if (tcp.state() != q47::comm::TcpState::Closed) {
        const bool wasConnected = tcp.state() == q47::comm::TcpState::Connected;
        tcp.close();
        if (wasConnected)
            WaitSeconds(1); // give the far end time to let the old connection go
    }
    tcp.connect(m_TCPHostAddress, m_TCPRemotePort);
    const std::int64_t start = q47::comm::nowMs();
    for (;;) {
        const auto state = tcp.state();
        if (state == q47::comm::TcpState::Connected) {
            m_connected = true;
            return kTrOk;
        }
        // A definite refusal, a cancel or the end of ConnectTimeOut ends the wait. A connection
        // still on its way is left to complete: the next command finds it connected and uses it.
        if (state == q47::comm::TcpState::Error || state == q47::comm::TcpState::Closed || m_cancel
            || q47::comm::nowMs() - start >= static_cast<std::int64_t>(m_ConnectTimeOut) * 1000) {
            if (state == q47::comm::TcpState::Error)
                tcp.close();
            return kTrExchange;
        }
        m_protocol.Pump();
        m_link.WaitForInput(1);
    }
}

int VelkorTR::ConnectSerial()
{
    auto& serial = m_link.Serial();
    const std::string settings = m_SerialSpeed + ",n,8,1";
    if (serial.isOpen()) {
        if (serial.portNumber() == m_SerialPort && q47::text::trimmed(serial.settings()) == q47::text::trimmed(settings)) {
            m_connected = true;
            return kTrOk;
        }
        serial.close();
    }
    if (!serial.open(m_SerialPort, settings))
        return kTrRuntime;
    m_connected = true;
    return kTrOk;
}

int VelkorTR::ConnectModem()
{
    auto& serial = m_link.Serial();
    if (serial.isOpen()) {
        m_connected = true;
        return kTrModemBusy;
    }
    if (!serial.open(m_modem.ModemPort(), m_SerialSpeed + ",n,8,1"))
        return kTrRuntime; // no such modem or port, or the port is held
    m_modem.setTimeOut(static_cast<std::int16_t>(m_ConnectTimeOut));
    const bool started = m_modem.Execute("22", "", 0, true);
    m_modem.setTimeOut(static_cast<std::int16_t>(m_TimeOut));
    // Connected only on CONNECT; a failed dial has hung up and closed the port, so the next
    // command dials again.
    const int result = started ? m_modem.ErrorInfo() : kTrModemBusy;
    m_connected = started && result == kTrOk && m_modem.Connected();
    if (!m_connected && serial.isOpen())
        serial.close();
    return result;
}

void VelkorTR::ConnectClose()
{
    int result = kTrOk;
    m_connected = false;
    auto& tcp = m_link.Tcp();
    if (tcp.state() != q47::comm::TcpState::Closed) {
        tcp.close();
        m_protocol.Pump();
    }
    auto& serial = m_link.Serial();
    // A modem call is hung up before its port closes (the dialer's hang-up sequence), unless the
    // port's device is gone.
    if (serial.isOpen() && !serial.lineLost() && !q47::text::trimmed(m_openedWith.phone).empty()) {
        if (!m_modem.Execute("21", "", 0, true))
            result = m_modem.ErrorInfo();
    }
    if (serial.isOpen())
        serial.close();
    m_openedWith = LinkKey{};
    m_ErrorInfo = result;
}

} // namespace rexalx
