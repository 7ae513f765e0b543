#pragma once
// The modems installed on this machine, for the clock control's dialer. The list is a profile file
// of our own in the program folder, "Q47MODEM.INI": section [MODEMS] names each modem in order
// (MODEM1, MODEM2, ... up to the first missing or empty key), and one section per modem, named as
// the modem, gives its serial port, its initialisation string and its numbered command strings:
//
//   [MODEMS]
//   MODEM1=US Robotics 56K
//
//   [US Robotics 56K]
//   PORT=COM3          ; or just 3
//   INIT=&F&C1&D2      ; sent as "AT" + INIT; absent or empty: none
//   CMD1=&F            ; command strings by number
//
// Without the file there are no modems. Names match without regard to letter case.
#include <optional>
#include <string>
#include <string_view>

namespace q47::modeminf {

// The list file in use where a caller names none: "Q47MODEM.INI" in the current directory unless
// set otherwise.
std::string modemListFile();
void setModemListFile(const std::string& path);

// The five questions the dialer asks, answered from the list file `file` (read at each call, so a
// changed file counts at once).
int GetModemCount(const std::string& file = modemListFile());
// Name of modem `index` (from 0); nothing when there is no such modem.
std::optional<std::string> GetModemName(int index, const std::string& file = modemListFile());
// Serial port number of the modem named `driver`; 0 when the modem or its port is unknown.
int GetModemCom(std::string_view driver, const std::string& file = modemListFile());
// Initialisation string of `driver`; nothing when it has none.
std::optional<std::string> GetModemInitString(std::string_view driver, const std::string& file = modemListFile());
// Command string number `command` of `driver`; nothing when it has none.
std::optional<std::string> GetModemCommand(std::string_view driver, int command,
                                           const std::string& file = modemListFile());

} // namespace q47::modeminf
