/*
 * Drives the modal skill editor with simulated keys, clicks and selections, then checks the skill
 * record, the skill files or the clipboard. A test hands Run a function that acts inside the open
 * dialog and must end it with OK or Cancel; the record is checked after Run returns, since OK is
 * what writes the edited items to it. File dialogs are answered by a hook, and ReportRecorder
 * counts the messages shown. The expected values come from EditorSkillSave, from which the fixture
 * builds its skill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Common/SaveControl/SaveFileReplace.h"
#include "Game/battlepart/ModifySkillDlg.h"
#include "Game/battlepart/SkillClipboard.h"
#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Dialog/OwnerDraw.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Window/Clipboard.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Gdi/SysColor.h"
#include "Platform/Window/MessageBox.h"
#include "support/OwnerDrawnPixels.h"
#include "support/ReportRecorder.h"
#include "support/SkillEditorTest.h"

namespace {

// Row numbers in the dialog's list. SkillEditItems is indexed by the same numbers, so a change in
// the item order has to be followed here.
constexpr int kGlobalId = 0;
constexpr int kLevel = 4;
constexpr int kColour = 5;
constexpr int kCost = 7;
constexpr int kTiming = 14;
constexpr int kAnimation = 63;

class ModifySkillDlgTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both hooks are global and the file hook captures this fixture, so they must be gone
        // before the fixture is destroyed.
        SetModalDialogDriver(nullptr);
        SetFileDialogHook(nullptr);
    }

    // Runs the editor on the skill with the driver.
    void Run(const std::function<void(HWND dialog, HWND list)>& drive)
    {
        // The driver runs while OpenModifySkillDlg is still inside its modal loop, so the window
        // handles are valid only within drive. An ASSERT that fails in drive leaves just that
        // function, and the checks after Run are still made.
        SetModalDialogDriver([&](HWND dialog, WORD) { drive(dialog, GetDlgItem(dialog, IDC_SKILL_LIST)); });
        OpenModifySkillDlg(skill);
    }
    // The file dialogs answer with the file of the folder.
    void AnswerFiles(const std::string& name)
    {
        // The name is captured by copy because the hook outlives this call. Each request is kept
        // before it is answered, so a test can look at the title data, filters and flags the
        // dialog asked for.
        SetFileDialogHook([this, name](const FileDialogRequest& request) {
            requests.push_back(request);
            return std::optional<FileDialogAnswer>(FileDialogAnswer{folder.Game(name), 1});
        });
    }

    // Must stay above skill, whose initializer already uses the folder; members are initialized in
    // the order of their declaration.
    TempFolder folder;
    CSkillInfo skill = SkillFromSave(folder, EditorSkillSave());
    std::vector<FileDialogRequest> requests;
};

// F2 on the selected item, as the list asks for the key.
void PressF2(HWND dialog, HWND list, int item)
{
    UserSelect(list, item);
    SetFocus(list);
    UserKey(dialog, VK_F2);
}

// Types into the open edit control and presses Enter.
void Enter(HWND dialog, const char* text)
{
    UserType(GetDlgItem(dialog, IDC_SKILL_EDIT), text);
    UserKey(dialog, VK_RETURN);
}

TEST_F(ModifySkillDlgTest, APercentValueStoresItsMarkAndOkSetsTheFlag)
{
    Run([](HWND dialog, HWND list) {
        PressF2(dialog, list, SKILL_EDIT_FORCE);
        const HWND edit = GetDlgItem(dialog, IDC_SKILL_EDIT);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(GetFocus(), edit);
        char text[32] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "40");
        // The typed text takes the place of the 40 shown before: the record ends up with 150 and
        // the percent mark, not with 40150.
        Enter(dialog, "150%");
        EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_EDIT), nullptr) << "Enter stores and returns to the list";
        EXPECT_EQ(GetFocus(), list);
        UserClick(GetDlgItem(dialog, IDOK));
        EXPECT_TRUE(IsDialogEnded(dialog));
    });
    EXPECT_EQ(skill.forcePower, 150);
    // Bit 0x2 is the percent mark of the force item and is set by this edit. Bit 0x1 belongs to
    // the material item, which starts as 120 %, and has to survive.
    EXPECT_EQ(skill.flags & 0x3u, 0x3u);
}

TEST_F(ModifySkillDlgTest, RefusedInputKeepsTheEditorOpenAndEscapeOrFocusLossStoreNothing)
{
    Run([](HWND dialog, HWND list) {
        ASSERT_TRUE(UserDoubleClick(list, kCost));
        const HWND edit = GetDlgItem(dialog, IDC_SKILL_EDIT);
        ASSERT_NE(edit, nullptr);
        // The cost item takes no percent mark, no negative number, no stray letter and nothing
        // above 99. The same edit window must still be there after each refusal, so the user can
        // correct the text.
        for (const char* refused : {"150%", "-5", "x1", "100"}) {
            Enter(dialog, refused);
            EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_EDIT), edit) << refused;
        }
        UserKey(dialog, VK_ESCAPE);
        EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_EDIT), nullptr);
        EXPECT_FALSE(IsDialogEnded(dialog)) << "the editor took Escape";

        PressF2(dialog, list, kLevel);
        UserType(GetDlgItem(dialog, IDC_SKILL_EDIT), "9");
        // Moving the focus to another control closes the editor like Escape does, without storing:
        // the level stays 5 although 9 was typed.
        SetFocus(GetDlgItem(dialog, IDOK));
        EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_EDIT), nullptr);

        PressF2(dialog, list, kGlobalId);
        EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_EDIT), nullptr) << "read-only";
        UserClick(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(skill.cost, 6);
    EXPECT_EQ(skill.level, 5);
}

TEST_F(ModifySkillDlgTest, AChoiceOpensADroppedListAtItsPositionAndABadSettingKeepsTheDialogOpen)
{
    ReportRecorder reports;
    Run([](HWND dialog, HWND list) {
        PressF2(dialog, list, kTiming);
        const HWND combo = GetDlgItem(dialog, IDC_SKILL_COMBO);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(GetFocus(), combo);
        // The list has to be open at once, so that one more click or key picks an entry.
        EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 9);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "アタック";
        // Item data holds the value stored in the record, which differs from the position: index 6
        // stands for timing 10.
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 6, 0), 10);
        // A selection made by the user stores and closes the combo box without Enter. Whether the
        // value suits the rest of the skill is checked later, when OK is clicked.
        UserSelect(combo, 2);  // ディフェンス: not a timing of an attack
        EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_COMBO), nullptr);
        UserClick(GetDlgItem(dialog, IDOK));
        EXPECT_FALSE(IsDialogEnded(dialog));
        UserClick(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_EQ(reports.Count("スキルの設定が不正です。"), 1u);
    EXPECT_EQ(skill.timing, 2) << "Cancel writes nothing";
}

TEST_F(ModifySkillDlgTest, EnterTakesTheComboBoxesSelectionAndTextsEditInPlace)
{
    Run([](HWND dialog, HWND list) {
        PressF2(dialog, list, kColour);
        const HWND combo = GetDlgItem(dialog, IDC_SKILL_COMBO);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog has not heard of the new selection
        // and Enter is what must fetch it. Index 0 becomes colour 1.
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        UserKey(dialog, VK_RETURN);
        EXPECT_EQ(GetDlgItem(dialog, IDC_SKILL_COMBO), nullptr);
        EXPECT_FALSE(IsDialogEnded(dialog)) << "the combo box took Enter";

        PressF2(dialog, list, kAnimation);
        const HWND edit = GetDlgItem(dialog, IDC_SKILL_EDIT);
        // Set directly because a typing limit of an edit control does not apply to SetWindowTextA.
        // The text has 16 characters, one more than the item takes, so the refusal has to come
        // from the length check made on Enter.
        SetWindowTextA(edit, "sixteen-letters!");
        UserKey(dialog, VK_RETURN);
        EXPECT_NE(GetDlgItem(dialog, IDC_SKILL_EDIT), nullptr) << "too long";
        Enter(dialog, "ice02");
        UserClick(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(skill.colour, 1);
    EXPECT_STREQ(skill.animation, "ice02");
}

TEST_F(ModifySkillDlgTest, ASkillSavedWithoutEditsGivesTheFilesBytesAndLoadsBack)
{
    AnswerFiles("saved.sk");
    Run([](HWND dialog, HWND) {
        UserClick(GetDlgItem(dialog, IDC_SKILL_SAVE));
        // Saving works on the items in the dialog and does not wait for OK, so the file is
        // complete although the dialog is cancelled.
        UserClick(GetDlgItem(dialog, IDCANCEL));
    });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].fileName, "Flare");
    EXPECT_EQ(requests[0].defaultExtension, "sk");
    EXPECT_EQ(requests[0].flags & OFN_OVERWRITEPROMPT, OFN_OVERWRITEPROMPT);
    ASSERT_EQ(requests[0].filters.size(), 2u);
    EXPECT_EQ(requests[0].filters[0].name, "スキルファイル（*.sk）");
    EXPECT_EQ(requests[0].filters[1].patterns, "*.*");
    EXPECT_EQ(folder.ReadBytes("saved.sk"), SkillSaveBytes(EditorSkillSave()));
    // A finished save leaves no temporary file beside the target.
    EXPECT_FALSE(std::filesystem::exists(folder.Host("saved.sk.new")));

    // Both fields differ from the skill in the dialog, so the values found after OK can only come
    // from the loaded file.
    SkillSave other = EditorSkillSave();
    other.row.cost = 9;
    other.row.stages = 4;
    folder.WriteBytes("other.sk", SkillSaveBytes(other));
    AnswerFiles("other.sk");
    Run([](HWND dialog, HWND) {
        UserClick(GetDlgItem(dialog, IDC_SKILL_LOAD));
        UserClick(GetDlgItem(dialog, IDOK));
    });
    EXPECT_EQ(requests.back().flags & (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    EXPECT_EQ(skill.cost, 9);
    EXPECT_EQ(skill.stages, 4) << "read-only items load too";
}

TEST_F(ModifySkillDlgTest, ADamagedFileLeavesTheItemsAsTheyWere)
{
    SkillSave other = EditorSkillSave();
    other.row.cost = 9;
    // The damaged file carries cost 9 and the skill has 6. OK is clicked after the failed load and
    // writes the items back, so a single item taken over from the bad file would show up as 9. A
    // new recorder for each kind of damage keeps the message counts apart.
    for (const SkillSaveDamage damage : {SkillSaveDamage::Crc, SkillSaveDamage::Short, SkillSaveDamage::LongName,
                                         SkillSaveDamage::LongAnimation}) {
        SCOPED_TRACE(static_cast<int>(damage));
        ReportRecorder reports;
        folder.WriteBytes("damaged.sk", SkillSaveBytes(other, damage));
        AnswerFiles("damaged.sk");
        Run([](HWND dialog, HWND) {
            UserClick(GetDlgItem(dialog, IDC_SKILL_LOAD));
            UserClick(GetDlgItem(dialog, IDOK));
        });
        EXPECT_EQ(skill.cost, 6);
        EXPECT_EQ(reports.Count("を読めません。"), 1u);
    }
    std::vector<BYTE> longer = SkillSaveBytes(other);
    // One byte after otherwise valid data is enough for a refusal: the length must match exactly,
    // and the record passed in is left alone.
    longer.push_back(0);
    folder.WriteBytes("longer.sk", longer);
    EXPECT_EQ(ReadSkillFile(folder.Game("longer.sk").c_str(), skill), E_DAMAGED_DATA);
    EXPECT_EQ(skill.cost, 6);
}

TEST_F(ModifySkillDlgTest, AFailedSaveKeepsTheFileThatWasThere)
{
    folder.WriteBytes("kept.sk", {1, 2, 3});
    // A directory under the temporary name keeps the temporary file from being created. The save
    // therefore fails before the target is touched, and the old bytes 1, 2, 3 remain.
    std::filesystem::create_directory(folder.Host(std::string("kept.sk") + SAVE_TEMPORARY_SUFFIX));
    ReportRecorder reports;
    EXPECT_TRUE(FAILED(WriteSkillFile(folder.Game("kept.sk").c_str(), skill)));
    EXPECT_EQ(folder.ReadBytes("kept.sk"), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(reports.Count("を保存できません。"), 1u);

    // With the obstacle gone the same call succeeds and replaces the existing file.
    std::filesystem::remove(folder.Host(std::string("kept.sk") + SAVE_TEMPORARY_SUFFIX));
    EXPECT_EQ(WriteSkillFile(folder.Game("kept.sk").c_str(), skill), S_OK);
    EXPECT_EQ(folder.ReadBytes("kept.sk"), SkillSaveBytes(EditorSkillSave()));
}

TEST_F(ModifySkillDlgTest, TheCopyButtonPlacesTheLineOnTheClipboard)
{
    Run([](HWND dialog, HWND) {
        UserClick(GetDlgItem(dialog, IDC_SKILL_COPY));
        UserClick(GetDlgItem(dialog, IDCANCEL));
    });
    // Building the items afresh from the unedited skill gives the line the dialog should have
    // copied. The clipboard text outlives the dialog.
    SkillEditItems items{};
    BuildSkillEditItems(skill, items);
    EXPECT_EQ(ClipboardTextBytes(), FormatSkillClipboardLine(items));
}

TEST_F(ModifySkillDlgTest, ReadOnlyItemsAreDrawnGrey)
{
    Run([](HWND dialog, HWND list) {
        // Drawn inside the driver because the list window exists only while the dialog is open.
        const OwnerDrawnPicture readOnly = DrawOwnerDrawnListItem(list, kGlobalId);
        const OwnerDrawnPicture editable = DrawOwnerDrawnListItem(list, kLevel);
        ASSERT_EQ(readOnly.height, SKILL_EDIT_ITEM_HEIGHT);
        const DWORD text = SysColorPixel(COLOR_WINDOWTEXT);
        EXPECT_GT(CountPixels(readOnly, 0x808080), 0);
        // Some grey pixels alone would not prove much, so the normal text colour must also be
        // absent from the read-only row.
        EXPECT_EQ(CountPixels(readOnly, text), 0);
        EXPECT_GT(CountPixels(editable, text), 0);
        UserClick(GetDlgItem(dialog, IDCANCEL));
    });
}

}  // namespace
