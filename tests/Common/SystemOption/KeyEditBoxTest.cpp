/*
 * Attaches a CKeyEditBox to a real edit control in a small dialog, sends it window messages and
 * compares the edit's text and the captured key. The fixture puts a counting procedure on the edit
 * before a test calls Attach, so the layers run from the box through the counter to the edit's own
 * procedure, and the counters show what the box lets through or writes. Each test attaches with
 * its own modifier mask and, for game pads, an array of sticks. Keys are sent straight to the
 * edit, so no real keyboard is involved.
 */
#include "Common/SystemOption/KeyEditBox.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/DInput/FakeGamePad.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "support/RecordingWindow.h"
#include "support/ReportRecorder.h"

namespace {

constexpr WORD kTemplateId = 9301;
constexpr int kEdit = 100;
// Bit 30 of a key message's lParam says the key was already down, which marks an automatic repeat.
constexpr LPARAM kRepeat = 1 << 30;

constexpr DialogItemTemplate kItems[] = {
    {WC_EDITA, "", kEdit, 4, 4, 80, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTemplate{nullptr, WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 100, 30, 9, "MS UI Gothic", kItems};

INT_PTR QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE leaves the initial focus to the dialog manager; FALSE passes other messages on to its
    // default handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Counts what reaches the edit's own procedure under the key box.
int g_editDestroys = 0;
int g_editTexts = 0;
// A window procedure gets no pointer to the fixture, so the counters and the saved procedure are
// globals that SetUp sets afresh for each test.
WNDPROC g_editProc = nullptr;
LRESULT CountingEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        ++g_editDestroys;
    if (message == WM_SETTEXT)
        ++g_editTexts;
    // The saved procedure must be run through CallWindowProcA, since the value Windows returns for
    // it may be a handle and not a callable address.
    return CallWindowProcA(g_editProc, window, message, wParam, lParam);
}

class KeyEditBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(kTemplateId, &kTemplate);
        ShowWindow(window.handle, SW_SHOW);
        window.Pump();
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), window.handle, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        edit = GetDlgItem(dialog, kEdit);
        g_editDestroys = 0;
        g_editTexts = 0;
        // The old procedure is saved before it is replaced, as CountingEditProc forwards to it
        // from the first message on. This has to come before Attach, or the counter would sit
        // above the box instead of below it.
        g_editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingEditProc));
    }
    void TearDown() override
    {
        // One test destroys the dialog itself, so the handle may already be dead here.
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        window.Pump();
    }

    std::string Text() const
    {
        char text[64] = {};
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }
    // SendMessageA runs the procedure at once and leaves the system's key state alone, so a held
    // modifier is known only from the Down and Up messages sent here.
    void Down(BYTE key, LPARAM flags = 0) { SendMessageA(edit, WM_KEYDOWN, key, flags); }
    void Up(BYTE key) { SendMessageA(edit, WM_KEYUP, key, 0); }

    RecordingWindow window;
    HWND dialog = nullptr;
    HWND edit = nullptr;
    CKeyEditBox box;
};

TEST_F(KeyEditBoxTest, WithNoModifiersAllowedEachKeyIsCapturedAlone)
{
    ASSERT_TRUE(box.Attach(edit, 0, nullptr));
    // Without this answer the dialog would keep keys such as Tab and Enter for moving between
    // controls.
    EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    Down(VK_SHIFT);
    EXPECT_EQ(Text(), "Shift");
    EXPECT_EQ(box.Key().code, static_cast<DWORD>(VK_SHIFT));
    // Shift is still down here, but with a mask of 0 it neither joins the text nor sets the key's
    // shift field.
    Down('A');
    EXPECT_EQ(Text(), "A");
    EXPECT_EQ(box.Key().shift, 0);
    Up(VK_SHIFT);
    // Repeats of a held key and typing change nothing.
    Down('B', kRepeat);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(Text(), "A");
    EXPECT_EQ(box.Key().code, static_cast<DWORD>('A'));
}

TEST_F(KeyEditBoxTest, ModifiersTheMaskAllowsJoinTheKey)
{
    ASSERT_TRUE(box.Attach(edit, KEY_EDIT_CTRL | KEY_EDIT_SHIFT, nullptr));
    Down(VK_CONTROL);
    Down(VK_SHIFT);
    Down('A');
    EXPECT_EQ(Text(), "Ctrl+Shift+A");
    // Only Ctrl is let go, so the next key still joins the held Shift and reads "Shift+B".
    Up(VK_CONTROL);
    Down('B');
    EXPECT_EQ(Text(), "Shift+B");
}

TEST_F(KeyEditBoxTest, AltAndF10BecomeKeysInsteadOfTheSystemMenu)
{
    ASSERT_TRUE(box.Attach(edit, 0, nullptr));
    // Alt comes last in the list, which is why the text reads "Alt" after the loop. Pump runs
    // before the key is read, so posted messages have been handled by then.
    for (const BYTE key : {VK_F10, VK_MENU}) {
        EXPECT_EQ(SendMessageA(edit, WM_SYSKEYDOWN, key, 0), 0);
        window.Pump();
        EXPECT_EQ(box.Key().code, static_cast<DWORD>(key));
    }
    EXPECT_EQ(Text(), "Alt");
    // Alt+F4 is swallowed but not captured: the answer is 0, the text stays "Alt" and no
    // WM_SYSCOMMAND reaches the owner window.
    EXPECT_EQ(SendMessageA(edit, WM_SYSKEYDOWN, VK_F4, 0), 0);
    window.Pump();
    EXPECT_EQ(Text(), "Alt");
    EXPECT_TRUE(window.Take(WM_SYSCOMMAND).empty());
}

TEST_F(KeyEditBoxTest, APushedKeyIsShownAndANullOneRefused)
{
    ASSERT_TRUE(box.Attach(edit, 0, nullptr));
    // The pad number is shown as it is, while buttons count from zero in the code and from one in
    // the text: first button + 3 reads "Button 4".
    const KeyAssignKey key{MakeKeyAssignCode(2, KEY_ASSIGN_FIRST_BUTTON + 3), 0, 0, 0};
    EXPECT_EQ(SendMessageA(edit, KEY_EDIT_SET_KEY, 0, reinterpret_cast<LPARAM>(&key)), 1);
    EXPECT_EQ(Text(), "GamePad 2 - Button 4");
    // Created after the good push, so the one error it counts comes from the null key.
    const ReportRecorder reports;
    EXPECT_EQ(SendMessageA(edit, KEY_EDIT_SET_KEY, 0, 0), 0);
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_EQ(Text(), "GamePad 2 - Button 4");
}

TEST_F(KeyEditBoxTest, DestroyingTheDialogRunsTheEditsOwnDestroyAndDetaches)
{
    ASSERT_TRUE(box.Attach(edit, 0, nullptr));
    DestroyWindow(dialog);
    // Exactly one WM_DESTROY gets through: the box hands it on before or while letting go, and
    // does not send it twice.
    EXPECT_EQ(g_editDestroys, 1);
    EXPECT_EQ(box.PreviousProc(), nullptr);
}

TEST_F(KeyEditBoxTest, TheFocusedBoxTakesThePressedPadControl)
{
    // The fake pads must exist before Init, which is where the devices are listed.
    FakeGamePad first("Key Box Pad A", 2, 8, 0);
    FakeGamePad second("Key Box Pad B", 2, 8, 0);
    CDI input;
    ASSERT_EQ(input.Init(nullptr), S_OK);
    ASSERT_GE(input.GetCount(), 2u);
    CJoyStick pads[KEY_EDIT_PAD_SLOTS];
    SetForegroundWindow(window.handle);
    // Other pads may be plugged in, so the last two entries are taken as the fakes: with three
    // devices these are indexes 1 and 2. The remaining slots stay without a device.
    for (UINT i = 0; i < 2; ++i)
        ASSERT_TRUE(pads[i].Setup(input.GetJoyStick(input.GetCount() - 2 + i), window.handle, false));
    ASSERT_TRUE(box.Attach(edit, 0, pads));
    const auto tick = [&] { SendMessageA(edit, WM_TIMER, 1, 0); };

    first.SetButton(2, true);
    tick();
    EXPECT_EQ(Text(), "");  // without the focus nothing is read
    SendMessageA(edit, WM_SETFOCUS, 0, 0);
    // Releasing and pressing again gives the box a press made after the focus arrived; button
    // index 2 then reads "Button 3".
    first.SetButton(2, false);
    first.SetButton(2, true);
    tick();
    EXPECT_EQ(Text(), "GamePad 1 - Button 3");
    const int texts = g_editTexts;
    tick();
    tick();
    EXPECT_EQ(g_editTexts, texts);  // held, it is not written again
    first.SetButton(2, false);
    second.SetButton(5, true);
    // The first pad's release and the second pad's press are both waiting here, and the text is
    // checked after two ticks. Slot 1 with button index 5 gives "GamePad 2 - Button 6".
    tick();
    tick();
    EXPECT_EQ(Text(), "GamePad 2 - Button 6");
    // The box holds the pads array, so it is detached before the sticks are released.
    box.Detach();
    for (CJoyStick& pad : pads)
        pad.Release();
}

}  // namespace
