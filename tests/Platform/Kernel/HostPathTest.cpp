/*
 * Checks the translation between game paths (backslashes, CP932, case ignored) and host paths
 * (slashes, UTF-8, exact case). Some tests compare the converted strings alone. Others also open
 * or create files through CreateFileA, to show that the file calls reach the same host file as the
 * conversion names.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "support/TempFolder.h"

TEST(HostPathTest, SeparatorsAndEmptyComponentsCollapse)
{
    EXPECT_EQ(HostPathFromGamePath("a\\b\\c.txt"), "a/b/c.txt");
    // The leading separator survives because it makes the path absolute; the "." component, the
    // doubled separator and the trailing one vanish.
    EXPECT_EQ(HostPathFromGamePath("\\abs\\.\\x\\\\y\\"), "/abs/x/y");
    // Dropping every component would leave an empty path, so the current folder stays as ".".
    EXPECT_EQ(HostPathFromGamePath(".\\"), ".");
    EXPECT_EQ(HostPathFromGamePath(""), "");
    EXPECT_EQ(HostPathFromGamePath(nullptr), "");
    EXPECT_EQ(GamePathFromHostPath("/abs/x/y.dat"), "\\abs\\x\\y.dat");
}

TEST(HostPathTest, ExistingComponentsMatchIgnoringCase)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Data" / "SubDir");
    std::ofstream(folder.Host("Data/SubDir/File.TXT")) << "found";

    const std::string prefix = folder.Game("");
    EXPECT_EQ(HostPathFromGamePath((prefix + "DATA\\subdir\\file.txt").c_str()), folder.Host("Data/SubDir/File.TXT"));
    // A name that matches nothing stays as written below the folders that do.
    EXPECT_EQ(HostPathFromGamePath((prefix + "data\\NewFile.dat").c_str()), folder.Host("Data/NewFile.dat"));
    // Nothing under an absent folder can be matched, so "DATA" keeps its capitals even though
    // "Data" exists one level up.
    EXPECT_EQ(HostPathFromGamePath((prefix + "missing\\DATA").c_str()), folder.Host("missing/DATA"));

    const HANDLE file = CreateFileA((prefix + "data\\SUBDIR\\file.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char text[5];
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, text, sizeof text, &read, nullptr));
    EXPECT_EQ(std::string(text, read), "found");
    CloseHandle(file);

    // The new file must land in the existing Data/SubDir, not in a second folder spelled in lower
    // case.
    const HANDLE created = CreateFileA((prefix + "data\\subdir\\New.bin").c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Data" / "SubDir" / "New.bin"));
}

TEST(HostPathTest, Cp932NamesBecomeUtf8HostNames)
{
    TempFolder folder;
    // The trail byte of 表 is a backslash in CP932: it must not split the name.
    const std::string gameName = folder.Game("") + "表示セーブ.dat";
    const HANDLE file = CreateFileA(gameName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The u8 literal holds the name in UTF-8, while the plain literal above holds it in the game's
    // code page.
    const std::filesystem::path hostFile = folder.Path() / std::filesystem::path(u8"表示セーブ.dat");
    EXPECT_TRUE(std::filesystem::exists(hostFile));
    EXPECT_EQ(GamePathFromHostPath(hostFile.string()), gameName);
    EXPECT_EQ(HostPathFromGamePath(gameName.c_str()), hostFile.string());
    // Shown to a person: the host's slashes, the game's code page, the 表 whole.
    EXPECT_EQ(ShownPathFromGamePath(gameName.c_str()), folder.Path().string() + "/表示セーブ.dat");
}

TEST(HostPathTest, PathsMatchIgnoringAsciiCaseOnly)
{
    EXPECT_TRUE(HostPathsMatch("Save/SLOT.dat", "save/slot.DAT"));
    // One name is a prefix of the other, so agreeing up to the shorter length is not enough.
    EXPECT_FALSE(HostPathsMatch("save/slot.dat", "save/slot.da"));
    // These are the UTF-8 bytes of é and É. Only ASCII letters are folded, so they stay different.
    EXPECT_FALSE(HostPathsMatch("\xC3\xA9", "\xC3\x89"));
}
