#include "app/core/AppFiles.h"
#include "app/core/Globals.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace {

TEST(AppFiles, LooksUpProgramFolderFilesIgnoringCaseOnlyWhenNeeded)
{
    QTemporaryDir dir;
    AppPath = dir.path().toStdString() + "/";
    for (const char* f : {"vordat.mdb", "Q47WIN.CFG", "q47win.cfg", "Log"})
        std::ofstream(AppPath + f) << "x";
    struct Case {
        const char* asked;
        const char* found;
    } cases[] = {
        {"VORDAT.MDB", "vordat.mdb"}, // only another spelling exists
        {"Q47WIN.CFG", "Q47WIN.CFG"}, // the exact name wins
        {"Q47Win.Cfg", "Q47WIN.CFG"}, // first in name order
        {"TARINF.MDB", "TARINF.MDB"}, // none: the name as given, for creating it
        {"log", "Log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppFile(c.asked), AppPath + c.found) << c.asked;
}

TEST(AppFiles, AppPathEndsWithASlash)
{
    QTemporaryDir dir;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path().toStdString());
    const std::string p = AppPathFromCurrentDir();
    std::filesystem::current_path(old);
    EXPECT_EQ(p, std::filesystem::canonical(dir.path().toStdString()).string() + "/");
}

TEST(AppFiles, AtomicWriteReplacesWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Q47WIN.CFG").toStdString();
    WriteFileAtomically(path, "uno");
    WriteFileAtomically(path, "dos\r\n");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dos\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_THROW(WriteFileAtomically(dir.filePath("no/such/folder/x").toStdString(), "x"), std::runtime_error);
}

} // namespace
