/*
 * Opens contents by archive name plus content name or number and checks whether the bytes come
 * from the archive or from a loose file, which lies in a folder named like the archive without its
 * extension. SetUp() builds both sources, and a test may open the shared CPartialFile several
 * times; WindowText() gives its content, or "<closed>" after a failed open. Further tests cover
 * the existence query, the building and refusal of loose paths, and the size limit for whole
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/Zpak.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/ReportRecorder.h"

namespace {

// No terminating zero is added, so "archive a" becomes 9 bytes.
std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// "o3d.arc" holds anim\a.dta (content 0) and b.dta (content 1); the loose
// file o3d\anim\a.dta lies beside it, and nothing replaces b.dta.
class ArchiveContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        WriteArchive({{"anim\\a.dta", Bytes("archive a"), 0, 0, {}}, {"b.dta", Bytes("archive b"), 0, 0, {}}});
        data.WriteFile("o3d/anim/a.dta", "loose a");
    }
    void TearDown() override { EndLog(); }

    // Writing again under the same name replaces the archive from SetUp().
    void WriteArchive(const std::vector<ZpakContent>& contents) { BuildZpak(contents).Write(data.Host("o3d.arc")); }
    void RemoveArchive() { std::filesystem::remove(data.Host("o3d.arc")); }

    DataFolder data;
    CPartialFile file;
    bool fromArchive = false;
};

TEST_F(ArchiveContentTest, AccessModesChooseTheArchiveOrTheLooseFile)
{
    const struct {
        UINT mode;
        const char* name;
        HRESULT result;
        std::string text;
        bool fromArchive;
    } cases[] = {
        {ARCHIVE_ACCESS_ARCHIVE, "anim\\a.dta", S_OK, "archive a", true},
        {ARCHIVE_ACCESS_ARCHIVE, "b.dta", S_OK, "archive b", true},
        {ARCHIVE_ACCESS_LOOSE, "anim\\a.dta", S_OK, "loose a", false},
        {ARCHIVE_ACCESS_LOOSE, "b.dta", E_FILE_NOT_FOUND, "<closed>", false},
        {ARCHIVE_ACCESS_LOOSE_FIRST, "ANIM\\A.DTA", S_OK, "loose a", false},
        {ARCHIVE_ACCESS_LOOSE_FIRST, "b.dta", S_OK, "archive b", true},
        {ARCHIVE_ACCESS_LOOSE_FIRST, "c.dta", ZpakErrorToHResult(ZPAK_E_NOT_FOUND), "<closed>", false},
        {3, "b.dta", E_FAIL, "<closed>", false},
    };
    for (const auto& c : cases) {
        // Preset to the opposite, so a passing check shows that the call wrote it; after a failure
        // it isn't checked. The file may still be open from the case before, so "<closed>" also
        // shows that a failed open lets go of the earlier window.
        fromArchive = !c.fromArchive;
        EXPECT_EQ(OpenArchiveContent(&file, "o3d.arc", c.name, &fromArchive, c.mode), c.result)
            << c.mode << " " << c.name;
        EXPECT_EQ(WindowText(file), c.text) << c.mode << " " << c.name;
        if (SUCCEEDED(c.result)) {
            EXPECT_EQ(fromArchive, c.fromArchive) << c.mode << " " << c.name;
        }
    }
}

TEST_F(ArchiveContentTest, ByNumberTheLooseFileOfTheContentsNameWins)
{
    // The number is first turned into the archive's name for that content, anim\a.dta for 0, and
    // this name is looked up as a loose file, even in loose mode.
    for (const UINT mode : {ARCHIVE_ACCESS_LOOSE_FIRST, ARCHIVE_ACCESS_LOOSE}) {
        ASSERT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 0, &fromArchive, mode), S_OK);
        EXPECT_EQ(WindowText(file), "loose a");
        EXPECT_FALSE(fromArchive);
    }
    ASSERT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 1, &fromArchive, ARCHIVE_ACCESS_LOOSE_FIRST), S_OK);
    EXPECT_EQ(WindowText(file), "archive b");
    EXPECT_TRUE(fromArchive);
    ASSERT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 0, nullptr, ARCHIVE_ACCESS_ARCHIVE), S_OK);
    EXPECT_EQ(WindowText(file), "archive a");
    EXPECT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 2, nullptr, ARCHIVE_ACCESS_LOOSE_FIRST),
              ZpakErrorToHResult(ZPAK_E_NUMBER));
}

TEST_F(ArchiveContentTest, AnArchiveWindowEndsWithItsContent)
{
    ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "anim\\a.dta", nullptr, ARCHIVE_ACCESS_ARCHIVE), S_OK);
    char bytes[10];
    EXPECT_EQ(file.Read(bytes, 9), S_OK);
    EXPECT_EQ(file.Seek64(0, 0), S_OK);
    // The content has 9 bytes, so a read of 10 gives an error, although the first 9 could be read.
    EXPECT_EQ(file.Read(bytes, 10), E_END_OF_FILE);
}

TEST_F(ArchiveContentTest, AFolderOfTheContentsNameDoesNotWin)
{
    // A folder stands where the loose file would be: loose first passes over it and takes the
    // archive, loose alone finds nothing.
    std::filesystem::create_directories(data.Host("o3d/b.dta"));
    ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "b.dta", &fromArchive, ARCHIVE_ACCESS_LOOSE_FIRST), S_OK);
    EXPECT_EQ(WindowText(file), "archive b");
    EXPECT_TRUE(fromArchive);
    bool inArchive = false;
    EXPECT_EQ(ArchiveContentExists("o3d.arc", "b.dta", &inArchive, ARCHIVE_ACCESS_LOOSE), E_NOT_FOUND);
}

TEST_F(ArchiveContentTest, WithoutTheArchiveOnlyLooseFilesByNameOpen)
{
    RemoveArchive();
    // By name the loose file opens although the archive is gone, since the name doesn't have to be
    // looked up there.
    ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "anim\\a.dta", &fromArchive, ARCHIVE_ACCESS_LOOSE_FIRST), S_OK);
    EXPECT_EQ(WindowText(file), "loose a");
    // By number the archive names the loose file, so it must be there.
    EXPECT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 0, &fromArchive, ARCHIVE_ACCESS_LOOSE_FIRST),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(WindowText(file), "<closed>");
    EXPECT_EQ(OpenArchiveContent(&file, "o3d.arc", "b.dta", &fromArchive, ARCHIVE_ACCESS_LOOSE_FIRST),
              E_FILE_NOT_FOUND);
}

TEST_F(ArchiveContentTest, ExistsAnswersNotFoundForMissingNamesAndArchives)
{
    const struct {
        UINT mode;
        const char* name;
        HRESULT result;
        bool inArchive;
    } present[] = {
        {ARCHIVE_ACCESS_LOOSE_FIRST, "anim\\a.dta", S_OK, false},
        {ARCHIVE_ACCESS_LOOSE_FIRST, "b.dta", S_OK, true},
        {ARCHIVE_ACCESS_LOOSE_FIRST, "c.dta", E_NOT_FOUND, true},
        {ARCHIVE_ACCESS_ARCHIVE, "anim\\a.dta", S_OK, true},
        {ARCHIVE_ACCESS_LOOSE, "b.dta", E_NOT_FOUND, false},
    };
    for (const auto& c : present) {
        // Here the flag is checked after failures too: for c.dta it is true, as loose first ends
        // with the archive, and for b.dta in loose mode it is false.
        bool inArchive = !c.inArchive;
        EXPECT_EQ(ArchiveContentExists("o3d.arc", c.name, &inArchive, c.mode), c.result) << c.mode << c.name;
        EXPECT_EQ(inArchive, c.inArchive) << c.mode << c.name;
    }
    RemoveArchive();
    // A missing archive, or a missing folder on its path, counts as not found and gets no error
    // code of its own.
    EXPECT_EQ(ArchiveContentExists("o3d.arc", "b.dta", nullptr, ARCHIVE_ACCESS_LOOSE_FIRST), E_NOT_FOUND);
    EXPECT_EQ(ArchiveContentExists("o3d.arc", "b.dta", nullptr, ARCHIVE_ACCESS_ARCHIVE), E_NOT_FOUND);
    EXPECT_EQ(ArchiveContentExists("missing\\x.arc", "b.dta", nullptr, ARCHIVE_ACCESS_ARCHIVE), E_NOT_FOUND);
    EXPECT_EQ(ArchiveContentExists("o3d.arc", "anim\\a.dta", nullptr, ARCHIVE_ACCESS_LOOSE_FIRST), S_OK);
}

TEST_F(ArchiveContentTest, LooseNamesThatCouldLeaveTheirFolderAreRefused)
{
    data.WriteFile("secret.dta", "outside");
    data.WriteFile("o3d/x/y.dta", "inside");
    // Both loose modes refuse these names, with no fallback to the archive. "..\secret.dta" would
    // reach the file written above; "x\.." is refused although it stays inside, and "x/y.dta"
    // although such a file exists, since the separator has to be a backslash.
    const std::string refused[] = {
        "\\secret.dta", "\\\\srv\\share\\x", "C:\\secret.dta", "c:secret.dta", "..\\secret.dta",
        "x\\..\\..\\secret.dta", "x\\..", "x/y.dta", std::string("x\\y\x01.dta"), "x\\y.dta\x7F", ".", "",
    };
    for (const std::string& name : refused) {
        // A new recorder for each name, so earlier errors don't count. Two modes with two calls
        // each give at least 4.
        const ReportRecorder reports;
        for (const UINT mode : {ARCHIVE_ACCESS_LOOSE, ARCHIVE_ACCESS_LOOSE_FIRST}) {
            EXPECT_EQ(OpenArchiveContent(&file, "o3d.arc", name.c_str(), nullptr, mode), E_INVALID_DATA) << name;
            EXPECT_EQ(ArchiveContentExists("o3d.arc", name.c_str(), nullptr, mode), E_INVALID_DATA) << name;
        }
        EXPECT_GE(reports.Count("error"), 4u) << name;
    }
    // ".." inside a name is an ordinary part of it; "." segments go.
    ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "x\\.\\y.dta", nullptr, ARCHIVE_ACCESS_LOOSE), S_OK);
    EXPECT_EQ(WindowText(file), "inside");
    // "x.." passes as a folder name; the open then fails because the path isn't there, not with
    // E_INVALID_DATA.
    EXPECT_EQ(OpenArchiveContent(&file, "o3d.arc", "x..\\y.dta", nullptr, ARCHIVE_ACCESS_LOOSE), E_PATH_NOT_FOUND);
}

TEST_F(ArchiveContentTest, AnArchiveEntryNameIsCheckedLikeAnyOther)
{
    data.WriteFile("secret.dta", "outside");
    WriteArchive({{"..\\secret.dta", Bytes("archive"), 0, 0, {}}});
    // With loose first the entry's own name becomes the loose name and meets the same check. In
    // archive mode no loose path is needed, so the content opens.
    EXPECT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 0, nullptr, ARCHIVE_ACCESS_LOOSE_FIRST), E_INVALID_DATA);
    ASSERT_EQ(OpenArchiveContentByIndex(&file, "o3d.arc", 0, nullptr, ARCHIVE_ACCESS_ARCHIVE), S_OK);
    EXPECT_EQ(WindowText(file), "archive");
}

TEST_F(ArchiveContentTest, LoosePathsFollowTheArchivesPathAndDoubleByteNames)
{
    // "ソ" ends in the byte 0x5C.
    const std::string so = "\x83\x5C";
    char path[LOOSE_FILE_PATH_SIZE];
    // 0x5C is also the backslash, so splitting the path byte by byte would cut this name in two;
    // after the lead byte 0x83 it is the second half of a Shift-JIS character. The path is the
    // game folder, the archive's path without its extension, then the content name.
    ASSERT_EQ(MakeLooseFilePath("sub\\o3d.arc", ("anim\\" + so + ".dta").c_str(), path, sizeof path), S_OK);
    EXPECT_EQ(std::string(path), data.Game("") + "sub\\o3d\\anim\\" + so + ".dta");
    ASSERT_EQ(MakeLooseFilePath("o3d.arc", (so + "\\a").c_str(), path, sizeof path), S_OK);
    EXPECT_EQ(std::string(path), data.Game("") + "o3d\\" + so + "\\a");
    EXPECT_EQ(MakeLooseFilePath("o3d.arc", "a", path, 8), E_FAIL);
    EXPECT_EQ(MakeLooseFilePath(nullptr, "a", path, sizeof path), E_INVALIDARG);
    // Dots after a letter are accepted, dots alone are not.
    EXPECT_EQ(MakeLooseFilePath("o3d.arc", "a...", path, sizeof path), S_OK);
    EXPECT_EQ(MakeLooseFilePath("o3d.arc", "...", path, sizeof path), E_FAIL);
}

TEST_F(ArchiveContentTest, WholeFilesBelow256MegabytesOpen)
{
    data.WriteFile("big.bin", "");
    // 0x10000000 bytes is exactly 256 MB and is refused; one byte less opens. resize_file() sets
    // the length without the test having to write the data.
    std::filesystem::resize_file(data.Host("big.bin"), 0x10000000);
    EXPECT_EQ(OpenWholeFile(data.Game("big.bin").c_str(), &file), E_DAMAGED_DATA);
    std::filesystem::resize_file(data.Host("big.bin"), 0x0FFFFFFF);
    ASSERT_EQ(OpenWholeFile(data.Game("big.bin").c_str(), &file), S_OK);
    ULONGLONG size = 0;
    EXPECT_EQ(file.GetSize(&size), S_OK);
    EXPECT_EQ(size, 0x0FFFFFFFu);
    EXPECT_EQ(OpenWholeFile(data.Game("none.bin").c_str(), &file), E_FILE_NOT_FOUND);
}

TEST_F(ArchiveContentTest, NullArgumentsAreRefused)
{
    EXPECT_EQ(OpenArchiveContent(nullptr, "o3d.arc", "b.dta", nullptr), E_INVALIDARG);
    EXPECT_EQ(OpenArchiveContent(&file, nullptr, "b.dta", nullptr), E_INVALIDARG);
    EXPECT_EQ(OpenArchiveContent(&file, "o3d.arc", nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(OpenArchiveContentByIndex(&file, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(ArchiveContentExists("o3d.arc", nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ArchiveContentTest, TheProgramsModeLetsLooseFilesWin)
{
    // Called without a mode, so the default applies: the results match loose first, with
    // anim\a.dta from the folder and b.dta from the archive.
    ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "anim\\a.dta", &fromArchive), S_OK);
    EXPECT_EQ(WindowText(file), "loose a");
    ASSERT_EQ(OpenArchiveContent(&file, "o3d.arc", "b.dta", &fromArchive), S_OK);
    EXPECT_EQ(WindowText(file), "archive b");
}

}  // namespace
