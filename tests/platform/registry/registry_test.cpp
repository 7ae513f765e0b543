/*
 * Tests a registry store that keeps keys and values in one text file. The fixture gives each test
 * a fresh Store aimed at a file that does not exist yet, inside a temporary folder, so every test
 * starts from an empty registry. The tests cover where the default file lives, how keys are
 * created and matched, which roots and paths are rejected, how value order and awkward text
 * survive a round trip through the file, how subkeys are listed, the exact file text, and how a
 * damaged file is handled.
 */
#include "platform/registry/registry.h"
#include "tests/main/archivo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace q47::registry;

namespace {

using q47::testing::LeerArchivo;

class RegistryStore : public ::testing::Test {
protected:
    // Must be declared before store: members are built in declaration order, and store's
    // initializer calls file(), which reads tmp.
    QTemporaryDir tmp;
    fs::path file() const { return fs::path(tmp.path().toStdString()) / "cfg" / "q47win" / "registry.reg"; }
    // The cfg and q47win folders are not created here, so the store has to make them on its first
    // write.
    Store store{file()};
};

} // namespace

TEST_F(RegistryStore, DefaultFileFollowsTheUsersConfigurationFolder)
{
    // The current value is saved so the test leaves the environment as it found it.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
    EXPECT_EQ(Store::defaultFile(), fs::path("/srv/conf/q47win/registry.reg"));
    // With the variable unset, the default falls back to HOME plus .config.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Store::defaultFile(), fs::path(std::getenv("HOME")) / ".config/q47win/registry.reg");
    // If the variable was never set, the unsetenv above already restored that state.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(RegistryStore, KeysAreCreatedWithTheirParentsAndMatchWithoutCase)
{
    EXPECT_FALSE(fs::exists(file()));
    // An empty path names the root itself.
    EXPECT_TRUE(store.keyExists(CurrentUser, ""));           // roots always exist
    EXPECT_FALSE(store.keyExists(CurrentUser, "Software\\Talvo"));
    // One call creates the whole chain, so Software and Software\Talvo exist afterwards, as the
    // next checks show.
    ASSERT_TRUE(store.createKey(CurrentUser, "Software\\Talvo\\Q47Win"));
    EXPECT_TRUE(fs::exists(file()));                          // folder and file made on the first change
    EXPECT_TRUE(store.keyExists(CurrentUser, "software\\TALVO"));
    EXPECT_TRUE(store.keyExists(CurrentUser, "SOFTWARE\\talvo\\q47win"));
    EXPECT_FALSE(store.keyExists(LocalMachine, "Software\\Talvo"));   // roots are apart
    // Creating a key that already exists is not an error.
    EXPECT_TRUE(store.createKey(CurrentUser, "Software\\Talvo"));     // existing key: true
    // Listing returns the stored spelling, "Talvo", however the key is spelled in the query.
    EXPECT_EQ(store.subKeys(CurrentUser, "Software").value(), std::vector<std::string>{"Talvo"});
}

TEST_F(RegistryStore, InvalidRootsAndPathsFail)
{
    // Two root values the store rejects, then paths with a leading or trailing backslash, an empty
    // segment, or a newline.
    const std::pair<Root, const char*> cases[] = {
        {0, "Software"}, {0x80000004u, "Software"}, {CurrentUser, "\\Software"},
        {CurrentUser, "Software\\"}, {CurrentUser, "a\\\\b"}, {CurrentUser, "a\nb"},
    };
    for (const auto& [root, key] : cases) {
        EXPECT_FALSE(store.createKey(root, key)) << key;
        EXPECT_FALSE(store.setValue(root, key, "n", "v")) << key;
        EXPECT_FALSE(store.keyExists(root, key)) << key;
        EXPECT_FALSE(store.values(root, key).has_value()) << key;
    }
    // None of the failed calls wrote anything, so the file never appears.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(RegistryStore, ValuesKeepTheirOrderAndSurviveAnyText)
{
    // Holds a newline, quotes, CR LF, a backslash and a non-ASCII letter, all of which the file
    // text must carry unchanged.
    const std::string awkward = "line one\nline \"two\"\r\n\\ end ñ";
    ASSERT_TRUE(store.setValue(CurrentUser, "App", "First", "1"));
    ASSERT_TRUE(store.setValue(CurrentUser, "App", "", "unnamed"));
    ASSERT_TRUE(store.setValue(CurrentUser, "App", "Odd \"name\"=x", awkward));
    // Names match without case, so this replaces the data of "First" while keeping its original
    // name and position: three values, not four.
    ASSERT_TRUE(store.setValue(CurrentUser, "App", "FIRST", "one"));  // same value, other case
    const auto all = store.values(CurrentUser, "app").value();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "First");
    EXPECT_EQ(all[0].data, "one");
    EXPECT_EQ(all[1].name, "");
    EXPECT_EQ(all[1].data, "unnamed");
    EXPECT_EQ(all[2].name, "Odd \"name\"=x");
    EXPECT_EQ(all[2].data, awkward);
    EXPECT_EQ(store.value(CurrentUser, "App", "first").value(), "one");
    EXPECT_FALSE(store.value(CurrentUser, "App", "missing").has_value());
    // A missing key yields an empty optional, the same as a missing value.
    EXPECT_FALSE(store.value(CurrentUser, "Nope", "first").has_value());
    // A second store on the same file sees the same thing.
    EXPECT_EQ(Store(file()).value(CurrentUser, "App", "Odd \"name\"=x").value(), awkward);
}

TEST_F(RegistryStore, SubKeysAreDirectChildrenInNameOrder)
{
    for (const char* key : {"S\\zeta", "S\\Alpha\\deep", "S\\beta", "T\\other"})
        ASSERT_TRUE(store.createKey(LocalMachine, key));
    // Only direct children are listed: "deep" under Alpha is not.
    EXPECT_EQ(store.subKeys(LocalMachine, "S").value(), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_EQ(store.subKeys(LocalMachine, "").value(), (std::vector<std::string>{"S", "T"}));
    EXPECT_TRUE(store.subKeys(LocalMachine, "S\\beta").value().empty());
    // A missing key gives no result, while an existing key without children gives an empty list.
    EXPECT_FALSE(store.subKeys(LocalMachine, "S\\gamma").has_value());
}

TEST_F(RegistryStore, FileLayout)
{
    ASSERT_TRUE(store.setValue(CurrentUser, "Software\\Talvo", "", "x"));
    ASSERT_TRUE(store.setValue(CurrentUser, "Software\\Talvo", "Path", "C:\\Q47"));
    // A header line comes first, and a blank line precedes each key section. The parent Software
    // gets its own section even though it has no values. The unnamed value is written as @, and
    // backslashes in data are doubled.
    EXPECT_EQ(LeerArchivo(file()),
              "Q47WIN REGISTRY 1\n"
              "\n[HKEY_CURRENT_USER\\Software]\n"
              "\n[HKEY_CURRENT_USER\\Software\\Talvo]\n"
              "@=\"x\"\n"
              "\"Path\"=\"C:\\\\Q47\"\n");
}

TEST_F(RegistryStore, DamagedFileIsReportedAndNeverOverwritten)
{
    fs::create_directories(file().parent_path());
    // The four contents are a wrong header, a value before any key section, an unterminated
    // string, and an unknown escape.
    for (const std::string bad : {"something else\n", "Q47WIN REGISTRY 1\n\"x\"=\"y\"\n",
                                  "Q47WIN REGISTRY 1\n[HKEY_USERS\\A]\n\"x\"=\"unterminated\n",
                                  "Q47WIN REGISTRY 1\n[HKEY_USERS\\A]\n\"x\"=\"bad \\q escape\"\n"}) {
        // Binary mode keeps the bytes exactly as given, so the comparison below is byte for byte.
        std::ofstream(file(), std::ios::binary) << bad;
        EXPECT_THROW(store.keyExists(Users, "A"), StoreError) << bad;
        EXPECT_THROW(store.setValue(Users, "A", "k", "v"), StoreError) << bad;
        // Neither the failed read nor the failed write touched the file.
        EXPECT_EQ(LeerArchivo(file()), bad);
    }
}
