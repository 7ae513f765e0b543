#include "clocklink/cModem.h"

#include "platform/modeminf/modem_list.h"
#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace rexalx {

namespace {

constexpr char CR = '\r';
constexpr char ACK = 0x06;

std::string trimBlanks(std::string_view s)
{
    return std::string(q47::text::trimmed(s, " \t\r\n"));
}

// The code of a modem answer, -1 while it means nothing yet. The tests run in this order, so an
// echoed command that holds zeros is not taken for the digit result "0".
int AnswerCode(const std::string& buffer)
{
    const std::string b = q47::text::asciiUpper(buffer);
    if (b.find("OK") != std::string::npos || b == "0")
        return kModemOk;
    static const std::pair<const char*, int> answers[] = {
        {"CONNECT", kModemConnect}, {"BUSY", kModemBusy},
        {"NO CARRIER", kModemNoCarrier}, {"ERROR", kModemError},
        {"NO DIAL TONE", kModemNoDialTone}, {"NO ANSWER", kModemNoAnswer},
    };
    for (const auto& [text, code] : answers)
        if (b.find(text) != std::string::npos)
            return code;
    return -1;
}

} // namespace

cModem::cModem() = default;

bool cModem::IsDialString(std::string_view phone)
{
    static constexpr std::string_view kDialCharacters = "0123456789ABCDabcd*#PpTtWw,!@ -()";
    int plus = 0;
    for (char c : phone) {
        if (c == '+')
            ++plus;
        else if (kDialCharacters.find(c) == std::string_view::npos)
            return false;
    }
    return plus <= 1;
}

void cModem::setModemDriver(std::string_view driver)
{
    m_ModemDriver = q47::text::asciiUpper(driver);
}

std::string cModem::ModemListFile() const
{
    return m_modemListFile.empty() ? q47::modeminf::modemListFile() : m_modemListFile;
}

int cModem::ModemPort() const
{
    return q47::modeminf::GetModemCom(m_ModemDriver, ModemListFile());
}

int cModem::ModemCount() const
{
    return q47::modeminf::GetModemCount(ModemListFile());
}

std::string cModem::ModemName(int index) const
{
    return q47::modeminf::GetModemName(index, ModemListFile()).value_or(std::string());
}

std::string cModem::ModemCommand(std::string_view driver, int command) const
{
    return q47::modeminf::GetModemCommand(q47::text::asciiUpper(driver), command, ModemListFile()).value_or(std::string());
}

bool cModem::BuildCommandList(std::vector<std::string>& list) const
{
    list.clear();
    if (!IsDialString(m_Phone))
        return false;
    const std::string phone = trimBlanks(m_Phone);
    if (!phone.empty() && (phone[0] == 'P' || phone[0] == 'p'))
        list.push_back("ATD" + phone + CR);  // pulse dialling: the "P" stays in the number
    else
        list.push_back("ATDT" + phone + CR);
    list.push_back("AT" + q47::modeminf::GetModemInitString(m_ModemDriver, ModemListFile()).value_or(std::string()) + CR);
    if (trimBlanks(m_ConfigFile).empty())
        return true;
    std::error_code ec;
    if (!std::filesystem::exists(m_ConfigFile, ec))
        return true;  // a missing file means no extra commands
    std::ifstream in(m_ConfigFile, std::ios::binary);
    if (!in || std::filesystem::is_directory(m_ConfigFile, ec))
        return false;  // one that exists but cannot be read fails the dial
    std::string line;
    while (std::getline(in, line)) {
        std::string entry = trimBlanks(line);
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
            entry = trimBlanks(entry.substr(1, entry.size() - 2));
        if (entry.empty())
            continue;
        list.push_back("AT" + entry + CR);
    }
    return !in.bad();
}

bool cModem::PortOpen() const
{
    return m_physical && m_physical->Serial().isOpen();
}

void cModem::SetDtr(bool on)
{
    // A line without DTR (a pseudo-terminal) is simply not switched.
    if (m_physical && m_physical->Serial().isOpen())
        m_physical->Serial().setDtr(on);
}

void cModem::Turn()
{
    if (m_pump)
        m_pump();
}

bool cModem::WatchDog()
{
    Turn();
    if (m_state == kIdle)
        return true;
    if (q47::comm::nowMs() - m_start > static_cast<std::int64_t>(m_workTimeOut * 1000.0)) {
        Turn();
        CancelModem();
        return true;
    }
    return false;
}

bool cModem::Modem_Send(std::string_view pComando)
{
    m_answer.clear();
    if (!PortOpen() || m_state == kIdle)
        return false;
    m_physical->Serial().discardInput();
    return m_physical->Serial().write(pComando);
}

void cModem::ModemWait(double seconds)
{
    const std::int64_t start = q47::comm::nowMs();
    const auto span = static_cast<std::int64_t>(seconds * 1000.0);
    while (m_state != kIdle && q47::comm::nowMs() - start < span) {
        Turn();
        q47::comm::sleepMs(1);
    }
}

int cModem::ModemAnswer()
{
    if (!PortOpen() || m_state == kIdle)
        return kModemError;
    m_start = q47::comm::nowMs();
    auto& serial = m_physical->Serial();
    for (;;) {
        if (WatchDog())
            return kModemTimeOut;
        if (serial.isOpen() && serial.pending() > 0) {
            for (char c : serial.readAll())
                if (static_cast<unsigned char>(c) > 30)
                    m_answer.push_back(c);
        }
        int code = AnswerCode(m_answer);
        if (code >= 0) {
            m_answer.clear();
            return code;
        }
        if (m_physical)
            m_physical->WaitForInput(1);
    }
}

bool cModem::Execute(std::string_view pCmd, std::string_view, int, bool pRestart)
{
    if (pRestart)
        m_workTimeOut = m_TimeOut;
    CancelModem();
    m_state = kBusy;
    if (pCmd != kModemHangUp && pCmd != kModemDial) {
        m_start = q47::comm::nowMs();
        return false;
    }
    // The modem's answers are the dialer's: no online receive may take them meanwhile.
    const bool held = m_physical && m_physical->EventsHeld();
    if (m_physical)
        m_physical->HoldEvents(true);
    bool result = true;
    if (pCmd == kModemHangUp)
        HangUp();
    else
        result = Dial();
    if (m_physical)
        m_physical->HoldEvents(held);
    return result;
}

void cModem::HangUp()
{
    m_connected = false;
    for (int i = 0; i < 3; ++i) {
        for (const char* command : {"+++\r", "ATH0\r", "ATH1\r", "ATH0\r"}) {
            Modem_Send(command);
            ModemWait(0.5);
        }
    }
    SetDtr(false);  // also after a cancel: the line is dropped whatever happened before
    if (m_state != kIdle) {
        ModemWait(0.5);
    }
    CancelModem();
}

bool cModem::Dial()
{
    m_connected = false;
    std::vector<std::string> list;
    if (!BuildCommandList(list)) {
        CancelModem();
        m_ErrorInfo = kModemError;
        EndFailedDial(false);  // nothing reached the modem: no dial to abandon
        return false;
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!Modem_Send(list[i]) || ModemAnswer() != kModemOk) {
            CancelModem();
            m_ErrorInfo = kModemError;
            EndFailedDial();
            return false;
        }
        ModemWait(0.2);
    }
    m_ErrorInfo = kModemOk;
    SetDtr(true);
    ModemWait(0.2);
    if (!Modem_Send(list[0])) {
        CancelModem();
        m_ErrorInfo = kModemTimeOut;
        EndFailedDial();
        return true;
    }
    const int code = ModemAnswer();
    CancelModem();
    if (code == kModemOk) {
        EndFailedDial();  // the modem took the dial for a plain command: no call started
        return false;
    }
    if (code == kModemConnect) {
        m_ErrorInfo = kModemOk;
        m_connected = true;
        const std::string acks(3, ACK);
        m_physical->Serial().write(acks);
        return true;
    }
    m_ErrorInfo = code;
    EndFailedDial();
    return true;
}

// A dial that did not connect leaves nothing behind: any dial still in progress is abandoned
// (a character ends it, ATH0 puts the modem on hook), DTR is dropped and the port closed.
// Before the first command went out there is nothing to abandon and the modem is sent nothing.
void cModem::EndFailedDial(bool commandsSent)
{
    m_connected = false;
    if (!PortOpen())
        return;
    auto& serial = m_physical->Serial();
    if (commandsSent)
        serial.write(std::string("ATH0") + CR);
    SetDtr(false);
    serial.close();
}

} // namespace rexalx
