/*
 * Checks the file calls on a temporary folder: which operations succeed, and which error code
 * GetLastError gives when one does not. The steps of a test build on each other, since a refused
 * call must leave the files as they were for the next one. Game paths go to the calls under test,
 * while host paths let the standard library prepare and inspect the same files independently.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "Platform/Kernel/Kernel.h"
#include "support/TempFolder.h"

TEST(KernelFileSystemTest, FoldersAreMadeReportedAndRemovedOnlyWhenEmpty)
{
    TempFolder folder;
    ASSERT_TRUE(CreateDirectoryA(folder.Game("save").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(folder.Game("save").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Just one level is made at a time; a missing parent is an error of its own.
    EXPECT_FALSE(CreateDirectoryA(folder.Game("none\\save").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(GetFileAttributesA(folder.Game("save\\").c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    std::ofstream(folder.Host("save/slot.dat")) << "data";
    const DWORD attributes = GetFileAttributesA(folder.Game("save\\slot.dat").c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // The file inside blocks the removal. The same call succeeds at the end, once the file is
    // deleted.
    EXPECT_FALSE(RemoveDirectoryA(folder.Game("save").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);

    EXPECT_FALSE(DeleteFileA(folder.Game("save").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileA(folder.Game("save\\slot.dat").c_str()));
    EXPECT_FALSE(DeleteFileA(folder.Game("save\\slot.dat").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesA(folder.Game("save\\slot.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // With the folder itself missing the error is the path's, not the file's as just above.
    EXPECT_EQ(GetFileAttributesA(folder.Game("gone\\slot.dat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(RemoveDirectoryA(folder.Game("save").c_str()));
}

TEST(KernelFileSystemTest, MoveReplacesOnlyWhenAsked)
{
    TempFolder folder;
    std::ofstream(folder.Host("a")) << "A";
    std::ofstream(folder.Host("b")) << "B";
    EXPECT_FALSE(MoveFileExA(folder.Game("a").c_str(), folder.Game("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The refused move before this must have left "a" in place, or there would be nothing to move.
    ASSERT_TRUE(MoveFileExA(folder.Game("a").c_str(), folder.Game("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    std::ifstream moved(folder.Host("b"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), "A");
    EXPECT_FALSE(std::filesystem::exists(folder.Host("a")));

    EXPECT_FALSE(MoveFileExA(folder.Game("a").c_str(), folder.Game("c").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(MoveFileExA(folder.Game("b").c_str(), folder.Game("none\\c").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The target "c" is still free, because the two failed moves created nothing, so no replace
    // flag is needed.
    EXPECT_TRUE(MoveFileExA(folder.Game("b").c_str(), folder.Game("c").c_str(), 0));
}
