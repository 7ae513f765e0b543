#pragma once
// IniFile: reads and writes one key of a profile file at a time (see platform/profile/profile.h for
// the file itself). It keeps no state between calls.
//
//   INIRead  an absent file, section or key, an empty value and the stored text "NO_SUCH_KEY" all
//            give the caller's default; other values come back unchanged, cut to 254 characters.
//   INIWrite stores the value without leading and trailing blanks (an empty value reads back as the
//            default). Its result is True when the write FAILED and False when it succeeded.
//
// Dispatch interface _IniFile: 0x60030000 INIRead(Section, KeyName, FileName, DefaultValue) -> text,
// 0x60030001 INIWrite(Section, KeyName, KeyValue, FileName) -> Boolean; all arguments are texts.
// Mind the order: INIRead takes the file third, INIWrite takes the value third.

#include "platform/component/dispatch.h"

#include <string>

namespace TalvoCommon {

class IniFile : public q47::component::Dispatch {
public:
    static constexpr q47::component::DispId DispINIRead = 0x60030000;
    static constexpr q47::component::DispId DispINIWrite = 0x60030001;

    static const q47::component::Identity& classIdentity();

    IniFile();
    const q47::component::Identity& identity() const override { return classIdentity(); }

    std::string INIRead(const std::string& Section, const std::string& KeyName,
                        const std::string& FileName, const std::string& DefaultValue) const;
    bool INIWrite(const std::string& Section, const std::string& KeyName, const std::string& KeyValue,
                  const std::string& FileName) const;
};

} // namespace TalvoCommon
