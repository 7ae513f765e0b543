#include "app/core/AppError.h"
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

TEST(AppFiles, AtomicWriterTouchesTheTargetOnlyOnCommit)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("nomina.txt").toStdString();
    std::ofstream(path) << "anterior";
    const std::string big(700 * 1024, 'x');   // more than one write to the disk
    {
        AtomicFileWriter file(path);
        file.Write(big);
        file.Write("fin");
        // Abandoned (an error on the way): the old content stays and the temporary file goes.
    }
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(), "anterior");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
    {
        AtomicFileWriter file(path);
        file.Write(big);
        file.Write("fin");
        file.Commit();
        EXPECT_THROW(file.Write("x"), q47::core::AppError);
    }
    EXPECT_EQ(read(), big + "fin");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST(AppFiles, AtomicWriterFollowsLinksAndRefusesReadOnlyFilesAndFolders)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path d(dir.path().toStdString());
    fs::create_directories(d / "a" / "b");
    std::ofstream(d / "a" / "b" / "real.cfg") << "uno";
    fs::create_symlink("b/real.cfg", d / "a" / "medio");    // a chain of two relative links
    fs::create_symlink("a/medio", d / "link.cfg");
    WriteFileAtomically((d / "link.cfg").string(), "dos");
    EXPECT_TRUE(fs::is_symlink(d / "link.cfg"));
    std::ifstream in(d / "a" / "b" / "real.cfg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "dos");

    std::ofstream(d / "ro.cfg") << "uno";
    fs::permissions(d / "ro.cfg", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_THROW(WriteFileAtomically((d / "ro.cfg").string(), "dos"), q47::core::AppError);
    EXPECT_THROW(WriteFileAtomically((d / "a").string(), "dos"), q47::core::AppError);
    EXPECT_TRUE(fs::is_directory(d / "a"));
}

} // namespace
