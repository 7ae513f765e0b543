/*
 * Lists the library's one class, and creates a VelkorTR when the wanted identifier names it, else
 * returns nullptr.
 */
#include "clocklink/RexalX.h"

#include "clocklink/VelkorTR.h"

namespace rexalx {

std::vector<const q47::component::Identity*> Classes()
{
    return {&VelkorTR::classIdentity()};
}

std::unique_ptr<q47::component::Dispatch> CreateObject(std::string_view wanted)
{
    if (q47::component::namesClass(VelkorTR::classIdentity(), wanted))
        return std::make_unique<VelkorTR>();
    return nullptr;
}

} // namespace rexalx
