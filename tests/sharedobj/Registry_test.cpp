/*
 * Tests for Registry, an object whose ClassKey, SectionKey and ValueKey select a root, a key path
 * and a value name in a registry store kept in a file. Each test gives it a store in its own
 * temporary folder. The fixture's at() sets all three, and Value, key creation and the
 * enumerations then act on that place. Reads that find nothing give Default. A failed set raises
 * Error 26001 and keeps the last value. The same members are reachable by dispatch identifier.
 */
#include "sharedobj/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using q47::component::Error;
using q47::component::TextList;
using q47::component::TextTable;
using q47::component::Variant;
using TalvoCommon::Registry;

namespace {

// The root as the 32-bit number the ClassKey property takes.
constexpr std::int32_t kCurrentUser = static_cast<std::int32_t>(q47::registry::CurrentUser);

class RegistryTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    fs::path file() const { return fs::path(tmp.path().toStdString()) / "registry.reg"; }
    // A store in the temporary folder, so no test touches the user's own store.
    Registry reg{q47::registry::Store(file())};

    void at(const std::string& section, const std::string& value = "")
    {
        reg.setClassKey(kCurrentUser);
        reg.setSectionKey(section);
        reg.setValueKey(value);
    }
};

} // namespace

TEST_F(RegistryTest, ValueReadsExactNamesAndFallsBackToDefault)
{
    at("Software\\Talvo", "");
    reg.setValue("unnamed");
    reg.setValueKey("Path");
    reg.setValue("/opt/q47");
    // The default for every read below that finds nothing.
    reg.setDefault("none");
    struct Case { std::int32_t root; const char* section; const char* name; const char* expected; };
    const Case cases[] = {
        {kCurrentUser, "Software\\Talvo", "", "unnamed"},       // "" is the unnamed value
        {kCurrentUser, "Software\\Talvo", "Path", "/opt/q47"},
        {kCurrentUser, "software\\TALVO", "Path", "/opt/q47"},  // key names ignore case
        {kCurrentUser, "Software\\Talvo", "PATH", "none"},      // value names must match exactly
        {kCurrentUser, "Software\\Other", "Path", "none"},      // missing key
        {static_cast<std::int32_t>(q47::registry::LocalMachine), "Software\\Talvo", "Path", "none"},
        {0, "Software\\Talvo", "Path", "none"},                 // no root set
    };
    for (const Case& c : cases) {
        reg.setClassKey(c.root);
        reg.setSectionKey(c.section);
        reg.setValueKey(c.name);
        EXPECT_EQ(reg.Value(), c.expected) << c.section << " " << c.name;
    }
    // Only the last successful set counts; the reads above leave it alone.
    EXPECT_EQ(reg.lastValueSet(), "/opt/q47");
}

TEST_F(RegistryTest, KeyExistsAndCreateKey)
{
    at("Software\\Talvo\\Q47Win");
    EXPECT_FALSE(reg.KeyExists());
    EXPECT_TRUE(reg.CreateKey());
    EXPECT_TRUE(reg.KeyExists());
    EXPECT_TRUE(reg.CreateKey());                    // existing key
    // The doubled backslash leaves an empty name in the path, and creation is refused.
    reg.setSectionKey("bad\\\\path");
    EXPECT_FALSE(reg.CreateKey());
    // A root number the store doesn't accept makes creation and the existence check fail.
    reg.setClassKey(12345);
    reg.setSectionKey("Software");
    EXPECT_FALSE(reg.CreateKey());
    EXPECT_FALSE(reg.KeyExists());
}

TEST_F(RegistryTest, EnumerationListsEveryValueWholeWithoutTerminator)
{
    // A long name and long data (beyond the 255 of a fixed buffer) in the middle of the list must
    // neither be cut nor end the enumeration of the values after it.
    const std::string longName(300, 'N');
    const std::string longData(1000, 'd');
    at("Software\\Talvo");
    for (const auto& [name, data] : std::vector<std::pair<std::string, std::string>>{
             {"One", "1"}, {longName, longData}, {"Three", "tres"}, {"", "unnamed"}}) {
        reg.setValueKey(name);
        reg.setValue(data);
    }
    TextTable keys;
    // The count starts at -1 to show that the call overwrites it.
    std::int16_t count = -1;
    reg.EnumerateValues(keys, count);
    EXPECT_EQ(count, 4);
    // Two lists: the names, then the data in the same order as written.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (TextList{"One", longName, "Three", ""}));
    EXPECT_EQ(keys[1], (TextList{"1", longData, "tres", "unnamed"}));   // no '\0' at the end
    reg.setValueKey(longName);
    EXPECT_EQ(reg.Value(), longData);

    // A missing key empties the table and gives a count of 0.
    reg.setSectionKey("Software\\Missing");
    reg.EnumerateValues(keys, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(keys.empty());
}

TEST_F(RegistryTest, EnumerateSections)
{
    at("Software\\Talvo\\b");
    ASSERT_TRUE(reg.CreateKey());
    reg.setSectionKey("Software\\Talvo\\A\\deeper");
    ASSERT_TRUE(reg.CreateKey());
    reg.setSectionKey("Software\\Talvo");
    // The stale entry must be cleared by the call, not kept.
    TextList sections{"stale"};
    std::int16_t count = -1;
    reg.EnumerateSections(sections, count);
    EXPECT_EQ(count, 2);
    // Only the direct subkeys are listed: "A", made as part of A\deeper, and "b", but not
    // "deeper".
    EXPECT_EQ(sections, (TextList{"A", "b"}));
    reg.setSectionKey("Software\\None");
    reg.EnumerateSections(sections, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(sections.empty());
}

TEST_F(RegistryTest, FailedSetRaises26001AndKeepsTheLastValue)
{
    at("Software\\Talvo", "Name");
    reg.setValue("first");
    // Root 0 makes the next set fail.
    reg.setClassKey(0);
    try {
        reg.setValue("second");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 26001);
        // The source is the program's short name followed by ".cRegistry".
        EXPECT_EQ(e.source(), std::string(program_invocation_short_name) + ".cRegistry");
        EXPECT_EQ(e.description(),
                  "Failed To Set registry value Key: '0',Section: 'Software\\Talvo',Key: 'Name' to value: 'second'");
    }
    EXPECT_EQ(reg.lastValueSet(), "first");
    reg.setClassKey(kCurrentUser);
    EXPECT_EQ(reg.Value(), "first");
}

TEST_F(RegistryTest, StoreFailureShowsItsMessageThenRaises26001)
{
    // The store file is overwritten with text it cannot read.
    std::ofstream(file(), std::ios::binary) << "not a registry file\n";
    std::vector<std::string> shown;
    reg.setMessageSink([&](const std::string& m) { shown.push_back(m); });
    at("Software\\Talvo", "Name");
    reg.setClassKey(kCurrentUser);
    try {
        reg.setValue("x");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 26001);
        // The description quotes the root number as set, in signed form.
        EXPECT_NE(e.description().find("Key: '-2147483647'"), std::string::npos) << e.description();
    }
    ASSERT_EQ(shown.size(), 1u);
    // The store's message goes to the sink once, starting "ERROR #22 : " and ending in a retry
    // line, before the Error is raised.
    EXPECT_EQ(shown[0].rfind("ERROR #22 : ", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\nPlease Exit and try again."), std::string::npos);
    // Reading a damaged store gives the default, never an error.
    reg.setDefault("d");
    EXPECT_EQ(reg.Value(), "d");
    EXPECT_FALSE(reg.KeyExists());
}

TEST_F(RegistryTest, DispatchByIdentifier)
{
    reg.set(Registry::DispClassKey, Variant(kCurrentUser));
    reg.set(Registry::DispSectionKey, Variant("Software\\Talvo"));
    reg.set(Registry::DispValueKey, Variant("Path"));
    reg.set(Registry::DispDefault, Variant("none"));
    EXPECT_EQ(reg.get(Registry::DispKeyExists), Variant(false));
    EXPECT_EQ(reg.call(Registry::DispCreateKey, {}), Variant(true));
    EXPECT_EQ(reg.get(Registry::DispKeyExists), Variant(true));
    EXPECT_EQ(reg.get(Registry::DispValue), Variant("none"));
    reg.set(Registry::DispValue, Variant("/opt"));
    EXPECT_EQ(reg.get(Registry::DispValue), Variant("/opt"));
    EXPECT_EQ(reg.get(Registry::DispClassKey), Variant(kCurrentUser));
    EXPECT_THROW(reg.set(Registry::DispKeyExists, Variant(true)), Error);   // read-only

    // Both enumerations fill their two arguments in place: the list first, then the count.
    std::vector<Variant> args(2);
    reg.call(Registry::DispEnumerateValues, args);
    EXPECT_EQ(args[0], Variant(TextTable{{"Path"}, {"/opt"}}));
    EXPECT_EQ(args[1], Variant(std::int16_t{1}));
    reg.set(Registry::DispSectionKey, Variant("Software"));
    reg.call(Registry::DispEnumerateSections, args);
    EXPECT_EQ(args[0], Variant(TextList{"Talvo"}));
    EXPECT_EQ(args[1], Variant(std::int16_t{1}));

    reg.set(Registry::DispClassKey, Variant(std::int32_t{0}));
    try {
        reg.set(Registry::DispValue, Variant("x"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Registry::ErrSetFailed);
    }
    // Members and identifiers as the interface lists them.
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {0x68030005, "ClassKey"}, {0x68030004, "SectionKey"}, {0x68030003, "ValueKey"},
        {0x68030002, "KeyExists"}, {0x68030001, "Default"}, {0x68030000, "Value"},
        {0x60030006, "EnumerateValues"}, {0x60030007, "EnumerateSections"}, {0x60030008, "CreateKey"},
    };
    // The pairs must match in this order as well as in content.
    EXPECT_EQ(reg.members(), expected);
}

TEST_F(RegistryTest, DefaultStoreLivesInTheUsersConfigurationFolder)
{
    // Saved so the variable can be put back, or removed if it was unset.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", tmp.path().toStdString().c_str(), 1);
    {
        // A Registry built without a store keeps it under XDG_CONFIG_HOME/q47win/registry.reg. The
        // scope ends its life before the variable is restored.
        Registry user;
        user.setClassKey(kCurrentUser);
        user.setSectionKey("Software\\Talvo");
        user.setValueKey("x");
        user.setValue("1");
    }
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(fs::exists(fs::path(tmp.path().toStdString()) / "q47win" / "registry.reg"));
}
