/*
 * Lists the library's class identities and creates objects by name. CreateObject tests the
 * identifier against each identity in turn with namesClass and builds the first class that
 * matches, or returns nullptr when none does.
 */
#include "sharedobj/TalvoCommon.h"

#include "sharedobj/IniFile.h"
#include "sharedobj/Registry.h"

namespace TalvoCommon {

using q47::component::namesClass;

std::vector<const q47::component::Identity*> Classes()
{
    return {&IniFile::classIdentity(), &Registry::classIdentity()};
}

std::unique_ptr<q47::component::Dispatch> CreateObject(std::string_view progIdOrClassId)
{
    if (namesClass(IniFile::classIdentity(), progIdOrClassId))
        return std::make_unique<IniFile>();
    if (namesClass(Registry::classIdentity(), progIdOrClassId))
        return std::make_unique<Registry>();
    return nullptr;
}

} // namespace TalvoCommon
