#pragma once
// cModem: reaches a recorder through a Hayes-compatible modem on the serial port of the link. It
// dials a number after the modem's setup commands, reports the modem's answer as a result code, and
// hangs up. The control opens the modem's port, then calls Execute("22") to dial and
// Execute("21") to hang up; once connected the protocol engine talks over the same port.
//
// A dial that does not end in CONNECT leaves no call behind: the dialer hangs up (ATH0, DTR off)
// and closes the port, and Connected() stays false, so the next command dials again.
#include "clocklink/fCom.h"
#include "platform/comm/mono_clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rexalx {

// Commands of the dialer's Execute.
inline constexpr std::string_view kModemHangUp = "21";
inline constexpr std::string_view kModemDial = "22";

// Result codes of the dialer (ErrorInfo).
inline constexpr int kModemOk = 0;          // "OK" or "0"
inline constexpr int kModemTimeOut = 1;     // no answer in time, cancelled, or the dial was not written
inline constexpr int kModemError = 3;       // "ERROR", a setup command refused, no command list, port closed
inline constexpr int kModemBusy = 4;        // "BUSY"
inline constexpr int kModemNoCarrier = 5;   // "NO CARRIER"
inline constexpr int kModemConnect = 6;     // "CONNECT ..." (0 after a dial)
inline constexpr int kModemNoDialTone = 7;  // "NO DIAL TONE"
inline constexpr int kModemNoAnswer = 8;    // "NO ANSWER"

class cModem {
public:
    cModem();

    // Whether a phone number is a Hayes dial string the dialer may put after "ATD": digits, the
    // tone digits A-D, "*" and "#", the modifiers P, T, W, ",", "!" and "@" (either case), at most
    // one "+" (international), and blanks, "-", "(" and ")" between them. Nothing else reaches the
    // modem's command line: no control character (a CR ends the dial and starts another command),
    // no ";" (back to command mode), no "+++" (the escape), no byte outside ASCII.
    static bool IsDialString(std::string_view phone);

    void setPhysical(fCom* link) { m_physical = link; }
    void setPump(q47::comm::HostPump pump) { m_pump = std::move(pump); }
    void setConfigFile(std::string_view path) { m_ConfigFile = std::string(path); }
    void setModemDriver(std::string_view driver);  // kept upper-cased
    const std::string& ModemDriver() const { return m_ModemDriver; }
    void setPhone(std::string_view phone) { m_Phone = std::string(phone); }
    void setTimeOut(int seconds) { m_TimeOut = seconds; }
    int TimeOut() const { return m_TimeOut; }

    int ErrorInfo() const { return m_ErrorInfo; }
    // True from a CONNECT answer until the hang-up or the next dial.
    bool Connected() const { return m_connected; }

    // Installed modems, from the modem list `file` ("": the list in use by default).
    void setModemListFile(std::string file) { m_modemListFile = std::move(file); }
    int ModemPort() const;
    int ModemCount() const;
    std::string ModemName(int index) const;
    std::string ModemCommand(std::string_view driver, int command) const;

    // "22" dials, "21" hangs up; pData and pLen are not used. With pRestart the working time-out
    // is taken from TimeOut. The result follows the dialer's rules: True with ErrorInfo the code of
    // the dial's answer (0 when connected), False when the call did not start.
    bool Execute(std::string_view pCmd, std::string_view pData, int pLen, bool pRestart);
    // Ends every wait of the dialer at its next turn; Modem_Send refuses to write.
    void CancelModem() { m_state = kIdle; }
    bool Busy() const { return m_state == kBusy; }
    // Pumps the host; True when cancelled or when the working time-out has passed since the wait
    // began (the dialer is then cancelled).
    bool WatchDog();
    // Discards pending input and writes one command; False when the port is closed or the dialer
    // is cancelled.
    bool Modem_Send(std::string_view pComando);

    // The commands of a dial: [0] the dial, [1] "AT" + init string, then the configuration file's.
    // False when the phone number is no dial string (IsDialString) or the configuration file exists
    // but cannot be read.
    bool BuildCommandList(std::vector<std::string>& list) const;

private:
    static constexpr int kIdle = 1;
    static constexpr int kBusy = 5;

    std::string ModemListFile() const;
    bool Dial();
    void HangUp();
    void EndFailedDial(bool commandsSent = true);
    int ModemAnswer();
    void ModemWait(double seconds);
    void Turn();
    bool PortOpen() const;
    void SetDtr(bool on);

    fCom* m_physical = nullptr;
    q47::comm::HostPump m_pump;
    std::string m_ConfigFile;
    std::string m_modemListFile;
    std::string m_ModemDriver;
    std::string m_Phone;
    int m_TimeOut = 3;
    double m_workTimeOut = 0;
    int m_state = kIdle;
    int m_ErrorInfo = 0;
    bool m_connected = false;
    std::string m_answer;
    std::int64_t m_start = 0;
};

} // namespace rexalx
