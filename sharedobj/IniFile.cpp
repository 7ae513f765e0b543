/*
 * Reads and writes single profile keys, both as typed calls and through dispatch. The constructor
 * registers each method under its dispatch id with four text arguments, and each lambda converts
 * the variants in the typed signature's order and wraps the result in a Variant. No state is kept,
 * so every call goes straight to the profile functions.
 */
#include "sharedobj/IniFile.h"

#include "platform/profile/profile.h"
#include "platform/text/trim.h"

namespace TalvoCommon {
namespace {

using q47::component::Variant;

// Passed as the profile default so that a missing key comes back as this text, which INIRead then
// replaces with the caller's default.
constexpr std::string_view kNoSuchKey = "NO_SUCH_KEY";
constexpr std::size_t kBufferSize = 255;

} // namespace

const q47::component::Identity& IniFile::classIdentity()
{
    static const q47::component::Identity id{
        "TalvoCommon.IniFile", "IniFile",  "ff2bcd6c-3854-11d7-93d1-0030210fa1a9",
        "_IniFile",            "ff2bcd6b-3854-11d7-93d1-0030210fa1a9",
        "__IniFile",           "ff2bcd6d-3854-11d7-93d1-0030210fa1a9"};
    return id;
}

IniFile::IniFile()
{
    addMethod(DispINIRead, "INIRead", 4, [this](std::vector<Variant>& a) {
        return Variant(INIRead(a[0].toText(), a[1].toText(), a[2].toText(), a[3].toText()));
    });
    addMethod(DispINIWrite, "INIWrite", 4, [this](std::vector<Variant>& a) {
        return Variant(INIWrite(a[0].toText(), a[1].toText(), a[2].toText(), a[3].toText()));
    });
}

std::string IniFile::INIRead(const std::string& Section, const std::string& KeyName,
                             const std::string& FileName, const std::string& DefaultValue) const
{
    const std::string value =
        q47::profile::readString(FileName, Section, KeyName, kNoSuchKey, kBufferSize);
    if (value.empty() || value == kNoSuchKey)
        return DefaultValue;
    return value;
}

bool IniFile::INIWrite(const std::string& Section, const std::string& KeyName,
                       const std::string& KeyValue, const std::string& FileName) const
{
    // A value of only blanks is stored empty, so a later INIRead of that key returns the default
    // instead.
    return !q47::profile::writeString(FileName, Section, KeyName, q47::text::trimmed(KeyValue));
}

} // namespace TalvoCommon
