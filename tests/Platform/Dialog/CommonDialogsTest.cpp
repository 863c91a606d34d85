/*
 * Checks the colour and file choosers in two ways. Most tests install a hook that receives the
 * request and supplies the answer, so they can compare what the chooser was asked, what is written
 * back to the caller's record and which extended error remains. The last test opens the display's
 * own choosers in a child process on a virtual display and answers them with key presses. Hooks
 * are shared by the whole process: each test sets its own before the call, and the fixture removes
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/VirtualKeys.h"
#include "support/TempFolder.h"
#include "support/DisplayViewTest.h"

namespace {

// Only compared with the owner in the request; no window with this handle is created.
const auto kOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4321));

// The skill editor's filter, as the game writes it.
constexpr char kSkillFilter[] = "スキルファイル（*.sk）\0*.sk\0全てのファイル（*.*）\0*.*\0";

// The skill editor's dialog record.
OPENFILENAMEA Skill(char* file, DWORD size, HWND owner = kOwner)
{
    // The record points at the caller's buffer, which supplies the initial name and receives the
    // chosen path, so it must outlive the dialog call. The size is the full buffer, terminator
    // included.
    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAMEA_SIZE;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kSkillFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = size;
    dialog.lpstrDefExt = "sk";
    return dialog;
}

// An unset variable counts as not headless, so the test that depends on this is skipped rather
// than left waiting on a real chooser.
bool Headless()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && std::string(driver) == "offscreen";
}

class CommonDialogsTest : public testing::Test {
protected:
    // A hook may capture a test's local variables by reference, so none may stay installed once
    // the test has ended.
    void TearDown() override
    {
        SetColorChooserHook({});
        SetFileDialogHook({});
    }

    static CHOOSECOLORA Choose(COLORREF* custom, COLORREF initial, DWORD flags)
    {
        return CHOOSECOLORA{CHOOSECOLORA_SIZE, kOwner, initial, custom, flags};
    }

};

TEST_F(CommonDialogsTest, ColourHookSeesTheChooserAndItsAnswerIsWrittenBack)
{
    COLORREF custom[kCustomColorCount] = {};
    // Each slot gets a different colour, 0x00010203, then 0x00020406 and so on, so swapped or
    // shifted slots would show up.
    for (int i = 0; i < kCustomColorCount; ++i)
        custom[i] = 0x00010203u * static_cast<COLORREF>(i + 1);
    std::vector<ColorChooserRequest> seen;
    SetColorChooserHook([&seen](const ColorChooserRequest& request) {
        seen.push_back(request);
        return std::optional<COLORREF>(0x00563412);
    });
    CHOOSECOLORA choose = Choose(custom, 0x00ABCDEF, CC_RGBINIT | CC_FULLOPEN);
    EXPECT_TRUE(ChooseColorA(&choose));
    EXPECT_EQ(choose.rgbResult, 0x00563412u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    // Without CC_RGBINIT the chooser starts at black, whatever rgbResult holds.
    CHOOSECOLORA plain = Choose(nullptr, 0x00ABCDEF, 0);
    EXPECT_TRUE(ChooseColorA(&plain));

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].owner, kOwner);
    EXPECT_EQ(seen[0].initialColor, 0x00ABCDEFu);
    EXPECT_EQ(seen[0].flags, CC_RGBINIT | CC_FULLOPEN);
    for (int i = 0; i < kCustomColorCount; ++i)
        EXPECT_EQ(seen[0].customColors[static_cast<size_t>(i)], custom[i]) << i;
    // The second request had no custom colour array, so its slots must read as zero and not as
    // leftovers from the first.
    EXPECT_EQ(seen[1].initialColor, 0u);
    EXPECT_EQ(seen[1].customColors[0], 0u);
}

TEST_F(CommonDialogsTest, CustomColoursTheChooserMadeReturnOnlyWithOk)
{
    COLORREF custom[kCustomColorCount] = {};
    std::optional<COLORREF> answer;
    // The hook changes slot 5 on both calls and returns whatever the answer holds at that moment.
    // Empty means cancelled, so the first call must discard the change and the second must copy it
    // to the caller.
    SetColorChooserHook([&answer](ColorChooserRequest& request) {
        request.customColors[5] = 0x00112233;
        return answer;
    });
    CHOOSECOLORA choose = Choose(custom, 0, CC_RGBINIT);
    EXPECT_FALSE(ChooseColorA(&choose));
    EXPECT_EQ(custom[5], 0u);
    answer = 0x00445566;
    EXPECT_TRUE(ChooseColorA(&choose));
    EXPECT_EQ(custom[5], 0x00112233u);
    EXPECT_EQ(custom[4], 0u);
}

TEST_F(CommonDialogsTest, CancelledOrRefusedChooserLeavesTheColour)
{
    SetColorChooserHook([](const ColorChooserRequest&) { return std::nullopt; });
    CHOOSECOLORA choose = Choose(nullptr, 0x00ABCDEF, CC_RGBINIT);
    EXPECT_FALSE(ChooseColorA(&choose));
    EXPECT_EQ(choose.rgbResult, 0x00ABCDEFu);
    // A cancelled chooser and a refused record both return FALSE; only the extended error tells
    // them apart, and zero means cancelled.
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    CHOOSECOLORA wrongSize = choose;
    // Picks a size that is certain to be wrong: the structure's own sizeof where that differs from
    // CHOOSECOLORA_SIZE, otherwise 0.
    wrongSize.lStructSize = sizeof(CHOOSECOLORA) == CHOOSECOLORA_SIZE ? 0 : static_cast<DWORD>(sizeof(CHOOSECOLORA));
    EXPECT_FALSE(ChooseColorA(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    EXPECT_FALSE(ChooseColorA(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(CommonDialogsTest, WithoutHookOrDisplayEveryDialogIsCancelled)
{
    // With a real display the calls below could open choosers and wait for a user.
    if (!Headless())
        GTEST_SKIP() << "needs the headless video driver CTest sets";
    CHOOSECOLORA choose = Choose(nullptr, 0x00ABCDEF, CC_RGBINIT);
    EXPECT_FALSE(ChooseColorA(&choose));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(choose.rgbResult, 0x00ABCDEFu);
    char file[16] = "name";
    OPENFILENAMEA dialog = Skill(file, sizeof file);
    EXPECT_FALSE(GetOpenFileNameA(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The older, shorter record size is accepted too: the error stays 0, so the FALSE means
    // cancelled and not refused.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    EXPECT_FALSE(GetSaveFileNameA(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "name");
}

TEST_F(CommonDialogsTest, FileHookSeesTheDialogAndTheSavedNameGetsTheDefaultExtension)
{
    std::vector<FileDialogRequest> seen;
    SetFileDialogHook([&seen](const FileDialogRequest& request) {
        seen.push_back(request);
        // The answer carries a path without extension and a filter index. Saving appends the
        // default extension to the path, and the index is written back into the record.
        return std::optional<FileDialogAnswer>({"save\\炎の剣", 2});
    });
    char file[1024] = "炎の剣";
    OPENFILENAMEA save = Skill(file, sizeof file);
    save.lpstrInitialDir = "save";
    save.lpstrTitle = "保存";
    save.Flags = OFN_OVERWRITEPROMPT;
    ASSERT_TRUE(GetSaveFileNameA(&save));
    EXPECT_STREQ(file, "save\\炎の剣.sk");
    EXPECT_EQ(save.nFilterIndex, 2u);

    std::strcpy(file, "x");
    OPENFILENAMEA open = Skill(file, sizeof file);
    open.nFilterIndex = 7;  // beyond the filters: the first
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameA(&open));
    EXPECT_STREQ(file, "save\\炎の剣");  // opening adds no extension

    ASSERT_EQ(seen.size(), 2u);
    // The filter text is a run of name and pattern pairs, each ended by a zero byte, so the skill
    // filter must split into two entries. Its index counts from one.
    const FileDialogRequest& asked = seen[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.owner, kOwner);
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].name, "スキルファイル（*.sk）");
    EXPECT_EQ(asked.filters[0].patterns, "*.sk");
    EXPECT_EQ(asked.filters[1].name, "全てのファイル（*.*）");
    EXPECT_EQ(asked.filters[1].patterns, "*.*");
    EXPECT_EQ(asked.filterIndex, 1u);
    EXPECT_EQ(asked.fileName, "炎の剣");
    EXPECT_EQ(asked.initialFolder, "save");
    EXPECT_EQ(asked.title, "保存");
    EXPECT_EQ(asked.defaultExtension, "sk");
    EXPECT_EQ(asked.flags, OFN_OVERWRITEPROMPT);
    EXPECT_EQ(asked.maxFile, 1024u);
    EXPECT_FALSE(seen[1].save);
    EXPECT_EQ(seen[1].fileName, "x");
    EXPECT_EQ(seen[1].filterIndex, 1u);
    EXPECT_TRUE(seen[1].initialFolder.empty());
}

TEST_F(CommonDialogsTest, DefaultExtensionOnlyWhereTheNameHasNone)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    // Only a dot after the last folder separator counts. In dir.x\a the dot belongs to the folder,
    // so .sk is added, while a name ending in a bare dot is taken as already having its extension.
    // An empty default extension adds nothing, not even a dot.
    const Case cases[] = {
        {"a", "sk", "a.sk"},
        {"a.txt", "sk", "a.txt"},
        {"dir.x\\a", "sk", "dir.x\\a.sk"},
        {"dir\\a.", "sk", "dir\\a."},
        {"x.y表", "sk", "x.y表"},  // the trail byte of 表 is 0x5C, no folder separator
        {"表\\a", "sk", "表\\a.sk"},
        {"a", "", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.result) << c.path;
}

TEST_F(CommonDialogsTest, TooSmallBufferGetsTheNeededSizeInItsFirstTwoBytes)
{
    struct Case {
        DWORD maxFile;
        const char* answer;
        WORD needed;  // 0: the path fits
    };
    // The path dir\a.sk has 8 characters and needs 9 bytes with its terminator. The name dir\ab
    // has 6, grows to 9 with .sk and needs 10.
    const Case cases[] = {
        {10, "dir\\a.sk", 0},
        {9, "dir\\a.sk", 0},  // exactly the path and its terminator
        {8, "dir\\a.sk", 9},
        {8, "dir\\ab", 10},  // the default extension makes it too long
        {2, "dir\\a.sk", 9},
        {1, "dir\\a.sk", 9},  // no room for the size: nothing written
    };
    for (const Case& c : cases) {
        SetFileDialogHook([&c](const FileDialogRequest&) { return std::optional<FileDialogAnswer>({c.answer, 1}); });
        // One byte more than the stated size is allocated and filled with z, so the last check can
        // detect a write past the limit. The first byte is cleared to give an empty initial name.
        std::vector<char> file(c.maxFile + 1, 'z');
        file[0] = '\0';
        OPENFILENAMEA save = Skill(file.data(), c.maxFile);
        const BOOL saved = GetSaveFileNameA(&save);
        EXPECT_EQ(saved, c.needed == 0) << c.maxFile << " " << c.answer;
        if (c.needed == 0) {
            EXPECT_STREQ(file.data(), c.answer);
            EXPECT_EQ(CommDlgExtendedError(), 0u);
            continue;
        }
        EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
        // The needed size is stored low byte first, so 9 becomes the bytes 9 and 0. It takes two
        // bytes, and a buffer of one must stay untouched.
        if (c.maxFile >= 2)
            EXPECT_EQ(static_cast<BYTE>(file[0]) | (static_cast<BYTE>(file[1]) << 8), c.needed) << c.maxFile;
        else
            EXPECT_EQ(file[0], '\0');
        EXPECT_EQ(file[c.maxFile], 'z') << "written beyond the buffer";
    }
}

// ---- the display's choosers, in a child process on a virtual display ----

constexpr WORD kOwnerTemplate = 9402;
constexpr DialogItemTemplate kOwnerItems[] = {
    {WC_BUTTONA, "OK", IDOK, 7, 7, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kOwnerDialog{"持ち主", WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 0, 10, 10, 120, 40, 9,
                                      "MS UI Gothic", kOwnerItems};

// TRUE for WM_INITDIALOG accepts the default focus; FALSE leaves every other message to the
// dialog's default handling.
INT_PTR OwnerProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

using display_view_test::Check;

// Each chooser is answered with keys once it is shown; the owner must be disabled meanwhile.
void AnswerWith(HWND owner, std::vector<BYTE> keys, bool* ownerDisabled)
{
    // The hook runs later, inside the chooser call, so owner and keys are captured by value. The
    // flag is only a pointer, and its target has to live until the hook is removed.
    SetDisplayChooserShownHook([owner, keys, ownerDisabled] {
        *ownerDisabled = !IsWindowEnabled(owner);
        Check(PressKeysOnDisplayChooser(keys), "keys pressed");
    });
}

// Meant for the child process and never returns: it ends through ExitWithChecks, with code 2 when
// the view cannot open, or with code 3 when a chooser hangs.
[[noreturn]] void RunChoosers(const std::string& display, const std::string& folder)
{
    // A chooser that never gets its keys would wait for ever.
    std::thread([] {
        // The main thread may be stuck inside a chooser, so this thread ends the whole process
        // after a minute without waiting for it.
        Sleep(60000);
        std::fprintf(stderr, "a chooser did not end\n");
        std::_Exit(3);
    }).detach();
    // GTK keeps the chooser's custom colours in its settings: keep them in memory here.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!OpenDialogView(display.c_str()))
        std::exit(2);
    RegisterDialogTemplate(kOwnerTemplate, &kOwnerDialog);
    const HWND owner = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kOwnerTemplate), nullptr, OwnerProc, 0);
    PumpDialogView();

    // The first slot holds the colour the test expects to get back, and the others all differ from
    // it, so choosing a wrong slot is noticed.
    COLORREF custom[kCustomColorCount] = {0x00563412};
    for (int i = 1; i < kCustomColorCount; ++i)
        custom[i] = 0x00102030u + static_cast<COLORREF>(i);
    bool ownerDisabled = false;
    // Enter on the first custom colour chooses it, the second Enter confirms it.
    AnswerWith(owner, {VK_RETURN, VK_RETURN}, &ownerDisabled);
    CHOOSECOLORA choose{CHOOSECOLORA_SIZE, owner, 0x00ABCDEF, custom, CC_RGBINIT | CC_FULLOPEN};
    Check(ChooseColorA(&choose) == TRUE, "the chooser confirmed");
    Check(choose.rgbResult == 0x00563412, "the chosen colour written back");
    Check(ownerDisabled, "the owner disabled while the chooser runs");
    Check(IsWindowEnabled(owner) == TRUE, "the owner enabled again");

    AnswerWith(owner, {VK_ESCAPE}, &ownerDisabled);
    // The confirmed run wrote its answer here, so the starting colour is restored before checking
    // that Escape leaves it unchanged.
    choose.rgbResult = 0x00ABCDEF;
    Check(ChooseColorA(&choose) == FALSE && CommDlgExtendedError() == 0, "Escape cancels the chooser");
    Check(choose.rgbResult == 0x00ABCDEF, "a cancelled chooser keeps the colour");

    // The initial name confirmed in the initial folder gets the default extension.
    AnswerWith(owner, {VK_RETURN}, &ownerDisabled);
    char file[1024] = "skill";
    // The record keeps only a pointer to this text, so the string must stay alive until the save
    // dialog returns.
    const std::string initialFolder = GamePathFromHostPath(folder);
    OPENFILENAMEA save = Skill(file, sizeof file, owner);
    save.lpstrInitialDir = initialFolder.c_str();
    // One Enter is enough only while the folder holds no skill.sk; otherwise the overwrite
    // question would appear first.
    save.Flags = OFN_OVERWRITEPROMPT;
    Check(GetSaveFileNameA(&save) == TRUE, "the save dialog confirmed");
    Check(file == GamePathFromHostPath(folder + "/skill.sk"), std::string("the saved path: ") + file);

    // The hook holds the owner's handle and the address of a local flag, so it is removed before
    // the owner is destroyed.
    SetDisplayChooserShownHook({});
    DestroyWindow(owner);
    PumpDialogView();
    display_view_test::ExitWithChecks();
}

TEST(CommonDialogsViewTest, ChoosersOnAVirtualDisplayAnswerThroughTheirKeys)
{
    // The folder object stays in scope until the child's run has finished, so the save dialog can
    // start in it.
    const TempFolder folder;
    display_view_test::RunOnVirtualDisplay(
        "the choosers", [&](const std::string& display) { RunChoosers(display, folder.Path().string()); });
}

}  // namespace
