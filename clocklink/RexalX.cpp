#include "clocklink/RexalX.h"

#include "clocklink/VelkorTR.h"

namespace rexalx {
namespace {

bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::vector<const q47::component::Identity*> Classes()
{
    return {&VelkorTR::classIdentity()};
}

std::unique_ptr<q47::component::Dispatch> CreateObject(std::string_view wanted)
{
    if (wanted.size() > 2 && wanted.front() == '{' && wanted.back() == '}')
        wanted = wanted.substr(1, wanted.size() - 2);
    const auto& id = VelkorTR::classIdentity();
    if (sameText(id.progId, wanted) || sameText(id.classId, wanted))
        return std::make_unique<VelkorTR>();
    return nullptr;
}

} // namespace rexalx
