/*
 * Drives a test dialog as a user would and checks what its procedure receives, how its controls
 * change and what the modal call returns. Run installs a driver that is called with the dialog
 * once it is up, then enters DialogBoxParamA; the driver clicks, types or presses keys, and
 * RecordingProc writes the messages of interest to the shared Log. After the dialog has ended,
 * tests read the log back, often through CommandsFrom. The driver and the log are both global, so
 * the fixture clears the log before each test and removes the driver after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/SdlWindow.h"
#include "Platform/Window/Timer.h"
#include "Platform/Window/VirtualKeys.h"
#include "support/SteppedMessageClock.h"

namespace {

constexpr WORD kTestTemplate = 9001;
constexpr int kButton = 1001;
constexpr int kCheck = 1002;
constexpr int kRadioA = 1003;
constexpr int kRadioB = 1004;
constexpr int kEdit = 1005;
constexpr int kCombo = 1006;
constexpr int kSlider = 1007;
constexpr int kLabel = 1008;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP on the first radio button opens its group and WS_GROUP on the edit field closes it, so
// only the two radio buttons exclude each other. OK is the default button, which Enter from the
// edit field relies on.
constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "ラベル", kLabel, 7, 7, 60, 8, kChild | SS_LEFT},
    {WC_BUTTONA, "押す", kButton, 7, 20, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTONA, "チェック", kCheck, 7, 40, 60, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTONA, "A", kRadioA, 7, 55, 30, 10, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON},
    {WC_BUTTONA, "B", kRadioB, 40, 55, 30, 10, kChild | BS_AUTORADIOBUTTON},
    {WC_EDITA, "", kEdit, 7, 70, 100, 13, kChild | WS_GROUP | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {WC_COMBOBOXA, "", kCombo, 7, 90, 100, 60, kChild | WS_TABSTOP | CBS_DROPDOWNLIST},
    {TRACKBAR_CLASSA, "", kSlider, 7, 110, 100, 15, kChild | WS_TABSTOP},
    {WC_BUTTONA, "OK", IDOK, 120, 130, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTONA, "キャンセル", IDCANCEL, 175, 130, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
};
constexpr DialogTemplate kTemplate{"試験", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 230,
                                   150, 9, "MS UI Gothic", kItems};

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Copied out while the message is handled, since the NMHDR that lParam points to may be gone
    // by the time a test reads the log. Zero for anything but WM_NOTIFY.
    UINT notifyCode;
};

std::vector<Seen>& Log()
{
    static std::vector<Seen> log;
    return log;
}

// Records what the dialog procedure sees; ends the dialog with the button it gets.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG || message == WM_COMMAND || message == WM_HSCROLL || message == WM_NOTIFY)
        Log().push_back({message, wParam, lParam, message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : 0});
    // An init parameter of 42 makes the dialog end itself with result 7 before it runs; other
    // values let it open.
    if (message == WM_INITDIALOG)
        return lParam == 42 ? (EndDialog(dialog, 7), TRUE) : TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    // Leaves the rest to the dialog's default handling, which is how WM_CLOSE comes back as an
    // IDCANCEL command.
    return FALSE;
}

// Ends the dialog from its timer, with the timer's id.
INT_PTR TimerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        SetTimer(dialog, 5, 100, nullptr);
    if (message == WM_TIMER)
        EndDialog(dialog, static_cast<INT_PTR>(100 + wParam));
    return message == WM_INITDIALOG || message == WM_TIMER;
}

// Runs on a second thread. SendMessageA blocks there until the window's own thread has handled the
// message.
DWORD SetTextFromThread(LPVOID control)
{
    SendMessageA(static_cast<HWND>(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sent"));
    return 0;
}

// WM_COMMAND carries the control id in the low word and the notification code in the high word;
// the codes come back in the order they arrived.
std::vector<WORD> CommandsFrom(int id)
{
    std::vector<WORD> codes;
    for (const Seen& seen : Log()) {
        if (seen.message == WM_COMMAND && LOWORD(seen.wParam) == id)
            codes.push_back(HIWORD(seen.wParam));
    }
    return codes;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(kTestTemplate, &kTemplate);
        Log().clear();
    }
    // Drivers may capture locals of a test by reference, so one left installed would outlive them.
    void TearDown() override { SetModalDialogDriver(nullptr); }

    // Runs the test dialog modally with a driver; answers the dialog's result.
    INT_PTR Run(const std::function<void(HWND)>& driver, LPARAM parameter = 0)
    {
        SetModalDialogDriver([driver](HWND dialog, WORD id) {
            EXPECT_EQ(id, kTestTemplate);
            driver(dialog);
        });
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestTemplate), nullptr, RecordingProc, parameter);
    }
};

TEST_F(DialogTest, ControlsStandWhereTheTemplatePutsThemInDialogUnits)
{
    Run([](HWND dialog) {
        // 9 pt of the dialogs' face (IPAPGothic): cells 13 pixels high, letters 7 wide on average.
        RECT units{7, 20, 57, 34};
        // Horizontal units scale by 7/4 and vertical ones by 13/8, rounded to the nearest pixel: 7
        // gives 12.25 and so 12, 20 gives 32.5 and so 33, 57 gives 99.75 and so 100, 34 gives
        // 55.25 and so 55.
        ASSERT_TRUE(MapDialogRect(dialog, &units));
        EXPECT_EQ(units.left, 12);
        EXPECT_EQ(units.top, 33);
        EXPECT_EQ(units.right, 100);
        EXPECT_EQ(units.bottom, 55);
        RECT button;
        GetWindowRect(GetDlgItem(dialog, kButton), &button);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
        // The place and the size of a control are scaled each on its own, as Windows scales them.
        EXPECT_EQ(button.left, units.left);
        EXPECT_EQ(button.top, units.top);
        EXPECT_EQ(button.right, units.left + 88);
        // 14 units are 22.75 pixels, rounded to 23, so the button ends at 56, one below the 55
        // that mapping its bottom edge gives.
        EXPECT_EQ(button.bottom, units.top + 23);
        RECT client;
        GetClientRect(dialog, &client);
        // 230 * 7/4 = 402.5 and 150 * 13/8 = 243.75, both rounded up. The template's size is the
        // client area, without caption and frame.
        EXPECT_EQ(client.right, 403);
        EXPECT_EQ(client.bottom, 244);
        // The dialog answers with the font it gave its controls.
        const LRESULT font = SendMessageA(dialog, WM_GETFONT, 0, 0);
        EXPECT_NE(font, 0);
        EXPECT_EQ(SendDlgItemMessageA(dialog, kButton, WM_GETFONT, 0, 0), font);
        char text[32];
        // The length is in bytes, two for each of the three characters.
        EXPECT_EQ(GetDlgItemTextA(dialog, kLabel, text, sizeof text), 6u);
        EXPECT_STREQ(text, "ラベル");
    });
}

TEST_F(DialogTest, InitDialogCanEndTheDialogBeforeItRuns)
{
    bool driven = false;
    EXPECT_EQ(Run([&driven](HWND) { driven = true; }, 42), 7);
    EXPECT_FALSE(driven);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().message, WM_INITDIALOG);
    EXPECT_EQ(Log().front().lParam, 42);
}

TEST_F(DialogTest, MissingTemplateAnswersMinusOne)
{
    // The modal call reports failure as -1, because 0 is a result a dialog can end with; the
    // modeless one answers a null handle.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, RecordingProc, 0), -1);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, RecordingProc, 0), nullptr);
}

TEST_F(DialogTest, ClicksReachTheProcedureAsCommands)
{
    EXPECT_EQ(Run([](HWND dialog) {
                  EXPECT_TRUE(UserClick(GetDlgItem(dialog, kButton)));
                  EXPECT_TRUE(UserClick(GetDlgItem(dialog, kCheck)));
                  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
                  EXPECT_TRUE(UserClick(GetDlgItem(dialog, kCheck)));
                  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_UNCHECKED);
                  EnableWindow(GetDlgItem(dialog, kButton), FALSE);
                  // A disabled button refuses the click and sends no command, which is why the log
                  // holds a single BN_CLICKED for it.
                  EXPECT_FALSE(UserClick(GetDlgItem(dialog, kButton)));
                  EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
              }),
              IDOK);
    EXPECT_EQ(CommandsFrom(kButton), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(CommandsFrom(kCheck), (std::vector<WORD>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(DialogTest, AutoRadioButtonsOfOneGroupExcludeEachOther)
{
    Run([](HWND dialog) {
        UserClick(GetDlgItem(dialog, kRadioA));
        UserClick(GetDlgItem(dialog, kRadioB));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_CHECKED);
        CheckRadioButton(dialog, kRadioA, kRadioB, kRadioA);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioA), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kRadioB), BST_UNCHECKED);
        // The check box outside the group keeps its state.
        CheckDlgButton(dialog, kCheck, BST_CHECKED);
        UserClick(GetDlgItem(dialog, kRadioB));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
    });
}

TEST_F(DialogTest, TypingIsCutToTheLimitOnACharacterBoundary)
{
    Run([](HWND dialog) {
        SendDlgItemMessageA(dialog, kEdit, EM_LIMITTEXT, 5, 0);
        // The limit counts bytes. Three two-byte characters make 6, and cutting at 5 would split
        // the third, so 4 bytes stay.
        EXPECT_TRUE(UserType(GetDlgItem(dialog, kEdit), "あいう"));
        char text[16];
        GetDlgItemTextA(dialog, kEdit, text, sizeof text);
        EXPECT_STREQ(text, "あい");
        // Text set by the program is not limited, and is announced as a change too.
        SetDlgItemTextA(dialog, kEdit, "123456");
        BOOL translated = FALSE;
        EXPECT_EQ(GetDlgItemInt(dialog, kEdit, &translated, TRUE), 123456u);
        EXPECT_TRUE(translated);
    });
    // The first three come from the typing, with EN_MAXTEXT for the part cut off, and the last two
    // from SetDlgItemTextA.
    EXPECT_EQ(CommandsFrom(kEdit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
}

TEST_F(DialogTest, DialogItemIntegersParseAsWindowsDoes)
{
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Leading blanks are skipped, but trailing text, an empty field, a minus sign on an unsigned
    // read or a value out of range fails with 0. 4294967295 is the largest unsigned value;
    // 2147483648 is one past the signed maximum.
    const Case cases[] = {
        {"-12", TRUE, static_cast<UINT>(-12), TRUE}, {"-12", FALSE, 0, FALSE},        {"  7", TRUE, 7, TRUE},
        {"7x", TRUE, 0, FALSE},                      {"", TRUE, 0, FALSE},            {"4294967295", FALSE, 0xFFFFFFFFu, TRUE},
        {"4294967296", FALSE, 0, FALSE},             {"2147483648", TRUE, 0, FALSE},
    };
    Run([&cases](HWND dialog) {
        for (const Case& c : cases) {
            SetDlgItemTextA(dialog, kEdit, c.text);
            // Starts as the opposite of the expected flag, so a call that does not write it fails.
            BOOL translated = !c.translated;
            EXPECT_EQ(GetDlgItemInt(dialog, kEdit, &translated, c.isSigned), c.value) << c.text;
            EXPECT_EQ(translated, c.translated) << c.text;
        }
        SetDlgItemInt(dialog, kEdit, static_cast<UINT>(-5), TRUE);
        char text[16];
        GetDlgItemTextA(dialog, kEdit, text, sizeof text);
        EXPECT_STREQ(text, "-5");
    });
}

TEST_F(DialogTest, ComboSelectionNotifiesAndKeepsItemData)
{
    Run([](HWND dialog) {
        const HWND combo = GetDlgItem(dialog, kCombo);
        EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("HAL")), 0);
        EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("REF")), 1);
        SendMessageA(combo, CB_SETITEMDATA, 1, 2);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_TRUE(UserSelect(combo, 1));
        EXPECT_FALSE(UserSelect(combo, 2));
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, SendMessageA(combo, CB_GETCURSEL, 0, 0), 0), 2);
        char text[8];
        GetWindowTextA(combo, text, sizeof text);
        EXPECT_STREQ(text, "REF");
        // An index past the end clears the selection, so the next query finds none.
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 5, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    });
    // One set of notifications for the one valid user selection: the refused index 2 and the
    // program's own CB_SETCURSEL send nothing.
    EXPECT_EQ(CommandsFrom(kCombo), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(DialogTest, TrackbarClampsAndReportsItsScroll)
{
    Run([](HWND dialog) {
        const HWND slider = GetDlgItem(dialog, kSlider);
        SendMessageA(slider, TBM_SETRANGEMIN, FALSE, 10);
        SendMessageA(slider, TBM_SETRANGEMAX, FALSE, 45);
        SendMessageA(slider, TBM_SETPOS, TRUE, 3);
        EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 10);
        EXPECT_TRUE(UserScroll(slider, 99));
        EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 45);
    });
    std::vector<WORD> codes;
    bool customDraw = false;
    for (const Seen& seen : Log()) {
        if (seen.message == WM_HSCROLL)
            codes.push_back(LOWORD(seen.wParam));
        // Each WM_NOTIFY overwrites the flag, so the last one logged has to be NM_CUSTOMDRAW.
        if (seen.message == WM_NOTIFY)
            customDraw = seen.notifyCode == NM_CUSTOMDRAW;
    }
    // Only the user's scroll is reported; TBM_SETPOS moved the thumb without a WM_HSCROLL.
    EXPECT_EQ(codes, (std::vector<WORD>{TB_THUMBTRACK, TB_ENDTRACK}));
    EXPECT_TRUE(customDraw);
}

TEST_F(DialogTest, KeysWorkAsTheDialogManagerDoes)
{
    EXPECT_EQ(Run([](HWND dialog) { UserKey(dialog, VK_ESCAPE); }), IDCANCEL);
    // The edit field is no button, so Enter goes to the default one, OK.
    EXPECT_EQ(Run([](HWND dialog) {
                  SetFocus(GetDlgItem(dialog, kEdit));
                  UserKey(dialog, VK_RETURN);
              }),
              IDOK);
    // Enter on a focused push button presses that button.
    EXPECT_EQ(Run([](HWND dialog) {
                  SetFocus(GetDlgItem(dialog, IDCANCEL));
                  UserKey(dialog, VK_RETURN);
              }),
              IDCANCEL);
    // The close box sends WM_CLOSE, which a dialog answers as Cancel.
    EXPECT_EQ(Run([](HWND dialog) { UserClose(dialog); }), IDCANCEL);
}

TEST_F(DialogTest, ADialogLeftOpenIsClosedAndWithoutADriverAnsweredByItsDefaultButton)
{
    // A driver that returns with the dialog still open gets it cancelled; with none installed
    // there is nobody to answer, so the default button's id is the result.
    EXPECT_EQ(Run([](HWND) {}), IDCANCEL);
    SetModalDialogDriver(nullptr);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestTemplate), nullptr, RecordingProc, 0), IDOK);
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRuns)
{
    const HWND owner = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestTemplate), nullptr, RecordingProc, 0);
    ASSERT_NE(owner, nullptr);
    SetModalDialogDriver([owner](HWND dialog, WORD) {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetParent(dialog), owner);
        EndDialog(dialog, 3);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestTemplate), owner, RecordingProc, 0), 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(DialogTest, ADialogsTimerFiresInTheModalRun)
{
    const SteppedMessageClock clock;
    // Steps the clock by exactly the timer's 100 ms interval, so the timer falls due without real
    // waiting. Timer 5 then ends the dialog with 105.
    SetModalDialogDriver([&clock](HWND, WORD) { clock.Step(100); });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestTemplate), nullptr, TimerProc, 0), 105);
}

TEST_F(DialogTest, DialogsAndControlsAreWindowsWithoutSdlWindows)
{
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTestTemplate), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    const HWND edit = GetDlgItem(dialog, kEdit);
    const HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(GetSdlWindow(dialog), nullptr);
    EXPECT_EQ(GetSdlWindow(edit), nullptr);
    EXPECT_EQ(GetSdlWindow(tip), nullptr);
    // A message from another thread is answered on the dialog's thread, as for any window.
    const HANDLE thread = CreateThread(nullptr, 0, SetTextFromThread, edit, 0, nullptr);
    // The thread's SendMessageA needs this thread to answer, so a plain wait for the thread would
    // never end. This wait serves such requests meanwhile.
    ASSERT_EQ(WaitServingThreadRequests(1, &thread, FALSE, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    char text[8];
    GetDlgItemTextA(dialog, kEdit, text, sizeof text);
    EXPECT_STREQ(text, "sent");
    DestroyWindow(dialog);
    // The tooltip is a popup owned by the dialog, so it is destroyed along with it.
    EXPECT_FALSE(IsWindow(tip));
}

}  // namespace
