/*
 * Runs frames of the main loop on a real Direct3D device and checks what a lost device and
 * Alt+Enter do to them. SetUp creates the device on g_Graphics and adds a task whose onMove counts
 * the frames that reach the tasks. The tests then read that count together with the state flags,
 * the screen mode and the frame timer.
 */
#include "Common/FrameGraphics.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/D3D9TestDevice.h"
#include "support/MainWindowTest.h"

namespace {

// The loop and the window on the program's own graphics object, with a real
// headless device on the main window.
class FrameGraphicsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetFrameDevice(nullptr);
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3d, nullptr);
        g_Graphics.SetWindowStyles(CGraphics::MODE_WINDOWED, 0x02CB0000, 0);
        g_Graphics.SetWindowStyles(CGraphics::MODE_FULLSCREEN, 0x82000000, WS_EX_TOPMOST);
        g_Graphics.Reset(CGraphics::MODE_WINDOWED, false);
        parameters = D3D9TestDevice::GameParameters(800, 600);
        parameters.hDeviceWindow = g_MainWindow;
        SCreateDeviceParam param;
        param.direct3d = direct3d;
        param.focusWindow = g_MainWindow;
        param.behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        param.parameters = &parameters;
        param.fullScreenFormat = D3DFMT_X8R8G8B8;
        param.defaultTextureFormat = D3DFMT_A8R8G8B8;
        ASSERT_EQ(g_Graphics.CreateDevice(param), S_OK);

        game = MakeTask("Game", 10, 10);
        Work(game)->onMove = [this](CTaskInfo*) {
            ++moves;
            return TaskContinue;
        };
        ASSERT_TRUE(RunFrame());  // the task runs from the next frame on
    }
    // Runs even when an assertion stopped SetUp, so direct3d may still be null. The device goes
    // before the interface that created it, and both before the base's clean-up.
    void TearDown() override
    {
        g_Graphics.DestroyDevice();
        if (direct3d)
            direct3d->Release();
        MainWindowTest::TearDown();
    }

    IDirect3D9* direct3d = nullptr;
    D3DPRESENT_PARAMETERS parameters{};
    CTaskInfo* game = nullptr;
    int moves = 0;
};

TEST_F(FrameGraphicsTest, LostDeviceSkipsFramesUntilItIsReset)
{
    ASSERT_TRUE(RunFrame());
    EXPECT_EQ(moves, 1);
    D3D9LoseDevice(g_Graphics.GetDevice());
    // The frames still succeed while the device is lost, but the task is not moved, so the count
    // stays at 1.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RunFrame());
    EXPECT_EQ(moves, 1);

    D3D9AllowReset(g_Graphics.GetDevice());
    ASSERT_TRUE(RunFrame());
    EXPECT_EQ(moves, 2);
    // The frame that resets the device already moves the task, with a step of 0, so the lost time
    // does not reach it.
    EXPECT_EQ(g_FrameTimer.timeStep, 0u);
    EXPECT_EQ(g_Graphics.GetStateFlags() & (CGraphics::STATE_LOST | CGraphics::STATE_WAS_RESET), 0u);
}

TEST_F(FrameGraphicsTest, AltEnterResetsTheDeviceInTheOtherMode)
{
    // Alt is down around the whole Return press, and both keys are up again before the second
    // switch.
    Keys({{VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_MENU, false}});
    EXPECT_EQ(g_Graphics.GetScreenMode(), CGraphics::MODE_FULLSCREEN);
    EXPECT_FALSE(g_Graphics.GetPresentParameters().Windowed);
    Keys({{VK_MENU, true}, {VK_RETURN, true}, {VK_RETURN, false}, {VK_MENU, false}});
    EXPECT_EQ(g_Graphics.GetScreenMode(), CGraphics::MODE_WINDOWED);
    EXPECT_TRUE(g_Graphics.GetPresentParameters().Windowed);
    EXPECT_TRUE(IsWindow(g_MainWindow));
}

}  // namespace
