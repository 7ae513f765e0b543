#include "sharedobj/TalvoCommon.h"

#include "sharedobj/IniFile.h"
#include "sharedobj/Registry.h"
#include "platform/text/names.h"

namespace TalvoCommon {
namespace {

bool names(const q47::component::Identity& id, std::string_view wanted)
{
    if (wanted.size() > 2 && wanted.front() == '{' && wanted.back() == '}')
        wanted = wanted.substr(1, wanted.size() - 2);
    return q47::text::sameAsciiName(id.progId, wanted) || q47::text::sameAsciiName(id.classId, wanted);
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
