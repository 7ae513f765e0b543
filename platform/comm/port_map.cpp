/*
 * Keeps the default map file name under a mutex so setting and reading it from different threads
 * never meets a half-written string.
 */
#include "platform/comm/port_map.h"

#include "platform/profile/profile.h"

#include <mutex>

namespace q47::comm {
namespace {

std::mutex g_mutex;
std::string g_file = "Q47PORT.INI";

} // namespace

std::string portMapFile()
{
    std::lock_guard lock(g_mutex);
    return g_file;
}

void setPortMapFile(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_file = path;
}

std::string readPortMapEntry(const std::string& file, const std::string& section, const std::string& key)
{
    return q47::profile::readString(file, section, key, "");
}

std::string devicePathForPort(int portNumber, const std::string& mapFile)
{
    // An empty entry counts as no entry and falls through to the default device.
    std::string mapped = readPortMapEntry(mapFile, "PUERTOS", "COM" + std::to_string(portNumber));
    if (!mapped.empty())
        return mapped;
    // COM1 gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

} // namespace q47::comm
