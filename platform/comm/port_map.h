#pragma once
// Where a port named "COMn" lives on this machine. The map is a profile file in the program folder
// ("Q47PORT.INI"), section [PUERTOS], one key per port:
//
//   [PUERTOS]
//   COM1=/dev/ttyUSB0
//   COM2=/dev/pts/7
//
// A port without an entry is /dev/ttyS<n-1>.
#include <string>

namespace q47::comm {

// The map file in use where a caller names none: "Q47PORT.INI" in the current directory unless
// set otherwise.
std::string portMapFile();
void setPortMapFile(const std::string& path);

// Device path of "COM<portNumber>" by the map file `mapFile`.
std::string devicePathForPort(int portNumber, const std::string& mapFile = portMapFile());

// Reads one key of one section of a profile file (q47::profile::readString); "" when the file,
// section or key is absent.
std::string readPortMapEntry(const std::string& file, const std::string& section, const std::string& key);

} // namespace q47::comm
