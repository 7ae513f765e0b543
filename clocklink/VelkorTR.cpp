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
    m_link.CloseAll();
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
    if (!m_Phone.empty()) {
        // The carrier line tells; where the port has no such line, the dialer's CONNECT does.
        auto& serial = m_link.Serial();
        if (!m_link.Backend(kLinkSerial).isUp())
            m_connected = false;
        else if (auto carrier = serial.carrierDetect())
            m_connected = *carrier;
        else
            m_connected = m_modem.Connected();
        return m_connected;
    }
    m_connected = m_link.Active().isUp();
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

LinkSettings VelkorTR::Settings() const
{
    return {m_SerialPort, m_SerialSpeed, m_TCPHostAddress, m_TCPRemotePort, m_ConnectTimeOut};
}

// A phone number on a serial link makes it a modem call.
bool VelkorTR::Dials() const
{
    return m_CnxType == kLinkSerial && !q47::text::trimmed(m_Phone).empty();
}

VelkorTR::LinkKey VelkorTR::WantedLink() const
{
    if (Dials()) {
        const std::string speed(q47::text::trimmed(m_SerialSpeed));
        return {m_CnxType, m_ModemDriver + "," + speed + "," + std::string(q47::text::trimmed(m_Phone)), true};
    }
    return {m_CnxType, m_link.Active().where(Settings()), false};
}

// A call nested in a host's handler while another of this control runs is refused with 2; the
// running one sets its own result when it ends.
bool VelkorTR::RefusedWhileBusy()
{
    if (m_busy)
        m_ErrorInfo = kTrBusy;
    return m_busy;
}

void VelkorTR::setExecute(int code)
{
    if (RefusedWhileBusy())
        return;
    BusyScope busy(m_busy);
    m_cancel = false;
    // A recorder switched by changing the settings is reached at the next command, and a link
    // that went away (a TCP peer that closed, a serial adapter unplugged) is opened again.
    if (m_connected && (!(WantedLink() == m_openedWith) || !m_link.Active().isUp()))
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
    if (RefusedWhileBusy())
        return false;
    BusyScope busy(m_busy);
    const bool ok = m_protocol.GetPacket();
    m_ErrorInfo = m_protocol.ErrorInfo();
    return ok;
}

void VelkorTR::setConnect(bool open)
{
    if (RefusedWhileBusy())
        return;
    BusyScope busy(m_busy);
    m_cancel = false;
    if (open)
        ConnectOpen();
    else
        ConnectClose();
}

// Every path sets the result at its end: a call of the host refused while a wait inside pumped
// its events must not leave its "busy" behind as the outcome of this one. A link type of neither
// kind opens nothing: a command then sends nothing and times out.
void VelkorTR::ConnectOpen()
{
    m_connected = false;
    int result = kTrOk;
    if (Dials()) {
        result = ConnectModem();
    } else {
        const LinkWait wait{[this] {
                                m_protocol.Pump();
                                m_link.WaitForInput(1);
                            },
                            [this](double seconds) { m_protocol.Wait(seconds); }, [this] { return m_cancel; }};
        Link& link = m_link.Active();
        result = link.open(Settings(), wait);
        m_connected = result == kTrOk && link.isUp();
    }
    if (m_connected)
        m_openedWith = WantedLink();
    m_ErrorInfo = result;
}

int VelkorTR::ConnectModem()
{
    // A number the modem could take for other commands is refused before its port is opened.
    if (!cModem::IsDialString(m_Phone))
        return kTrCommand;
    auto& serial = m_link.Serial();
    if (serial.isOpen() && serial.lineLost())
        serial.close(); // its device went away: dial afresh
    if (serial.isOpen()) {
        m_connected = true;
        return kTrModemBusy;
    }
    if (!serial.open(m_modem.ModemPort(), SerialLink::lineSettings(m_SerialSpeed)))
        return kTrRuntime; // no such modem or port, or the port is held
    m_modem.setTimeOut(static_cast<std::int16_t>(m_ConnectTimeOut));
    const bool started = m_modem.Execute(kModemDial, "", 0, true);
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
    Link& tcp = m_link.Backend(kLinkTcp);
    if (!tcp.isClosed()) {
        tcp.close();
        m_protocol.Pump();
    }
    // A modem call is hung up before its port closes (the dialer's hang-up sequence), unless the
    // port's device is gone.
    Link& serial = m_link.Backend(kLinkSerial);
    if (m_openedWith.modem && serial.isUp() && !m_modem.Execute(kModemHangUp, "", 0, true))
        result = m_modem.ErrorInfo();
    serial.close();
    m_openedWith = LinkKey{};
    m_ErrorInfo = result;
}

} // namespace rexalx
