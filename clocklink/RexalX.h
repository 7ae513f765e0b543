#pragma once
// RexalX, the clock-communication library: its class by identity.
//
//   REXALX.VelkorTR  the clock control (VelkorTR.h)
//
// A host creates it by programmatic identifier or class identity and calls it through the dispatch
// entry of platform/component, or includes VelkorTR.h and calls it typed.
#include "platform/component/dispatch.h"

#include <memory>
#include <string_view>
#include <vector>

namespace rexalx {

std::vector<const q47::component::Identity*> Classes();

// A new object of the class with that programmatic identifier (letter case ignored) or class
// identity (with or without braces, letter case ignored); nullptr when the library has no such class.
std::unique_ptr<q47::component::Dispatch> CreateObject(std::string_view progIdOrClassId);

} // namespace rexalx
