#pragma once
// A task tree on the program's UI control with a device, the worker, the
// input layer driven by a scripted pad, and an "adventure" task that stands in
// for the owner of the system button tray and the choice window: it polls the
// tray every frame and answers their requests (notification 13) as the
// adventure does: 4 and 5 toggle the auto and skip modes, 20 names the first
// usable choice, a choice's arrow key the first usable tray button.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/Utility.h"
#include "Common/WindowControl/Dest.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/Gaf004Writer.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/PictureLoadTest.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

namespace tray_test {

using uif_test::ScriptedPad;

constexpr DWORD kMiddleClick = 0x4;
constexpr DWORD kMenu = 0x200;
constexpr DWORD kFastForward = 0x1000;
constexpr DWORD kSkipKey = 0x2000;
constexpr DWORD kAutoKey = 0x4000;
constexpr DWORD kHistoryKey = 0x8000;
constexpr DWORD kHideWindowKey = 0x10000;
constexpr DWORD kSettingsKey = 0x80000;
constexpr DWORD kSaveKey = 0x100000;
constexpr DWORD kLoadKey = 0x200000;

// One pad button each.
constexpr std::array<DWORD, 20> kActions = {
    uif_test::kLeftClick, uif_test::kRightClick, kMiddleClick, uif_test::kUp,   uif_test::kDown,
    uif_test::kLeft,      uif_test::kRight,      uif_test::kDecide, uif_test::kCancel, kMenu,
    kFastForward,         kSkipKey,              kAutoKey,      kHistoryKey,    kHideWindowKey,
    kSettingsKey,         kSaveKey,              kLoadKey,      0x20000,        0x40000};

inline ScriptedPad g_pad;

class TrayParentTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        // The tray and the choice window live on the program's control.
        g_TaskController = std::make_unique<CTaskController>();
        ASSERT_TRUE(g_TaskController->Init(&g_UIControl, ControllerGraphics()));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        ASSERT_TRUE(g_UIControl.InitRoot());
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);

        g_InputPlus.SetClock(uif_test::SteppedClock);
        g_InputPlus.SetClientSize(800, 600);
        g_InputPlus.SetPad(0, &g_pad);
        AssignPadActions();
        // The settings of a fresh process, whatever an earlier test left.
        g_SystemInf = CSystemInf{};
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetSystemTrayAutoHide(false);
        g_SystemInf.SetWheelOpensHistory(true);
        g_SystemInf.SetSkipCancelledByClick(false);
        g_SystemInf.SetAutoCancelledByClick(false);
        g_SystemInf.SetInterfaceAnimation(true);
        AutoModeFlag = 0;
        SkipModeFlag = 0;
        SetSkipRequested(false);

        adventure = MakeTask("adventure", 1, 1);
        Work(adventure)->onMove = [this](CTaskInfo*) {
            if (!tray || !pollTray)
                return TaskContinue;
            for (int n = 0; n < pollsPerFrame; ++n) {
                DWORD command = 0xFFFF;
                const HRESULT hr = SystemTrayPoll(tray, &command, callerHandlesAdvance);
                polled.push_back(SUCCEEDED(hr) ? static_cast<int>(command) : -1);
            }
            return TaskContinue;
        };
        Work(adventure)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            return message == TASK_NOTIFY_REQUEST ? Answer(parameter) : 0;
        };
    }
    void TearDown() override
    {
        TaskTreeTest::TearDown();
        g_UIControl.DestroyRoot();
        ReleaseSystemTrayTexture();
        g_ThreadWorker.Stop();
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClock(timeGetTime);
        g_pad.held.fill(0);
        AutoModeFlag = 0;
        SkipModeFlag = 0;
        SetSkipRequested(false);
    }

    // One pad button an action; settings that put the key assignment on the input replace them.
    static void AssignPadActions()
    {
        for (size_t i = 0; i < kActions.size(); ++i)
            g_InputPlus.AssignKeyCode(kActions[i], 1, static_cast<BYTE>(PAD_FIRST_BUTTON + i));
    }
    // The controller's graphics object: none unless a test captures frames through it.
    virtual CGraphics* ControllerGraphics() { return nullptr; }

    // A picture container as the loose file of a content of "wnd.arc".
    void StorePicture(const char* content, const TestPng& png) const
    {
        GafContainer container;
        container.pictures = {PngPicture(png)};
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes(std::string("wnd/") + content, WriteGafContainer(container, content).bytes);
    }

    HRESULT MakeTray(DWORD allowed = TRAY_ALLOW_SAVE | TRAY_ALLOW_LOAD)
    {
        const SystemTrayParams params{10110, 0x6002774, &g_UIControl, 1000, allowed};
        return CreateSystemTray(&tray, adventure, &params);
    }

    // One frame of the main loop: the input layer's sampling, the wheel, the
    // controller (UI, moves, draws), the ends of the frame.
    void Frame(DWORD held = 0, LONG x = 10, LONG y = 10, int notches = 0)
    {
        uif_test::g_clock += step;
        for (size_t i = 0; i < kActions.size(); ++i)
            g_pad.held[PAD_FIRST_BUTTON + i] = (held & kActions[i]) ? 0x80 : 0;
        g_InputPlus.UpdateIdleTime();
        g_InputPlus.SetMousePos(MAKELPARAM(x, y));
        g_InputPlus.Update(true, false, step);
        if (notches != 0)
            OnMouseWheel(MAKEWPARAM(0, static_cast<WORD>(notches * 120)));
        g_FrameTimer.timeStep = step;
        SystemSoundRequest = -1;
        RunFrames();
        g_InputPlus.EndFrame();
        EndWheelFrame(step);
    }
    // A press and a release.
    void Press(DWORD buttons, LONG x = 10, LONG y = 10)
    {
        Frame(buttons, x, y);
        Frame(0, x, y);
    }

    std::vector<DWORD> trayRequests;  // the codes of the tray's requests
    std::vector<DWORD> destRequests;  // the directions of the choice window's requests
    int trayAnswer = 0;
    DWORD autoWait = 1000;
    bool pollTray = true;
    bool callerHandlesAdvance = false;
    int pollsPerFrame = 1;
    std::vector<int> polled;
    DWORD step = 33;
    CTaskInfo* adventure = nullptr;
    CTaskInfo* tray = nullptr;
    CTaskInfo* dest = nullptr;
    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};

private:
    int Answer(LPARAM parameter)
    {
        CTaskInfo* const from = *reinterpret_cast<CTaskInfo* const*>(parameter);
        if (from == tray && tray) {
            auto* const request = reinterpret_cast<SystemTrayRequest*>(parameter);
            trayRequests.push_back(request->code);
            switch (request->code) {
            case TRAY_AUTO:
                AutoModeFlag ^= 1;
                SystemTraySetAutoWait(tray, AutoModeFlag ? autoWait : 0);
                break;
            case TRAY_SKIP:
                SkipModeFlag ^= 1;
                break;
            case TRAY_NAVIGATION:
                request->item = DestFindUsableChoice(dest, true);
                break;
            default:
                break;
            }
            return request->code == TRAY_NAVIGATION || request->code == TRAY_AUTO_TICK ? 0 : trayAnswer;
        }
        if (from == dest && dest) {
            auto* const request = reinterpret_cast<DestNavigationRequest*>(parameter);
            destRequests.push_back(request->direction);
            request->item = SystemTrayFindUsableButton(tray, true);
        }
        return 0;
    }
};

}  // namespace tray_test
