#pragma once
// Registry: reads, writes and enumerates the string values and sub-keys of one registry key (see
// platform/registry/registry.h for the store: one file under the user's configuration folder).
//
// Set ClassKey (a predefined root: q47::registry::CurrentUser and the others, as signed 32-bit
// values), SectionKey (the path below it) and ValueKey (the value's name; "" is the unnamed value),
// then read or set Value, ask KeyExists, CreateKey, or enumerate.
//
//   Value (get)  the data of the value whose name equals ValueKey exactly (letter case counts), or
//                Default when the key or the value is missing.
//   Value (set)  creates the key when needed and sets the value. On failure raises error 26001,
//                source: the program's name + ".cRegistry", description: "Failed To Set registry
//                value Key: '<ClassKey>',Section: '<SectionKey>',Key: '<ValueKey>' to value:
//                '<text>'". An unexpected failure of the store (file unreadable or not writable)
//                first shows "ERROR #<number> : <description>" + line break + "Please Exit and try
//                again." through the message sink.
//   EnumerateValues  every value of the key: sKeys[0][i] its name, sKeys[1][i] its data, i from 0,
//                and the count; a key without values or a missing key gives an empty table and 0.
//   EnumerateSections  the names of the direct sub-keys and their count.
//
// Every value is enumerated whole, whatever the length of its name or data, and the data carry no
// terminating zero.
//
// Dispatch interface _Registry: 0x68030005 ClassKey, 0x68030004 SectionKey, 0x68030003 ValueKey,
// 0x68030002 KeyExists (read-only), 0x68030001 Default, 0x68030000 Value (properties);
// 0x60030006 EnumerateValues(sKeys, iKeyCount), 0x60030007 EnumerateSections(sSect, iSectCount)
// with both arguments out (a table or list of texts, a 16-bit count); 0x60030008 CreateKey() -> Boolean.

#include "platform/component/dispatch.h"
#include "platform/registry/registry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace TalvoCommon {

class Registry : public q47::component::Dispatch {
public:
    static constexpr q47::component::DispId DispValue = 0x68030000;
    static constexpr q47::component::DispId DispDefault = 0x68030001;
    static constexpr q47::component::DispId DispKeyExists = 0x68030002;
    static constexpr q47::component::DispId DispValueKey = 0x68030003;
    static constexpr q47::component::DispId DispSectionKey = 0x68030004;
    static constexpr q47::component::DispId DispClassKey = 0x68030005;
    static constexpr q47::component::DispId DispEnumerateValues = 0x60030006;
    static constexpr q47::component::DispId DispEnumerateSections = 0x60030007;
    static constexpr q47::component::DispId DispCreateKey = 0x60030008;
    static constexpr std::int32_t ErrSetFailed = 26001;

    static const q47::component::Identity& classIdentity();

    // Over the user's registry file (q47::registry::Store::defaultFile()).
    Registry();
    explicit Registry(q47::registry::Store store);
    const q47::component::Identity& identity() const override { return classIdentity(); }

    std::int32_t ClassKey() const { return classKey_; }
    void setClassKey(std::int32_t v) { classKey_ = v; }
    const std::string& SectionKey() const { return sectionKey_; }
    void setSectionKey(std::string v) { sectionKey_ = std::move(v); }
    const std::string& ValueKey() const { return valueKey_; }
    void setValueKey(std::string v) { valueKey_ = std::move(v); }
    const std::string& Default() const { return default_; }
    void setDefault(std::string v) { default_ = std::move(v); }

    std::string Value() const;
    void setValue(const std::string& text);    // throws q47::component::Error 26001
    bool KeyExists() const;
    bool CreateKey();
    void EnumerateValues(q47::component::TextTable& sKeys, std::int16_t& iKeyCount) const;
    void EnumerateSections(q47::component::TextList& sSect, std::int16_t& iSectCount) const;

    // The text of the last successful set of Value.
    const std::string& lastValueSet() const { return lastValue_; }

    // Where the message of an unexpected store failure goes (standard error by default); a program
    // with windows shows it in a message box without icon.
    void setMessageSink(std::function<void(const std::string&)> sink) { messageSink_ = std::move(sink); }

private:
    q47::registry::Root root() const { return static_cast<q47::registry::Root>(classKey_); }

    q47::registry::Store store_;
    std::int32_t classKey_ = 0;
    std::string sectionKey_;
    std::string valueKey_;
    std::string default_;
    std::string lastValue_;
    std::function<void(const std::string&)> messageSink_;
};

} // namespace TalvoCommon
