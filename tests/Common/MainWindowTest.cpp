/*
 * Drives the main window with keys, mouse input and system commands, and checks screen mode
 * switches, closing, cursor hiding and message boxes asked for by another thread. SendMessageA
 * runs the window procedure at once, while injected input is checked after PumpMessages has
 * handled the queue. Results are read from the test device's recorded resets, the recorded boxes,
 * or the window itself.
 */
#include "support/MainWindowTest.h"

#include <gtest/gtest.h>

#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Kernel/Kernel.h"

namespace {

TEST_F(MainWindowTest, AltEnterSwitchesBetweenWindowAndFullScreen)
{
    Keys({{VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_MENU, false}});
    // An entry is true for a reset to full screen and false for one back to a window.
    EXPECT_EQ(device.resets, (std::vector<bool>{true}));
    EXPECT_FALSE(g_SystemInf.IsWindowed());
    EXPECT_EQ(g_WindowState & WINDOW_STATE_DEVICE_USABLE, WINDOW_STATE_DEVICE_USABLE);

    // The maximise button does the same; back in a window the stored position comes back.
    SendMessageA(g_MainWindow, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(device.resets, (std::vector<bool>{true, false}));
    EXPECT_TRUE(g_SystemInf.IsWindowed());
    ASSERT_EQ(device.windowedPositions.size(), 1u);
    EXPECT_EQ(device.windowedPositions[0].x, g_SystemInf.GetWindowLeft());
}

TEST_F(MainWindowTest, ForcedFullScreenNeverSwitches)
{
    // Blocks both ways of switching, the key combination and the maximise button.
    g_ForcedFullScreen = true;
    Keys({{VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_MENU, false}});
    SendMessageA(g_MainWindow, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(device.resets.empty());
}

TEST_F(MainWindowTest, LostDeviceLeavesTheSwitchToTheRecoveryAndAFailedResetEndsTheProgram)
{
    device.lost = true;
    SendMessageA(g_MainWindow, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
    EXPECT_TRUE(device.resets.empty());
    // The setting changes although no reset ran, so the new mode is already stored when the lost
    // device is recovered.
    EXPECT_FALSE(g_SystemInf.IsWindowed());

    device.lost = false;
    device.resetResult = E_OUTOFMEMORY;
    SendMessageA(g_MainWindow, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
    // The failed reset clears the usable bit within the call; the window is checked after the
    // queue has been handled.
    EXPECT_EQ(g_WindowState & WINDOW_STATE_DEVICE_USABLE, 0u);
    PumpMessages();
    EXPECT_FALSE(IsWindow(g_MainWindow));
}

TEST_F(MainWindowTest, CtrlAltF4ClosesAtOnce)
{
    // This is the confirmation that the next test sees on closing. Here it is on, yet no box may
    // appear.
    g_SystemInf.SetConfirmEnabled(8, true);
    Keys({{VK_CONTROL, true}, {VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false},
          {VK_CONTROL, false}});
    EXPECT_FALSE(IsWindow(g_MainWindow));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, CloseAsksWhenTheConfirmationIsOn)
{
    g_SystemInf.SetConfirmEnabled(8, true);
    boxAnswer = IDNO;
    InjectClose(g_MainWindow);
    PumpMessages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "ゲームを終了します。\nよろしいですか？");
    EXPECT_TRUE(IsWindow(g_MainWindow));

    boxAnswer = IDYES;
    InjectClose(g_MainWindow);
    PumpMessages();
    EXPECT_FALSE(IsWindow(g_MainWindow));

    MSG quit{};
    // PM_NOREMOVE only looks: closing the window must have posted the quit message that ends the
    // loop.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(MainWindowTest, AltAloneNeverOpensTheSystemMenu)
{
    // Default handling would enter the menu's own message loop and hold up the game.
    EXPECT_EQ(SendMessageA(g_MainWindow, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    Keys({{VK_MENU, true}, {VK_MENU, false}});
    EXPECT_TRUE(IsWindow(g_MainWindow));
}

TEST_F(MainWindowTest, CursorHidesAfterItsDelayOverTheClientAreaOnly)
{
    g_SystemInf.SetCursorHideDelay(3000);
    g_SystemInf.SetCursorAutoHide(true);
    InjectMouseMove(g_MainWindow, 400, 300);
    PumpMessages();
    const HCURSOR arrow = g_CursorTable[0];
    EXPECT_EQ(GetCursor(), arrow);

    for (int i = 0; i < 29; ++i) {
        Step(100);
        PumpMessages();
    }
    EXPECT_EQ(GetCursor(), arrow);  // 2.9 s idle
    // 2900 + 200 = 3100 ms, past the delay of 3000.
    Step(200);
    PumpMessages();
    EXPECT_EQ(GetCursor(), nullptr);
    // Over the caption it is never hidden.
    EXPECT_FALSE(UpdateCursor(g_MainWindow, HTCAPTION));

    // A click brings it back.
    InjectMouseButton(g_MainWindow, VK_LBUTTON, true, 400, 300);
    InjectMouseButton(g_MainWindow, VK_LBUTTON, false, 400, 300);
    PumpMessages();
    EXPECT_EQ(GetCursor(), arrow);
}

struct AskingThread {
    int answer = 0;
};

DWORD AskFromAnotherThread(LPVOID parameter)
{
    // The structure lives on the test's stack, so the test may not return before this thread has
    // ended.
    auto* const asking = static_cast<AskingThread*>(parameter);
    asking->answer = MainWindowMessageBox(SRC_LOC, nullptr, MB_YESNO, nullptr, "question %d", 7);
    return 0;
}

TEST_F(MainWindowTest, AnotherThreadsBoxIsShownByTheMainThreadWhileItWaits)
{
    DWORD shownOn = 0;
    SetMessageBoxHook([&](const MessageBoxRequest& request) {
        shownOn = GetCurrentThreadId();
        boxes.push_back(request.text);
        EXPECT_EQ(request.owner, g_MainWindow);
        return IDNO;
    });
    AskingThread asking;
    const HANDLE thread = CreateThread(nullptr, 0, AskFromAnotherThread, &asking, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The main thread has to keep handling messages here. If it simply blocked on the thread, the
    // box would never be shown and both would wait for ever.
    while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
        PumpMessages();
    CloseHandle(thread);
    EXPECT_EQ(asking.answer, IDNO);
    EXPECT_EQ(shownOn, GetCurrentThreadId());
    EXPECT_EQ(boxes, (std::vector<std::string>{"question 7"}));
}

}  // namespace
