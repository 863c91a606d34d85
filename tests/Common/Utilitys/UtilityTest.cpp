/*
 * Checks helpers that touch the file system, a drawing surface, the log and global settings.
 * Temporary files have two spellings: Host names are used by the test's own file access, Game
 * names go to the functions under test. The log has to be initialised before use and ended
 * afterwards, which the fixture does around its tests and the message box test does by itself. The
 * menu test changes global settings and puts the menu position back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Utilitys/DebugOutput.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/Zpak.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/MemoryDC.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/MessageBox.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

class ResolveDefinitionFileTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }

    // The temporary stream closes at the end of the statement, so the file is complete when Touch
    // returns.
    void Touch(const std::string& name) { std::ofstream(folder.Host(name)) << "leaf;"; }

    TempFolder folder;
    char path[DEFINITION_FILE_PATH_SIZE];
    // Kept from one call to the next within a test, so a lookup that left it unset would show up
    // as the previous answer.
    bool compiled = false;
};

TEST_F(ResolveDefinitionFileTest, PrefersTheTextForm)
{
    // The three stages are no file, the .bin alone, then both. In the last one .def wins and the
    // flag has to fall back to false.
    const std::string stem = folder.Game("skin");
    EXPECT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), E_FILE_NOT_FOUND);
    Touch("skin.bin");
    ASSERT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), S_OK);
    EXPECT_EQ(path, stem + ".bin");
    EXPECT_TRUE(compiled);
    Touch("skin.def");
    ASSERT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), S_OK);
    EXPECT_EQ(path, stem + ".def");
    EXPECT_FALSE(compiled);
}

TEST_F(ResolveDefinitionFileTest, AFolderIsNoDefinitionFile)
{
    // The folder takes the preferred name, so a lookup that merely asks whether the name exists
    // would stop here instead of going on to the .bin file.
    std::filesystem::create_directory(folder.Host("cur.def"));
    Touch("cur.bin");
    ASSERT_EQ(ResolveDefinitionFile(path, folder.Game("cur").c_str(), &compiled), S_OK);
    EXPECT_EQ(path, folder.Game("cur") + ".bin");
    EXPECT_TRUE(compiled);
}

TEST_F(ResolveDefinitionFileTest, StemsUpTo260Characters)
{
    // Fills the stem up to exactly MAX_PATH whatever the length of the temporary folder's name: a
    // prefix of 40 characters gets 220 more. One further character is refused.
    const size_t room = MAX_PATH - folder.Game("").size();
    const std::string name(room, 'n');
    const std::string stem = folder.Game(name);
    ASSERT_EQ(stem.size(), static_cast<size_t>(MAX_PATH));
    Touch(name + ".bin");
    ASSERT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), S_OK);
    EXPECT_EQ(path, stem + ".bin");
    EXPECT_EQ(ResolveDefinitionFile(path, (stem + "n").c_str(), &compiled), E_INVALIDARG);
    EXPECT_EQ(ResolveDefinitionFile(path, nullptr, &compiled), E_INVALIDARG);
}

TEST(DrawRectOutline, TheOutlineEndsOnePixelInsideTheRightAndBottomEdges)
{
    const MemoryDC dc(7, 6);
    // A pixel counts as drawn when it is not zero, so the pen must not be black.
    SelectObject(dc.Handle(), GetStockObject(WHITE_PEN));
    // Right and bottom are exclusive: the line covers columns 1 to 5 and rows 1 to 4.
    const RECT rect{1, 1, 6, 5};
    DrawRectOutline(&rect, dc.Handle());
    const std::vector<std::string> expected{".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."};
    for (int y = 0; y < dc.Height(); ++y) {
        std::string row;
        for (int x = 0; x < dc.Width(); ++x)
            row += dc.Pixel(x, y) != 0 ? '#' : '.';
        EXPECT_EQ(row, expected[static_cast<size_t>(y)]) << "row " << y;
    }
    POINT end{};
    // MoveToEx hands back the previous pen position, which is how the test reads it.
    MoveToEx(dc.Handle(), 0, 0, &end);
    EXPECT_EQ(end.x, 1);
    EXPECT_EQ(end.y, 1) << "the pen is back at the top-left corner";
}

TEST(ZpakErrorToHResult, DamageOpenAndUnknownNumbers)
{
    // The results are kept unsigned because literals above 0x7FFFFFFF would be narrowed in a
    // signed field. Numbers without a name, such as 17 or -1, give the general failure 0x80004005.
    const struct {
        int xr;
        DWORD hr;
    } cases[] = {
        {ZPAK_OK, 0},
        {ZPAK_E_READ, 0x8007001Eu},
        {ZPAK_E_OPEN, 0x8007006Eu},
        {ZPAK_E_NUMBER, 0x80004005u},
        {ZPAK_E_KIND, 0x8007049Cu},
        {ZPAK_E_CRC, 0x8007049Cu},
        {ZPAK_E_NOT_FOUND, 0x8007049Cu},
        {ZPAK_E_SEEK, 0x80070019u},
        {ZPAK_E_VERSION, 0x8007049Cu},
        {ZPAK_E_MALFORMED, 0x8007000Du},
        {ZPAK_E_SHARING, 0x80070020u},
        {ZPAK_E_PATH_NOT_FOUND, 0x80070003u},
        {ZPAK_E_TRUNCATED, 0x8007049Cu},
        {17, 0x80004005u},
        {-1, 0x80004005u},
        {25, 0x80004005u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZpakErrorToHResult(c.xr), MakeHResult(c.hr)) << c.xr;
}

TEST(DebugMessageBoxTest, WritesTheMessageToTheLogAsAnError)
{
    TempFolder folder;
    InitLog();
    ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    // IDOK is no button of a yes/no box, so the answer does not depend on the requested buttons.
    EXPECT_EQ(DebugMessageBox(SRC_LOC, nullptr, MB_YESNO, "caption", "value %u of %s", 7u, "x"), IDOK);
    EndLog();
    const LogContents log = ReadLogFile(folder.Host("test.log"));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "value 7 of x");
    EXPECT_EQ(log.records[0].levelWord >> 16, REPORT_ERROR);
}

TEST(FormatPlayTime, WholeSecondsUpTo999Hours)
{
    // Milliseconds are cut off, not rounded. From 999 hours on the text stays at "999:00:00",
    // minutes and seconds included. 2^32 would become 0 if the time were cut to 32 bits.
    const struct {
        ULONGLONG milliseconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {999, "0:00:00"},
        {61000, "0:01:01"},
        {3600000, "1:00:00"},
        {3599999, "0:59:59"},
        {3596399999ull, "998:59:59"},
        {3596400000ull, "999:00:00"},
        {1ull << 32, "999:00:00"},
        {0xFFFFFFFFFFFFFFFFull, "999:00:00"},
    };
    for (const auto& c : cases) {
        char text[16];
        EXPECT_EQ(FormatPlayTime(text, sizeof text, c.milliseconds), S_OK);
        EXPECT_STREQ(text, c.text) << c.milliseconds;
    }
    // "1:00:00" needs 8 bytes. With 6, the first five characters and a terminator are stored and
    // the error is returned.
    char small[6];
    EXPECT_EQ(FormatPlayTime(small, sizeof small, 3600000), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(small, "1:00:");
}

TEST(GetShortcutMenuPosition, FollowsTheMenuPositionSetting)
{
    const BYTE saved = g_SystemInf.GetMenuPosition();
    g_InputPlus.SetMousePos(MAKELPARAM(123, 456));
    // Setting 0 gives a fixed point, 1 the origin, and both 2 and the out-of-range 7 the mouse
    // position set above.
    const struct {
        BYTE setting;
        POINT expected;
    } cases[] = {{0, {800, 600}}, {1, {0, 0}}, {2, {123, 456}}, {7, {123, 456}}};
    for (const auto& c : cases) {
        g_SystemInf.SetMenuPosition(c.setting);
        POINT point{-1, -1};
        GetShortcutMenuPosition(&point);
        // The cast makes a failure print the setting as a number; a BYTE would be printed as a
        // character.
        EXPECT_EQ(point.x, c.expected.x) << int(c.setting);
        EXPECT_EQ(point.y, c.expected.y) << int(c.setting);
    }
    // Reached even after a failed row, because EXPECT checks do not leave the function.
    g_SystemInf.SetMenuPosition(saved);
}

}  // namespace
