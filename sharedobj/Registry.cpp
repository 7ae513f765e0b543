/*
 * Implements the Registry dispatch object over a registry Store. The constructor binds each
 * dispatch id to a getter and setter or a method lambda. Every call works on the shared classKey_,
 * sectionKey_ and valueKey_ fields set beforehand, with classKey_ cast to a Root. Reads and
 * queries turn a StoreError into the default, false or an empty result. Only setValue raises, and
 * it first reports an unexpected exception through the message sink or standard error.
 */
#include "sharedobj/Registry.h"

#include <cerrno>
#include <iostream>
#include <limits>

namespace TalvoCommon {
namespace {

using q47::component::Error;
using q47::component::TextList;
using q47::component::TextTable;
using q47::component::Variant;

// Gives the 16-bit out-count used by the enumerations and throws ErrOverflow rather than wrapping:
// 32767 items pass, 32768 throw.
std::int16_t count16(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw Error(q47::component::ErrOverflow, "TalvoCommon.Registry", "Desbordamiento");
    return static_cast<std::int16_t>(n);
}

} // namespace

const q47::component::Identity& Registry::classIdentity()
{
    static const q47::component::Identity id{
        "TalvoCommon.Registry", "Registry",  "28de9081-66a3-11d6-91de-0030210fa1a9",
        "_Registry",            "28de9080-66a3-11d6-91de-0030210fa1a9",
        "__Registry",           "28de9082-66a3-11d6-91de-0030210fa1a9"};
    return id;
}

// Delegates to the Store constructor over the user's default registry file.
Registry::Registry() : Registry(q47::registry::Store(q47::registry::Store::defaultFile())) {}

Registry::Registry(q47::registry::Store store) : store_(std::move(store))
{
    // ClassKey takes any 32-bit value without a check. root() casts it unchanged on every store
    // call, so changing it between calls redirects the later ones.
    addProperty(DispClassKey, "ClassKey", [this] { return Variant(classKey_); },
                [this](const Variant& v) { classKey_ = v.toInt32(); });
    addProperty(DispSectionKey, "SectionKey", [this] { return Variant(sectionKey_); },
                [this](const Variant& v) { sectionKey_ = v.toText(); });
    addProperty(DispValueKey, "ValueKey", [this] { return Variant(valueKey_); },
                [this](const Variant& v) { valueKey_ = v.toText(); });
    // The empty setter makes KeyExists read-only through dispatch.
    addProperty(DispKeyExists, "KeyExists", [this] { return Variant(KeyExists()); }, {});
    addProperty(DispDefault, "Default", [this] { return Variant(default_); },
                [this](const Variant& v) { default_ = v.toText(); });
    // Setting Value through dispatch goes through setValue, so it can raise error 26001 to the
    // host.
    addProperty(DispValue, "Value", [this] { return Variant(Value()); },
                [this](const Variant& v) { setValue(v.toText()); });
    // Both arguments are out: whatever the caller passed is overwritten by the table and the
    // 16-bit count, and the call itself returns an empty variant.
    addMethod(DispEnumerateValues, "EnumerateValues", 2, [this](std::vector<Variant>& a) {
        TextTable keys;
        std::int16_t count = 0;
        EnumerateValues(keys, count);
        a[0] = Variant(std::move(keys));
        a[1] = Variant(count);
        return Variant();
    });
    addMethod(DispEnumerateSections, "EnumerateSections", 2, [this](std::vector<Variant>& a) {
        TextList sections;
        std::int16_t count = 0;
        EnumerateSections(sections, count);
        a[0] = Variant(std::move(sections));
        a[1] = Variant(count);
        return Variant();
    });
    addMethod(DispCreateKey, "CreateKey", 0, [this](std::vector<Variant>&) { return Variant(CreateKey()); });
}

std::string Registry::Value() const
{
    try {
        // Takes the first value whose name equals valueKey_ exactly. A missing key (no values), a
        // missing name and a StoreError all fall through to default_.
        if (const auto values = store_.values(root(), sectionKey_))
            for (const auto& v : *values)
                if (v.name == valueKey_)
                    return v.data;
    } catch (const q47::registry::StoreError&) {
        // An unreadable store holds no value.
    }
    return default_;
}

void Registry::setValue(const std::string& text)
{
    // ok starts false so that an exception caught below also ends in error 26001, after its
    // message has been shown.
    bool ok = false;
    try {
        ok = store_.setValue(root(), sectionKey_, valueKey_, text);
    } catch (const std::exception& e) {
        // Only a StoreError carries an error code; any other exception is reported with number 0.
        const auto* store = dynamic_cast<const q47::registry::StoreError*>(&e);
        const int number = store ? store->code().value() : 0;
        const std::string message = "ERROR #" + std::to_string(number) + " : " + e.what() + "\n"
                                    + "Please Exit and try again.";
        if (messageSink_)
            messageSink_(message);
        else
            std::cerr << message << '\n';
    }
    if (!ok)
        throw Error(ErrSetFailed, std::string(program_invocation_short_name) + ".cRegistry",
                    "Failed To Set registry value Key: '" + std::to_string(classKey_) + "',Section: '"
                        + sectionKey_ + "',Key: '" + valueKey_ + "' to value: '" + text + "'");
    // Recorded only after the store accepted the value, so lastValueSet never holds a failed text.
    lastValue_ = text;
}

bool Registry::KeyExists() const
{
    // A StoreError reads as false; other exceptions pass through to the caller.
    try {
        return store_.keyExists(root(), sectionKey_);
    } catch (const q47::registry::StoreError&) {
        return false;
    }
}

bool Registry::CreateKey()
{
    try {
        return store_.createKey(root(), sectionKey_);
    } catch (const q47::registry::StoreError&) {
        return false;
    }
}

void Registry::EnumerateValues(TextTable& sKeys, std::int16_t& iKeyCount) const
{
    // Clearing the outputs first means every early return leaves an empty table and a count of 0.
    sKeys.clear();
    iKeyCount = 0;
    std::optional<std::vector<q47::registry::NamedValue>> values;
    try {
        values = store_.values(root(), sectionKey_);
    } catch (const q47::registry::StoreError&) {
        return;
    }
    if (!values || values->empty())
        return;
    // The count is taken before filling, so more than 32767 values throws with the table still
    // empty. Example: values ("a","1") and ("b","2") give sKeys[0] = {"a","b"}, sKeys[1] =
    // {"1","2"} and a count of 2.
    iKeyCount = count16(values->size());
    sKeys.assign(2, {});
    for (const auto& v : *values) {
        sKeys[0].push_back(v.name);
        sKeys[1].push_back(v.data);
    }
}

void Registry::EnumerateSections(TextList& sSect, std::int16_t& iSectCount) const
{
    // As with values, a missing key or a StoreError leaves an empty list and 0; a key without
    // sub-keys gives 0 through the size.
    sSect.clear();
    iSectCount = 0;
    std::optional<std::vector<std::string>> keys;
    try {
        keys = store_.subKeys(root(), sectionKey_);
    } catch (const q47::registry::StoreError&) {
        return;
    }
    if (!keys)
        return;
    iSectCount = count16(keys->size());
    sSect = std::move(*keys);
}

} // namespace TalvoCommon
