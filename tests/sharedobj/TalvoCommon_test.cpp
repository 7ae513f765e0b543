#include "sharedobj/TalvoCommon.h"

#include "sharedobj/IniFile.h"
#include "sharedobj/Registry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using q47::component::Identity;

TEST(TalvoCommonLibrary, IdentitiesAreExactlyTheLibrarys)
{
    const auto classes = TalvoCommon::Classes();
    ASSERT_EQ(classes.size(), 2u);
    const Identity& ini = *classes[0];
    EXPECT_EQ(ini.progId, "TalvoCommon.IniFile");
    EXPECT_EQ(ini.className, "IniFile");
    EXPECT_EQ(ini.classId, "ff2bcd6c-3854-11d7-93d1-0030210fa1a9");
    EXPECT_EQ(ini.dispatchName, "_IniFile");
    EXPECT_EQ(ini.dispatchId, "ff2bcd6b-3854-11d7-93d1-0030210fa1a9");
    EXPECT_EQ(ini.eventName, "__IniFile");
    EXPECT_EQ(ini.eventId, "ff2bcd6d-3854-11d7-93d1-0030210fa1a9");
    const Identity& reg = *classes[1];
    EXPECT_EQ(reg.progId, "TalvoCommon.Registry");
    EXPECT_EQ(reg.className, "Registry");
    EXPECT_EQ(reg.classId, "28de9081-66a3-11d6-91de-0030210fa1a9");
    EXPECT_EQ(reg.dispatchName, "_Registry");
    EXPECT_EQ(reg.dispatchId, "28de9080-66a3-11d6-91de-0030210fa1a9");
    EXPECT_EQ(reg.eventName, "__Registry");
    EXPECT_EQ(reg.eventId, "28de9082-66a3-11d6-91de-0030210fa1a9");
}

TEST(TalvoCommonLibrary, CreatesByProgrammaticIdentifierOrClassIdentity)
{
    const std::pair<const char*, const char*> cases[] = {
        {"TalvoCommon.IniFile", "TalvoCommon.IniFile"},
        {"talvocommon.inifile", "TalvoCommon.IniFile"},
        {"{FF2BCD6C-3854-11D7-93D1-0030210FA1A9}", "TalvoCommon.IniFile"},
        {"28de9081-66a3-11d6-91de-0030210fa1a9", "TalvoCommon.Registry"},
        {"TalvoCommon.Registry", "TalvoCommon.Registry"},
    };
    for (const auto& [asked, made] : cases) {
        const auto object = TalvoCommon::CreateObject(asked);
        ASSERT_NE(object, nullptr) << asked;
        EXPECT_EQ(object->identity().progId, made);
    }
    EXPECT_EQ(TalvoCommon::CreateObject("TalvoCommon.Nothing"), nullptr);
    EXPECT_EQ(TalvoCommon::CreateObject("ff2bcd6b-3854-11d7-93d1-0030210fa1a9"), nullptr);   // an interface
}

TEST(TalvoCommonLibrary, IsASharedLibraryOfItsOwn)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&TalvoCommon::CreateObject), &info), 0);
    EXPECT_NE(std::string(info.dli_fname).find("libtalvocommon.so"), std::string::npos) << info.dli_fname;
}
