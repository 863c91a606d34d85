/*
 * Works the pages of the settings sheet through simulated clicks and scrolls, then checks what the
 * controls show and what g_SystemInf holds. A test first puts the globals it needs into a known
 * state and hands Run a lambda, which receives the sheet's frame, brings a page forward by its
 * title with ShowPage and ends by pressing OK or Cancel. Run is expected to give true after OK and
 * false after Cancel. Stored values are read only after Run returns, because they are the result
 * of OK, while enabling, checking and drawing are read inside the lambda while the page still
 * exists.
 */
#include "Common/SystemOption/FormPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/MouseWheel.h"
#include "Platform/Dialog/OwnerDraw.h"
#include "Platform/Gdi/SysColor.h"
#include "Platform/Window/Cursor.h"
#include "support/SettingSheetTest.h"

namespace {

constexpr char kSettingsName[] = "HoshizueTrialSys.bin";
// Both constants have three equal colour bytes, so they read the same in COLORREF and in pixel
// order and need no PixelOf.
constexpr DWORD kBlack = 0x000000;
constexpr DWORD kWhite = 0xFFFFFF;

// A COLORREF (0x00BBGGRR) as the pixels hold it (0x00RRGGBB).
DWORD PixelOf(COLORREF colour)
{
    // Red and blue trade places and green stays: 0x00112233 gives 0x330000 | 0x2200 | 0x11, which
    // is 0x00332211.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

class FormPagesTest : public SettingSheetTest {
protected:
    void SetUp() override
    {
        SettingSheetTest::SetUp();
        // Question 9 belongs to the IDC_CONFIRM_SETTINGS_OK box. With it and 10 off, the tests can
        // press OK or Cancel without a question to answer; a test about the questions has to turn
        // them on again itself.
        g_SystemInf.SetConfirmEnabled(9, false);
        g_SystemInf.SetConfirmEnabled(10, false);
    }
    static bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    // A click that UserClick reports as failed fails the test and prints the control's id, so the
    // checks after it are not read as if the click had happened.
    static void Click(HWND page, int id) { EXPECT_TRUE(UserClick(GetDlgItem(page, id))) << id; }
};

TEST_F(FormPagesTest, TheWheelBarStoresTheInverseSensitivityAndSetsTheStep)
{
    struct Case {
        int position;
        UINT stored;
        int notchesOf1200;
    };
    // The stored value is 10 minus the bar's position: 10 - 9 = 1 and 10 - 0 = 10. At sensitivity
    // 1 a turn of 1200 makes ten notches, a step of 120; at 10 the same turn makes a single notch.
    for (const Case c : {Case{9, 1, 10}, Case{0, 10, 1}}) {
        SCOPED_TRACE(c.position);
        EXPECT_TRUE(Run([&](HWND frame) {
            EXPECT_TRUE(UserScroll(GetDlgItem(ShowPage(frame, "マウス"), IDC_MOUSE_WHEEL), c.position));
            Press(frame, IDOK);
        }));
        EXPECT_EQ(g_SystemInf.GetWheelSensitivity(), c.stored);
        // Ending the frame before and after the wheel message keeps the cases apart: the second
        // expects 1 notch, not 1 on top of the 10 from the first.
        EndWheelFrame(100000);
        // The wheel delta travels in the high word of wParam; 1200 is ten times the standard 120.
        OnMouseWheel(MAKEWPARAM(0, 1200));
        EXPECT_EQ(GetWheelNotches(), c.notchesOf1200);
        EndWheelFrame(100000);
    }
    // The step is global and outlives the sheet. The last case leaves the coarse one behind, so it
    // is put back to 120 for later tests.
    SetWheelStep(120);
}

TEST_F(FormPagesTest, TheHideDelayMovesByWholeSecondsAndFollowsItsSwitch)
{
    // The switch must start on, since the single click below is meant to turn it off.
    g_SystemInf.SetCursorAutoHide(true);
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = ShowPage(frame, "マウス");
        for (int position = 0; position <= 9; ++position) {
            EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_MOUSE_HIDE_DELAY), position));
            EXPECT_EQ(Text(page, IDC_MOUSE_HIDE_DELAY_TEXT), std::to_string(position + 1) + ".0 秒");
        }
        // Position 2 stands for 3.0 seconds, read back as 3000 below. The bar is moved before the
        // click that disables it, and OK stores the delay even though the switch is off by then.
        EXPECT_TRUE(UserScroll(GetDlgItem(page, IDC_MOUSE_HIDE_DELAY), 2));
        Click(page, IDC_MOUSE_AUTO_HIDE);
        for (const int control : {IDC_MOUSE_HIDE_DELAY_LABEL, IDC_MOUSE_HIDE_DELAY, IDC_MOUSE_HIDE_DELAY_TEXT})
            EXPECT_FALSE(Enabled(page, control)) << control;
        Click(page, IDC_MOUSE_SHAPE_3);
        Press(frame, IDOK);
    }));
    EXPECT_EQ(g_SystemInf.GetCursorHideDelay(true), 3000u);
    EXPECT_FALSE(g_SystemInf.IsCursorAutoHide());
    EXPECT_EQ(g_SystemInf.GetCursorShape(), 3u);
}

// The first picture shows the arrow inside its frame; a cursor that did not
// load shows the arrow too.
TEST_F(FormPagesTest, TheCursorPicturesDrawTheSystemArrowForShapeZeroAndForAMissingCursor)
{
    // g_CursorTable is shared by the whole program, so its entries are copied here and written
    // back once the sheet has closed.
    HCURSOR kept[CURSOR_TABLE_SIZE];
    std::copy(std::begin(g_CursorTable), std::end(g_CursorTable), kept);
    // Entry 0 holds a real arrow and entry 2 is null, yet both pictures have to pass the same
    // pixel checks below.
    g_CursorTable[0] = LoadCursorA(nullptr, IDC_ARROW);
    g_CursorTable[2] = nullptr;
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = ShowPage(frame, "マウス");
        for (const int picture : {IDC_MOUSE_PICTURE_0, IDC_MOUSE_PICTURE_2}) {
            SCOPED_TRACE(picture);
            const OwnerDrawnPicture drawn = DrawOwnerDrawnStatic(GetDlgItem(page, picture));
            // The points read below reach x = 10 and y = 5, so a picture of at least 12 by 12
            // keeps the indexing inside the pixel array.
            ASSERT_GE(drawn.width, 12);
            ASSERT_GE(drawn.height, 12);
            // Pixels lie row by row from the top: in a picture 32 wide, (3, 5) is element 5 * 32 +
            // 3 = 163.
            const auto at = [&](int x, int y) { return drawn.pixels[static_cast<size_t>(y * drawn.width + x)]; };
            // The arrow's right edge runs down the diagonal, so (1, 1) and (5, 5) are black
            // outline, while (1, 2) and (3, 5) lie left of it in the white body.
            EXPECT_EQ(at(1, 1), kBlack);
            EXPECT_EQ(at(1, 2), kWhite);
            EXPECT_EQ(at(3, 5), kWhite);
            EXPECT_EQ(at(5, 5), kBlack);
            EXPECT_EQ(at(10, 0), PixelOf(GetSysColor(COLOR_BTNSHADOW)));  // the frame's top edge
        }
        Press(frame, IDCANCEL);
    }));
    std::copy(std::begin(kept), std::end(kept), g_CursorTable);
}

TEST_F(FormPagesTest, ADependentBoxKeepsItsOwnValueWhileItsMasterIsOff)
{
    // The snap box is the master and the no-unit-snap box depends on it. Both start on, so the
    // three clicks on the master take it off, on and off again.
    g_SystemInf.SetMouseSnapEnabled(true);
    g_SystemInf.SetUnitSnapDisabled(true);
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = ShowPage(frame, "シミュレーション");
        EXPECT_TRUE(Checked(page, IDC_SIMULATION_NO_UNIT_SNAP));
        Click(page, IDC_SIMULATION_SNAP);
        EXPECT_FALSE(Checked(page, IDC_SIMULATION_NO_UNIT_SNAP));
        EXPECT_FALSE(Enabled(page, IDC_SIMULATION_NO_UNIT_SNAP));
        Click(page, IDC_SIMULATION_SNAP);
        // The tick comes back without a click on the dependent box, so its value is remembered
        // apart from the unchecked look it has while disabled.
        EXPECT_TRUE(Checked(page, IDC_SIMULATION_NO_UNIT_SNAP));
        EXPECT_TRUE(Enabled(page, IDC_SIMULATION_NO_UNIT_SNAP));
        Click(page, IDC_SIMULATION_SNAP);
        Press(frame, IDOK);
    }));
    EXPECT_FALSE(g_SystemInf.IsMouseSnapEnabled());
    // OK was pressed while the dependent box looked unchecked; the remembered value is stored, not
    // the visible one.
    EXPECT_TRUE(g_SystemInf.IsUnitSnapDisabled());
}

TEST_F(FormPagesTest, TheConfirmationBoxesRuleTheSheetsOwnQuestions)
{
    g_SystemInf.SetConfirmEnabled(9, true);
    // The starting state of question 1 is not set by this test, so it is noted here and the check
    // at the end expects its opposite after one click.
    const bool saveAsked = g_SystemInf.IsConfirmEnabled(1);
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = ShowPage(frame, "確認メッセージ");
        EXPECT_TRUE(Checked(page, IDC_CONFIRM_SETTINGS_OK));
        // Question 9 is still on in g_SystemInf when the box is cleared. OK then ends the dialog
        // with no message box recorded, so the sheet goes by the choice just made on the page.
        Click(page, IDC_CONFIRM_SETTINGS_OK);
        Click(page, 1146);
        Press(frame, IDOK);
        EXPECT_TRUE(IsDialogEnded(frame));
    }));
    EXPECT_TRUE(boxes->boxes.empty());
    EXPECT_FALSE(g_SystemInf.IsConfirmEnabled(9));
    EXPECT_EQ(g_SystemInf.IsConfirmEnabled(1), !saveAsked);
}

// Every page shown and OK pressed: the controls that are hidden, and the
// fields no control shows, come out as they went in.
TEST_F(FormPagesTest, HiddenControlsKeepTheirValuesThroughOk)
{
    g_SystemInf.SetVoiceFolderChoice(true);
    g_SystemInf.SetMenuShortcutKeysShown(true);
    g_SystemInf.SetMiscChoice(2);
    g_SystemInf.SetConfirmEnabled(3, false);
    g_SystemInf.SetConfirmEnabled(13, true);
    g_SystemInf.SetChapterAutoOverwrite(false);
    g_SystemInf.SetLastSettingPage(3);
    // The baseline is saved after the setters, so the file already holds these values. Comparing
    // whole files afterwards also catches a change in a field that has no check of its own.
    ASSERT_EQ(SaveSystemSettings(saves.Game("").c_str()), S_OK);
    const std::vector<BYTE> before = saves.ReadBytes(kSettingsName);
    EXPECT_TRUE(Run([&](HWND frame) {
        for (const char* title : {"マウス", "画面", "確認メッセージ", "シミュレーション", "キャラクター", "キー", "その他"})
            ShowPage(frame, title);
        // Page gives the page now in front, which is the last title of the loop. The misc controls
        // below are looked up on it, so that title has to stay last.
        const HWND page = Page(frame);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_MISC_VOICE_FOLDER)));
        // The hidden box still carries the value set above, which is how OK can write it back
        // unchanged.
        EXPECT_TRUE(Checked(page, IDC_MISC_VOICE_FOLDER));
        Press(frame, IDOK);
    }));
    EXPECT_EQ(saves.ReadBytes(kSettingsName), before);
}

TEST_F(FormPagesTest, TheMiscRadiosAndTheScreenSwitchesStoreTheirValues)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        HWND page = ShowPage(frame, "その他");
        Click(page, IDC_MISC_MENU_AT_CURSOR);
        EXPECT_FALSE(Checked(page, IDC_MISC_MENU_BOTTOM_RIGHT));
        // OK is pressed with the screen page in front, yet the menu position chosen on the misc
        // page must be stored too: leaving a page does not drop its choices.
        page = ShowPage(frame, "画面");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, 1117)));
        EXPECT_TRUE(Enabled(page, IDC_SCREEN_EFFECT_ANIMATION));
        // One click turns this switch off and disables the animation box that hangs on it. The
        // checks after OK expect false, so both switches clicked here have to start on.
        Click(page, IDC_SCREEN_EFFECT);
        EXPECT_FALSE(Enabled(page, IDC_SCREEN_EFFECT_ANIMATION));
        Click(page, IDC_SCREEN_IMAGE_EFFECT);
        Press(frame, IDOK);
    }));
    EXPECT_EQ(g_SystemInf.GetMenuPosition(), 2);
    EXPECT_FALSE(g_SystemInf.IsScreenEffectEnabled(false));
    EXPECT_FALSE(g_SystemInf.IsImageEffectEnabled(false));
}

}  // namespace
