/*
 * Exercises window, dialog and version helpers against real windows, a second process and program
 * files written for the purpose. The single-instance tests claim a key with a first call and then
 * play the second start, looking at which window comes to the front. The centring tests compare
 * window rectangles before and after a move through shared rectangle helpers. The version tests
 * write a program file with a chosen version block, read it back through GetOwnVersion and count
 * the errors reported on the way.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "Common/Utilitys/WinUtil.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/ToolTipControl.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/VersionedElf.h"
#include "support/PrivateRuntime.h"
#include "support/RecordingWindow.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

// ---- single instance ----

bool Activated(RecordingWindow& window)
{
    // WM_ACTIVATE also arrives when a window loses activation, so the message alone proves
    // nothing. Comparing the whole wParam also demands a zero high word, which rules out
    // activation of a window that is still minimised.
    for (const RecordingWindow::Message& message : window.Take(WM_ACTIVATE))
        if (message.wParam == WA_ACTIVE)
            return true;
    return false;
}

TEST(CheckSingleInstance, ASecondStartRestoresAndActivatesTheRunningWindow)
{
    const PrivateRuntime runtime;
    // The first call under a key claims it, so each of these tests makes a key of its own.
    const std::string key = PrivateRuntime::UniqueName("WinUtilTest");
    RecordingWindow running;
    ShowWindow(running.handle, SW_SHOW);
    ShowWindow(running.handle, SW_MINIMIZE);
    // Showing the window may already have recorded an activation, which would satisfy the check
    // below without any help from the second start.
    running.messages.clear();

    // The first start claims the key and may go on; the second gets false and raises the window
    // found by class name and title.
    EXPECT_TRUE(CheckSingleInstance(key.c_str(), "RecordingWindow", nullptr));
    EXPECT_FALSE(CheckSingleInstance(key.c_str(), "RecordingWindow", "Recording"));
    EXPECT_FALSE(IsIconic(running.handle));
    EXPECT_EQ(GetForegroundWindow(), running.handle);
    EXPECT_TRUE(Activated(running));

    // Without a window to find, the second start still ends.
    EXPECT_FALSE(CheckSingleInstance(key.c_str(), "RecordingWindow", "Another title"));
}

TEST(CheckSingleInstance, BringsTheRunningWindowsLastActivePopupToTheFront)
{
    const PrivateRuntime runtime;
    const std::string key = PrivateRuntime::UniqueName("WinUtilPopup");
    RecordingWindow running;
    ShowWindow(running.handle, SW_SHOW);
    // The running window is the owner, which makes this popup a candidate for GetLastActivePopup.
    const HWND popup = CreateWindowExA(0, "RecordingWindow", "Popup", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                       running.handle, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    SetForegroundWindow(running.handle);
    // Without this precondition the owner itself would be the right window to raise, and the test
    // would not tell the two cases apart.
    ASSERT_EQ(GetLastActivePopup(running.handle), popup);

    ASSERT_TRUE(CheckSingleInstance(key.c_str(), "RecordingWindow", nullptr));
    EXPECT_FALSE(CheckSingleInstance(key.c_str(), "RecordingWindow", "Recording"));
    EXPECT_EQ(GetForegroundWindow(), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetLastActivePopup(running.handle), running.handle);
}

// The running instance is another process: its guard's name is taken, and its
// minimised window is restored and activated there.
TEST(CheckSingleInstance, ASecondProcessEndsAndTheFirstIsRaised)
{
    const PrivateRuntime runtime;
    const std::string key = PrivateRuntime::UniqueName("WinUtilPeer");
    // The command goes through the shell, so the key has to be a single word.
    FILE* const peer = popen((std::string(SINGLE_INSTANCE_PEER) + " " + key).c_str(), "r");
    ASSERT_NE(peer, nullptr);
    char line[64] = {};
    // Blocks until the peer reports that it is ready; calling earlier could claim the key before
    // the peer does. fgets keeps the newline, hence "ready\n".
    ASSERT_NE(std::fgets(line, sizeof line, peer), nullptr);
    ASSERT_STREQ(line, "ready\n");

    // The key serves twice, as the name of the guard and as the class name of the peer's window.
    EXPECT_FALSE(CheckSingleInstance(key.c_str(), key.c_str(), nullptr));

    // The answer is noted but not asserted until pclose has waited for the peer, so that a missing
    // line does not leave the process and its pipe behind.
    const bool answered = std::fgets(line, sizeof line, peer) != nullptr;
    const int status = pclose(peer);
    ASSERT_TRUE(answered);
    EXPECT_STREQ(line, "raised\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The ended instance's guard is free again.
    EXPECT_TRUE(CheckSingleInstance(key.c_str(), key.c_str(), nullptr));
}

// ---- centring ----

class Centring : public ::testing::Test {
protected:
    // Runs once for the whole suite, as a window class can be registered under one name just once.
    static void SetUpTestSuite()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = WNDCLASSEXA_SIZE;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "CentringTest";
        RegisterClassExA(&windowClass);
    }
    ~Centring() override
    {
        // Goes from the newest window to the oldest, so owned windows go before their owners.
        // Destroying an owner first would destroy its owned windows too and leave stale handles in
        // the list.
        for (const HWND window : m_windows)
            DestroyWindow(window);
    }

    // A frameless window, so that its window rectangle is exactly the given one.
    HWND Make(const RECT& rect, HWND owner = nullptr)
    {
        const HWND window = CreateWindowExA(0, "CentringTest", "", WS_POPUP, rect.left, rect.top,
                                            rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, nullptr,
                                            nullptr);
        // Inserting at the front gives the destructor its newest-first order.
        m_windows.insert(m_windows.begin(), window);
        return window;
    }

    static RECT RectOf(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    static RECT WorkArea()
    {
        RECT area{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }

private:
    std::vector<HWND> m_windows;
};

// Compares edge by edge, so a failure names the edge that is off.
void ExpectRect(const RECT& actual, const RECT& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(Centring, OverAReferenceHalvesEachSizeTowardZero)
{
    struct Case {
        RECT reference;
        SIZE size;
        POINT expected;
    };
    // The position is the reference's left edge plus half its width minus half the window's width,
    // each half cut on its own. In the second row that is -101 + 50 - 15 = -66; halving the sum of
    // the edges instead would cut -50.5 to -50 and end one pixel further right. In the third row
    // 20 - 50 gives -30, so a window larger than its reference sticks out on both sides.
    const Case cases[] = {
        {{10, 20, 110, 121}, {51, 50}, {35, 45}},        // 10 + 50 - 25, 20 + 50 - 25
        {{-101, -51, 0, 0}, {31, 11}, {-66, -31}},       // -101 + 50 - 15, -51 + 25 - 5
        {{0, 0, 40, 40}, {101, 60}, {-30, -10}},         // larger than the reference
    };
    for (const Case& c : cases) {
        const HWND reference = Make(c.reference);
        // Starts away from the expected places, so a call that moves nothing fails. The expected
        // rectangle also checks that the size is kept.
        const HWND window = Make({500, 500, 500 + c.size.cx, 500 + c.size.cy});
        CenterWindowOver(reference, window);
        ExpectRect(RectOf(window), {c.expected.x, c.expected.y, c.expected.x + c.size.cx, c.expected.y + c.size.cy});
    }
}

TEST_F(Centring, OnScreenUsesTheLargestWindowArea)
{
    const HWND window = Make({3, 4, 3 + 201, 4 + 100});
    CenterWindowOnScreen(window, TRUE);
    // Half of the width 201 is cut to 100, and half of the height 100 is 50.
    const LONG left = GetSystemMetrics(SM_CXMAXTRACK) / 2 - 100;
    const LONG top = GetSystemMetrics(SM_CYMAXTRACK) / 2 - 50;
    ExpectRect(RectOf(window), {left, top, left + 201, top + 100});
}

TEST_F(Centring, InParentShiftsIntoTheWorkAreaWithLeftAndTopWinning)
{
    // Expected places are built from the actual work area, so the rows hold on a screen of any
    // size that passes the minimum below.
    const RECT area = WorkArea();
    const LONG width = area.right - area.left;
    const LONG height = area.bottom - area.top;
    ASSERT_GT(width, 200);
    ASSERT_GT(height, 200);
    struct Case {
        RECT parent;
        SIZE size;
        POINT expected;
    };
    // In the second row the parent's centre lies on the area's right edge, so centring alone would
    // put the window 50 pixels past it; it is moved back to right - 100. In the last row the
    // window cannot fit, and keeping the left and top edges inside takes precedence over right and
    // bottom.
    const Case cases[] = {
        // Inside: only centred.
        {{area.left + 20, area.top + 20, area.left + 120, area.top + 120}, {50, 40}, {area.left + 45, area.top + 50}},
        // Past the right and bottom edges: moved back in.
        {{area.right - 20, area.bottom - 10, area.right + 20, area.bottom + 10}, {100, 80}, {area.right - 100, area.bottom - 80}},
        // Past the left and top edges.
        {{area.left - 30, area.top - 30, area.left + 10, area.top + 10}, {100, 80}, {area.left, area.top}},
        // Larger than the area: its left and top edges stay inside.
        {{area.left, area.top, area.right, area.bottom}, {width + 40, height + 60}, {area.left, area.top}},
    };
    for (const Case& c : cases) {
        const HWND parent = Make(c.parent);
        // CenterWindowInParent takes no reference window, so it has to find the parent through the
        // owner given here.
        const HWND window = Make({0, 0, c.size.cx, c.size.cy}, parent);
        CenterWindowInParent(window);
        ExpectRect(RectOf(window), {c.expected.x, c.expected.y, c.expected.x + c.size.cx, c.expected.y + c.size.cy});
    }
}

TEST(GetClientRectOnScreen, IsTheClientAreaWhereTheScreenHasIt)
{
    RecordingWindow window(100, 50);
    RECT client{};
    ASSERT_TRUE(GetClientRectOnScreen(window.handle, &client));
    // Converting the client origin separately gives the expected corner without knowing the frame
    // and caption sizes.
    POINT origin{0, 0};
    ClientToScreen(window.handle, &origin);
    ExpectRect(client, {origin.x, origin.y, origin.x + RecordingWindow::CLIENT_WIDTH,
                        origin.y + RecordingWindow::CLIENT_HEIGHT});
    EXPECT_GT(origin.y, 50);  // below the caption
    EXPECT_FALSE(GetClientRectOnScreen(nullptr, &client));
}

// ---- dialog check boxes and tooltips ----

constexpr WORD kTemplate = 9611;
constexpr int kCheck = 1001;
constexpr int kThreeState = 1002;
constexpr DialogItemTemplate kItems[] = {
    {WC_BUTTONA, "check", kCheck, 4, 4, 60, 12, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX},
    {WC_BUTTONA, "three", kThreeState, 4, 20, 60, 12, WS_CHILD | WS_VISIBLE | BS_AUTO3STATE},
};
constexpr DialogTemplate kDialog{"checks", WS_POPUP | DS_SETFONT, 0, 0, 0, 100, 40, 9, "MS UI Gothic", kItems};

// Returning true for WM_INITDIALOG lets the system set the first focus; false for other messages
// leaves them to the default dialog handling.
INT_PTR PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

class DialogHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template has to be registered before the dialog is created, because creation looks
        // it up by its number.
        RegisterDialogTemplate(kTemplate, &kDialog);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, PlainDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }

    HWND dialog = nullptr;
};

TEST_F(DialogHelpers, CheckBoxesReadAndWriteTheCheckedState)
{
    // Each write is checked twice, with the system call and with the helper, so that matching
    // mistakes in the two helpers cannot hide each other.
    SetDlgCheck(dialog, kCheck, true);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
    EXPECT_TRUE(GetDlgCheck(dialog, kCheck));
    SetDlgCheck(dialog, kCheck, false);
    EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_UNCHECKED);
    EXPECT_FALSE(GetDlgCheck(dialog, kCheck));
    // Only "checked" counts: not the third state, nor a control that is not there.
    CheckDlgButton(dialog, kThreeState, BST_INDETERMINATE);
    // The third state is a non-zero value, so a plain test for non-zero would wrongly count it as
    // checked.
    EXPECT_FALSE(GetDlgCheck(dialog, kThreeState));
    EXPECT_FALSE(GetDlgCheck(dialog, 4242));
}

TEST_F(DialogHelpers, ToolTipsCoverTheWholeControl)
{
    const HWND tips = CreateToolTipWindow(nullptr, dialog);
    ASSERT_NE(tips, nullptr);
    // A top-level window without the popup style reports no parent, so its tie to the dialog shows
    // up as the owner only.
    EXPECT_EQ(GetParent(tips), nullptr);
    EXPECT_EQ(GetWindow(tips, GW_OWNER), dialog);
    // Setting a maximum width is also what allows a tooltip to break its text into several lines.
    EXPECT_EQ(SendMessageA(tips, TTM_GETMAXTIPWIDTH, 0, 0), 800);

    const HWND check = GetDlgItem(dialog, kCheck);
    EXPECT_TRUE(AddToolTip(tips, check, "tip text"));
    EXPECT_EQ(ToolTipTextFor(check), "tip text");
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    // The tool is looked up by window and id. The id stays zero here, so AddToolTip has to
    // register it with zero as well.
    tool.hwnd = check;
    ASSERT_TRUE(SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));
    RECT client{};
    GetClientRect(check, &client);
    // Exactly this flag: with TTF_IDISHWND the id would be taken for a window handle and the
    // rectangle would not count. As it does count, it must span the whole client area.
    EXPECT_EQ(tool.uFlags, TTF_SUBCLASS);
    ExpectRect(tool.rect, client);

    EXPECT_FALSE(AddToolTip(nullptr, check, "tip"));
    EXPECT_FALSE(AddToolTip(tips, nullptr, "tip"));
    EXPECT_FALSE(AddToolTip(tips, check, nullptr));
    DestroyWindow(tips);
}

// ---- own version ----

TEST(GetOwnVersion, FourPartsOfAtMost255)
{
    const TempFolder folder;
    struct Case {
        const char* text;
        LONG expected;
        bool reported;
    };
    // Each part fills one byte, the first part the highest, so "1, 2, 3, 4" becomes 0x01020304 and
    // 256 no longer fits. The third row is negative as a LONG yet valid: callers must compare with
    // -1 and not test for a negative number.
    const Case cases[] = {
        {"1, 2, 3, 4", 0x01020304, false},
        {"1,2,3,4", 0x01020304, false},
        {"255, 0, 254, 0", static_cast<LONG>(0xFF00FE00u), false},
        {"1, 2, 3", -1, true},
        {"1, 2, 3, 256", -1, true},
        {"1, 2, 3, 4, 5", -1, true},
        {"1.2.3.4", -1, true},
        {"", -1, true},
    };
    for (const Case& c : cases) {
        const auto entries = OwnVersionEntries(c.text);
        WriteVersionedElf(folder.Host("program"), VersionBlockBytes(entries));
        // Made anew for each row, so a report from one row is not counted in the next.
        const ReportRecorder reports;
        EXPECT_EQ(GetOwnVersion(folder.Game("program").c_str()), c.expected) << c.text;
        EXPECT_EQ(reports.Count("error"), c.reported ? 1u : 0u) << c.text;
    }
}

TEST(GetOwnVersion, MissingPiecesGiveMinusOne)
{
    const TempFolder folder;
    const VersionEntry noTranslation[] = {{VERSION_FILE_VERSION_KEY, VERSION_VALUE_TEXT, "1, 2, 3, 4"}};
    const VersionEntry otherLanguage[] = {{VERSION_TRANSLATION_KEY, VERSION_VALUE_BYTES, std::string_view("\x09\x04\xE4\x04", 4)},
                                          {VERSION_FILE_VERSION_KEY, VERSION_VALUE_TEXT, "1, 2, 3, 4"}};
    // The translation value is two bytes long here, half the length used in the block above.
    const VersionEntry shortTranslation[] = {{VERSION_TRANSLATION_KEY, VERSION_VALUE_BYTES, std::string_view("\x11\x04", 2)},
                                             {VERSION_FILE_VERSION_KEY, VERSION_VALUE_TEXT, "1, 2, 3, 4"}};
    WriteVersionedElf(folder.Host("no-block"), {});
    WriteVersionedElf(folder.Host("no-translation"), VersionBlockBytes(noTranslation));
    WriteVersionedElf(folder.Host("other-language"), VersionBlockBytes(otherLanguage));
    WriteVersionedElf(folder.Host("short-translation"), VersionBlockBytes(shortTranslation));
    // No file called "missing" is written, so the last name covers a path that cannot be opened.
    for (const char* name : {"no-block", "no-translation", "other-language", "short-translation", "missing"})
        EXPECT_EQ(GetOwnVersion(folder.Game(name).c_str()), -1) << name;

    // Starts after the loop, so the one error counted belongs to the null path.
    const ReportRecorder reports;
    EXPECT_EQ(GetOwnVersion(nullptr), -1);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST(GetOwnVersion, ReadsTheVersionTheBuildStamped)
{
    // The extra zeroed byte keeps the path terminated even if the name fills all of MAX_PATH.
    char path[MAX_PATH + 1] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(GetOwnVersion(path), static_cast<LONG>(OWN_VERSION_NUMBER));
}

}  // namespace
