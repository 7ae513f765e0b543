#include "platform/comm/port_map.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>

namespace q47::comm {
namespace {

std::mutex g_mutex;
std::string g_file = "Q47PORT.INI";

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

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
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        std::string t = trimmed(line);
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[') {
            size_t close = t.find(']');
            inSection = close != std::string::npos && sameName(trimmed(t.substr(1, close - 1)), section);
            continue;
        }
        size_t eq = t.find('=');
        if (inSection && eq != std::string::npos && sameName(trimmed(t.substr(0, eq)), key))
            return trimmed(t.substr(eq + 1));
    }
    return {};
}

std::string devicePathForPort(int portNumber)
{
    std::string mapped = readPortMapEntry(portMapFile(), "PUERTOS", "COM" + std::to_string(portNumber));
    if (!mapped.empty())
        return mapped;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

} // namespace q47::comm
