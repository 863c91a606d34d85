/*
 * Drives the settings sheet's speaker page through real window messages and checks both what its
 * controls show and what ends up in g_SystemInf. SetUp puts the settings and the known speakers
 * into a fixed state; Run then opens the sheet and hands its frame to the test's lambda, which
 * reaches the page with Page(frame). The lambda finishes by pressing OK, for which Run gives true,
 * or Cancel, for which it gives false, and values the page has stored are compared after Run. Rows
 * are looked up by speaker number, because the list order differs from the numbering.
 */
#include "Common/SystemOption/CharacterPage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Gdi/SysColor.h"
#include "support/SettingSheetTest.h"

namespace {

constexpr char kUnknown[] = "？？？";
constexpr char kOff[] = "×";
constexpr UINT kSilentSpeaker = 16;  // listed without a voice setting
constexpr UINT kUnmetSpeaker = 10;
constexpr UINT kMetSpeaker = 11;

class CharacterPageTest : public SettingSheetTest {
protected:
    void SetUp() override
    {
        SettingSheetTest::SetUp();
        // No test here answers a question box, so confirmations 9 and 10 are off before a sheet is
        // opened.
        g_SystemInf.SetConfirmEnabled(9, false);
        g_SystemInf.SetConfirmEnabled(10, false);
        // The tests take Page(frame) without choosing a tab, so the remembered page has to be this
        // one before the sheet opens.
        g_SystemInf.SetLastSettingPage(13);
        // The reset comes before the mark; the other way round it would wipe speaker 11's known
        // state again.
        InitGlobalSave();
        SetCharacterKnown(kMetSpeaker);
    }
    void TearDown() override
    {
        // The chooser test's hook captures that test's locals by reference, so it must not stay
        // installed once the test has ended.
        SetColorChooserHook(nullptr);
        InitGlobalSave();
        SettingSheetTest::TearDown();
    }

    static HWND List(HWND page) { return GetDlgItem(page, IDC_CHARACTER_LIST); }
    static int RowCount(HWND page) { return static_cast<int>(SendMessageA(List(page), LVM_GETITEMCOUNT, 0, 0)); }
    // Column 0 holds the name, column 1 the colour or the off mark, column 2 the volume or the off
    // mark.
    static std::string Cell(HWND page, int row, int column) { return ListViewCell(List(page), row, column); }
    // Finds the row through the speaker number kept in the item's lParam, so it also works for
    // rows whose name is only question marks. Gives -1 when the speaker is not listed.
    static int RowOf(HWND page, UINT speaker)
    {
        for (int row = 0; row < RowCount(page); ++row) {
            LVITEMA item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            SendMessageA(List(page), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            if (static_cast<UINT>(item.lParam) == speaker)
                return row;
        }
        return -1;
    }
    // The page's answer to the colour cell's custom draw.
    static std::pair<LRESULT, COLORREF> CellDraw(HWND page, int row, UINT speaker)
    {
        NMLVCUSTOMDRAW draw{};
        // The notification is built by hand as the list would send it, so the answer can be read
        // without a repaint.
        draw.nmcd.hdr = {List(page), IDC_CHARACTER_LIST, NM_CUSTOMDRAW};
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        draw.nmcd.lItemlParam = static_cast<LPARAM>(speaker);
        draw.iSubItem = 1;
        // A page that leaves the background alone would hand this value back, which neither
        // expected colour equals.
        draw.clrTextBk = CLR_DEFAULT;
        SendMessageA(page, WM_NOTIFY, IDC_CHARACTER_LIST, reinterpret_cast<LPARAM>(&draw));
        // A dialog procedure leaves its answer to a notification in DWLP_MSGRESULT; the colour
        // comes back in the structure itself.
        return {GetWindowLongPtrA(page, DWLP_MSGRESULT), draw.clrTextBk};
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
};

TEST_F(CharacterPageTest, ListedSpeakersComeNamedOnesFirstAndUnmetOnesAsQuestionMarks)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        std::vector<UINT> expected;
        // Speakers from 3 up come first and 0 to 2 follow at the end, so speaker 0 is never on row
        // 0.
        for (UINT speaker = 3; speaker < CAST_COUNT; ++speaker)
            if (GetCastListFlag(speaker))
                expected.push_back(speaker);
        for (UINT speaker = 0; speaker < 3; ++speaker)
            if (GetCastListFlag(speaker))
                expected.push_back(speaker);
        ASSERT_EQ(RowCount(page), static_cast<int>(expected.size()));
        for (size_t row = 0; row < expected.size(); ++row)
            EXPECT_EQ(RowOf(page, expected[row]), static_cast<int>(row));
        EXPECT_EQ(Cell(page, RowOf(page, kUnmetSpeaker), 0), kUnknown);
        EXPECT_EQ(Cell(page, RowOf(page, kMetSpeaker), 0), GetCastName(kMetSpeaker));
        // SetUp marks only speaker 11 as known, yet speaker 0 appears under its name.
        EXPECT_EQ(Cell(page, RowOf(page, 0), 0), GetCastName(0));
        // The page starts on row 0's speaker; an unmet speaker is still edited.
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_CHARACTER_VOLUME, TBM_GETPOS, 0, 0), g_SystemInf.GetCharacterVolume(3));
        EXPECT_TRUE(UserSelect(List(page), RowOf(page, kUnmetSpeaker)));
        EXPECT_TRUE(Enabled(page, IDC_CHARACTER_OWN_COLOR));
        EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_CHARACTER_VOLUME), 77));
        EXPECT_EQ(Cell(page, RowOf(page, kUnmetSpeaker), 2), "77");
        Press(frame, IDOK);
    }));
    EXPECT_EQ(g_SystemInf.GetCharacterVolume(kUnmetSpeaker), 77);
}

TEST_F(CharacterPageTest, TheOwnColourSwitchPaintsTheCellAndRulesTheColourButton)
{
    g_SystemInf.SetCharacterColorOwn(5, false);
    g_SystemInf.SetCharacterColor(5, 0x123456);
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        const int row = RowOf(page, 5);
        EXPECT_TRUE(UserSelect(List(page), row));
        EXPECT_EQ(Cell(page, row, 1), kOff);
        EXPECT_FALSE(Enabled(page, IDC_CHARACTER_COLOR));
        EXPECT_EQ(CellDraw(page, row, 5), (std::pair<LRESULT, COLORREF>{CDRF_NEWFONT, GetSysColor(COLOR_WINDOW)}));
        EXPECT_TRUE(UserClick(GetDlgItem(page, IDC_CHARACTER_OWN_COLOR)));
        EXPECT_EQ(Cell(page, row, 1), "");
        EXPECT_TRUE(Enabled(page, IDC_CHARACTER_COLOR));
        // The settings keep red in the high byte, COLORREF in the low one: 0x123456 is red 0x12,
        // green 0x34, blue 0x56, which becomes 0x563412.
        EXPECT_EQ(CellDraw(page, row, 5), (std::pair<LRESULT, COLORREF>{CDRF_NEWFONT, 0x563412}));
        Press(frame, IDOK);
    }));
    EXPECT_TRUE(g_SystemInf.IsCharacterColorSet(5));
}

TEST_F(CharacterPageTest, TheChooserStoresAConfirmedColourAndACancelChangesNothing)
{
    g_SystemInf.SetCharacterColorOwn(6, true);
    g_SystemInf.SetCharacterColor(6, 0x102030);
    std::vector<ColorChooserRequest> requests;
    // Empty stands for a cancelled chooser. The hook reads it by reference, so filling it between
    // the two presses turns the second one into a confirmation.
    std::optional<COLORREF> answer;
    SetColorChooserHook([&](ColorChooserRequest& request) {
        requests.push_back(request);
        request.customColors[3] = RGB(1, 2, 3);  // a custom colour the player made
        return answer;
    });
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        EXPECT_TRUE(UserSelect(List(page), RowOf(page, 6)));
        Press(page, IDC_CHARACTER_COLOR);
        answer = RGB(0xAA, 0xBB, 0xCC);
        Press(page, IDC_CHARACTER_COLOR);
        Press(frame, IDOK);
    }));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].initialColor, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(requests[0].flags, CC_RGBINIT | CC_FULLOPEN);
    // The second request still starts from 0x102030, which shows that the cancelled first one
    // stored nothing.
    EXPECT_EQ(requests[1].initialColor, RGB(0x10, 0x20, 0x30));
    // The mask leaves just the three colour bytes to compare.
    EXPECT_EQ(g_SystemInf.GetCharacterColor(6, true) & 0xFFFFFF, 0xAABBCCu);

    // The custom colours outlive the page and the sheet.
    requests.clear();
    EXPECT_FALSE(Run([&](HWND frame) {
        Press(Page(frame), IDC_CHARACTER_COLOR);
        Press(frame, IDCANCEL);
    }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].customColors[3], RGB(1, 2, 3));
}

TEST_F(CharacterPageTest, ASpeakerWithoutAVoiceAndAClickBelowTheRowsDisableTheirControls)
{
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        const int row = RowOf(page, kSilentSpeaker);
        EXPECT_TRUE(UserSelect(List(page), row));
        EXPECT_EQ(Cell(page, row, 2), kOff);
        EXPECT_FALSE(Enabled(page, IDC_CHARACTER_VOICE));
        EXPECT_FALSE(Enabled(page, IDC_CHARACTER_VOLUME));
        EXPECT_TRUE(Enabled(page, IDC_CHARACTER_OWN_COLOR));
        // Row -1 stands for the click below the rows: no speaker is selected, so no control has
        // anything to edit.
        EXPECT_TRUE(UserSelect(List(page), -1));
        for (const int control : {IDC_CHARACTER_OWN_COLOR, IDC_CHARACTER_COLOR, IDC_CHARACTER_COLOR_LABEL,
                                  IDC_CHARACTER_VOICE, IDC_CHARACTER_VOLUME})
            EXPECT_FALSE(Enabled(page, control)) << control;
        EXPECT_FALSE(Checked(page, IDC_CHARACTER_OWN_COLOR));
        Press(frame, IDCANCEL);
    }));
}

TEST_F(CharacterPageTest, TheVoiceSwitchKeepsTheBarWhereItIs)
{
    g_SystemInf.SetCharacterVolume(7, 200);
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        const int row = RowOf(page, 7);
        EXPECT_TRUE(UserSelect(List(page), row));
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_CHARACTER_VOLUME, TBM_GETPOS, 0, 0), 200);
        EXPECT_TRUE(UserClick(GetDlgItem(page, IDC_CHARACTER_VOICE)));
        EXPECT_EQ(Cell(page, row, 2), kOff);
        EXPECT_FALSE(Enabled(page, IDC_CHARACTER_VOLUME));
        // Switching the voice off replaces the cell's number by the off mark, but the bar and the
        // stored volume both stay at 200 for when it is switched on again.
        EXPECT_EQ(SendDlgItemMessageA(page, IDC_CHARACTER_VOLUME, TBM_GETPOS, 0, 0), 200);
        Press(frame, IDOK);
    }));
    EXPECT_FALSE(g_SystemInf.IsCharacterVoiceEnabled(7));
    EXPECT_EQ(g_SystemInf.GetCharacterVolume(7), 200);
}

}  // namespace
