/*
 * Works the key page of the settings sheet: choosing a row, pressing a key in the key box, then
 * assigning or deleting it. The fixture replaces the global key table with three known keys and
 * opens the sheet on this page, so a test can call Page at once and compare the list as rows of
 * command and key. Edits show in the list immediately, while g_KeyAssignInfo and g_InputPlus are
 * checked after OK has closed the sheet. TearDown puts the old table back, both in g_KeyAssignInfo
 * and in the live input.
 */
#include "Common/SystemOption/KeyPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/BootDevice.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Lib/app/InputPlus.h"
#include "Platform/DInput/FakeGamePad.h"
#include "support/SettingSheetTest.h"

namespace {

// Stands in the key column when a command has no key, and also when its key has no name to show.
constexpr char kNoKey[] = "<未設定>";

struct Row {
    std::string command;
    std::string key;
    bool operator==(const Row&) const = default;
};

// gtest prints a Row through this operator when a comparison fails; it finds it because both are
// in the same namespace.
std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << '{' << row.command << ", " << row.key << '}';
}

// Save has X and Y, load only C.
class KeyPageTest : public SettingSheetTest {
protected:
    void SetUp() override
    {
        SettingSheetTest::SetUp();
        g_SystemInf.SetConfirmEnabled(9, false);
        g_SystemInf.SetConfirmEnabled(10, false);
        // Page 5 is the key page, so the sheet opens on it without a call to ShowPage.
        g_SystemInf.SetLastSettingPage(5);
        // The copy has to be taken before Clear, as TearDown restores the table from it.
        kept.CopyFrom(&g_KeyAssignInfo);
        g_KeyAssignInfo.Clear();
        for (const auto& [command, code] : {std::pair{INPUT_SAVE, DWORD{'X'}}, {INPUT_SAVE, DWORD{'Y'}}, {INPUT_LOAD, DWORD{'C'}}}) {
            const KeyAssignKey key{code, 0, 0, 0};
            ASSERT_NE(g_KeyAssignInfo.Add(command, &key), nullptr);
        }
        // The names are taken from the game's own table, so the expected rows follow it if a text
        // changes.
        save = GetVirtualButtonName(INPUT_SAVE);
        load = GetVirtualButtonName(INPUT_LOAD);
    }
    void TearDown() override
    {
        g_KeyAssignInfo.CopyFrom(&kept);
        // A test that pressed OK has changed the live input too, so restoring the table alone
        // would leave its keys in g_InputPlus.
        ApplyKeyAssignToInput(&g_InputPlus, &g_KeyAssignInfo);
        g_GamePadsInUse = false;
        SettingSheetTest::TearDown();
    }

    static std::vector<Row> Rows(HWND page)
    {
        const HWND list = GetDlgItem(page, IDC_KEY_LIST);
        std::vector<Row> rows;
        const auto count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        // An empty command cell means the row belongs to the nearest named row above it.
        for (int i = 0; i < count; ++i)
            rows.push_back({ListViewCell(list, i, 0), ListViewCell(list, i, 1)});
        return rows;
    }
    // Row -1 stands for a click below the last row, which leaves nothing chosen.
    static void Choose(HWND page, int row) { EXPECT_TRUE(UserSelect(GetDlgItem(page, IDC_KEY_LIST), row)) << row; }
    static void Key(HWND page, BYTE key) { SendDlgItemMessageA(page, IDC_KEY_BOX, WM_KEYDOWN, key, 0); }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

    CKeyAssignInfo kept;
    std::string save;
    std::string load;
};

TEST_F(KeyPageTest, ACommandsNameHeadsItsFirstRowAndMovesWhenThatRowGoes)
{
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        EXPECT_EQ(Rows(page), (std::vector<Row>{{save, "X"}, {"", "Y"}, {load, "C"}}));
        EXPECT_EQ(Text(page, IDC_KEY_ASSIGNED), "なし");
        for (const int control : {IDC_KEY_ASSIGN, IDC_KEY_DELETE, IDC_KEY_BOX})
            EXPECT_FALSE(Enabled(page, control)) << control;
        // Choosing a row fills the key box with that row's key, and the assigned field then names
        // the command that owns it.
        Choose(page, 0);
        EXPECT_EQ(Text(page, IDC_KEY_BOX), "X");
        EXPECT_EQ(Text(page, IDC_KEY_ASSIGNED), save);
        EXPECT_EQ(Text(page, IDC_KEY_DESCRIPTION), GetVirtualButtonDescription(INPUT_SAVE));
        EXPECT_TRUE(Enabled(page, IDC_KEY_DELETE));
        Press(page, IDC_KEY_DELETE);
        // With X gone, Y is the first row of save and takes over the name. The selection stays at
        // that place, so the key box now shows "Y".
        EXPECT_EQ(Rows(page), (std::vector<Row>{{save, "Y"}, {load, "C"}}));
        EXPECT_EQ(Text(page, IDC_KEY_BOX), "Y");
        Press(frame, IDCANCEL);
    }));
}

TEST_F(KeyPageTest, DeletingTheOnlyKeyLeavesThePlaceholderWhichAKeyThenReplacesInPlace)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        Choose(page, 2);
        Press(page, IDC_KEY_DELETE);
        // The last key of a command does not take its row along: load stays in the list with the
        // placeholder, and Delete is disabled as there is no key left to remove.
        EXPECT_EQ(Rows(page), (std::vector<Row>{{save, "X"}, {"", "Y"}, {load, kNoKey}}));
        EXPECT_FALSE(Enabled(page, IDC_KEY_DELETE));
        // A key already assigned names its command and cannot be assigned.
        Key(page, 'X');
        EXPECT_EQ(Text(page, IDC_KEY_ASSIGNED), save);
        EXPECT_FALSE(Enabled(page, IDC_KEY_ASSIGN));
        // Pushed anyway, the refused key leaves the placeholder where it was.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_KEY_ASSIGN, BN_CLICKED), 0);
        EXPECT_EQ(Rows(page), (std::vector<Row>{{save, "X"}, {"", "Y"}, {load, kNoKey}}));
        // Z belongs to no command, so the assigned field reads "なし" and Assign is enabled.
        Key(page, 'Z');
        EXPECT_EQ(Text(page, IDC_KEY_ASSIGNED), "なし");
        EXPECT_TRUE(Enabled(page, IDC_KEY_ASSIGN));
        Press(page, IDC_KEY_ASSIGN);
        // Z takes the placeholder's row, so there are still three rows. Since the key in the box
        // is now assigned, Assign goes off again and Delete comes on.
        EXPECT_EQ(Rows(page), (std::vector<Row>{{save, "X"}, {"", "Y"}, {load, "Z"}}));
        EXPECT_EQ(Text(page, IDC_KEY_ASSIGNED), load);
        EXPECT_FALSE(Enabled(page, IDC_KEY_ASSIGN));
        EXPECT_TRUE(Enabled(page, IDC_KEY_DELETE));
        Press(frame, IDOK);
    }));
    // X, Y and Z make three. The placeholder was only a row in the list and never counts as a key.
    EXPECT_EQ(g_KeyAssignInfo.GetCount(), 3u);
    EXPECT_EQ(g_KeyAssignInfo.FindCommand(KeyAssignKey{'Z', 0, 0, 0}), INPUT_LOAD);
}

TEST_F(KeyPageTest, AKeyForAKeyedRowIsInsertedAtItsPlaceAndFiresAfterOk)
{
    EXPECT_TRUE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        // Row 1 is save's Y with an empty command cell, so a key assigned here goes to save.
        Choose(page, 1);
        Key(page, 'W');
        Press(page, IDC_KEY_ASSIGN);
        // W lands ahead of X and not at the chosen row, and as the first row it takes over the
        // command's name.
        EXPECT_EQ(Rows(page), (std::vector<Row>{{save, "W"}, {"", "X"}, {"", "Y"}, {load, "C"}}));
        Press(frame, IDOK);
    }));
    // Nothing here calls ApplyKeyAssignToInput, so a W that fires shows that OK itself passed the
    // new table to g_InputPlus. The frame is ended first to start from a fresh one.
    g_InputPlus.EndFrame();
    g_InputPlus.OnKeyDown('W');
    g_InputPlus.Update(false, false, 16);
    // The pressed actions are a bit set, so only save's bit is tested.
    EXPECT_NE(g_InputPlus.GetActionPressed() & INPUT_SAVE, 0u);
    g_InputPlus.EndFrame();
}

TEST_F(KeyPageTest, AClickBelowTheRowsShowsTheInstructions)
{
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        // Read before any row is chosen, while the field still holds the instructions that must
        // return later.
        const std::string instructions = Text(page, IDC_KEY_DESCRIPTION);
        Choose(page, 2);
        EXPECT_TRUE(Enabled(page, IDC_KEY_BOX));
        Choose(page, -1);
        EXPECT_EQ(Text(page, IDC_KEY_DESCRIPTION), instructions);
        EXPECT_FALSE(Enabled(page, IDC_KEY_BOX));
        EXPECT_FALSE(Enabled(page, IDC_KEY_DELETE));
        Press(frame, IDCANCEL);
    }));
}

TEST_F(KeyPageTest, AKeyNoNameFitsReadsAsNoKey)
{
    // One code has a button number with no name, the other a pad number with none. Both are
    // accepted by Add, so the rows show the placeholder although keys are stored.
    for (const DWORD code : {MakeKeyAssignCode(2, 70), MakeKeyAssignCode(40, 1)}) {
        const KeyAssignKey key{code, 0, 0, 0};
        ASSERT_NE(g_KeyAssignInfo.Add(INPUT_HISTORY, &key), nullptr);
    }
    EXPECT_FALSE(Run([&](HWND frame) {
        const HWND page = Page(frame);
        const std::vector<Row> rows = Rows(page);
        // Three keys from SetUp plus two added here. History's rows come first though its keys
        // were added last, so the list does not follow the order of adding.
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0], (Row{GetVirtualButtonName(INPUT_HISTORY), kNoKey}));
        EXPECT_EQ(rows[1], (Row{"", kNoKey}));
        Press(frame, IDCANCEL);
    }));
}

// Opened before the game's input exists, the page makes its own DirectInput
// holder for the pads and lets it go when it closes.
TEST_F(KeyPageTest, WithPadsInUseTheKeyBoxNamesAPadButton)
{
    FakeGamePad pad("Key Page Pad", 2, 8, 0);
    g_GamePadsInUse = true;
    // The sheet opens on another page, and the key page is then reached through ShowPage.
    g_SystemInf.SetLastSettingPage(1);
    // The test means something only if no DirectInput interface exists yet; the last check expects
    // that state again.
    ASSERT_EQ(g_DI.GetInterface(), nullptr);
    EXPECT_FALSE(Run([&](HWND frame) {
        // The pads follow the sheet while it is in front, as a page shown from its tree does.
        EXPECT_EQ(GetForegroundWindow(), frame);
        const HWND page = ShowPage(frame, "キー");
        Choose(page, 2);
        SetFocus(GetDlgItem(page, IDC_KEY_BOX));
        UINT slot = 0;
        // Filled slots are counted from the front, and the fake pad is taken to be in the last of
        // them. The count is also its number in the text: with one other pad plugged in, slot ends
        // at 2 and the box reads "GamePad 2".
        while (slot < GAME_PAD_SLOT_COUNT && g_JoySticks[slot].GetDevice() != nullptr)
            ++slot;
        ASSERT_GT(slot, 0u);
        pad.SetButton(4, true);
        // The timer message is sent by hand, so the pad is read now and the test need not wait;
        // button index 4 reads "Button 5".
        SendDlgItemMessageA(page, IDC_KEY_BOX, WM_TIMER, 1, 0);
        EXPECT_EQ(Text(page, IDC_KEY_BOX), "GamePad " + std::to_string(slot) + " - Button 5");
        pad.SetButton(4, false);
        Press(frame, IDCANCEL);
    }));
    // Closing the sheet must empty the global stick slots as well as drop the interface, even
    // after Cancel.
    for (const CJoyStick& slot : g_JoySticks)
        EXPECT_EQ(slot.GetDevice(), nullptr);
    EXPECT_EQ(g_DI.GetInterface(), nullptr);
}

}  // namespace
