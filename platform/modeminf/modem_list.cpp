/*
 * Answers modem questions by reading a profile file afresh at each call. [MODEMS] lists names
 * under MODEM1, MODEM2 and so on, and each name's section holds PORT, INIT and CMDn. `read` turns
 * absent or blank keys into nothing, `sectionOf` maps a driver name to its listed spelling, and
 * the public functions combine the two. Only the chosen file path is shared, under `g_mx`.
 */
#include "platform/modeminf/modem_list.h"

#include "platform/profile/profile.h"
#include "platform/text/names.h"
#include "platform/text/trim.h"

#include <cctype>
#include <mutex>

namespace q47::modeminf {

namespace {

std::mutex g_mx;
std::string g_file;
bool g_fileSet = false;

// A value no key can hold (a NUL byte), to tell an absent key from an empty one.
const std::string kAbsent(1, '\0');

std::optional<std::string> read(const std::string& file, std::string_view section, std::string_view key)
{
    std::string v = q47::profile::readString(file, section, key, kAbsent);
    if (v == kAbsent)
        return std::nullopt;
    // A value of only blanks counts as missing. That is also what ends the count in
    // `GetModemCount`.
    v = std::string(q47::text::trimmed(v, q47::text::kSpacesAndTabs));
    if (v.empty())
        return std::nullopt;
    return v;
}

// The section of `driver`: the name as listed in [MODEMS] when it is listed there.
std::optional<std::string> sectionOf(std::string_view driver, const std::string& file)
{
    // Returns the spelling from [MODEMS], so the section is looked up under the listed name even
    // when the caller's case differs. Each call re-reads the list from the start.
    std::string wanted(q47::text::trimmed(driver, q47::text::kSpacesAndTabs));
    if (wanted.empty())
        return std::nullopt;
    int n = GetModemCount(file);
    for (int i = 0; i < n; ++i) {
        auto name = GetModemName(i, file);
        if (name && q47::text::sameCp1252Name(*name, wanted))
            return name;
    }
    return std::nullopt;
}

} // namespace

std::string modemListFile()
{
    std::lock_guard l(g_mx);
    return g_fileSet ? g_file : std::string("Q47MODEM.INI");
}

void setModemListFile(const std::string& path)
{
    std::lock_guard l(g_mx);
    g_file = path;
    g_fileSet = true;
}

int GetModemCount(const std::string& file)
{
    int n = 0;
    // Counts consecutive keys from MODEM1 and stops at the first missing or blank one, at most
    // 255. A list with MODEM1 and MODEM3 gives 1.
    while (n < 255 && read(file, "MODEMS", "MODEM" + std::to_string(n + 1)))
        ++n;
    return n;
}

std::optional<std::string> GetModemName(int index, const std::string& file)
{
    if (index < 0 || index >= 255)
        return std::nullopt;
    return read(file, "MODEMS", "MODEM" + std::to_string(index + 1));
}

int GetModemCom(std::string_view driver, const std::string& file)
{
    auto section = sectionOf(driver, file);
    if (!section)
        return 0;
    auto port = read(file, *section, "PORT");
    if (!port)
        return 0;
    std::string p = *port;
    // Accepts COM3 or 3. The COM prefix is stripped only when something follows it, and what
    // remains must be 1 to 3 digits, so COM1234 or COMX give 0.
    if (p.size() > 3 && q47::text::sameAsciiName(p.substr(0, 3), "COM"))
        p = p.substr(3);
    if (p.empty() || p.size() > 3)
        return 0;
    for (char c : p)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    return std::stoi(p);
}

std::optional<std::string> GetModemInitString(std::string_view driver, const std::string& file)
{
    auto section = sectionOf(driver, file);
    if (!section)
        return std::nullopt;
    return read(file, *section, "INIT");
}

std::optional<std::string> GetModemCommand(std::string_view driver, int command, const std::string& file)
{
    auto section = sectionOf(driver, file);
    if (!section)
        return std::nullopt;
    return read(file, *section, "CMD" + std::to_string(command));
}

} // namespace q47::modeminf
