#pragma once
// TalvoCommon, the shared-objects library: its classes by identity.
//
//   TalvoCommon.IniFile   read and write one key of a profile file (IniFile.h)
//   TalvoCommon.Registry  registry keys and string values, enumeration (Registry.h)
//
// A host creates a class by its programmatic identifier or class identity and calls it through the
// dispatch entry of platform/component, or includes the class's header and calls it typed.
// (As visual components the original classes kept a fixed size on their host window; objects here
// are not widgets, so there is no size to keep.)

#include "platform/component/dispatch.h"

#include <memory>
#include <string_view>
#include <vector>

namespace TalvoCommon {

// The identities of the library's classes, in the order above.
std::vector<const q47::component::Identity*> Classes();

// A new object of the class with that programmatic identifier (letter case ignored) or class
// identity (with or without braces, letter case ignored); nullptr when the library has no such class.
std::unique_ptr<q47::component::Dispatch> CreateObject(std::string_view progIdOrClassId);

} // namespace TalvoCommon
