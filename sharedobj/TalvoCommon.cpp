#include "sharedobj/TalvoCommon.h"

#include "sharedobj/IniFile.h"
#include "sharedobj/Registry.h"

namespace TalvoCommon {
namespace {

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool names(const q47::component::Identity& id, std::string_view wanted)
{
    if (wanted.size() > 2 && wanted.front() == '{' && wanted.back() == '}')
        wanted = wanted.substr(1, wanted.size() - 2);
    return sameText(id.progId, wanted) || sameText(id.classId, wanted);
}

} // namespace

std::vector<const q47::component::Identity*> Classes()
{
    return {&IniFile::classIdentity(), &Registry::classIdentity()};
}

std::unique_ptr<q47::component::Dispatch> CreateObject(std::string_view progIdOrClassId)
{
    if (names(IniFile::classIdentity(), progIdOrClassId))
        return std::make_unique<IniFile>();
    if (names(Registry::classIdentity(), progIdOrClassId))
        return std::make_unique<Registry>();
    return nullptr;
}

} // namespace TalvoCommon
