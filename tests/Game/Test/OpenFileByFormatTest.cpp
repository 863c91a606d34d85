/*
 * Opens files by a formatted path in a temporary folder and checks the length limit, the error for
 * a file that does not exist, and that writing empties an old file while reading leaves it whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Game/Test/OpenFileByFormat.h"
#include "Platform/Kernel/Kernel.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

TEST(OpenFileByFormatTest, APathThatDoesNotFitFailsBeforeAnyFileIsTouched)
{
    TempFolder folder;
    const std::string base = folder.Game("");
    // Folder and name together make exactly 1024 characters, which leaves no room for the
    // terminating zero; 1023 still fit.
    const std::string name(1024 - base.size(), 'a');
    ReportRecorder reports;
    HANDLE file = nullptr;
    EXPECT_EQ(OpenFileByFormat(&file, TRUE, "%s%s", base.c_str(), name.c_str()), E_FAIL);
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // One character less fits (the name itself is too long for the host, which is not ours to judge).
    EXPECT_NE(OpenFileByFormat(&file, FALSE, "%s%s", base.c_str(), name.c_str() + 1), E_FAIL);
}

TEST(OpenFileByFormatTest, ReadingNeedsTheFileAndWritingTruncatesIt)
{
    TempFolder folder;
    HANDLE file = nullptr;
    // 0x80070002 is the HRESULT form of the system's file-not-found error.
    EXPECT_EQ(OpenFileByFormat(&file, FALSE, "%s", folder.Game("none.sk").c_str()), MakeHResult(0x80070002u));
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);

    std::ofstream(folder.Host("skill01.sk")) << "old content";
    ASSERT_EQ(OpenFileByFormat(&file, FALSE, "%sskill%02d.sk", folder.Game("").c_str(), 1), S_OK);
    // Reading back the first old byte shows that opening for reading kept the content.
    char byte = 0;
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, &byte, 1, &read, nullptr));
    EXPECT_EQ(byte, 'o');
    CloseHandle(file);

    ASSERT_EQ(OpenFileByFormat(&file, TRUE, "%sskill%02d.sk", folder.Game("").c_str(), 1), S_OK);
    CloseHandle(file);
    EXPECT_EQ(std::filesystem::file_size(folder.Host("skill01.sk")), 0u);
}

}  // namespace
