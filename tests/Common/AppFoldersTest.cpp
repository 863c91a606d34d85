/*
 * Checks how the game's folders are derived, limited in length and created on disk. The
 * executable's path gives the install folder, which in turn gives the HD, CD and save folders, so
 * the Init functions have to run in that order. The paths are process-wide state, set either by
 * those functions or directly through SetAppFolder. Refusals are read from the recorded message
 * boxes, and the disk tests work inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Common/AppFolders.h"
#include "Platform/Kernel/HostPath.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

namespace {

// A game folder path of exactly `length` characters, backslash included.
std::string FolderOfLength(size_t length)
{
    // The prefix is 5 characters and the closing backslash one more, so 210 gets 204 letters. The
    // length must be at least 6, or the unsigned subtraction wraps.
    std::string path = "\\tmp\\";
    path.append(length - path.size() - 1, 'a');
    return path + "\\";
}

class AppFoldersTest : public ::testing::Test {
protected:
    // The paths outlive the fixture, so one left behind would be seen by the next test.
    void TearDown() override
    {
        for (const AppFolder folder :
             {AppFolder::Executable, AppFolder::Install, AppFolder::HdData, AppFolder::CdVoice, AppFolder::Save})
            SetAppFolder(folder, "");
    }
    MessageBoxRecorder boxes;
};

TEST_F(AppFoldersTest, ExecutableFolderOf210CharactersIsAcceptedAnd211Refused)
{
    // Only the folder counts towards the limit; the file name after the last backslash is cut off
    // first.
    ASSERT_TRUE(InitExecutableFolder((FolderOfLength(210) + "HoshizueTrial").c_str()));
    EXPECT_EQ(GetAppFolder(AppFolder::Executable), FolderOfLength(210));
    EXPECT_TRUE(boxes.boxes.empty());

    EXPECT_FALSE(InitExecutableFolder((FolderOfLength(211) + "HoshizueTrial").c_str()));
    EXPECT_TRUE(boxes.Shown("実行ファイルのパスが長すぎます。"));
    // A refused path leaves the earlier folder in place.
    EXPECT_EQ(GetAppFolder(AppFolder::Executable), FolderOfLength(210));
}

TEST_F(AppFoldersTest, DataFoldersFollowTheInstallFolderAndTheLimitIsTestedInstallCdHd)
{
    ASSERT_TRUE(InitExecutableFolder("\\opt\\game\\HoshizueTrial"));
    ASSERT_TRUE(InitDataFolders());
    ASSERT_TRUE(InitSaveFolderPath());
    EXPECT_STREQ(GetAppFolder(AppFolder::Install), "\\opt\\game\\");
    EXPECT_STREQ(GetAppFolder(AppFolder::HdData), "\\opt\\game\\HD\\");
    EXPECT_STREQ(GetAppFolder(AppFolder::CdVoice), "\\opt\\game\\CD\\");
    EXPECT_STREQ(GetAppFolder(AppFolder::Save), "\\opt\\game\\SaveData\\");

    // "CD\" and "HD\" add 3 characters each: 207 + 3 = 210 fits and 208 + 3 = 211 doesn't. Both
    // subfolders are then too long, but the CD message is the one expected. An install folder of
    // 210 is still accepted by itself.
    const struct {
        size_t installLength;
        const char* box;  // null: accepted
    } cases[] = {
        {207, nullptr},
        {208, "インストール先のパスが長すぎます。(CD)"},
        {210, "インストール先のパスが長すぎます。(CD)"},
    };
    for (const auto& c : cases) {
        // Two cases expect the same text, so a box left from the one before would hide a missing
        // message.
        boxes.boxes.clear();
        ASSERT_TRUE(InitExecutableFolder((FolderOfLength(c.installLength) + "x").c_str()));
        EXPECT_EQ(InitDataFolders(), c.box == nullptr) << c.installLength;
        if (c.box) {
            EXPECT_TRUE(boxes.Shown(c.box)) << c.installLength;
        }
    }

    // The save folder's own limit: 201 + "SaveData\" is 210, 202 is one too many.
    ASSERT_TRUE(InitExecutableFolder((FolderOfLength(201) + "x").c_str()));
    ASSERT_TRUE(SetAppFolder(AppFolder::Install, FolderOfLength(201).c_str()));
    EXPECT_TRUE(InitSaveFolderPath());
    ASSERT_TRUE(SetAppFolder(AppFolder::Install, FolderOfLength(202).c_str()));
    EXPECT_FALSE(InitSaveFolderPath());
    EXPECT_TRUE(boxes.Shown("セーブフォルダのパスが長すぎます。"));
}

TEST_F(AppFoldersTest, SaveFolderIsMadeWhenMissingAndRefusedWhenAFileHoldsItsName)
{
    TempFolder install;
    ASSERT_TRUE(SetAppFolder(AppFolder::Install, install.Game("").c_str()));
    ASSERT_TRUE(SetAppFolder(AppFolder::Save, install.Game("SaveData\\").c_str()));

    ASSERT_TRUE(PrepareSaveFolder());
    EXPECT_TRUE(std::filesystem::is_directory(install.Host("SaveData")));
    EXPECT_TRUE(PrepareSaveFolder());  // present: nothing to do
    EXPECT_TRUE(boxes.boxes.empty());

    // This removes a directory only when it is empty, which it is here. The name then becomes free
    // for the file.
    std::filesystem::remove(install.Host("SaveData"));
    install.WriteBytes("SaveData", {1});
    EXPECT_FALSE(PrepareSaveFolder());
    EXPECT_TRUE(boxes.Shown("セーブフォルダと同名のファイルが既に存在しています。"));

    // The file still holds the save folder's name, yet the message is about the installation: a
    // missing install folder is reported in its own right.
    ASSERT_TRUE(SetAppFolder(AppFolder::Install, install.Game("missing\\").c_str()));
    EXPECT_FALSE(PrepareSaveFolder());
    EXPECT_TRUE(boxes.Shown("正しくインストールされていないか"));
}

TEST_F(AppFoldersTest, CreateFolderPathMakesEveryLevelAndStopsAtAFileInTheWay)
{
    TempFolder root;
    // Both kinds of slash separate levels.
    EXPECT_TRUE(CreateFolderPath(root.Game("a\\b/c").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(root.Host("a/b/c")));
    // A double-byte character whose trail byte is a backslash stays one name.
    const std::string table = "\x95\x5c";  // CP932 "表"
    EXPECT_TRUE(CreateFolderPath((root.Game("a\\") + table + "\\d").c_str()));
    // The name holds CP932 bytes, so the host path comes from HostPathFromGamePath, which maps the
    // whole game path.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(HostPathFromGamePath(
        (root.Game("a\\") + table + "\\d").c_str()))));

    root.WriteBytes("file", {1});
    EXPECT_FALSE(CreateFolderPath(root.Game("file\\sub").c_str()));
    EXPECT_TRUE(boxes.Shown("フォルダと同名のファイルが既に存在しています。"));
    EXPECT_FALSE(std::filesystem::exists(root.Host("file/sub")));
}

}  // namespace
