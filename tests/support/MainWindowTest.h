#pragma once
// A test with the program's main window (headless, windowed, all window state
// bits set), a task tree, a scripted device and one stepped clock for the
// frame, the message times and the input's idle time. Message boxes are
// answered by `boxAnswer` and collected in `boxes`.

#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/CursorTable.h"
#include "Common/FrameGraphics.h"
#include "Common/MainLoop.h"
#include "Common/MainWindow.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Window/Accelerator.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/HeadlessInput.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/Timer.h"
#include "Platform/Window/VirtualKeys.h"
#include "support/TaskTreeTest.h"
#include "support/TempFolder.h"

// A device whose loss and results the test sets, and that notes what it was asked.
class ScriptedDevice : public IFrameDevice {
public:
    HRESULT TestCooperativeLevel() override { return lost ? D3DERR_DEVICELOST : S_OK; }
    bool IsLost() override { return lost; }
    HRESULT RestoreLostDevice() override
    {
        ++restores;
        if (FAILED(restoreResult))
            return restoreResult;
        lost = staysLost;
        return S_OK;
    }
    void ClearWasReset() override { ++wasResetCleared; }
    bool HasDevice() override { return true; }
    bool IsVSyncOn() override { return verticalSync; }
    HRESULT Present() override
    {
        ++presents;
        return S_OK;
    }
    HRESULT Reset(bool fullScreen) override
    {
        resets.push_back(fullScreen);
        return resetResult;
    }
    void SetWindowedPosition(LONG left, LONG top) override { windowedPositions.push_back({left, top}); }

    bool lost = false;
    bool staysLost = false;
    bool verticalSync = false;
    HRESULT restoreResult = S_OK;
    HRESULT resetResult = S_OK;
    int restores = 0;
    int wasResetCleared = 0;
    int presents = 0;
    std::vector<bool> resets;
    std::vector<POINT> windowedPositions;
};

class MainWindowTest : public TaskTreeTest {
protected:
    static constexpr WORD kAcceleratorTable = 106;

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        sleeps().clear();
        waits() = 0;
        SetMessageClock(Clock);
        g_InputPlus.SetClock(Clock);
        static const MainLoopHost host{Clock, StepSleep, CountWait};
        SetMainLoopHost(&host);
        SetFrameDevice(&device);
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return boxAnswer;
        });

        // Destroying the window saves the settings and the global save there.
        SetAppFolder(AppFolder::Save, saveFolder.Game("").c_str());
        ASSERT_EQ(CreateGlobalVariables(20), S_OK);
        ASSERT_EQ(DefineGlobalVariable("clear", 0), S_OK);
        g_SystemInf = CSystemInf{};
        g_SystemInf.SetWindowed(true);
        g_SystemInf.SetWindowPosition(120, 80);
        g_CursorTable[0] = LoadCursorA(nullptr, IDC_ARROW);
        static const ACCEL kEntries[] = {
            {FVIRTKEY | FALT, VK_RETURN, IDM_SWITCH_SCREEN_MODE},
            {FVIRTKEY | FCONTROL | FALT, VK_F4, IDM_QUIT_AT_ONCE},
        };
        RegisterAcceleratorResource(kAcceleratorTable, kEntries);
        g_MainAccelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kAcceleratorTable));
        // As start-up leaves them: the display accepted before the window exists.
        g_WindowState = WINDOW_STATE_STARTED | WINDOW_STATE_DISPLAY_USABLE | WINDOW_STATE_DEVICE_USABLE;
        RegisterMainWindowClass(nullptr);  // once per process: later calls find the class
        ASSERT_TRUE(CreateMainWindow(nullptr));
        ShowWindow(g_MainWindow, SW_SHOW);
        SetFocus(g_MainWindow);
        SetTimer(g_MainWindow, MAIN_WINDOW_TIMER, 100, nullptr);
        PumpMessages();
    }
    void TearDown() override
    {
        if (IsWindow(g_MainWindow)) {
            for (const BYTE key : {VK_SHIFT, VK_CONTROL, VK_MENU})
                InjectKey(g_MainWindow, key, false);
            InjectMouseLeave(g_MainWindow);
            PumpMessages();
            DestroyWindow(g_MainWindow);
        }
        PumpMessages();
        MSG quit;
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        g_MainWindow = nullptr;
        g_WindowState = 0;
        g_ForcedFullScreen = false;
        g_HasFocus = g_FocusGained = false;
        g_MainAccelerators = nullptr;
        g_InputPlus.ClearAssignments();
        g_InputPlus.EndFrame();
        g_InputPlus.SetClock(timeGetTime);
        SetFrameDevice(nullptr);
        SetMainLoopHost(nullptr);
        SetMessageClock(nullptr);
        SetAppFolder(AppFolder::Save, "");
        TaskTreeTest::TearDown();
    }

    // What the message loop does while the game waits: every message up to
    // now, accelerators first, without running a frame.
    static void PumpMessages()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            if (!TranslateAcceleratorA(g_MainWindow, g_MainAccelerators, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    static void Keys(std::initializer_list<std::pair<BYTE, bool>> keys)
    {
        for (const auto& [key, down] : keys)
            InjectKey(g_MainWindow, key, down);
        PumpMessages();
    }

    static DWORD& Now()
    {
        // Never set back: what the platform keeps by the message clock stays in order.
        static DWORD now = 100000;
        return now;
    }
    static void Step(DWORD milliseconds) { Now() += milliseconds; }
    static std::vector<DWORD>& sleeps()
    {
        static std::vector<DWORD> list;
        return list;
    }
    static int& waits()
    {
        static int count = 0;
        return count;
    }

public:
    ScriptedDevice device;
    TempFolder saveFolder;
    std::vector<std::string> boxes;
    int boxAnswer = IDOK;

private:
    static DWORD Clock() { return Now(); }
    static void StepSleep(DWORD milliseconds)
    {
        sleeps().push_back(milliseconds);
        Step(milliseconds);
    }
    static BOOL CountWait()
    {
        ++waits();
        PostQuitMessage(0);
        return TRUE;
    }
};
