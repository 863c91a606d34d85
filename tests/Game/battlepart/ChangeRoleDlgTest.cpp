/*
 * Opens the role dialog for side A of a flow and works it like a user, through a driver called for
 * each modal dialog. Begin builds the cast and records the opening order in `opened`; Run opens
 * the dialog, which takes the order from `slots` and puts the new one back there. Moving an item
 * changes the characters' roles and bound skills while the dialog is still open, so cancelling has
 * to restore them. A double click opens the skill editor as a second dialog through the same
 * driver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Game/battlepart/ChangeRoleDlg.h"
#include "Game/battlepart/ModifySkillDlg.h"
#include "Platform/Dialog/OwnerDraw.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Gdi/SysColor.h"
#include "Platform/Window/MessageBox.h"
#include "support/FlowCast.h"
#include "support/OwnerDrawnPixels.h"

namespace {

// Side indexes for the cast; the dialog works on side A.
constexpr int kA = 0;
constexpr int kB = 1;

class ChangeRoleDlgTest : public ::testing::Test {
protected:
    // The driver is global and refers to locals of Run, which are gone by now, so it must not
    // outlive the test.
    void TearDown() override { SetModalDialogDriver(nullptr); }

    // Side A's characters named and given a skill in every row; `empty` leaves one slot out.
    CTimingflow& Begin(int empty = -1)
    {
        for (int role = 0; role < 3; ++role) {
            // Side B gets its character even for the role left empty on side A, so only side A has
            // a gap.
            cast.Member(kB, role);
            if (role == empty)
                continue;
            CSLGCharacter& character = cast.Member(kA, role, 80 + role, 100);
            std::strcpy(character.name, kNames[role]);
            // One skill per row, with numbers that identify it: role 0, row 1 is Skill01 with a
            // count of 5 and a cost of 2.
            for (int row = 0; row < 3; ++row) {
                CSkillInfo skill = FlowSkill(row + 1, 0x100);
                std::snprintf(skill.name, sizeof skill.name, "Skill%d%d", role, row);
                skill.cost = row + 1;
                cast.Give(kA, role, row, skill, 4 + row);
            }
        }
        CTimingflow& flow = cast.Begin();
        flow.SideARoles(slots);
        // `slots` is overwritten by the dialog, so the opening order is copied for comparison.
        std::copy(std::begin(slots), std::end(slots), opened);
        return flow;
    }
    // Runs the dialog with the driver for template 210 and counts the skill editors it opened.
    void Run(const std::function<void(HWND dialog, HWND list)>& drive,
             const std::function<void(HWND editor)>& edit = nullptr)
    {
        SetModalDialogDriver([&](HWND dialog, WORD id) {
            // The editor opens while the role dialog's own driver call is still running, so the
            // two are told apart by template. An editor is counted even when the test passes no
            // `edit`.
            if (id == IDD_MODIFY_SKILL) {
                ++editors;
                if (edit)
                    edit(dialog);
                return;
            }
            drive(dialog, GetDlgItem(dialog, IDC_ROLE_LIST));
        });
        // S_OK is expected however the dialog is left, by OK, by cancel or by a driver that
        // presses nothing.
        EXPECT_EQ(OpenChangeRoleDlg(0, slots), S_OK);
    }

    static constexpr const char* kNames[3] = {"Aoi", "Beni", "Kiku"};
    FlowCast cast;
    CFlowChar* slots[3] = {};
    CFlowChar* opened[3] = {};
    int editors = 0;
};

// Roles count from 1 while slots and rows count from 0. The character moved to slot 0 takes role 1
// and with it the skill of its row 0, Skill10.
TEST_F(ChangeRoleDlgTest, MovingTheMiddleItemUpAndOkSwapsTheFirstTwoSlots)
{
    Begin();
    Run([](HWND dialog, HWND list) {
        ASSERT_TRUE(UserSelect(list, 1));
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_ROLE_UP)));
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0) << "the selection follows the item";
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_EQ(slots[0], opened[1]);
    EXPECT_EQ(slots[1], opened[0]);
    EXPECT_EQ(slots[2], opened[2]);
    EXPECT_EQ(opened[1]->Role(), 1);
    EXPECT_EQ(opened[0]->Role(), 2);
    EXPECT_EQ(opened[1]->Skill()->name, std::string("Skill10")) << "the new role binds its row's skill";
}

// Two moves down carry the first character to the end, giving the order 1, 2, 0, so all three
// roles differ when cancel is pressed. Roles, bound skills and slots must all be back.
TEST_F(ChangeRoleDlgTest, CancelGivesBackTheRolesTheButtonsChanged)
{
    Begin();
    Run([](HWND dialog, HWND list) {
        UserSelect(list, 0);
        UserClick(GetDlgItem(dialog, IDC_ROLE_DOWN));
        UserClick(GetDlgItem(dialog, IDC_ROLE_DOWN));
        UserClick(GetDlgItem(dialog, IDCANCEL));
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slots[i], opened[i]);
        EXPECT_EQ(opened[i]->Role(), i + 1);
        EXPECT_EQ(opened[i]->Skill(), opened[i]->GetSelectedSlot(i)->skill);
    }
}

// The gap is a real list item with one line of text, and moving it down exchanges slots 1 and 2.
// The third character gets role 2 and the null pointer ends up in slot 2.
TEST_F(ChangeRoleDlgTest, AnEmptySlotShowsEmptyAndMovesLikeTheOthers)
{
    Begin(1);
    ASSERT_EQ(slots[1], nullptr);
    Run([](HWND dialog, HWND list) {
        // The item data is a pointer to the dialog's own item, so it is read only while the dialog
        // is open.
        const auto* empty = reinterpret_cast<const ChangeRoleItem*>(SendMessageA(list, LB_GETITEMDATA, 1, 0));
        ASSERT_EQ(empty->kind, ROLE_ITEM_EMPTY);
        const std::vector<ChangeRoleLine> lines = GetChangeRoleItemLines(*empty);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].y, 13);
        EXPECT_EQ(lines[0].text, "空");
        UserSelect(list, 1);
        UserClick(GetDlgItem(dialog, IDC_ROLE_DOWN));
        UserClick(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(slots[0], opened[0]);
    EXPECT_EQ(slots[1], opened[2]);
    EXPECT_EQ(slots[2], nullptr);
    EXPECT_EQ(opened[2]->Role(), 2);
}

// Nothing is selected when the dialog opens, so both buttons start disabled. Row 0 cannot go up
// and row 2 cannot go down.
TEST_F(ChangeRoleDlgTest, TheButtonsNeedASelectionAwayFromTheListsEnds)
{
    Begin();
    Run([](HWND dialog, HWND list) {
        const HWND up = GetDlgItem(dialog, IDC_ROLE_UP);
        const HWND down = GetDlgItem(dialog, IDC_ROLE_DOWN);
        EXPECT_FALSE(IsWindowEnabled(up));
        EXPECT_FALSE(IsWindowEnabled(down));
        const struct {
            int row;
            bool up;
            bool down;
        } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
        for (const auto& c : cases) {
            UserSelect(list, c.row);
            EXPECT_EQ(IsWindowEnabled(up) != FALSE, c.up) << c.row;
            EXPECT_EQ(IsWindowEnabled(down) != FALSE, c.down) << c.row;
        }
        // Moving the middle item down reaches the end, where down is disabled.
        UserSelect(list, 1);
        UserClick(down);
        EXPECT_FALSE(IsWindowEnabled(down));
        EXPECT_TRUE(IsWindowEnabled(up));
    });
}

TEST_F(ChangeRoleDlgTest, ItemLinesShowTheCharacterAndItsThreeSkills)
{
    Begin();
    // A single digit shows the padding: 7 is printed as 07. Column -1 means no selection in that
    // row, which turns the last line into the no-skill text.
    opened[0]->SetBattleMana(7);
    opened[0]->SetSelectedColumn(2, -1);
    Run([this](HWND, HWND list) {
        const auto* item = reinterpret_cast<const ChangeRoleItem*>(SendMessageA(list, LB_GETITEMDATA, 0, 0));
        ASSERT_EQ(item->character, opened[0]);
        std::vector<std::string> texts;
        std::vector<int> ys;
        for (const ChangeRoleLine& line : GetChangeRoleItemLines(*item)) {
            texts.push_back(line.text);
            ys.push_back(line.y);
        }
        // Hit points 80 of 100 and the counts 4 and 5 come from Begin. The lines start at y 1 and
        // follow 12 pixels apart.
        EXPECT_EQ(texts, (std::vector<std::string>{"Aoi                  マナ=07/+02 HP=000080/000100",
                                                   "             Skill00 回数=04 コスト=01",
                                                   "             Skill01 回数=05 コスト=02", "(no skill)"}));
        EXPECT_EQ(ys, (std::vector<int>{1, 13, 25, 37}));
    });
}

// Three cases: selected with the focus, not selected, and selected while the focus is elsewhere.
// The last takes the button face colour but keeps the ordinary text colour.
TEST_F(ChangeRoleDlgTest, DrawnItemsTakeTheirColoursFromTheSelectionAndTheFocus)
{
    Begin(2);
    Run([](HWND, HWND list) {
        // Looks for pixels near the colour, not only equal ones, as glyph edges may be blended
        // with the fill.
        const auto has = [](const OwnerDrawnPicture& picture, int colour) {
            return CountNearPixels(picture, SysColorPixel(colour), 0x50) > 0;
        };
        // The fill where no text reaches: the right end of the item's middle row.
        const auto fill = [](const OwnerDrawnPicture& picture) {
            // Row height / 2, three pixels from the right edge: for an item 50 pixels high that is
            // row 25.
            return picture.pixels[static_cast<size_t>(picture.height / 2 * picture.width + picture.width - 3)];
        };
        UserSelect(list, 0);
        SetFocus(list);
        const OwnerDrawnPicture focused = DrawOwnerDrawnListItem(list, 0);
        ASSERT_GT(focused.height, 0);
        EXPECT_EQ(focused.height, 50);
        EXPECT_EQ(fill(focused), SysColorPixel(COLOR_HIGHLIGHT));
        EXPECT_TRUE(has(focused, COLOR_HIGHLIGHTTEXT));

        // Item 2 is the slot left out by Begin(2), so its only text is the empty mark.
        const OwnerDrawnPicture plain = DrawOwnerDrawnListItem(list, 2);
        EXPECT_EQ(fill(plain), SysColorPixel(COLOR_WINDOW));
        EXPECT_TRUE(has(plain, COLOR_WINDOWTEXT)) << "空";

        SetFocus(GetDlgItem(GetParent(list), IDOK));
        const OwnerDrawnPicture unfocused = DrawOwnerDrawnListItem(list, 0);
        EXPECT_EQ(fill(unfocused), SysColorPixel(COLOR_BTNFACE));
        EXPECT_TRUE(has(unfocused, COLOR_WINDOWTEXT));
    });
}

TEST_F(ChangeRoleDlgTest, ADoubleClickEditsTheRowsSelectedSkillAndRefreshesTheCharacter)
{
    Begin();
    // Without a selected skill in its row the first item has nothing to edit, so its double click
    // must open no editor. That is why one editor is counted after two double clicks.
    opened[0]->SetSelectedColumn(0, -1);
    // A wait of 3 gives the edit something to clear: switching the flag on must bring it to 0 and
    // the timing to 4.
    opened[2]->SetTurnWait(3);
    Run(
        [](HWND, HWND list) {
            UserDoubleClick(list, 0);  // no skill selected in that row
            UserDoubleClick(list, 2);
        },
        [](HWND editor) {
            const HWND skills = GetDlgItem(editor, IDC_SKILL_LIST);
            UserDoubleClick(skills, SKILL_EDIT_FIRST_FLAG + 3);  // F:セットアップ
            // Fetched after the double click, which is what brings up the combo box for that line.
            const HWND combo = GetDlgItem(editor, IDC_SKILL_COMBO);
            ASSERT_NE(combo, nullptr);
            UserSelect(combo, 1);
            UserClick(GetDlgItem(editor, IDOK));
            EXPECT_TRUE(IsDialogEnded(editor));
        });
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(opened[2]->IsSetup());
    EXPECT_EQ(opened[2]->TurnWait(), 0);
    EXPECT_EQ(opened[2]->Timing(), 4);
}

TEST_F(ChangeRoleDlgTest, TheNewOrderTakesSideAsSlots)
{
    CTimingflow& flow = Begin();
    Run([](HWND dialog, HWND list) {
        UserSelect(list, 2);
        UserClick(GetDlgItem(dialog, IDC_ROLE_UP));
        UserClick(GetDlgItem(dialog, IDOK));
    });
    // The dialog has only reordered `slots`; the flow takes the order over here. Moving the last
    // item up gives 0, 2, 1, so the third character now stands at index 1.
    flow.SetSideARoles(slots);
    EXPECT_EQ(&cast.At(kA, 1), opened[2]);
    EXPECT_EQ(&cast.At(kA, 2), opened[1]);
}

}  // namespace
