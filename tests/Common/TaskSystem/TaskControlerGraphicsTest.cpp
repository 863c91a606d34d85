/*
 * Runs the task controller on a real device to check two things that need one: copying the drawn
 * frame into captures, and getting through a lost device. The fixture replaces the base fixture's
 * controller with one bound to its own graphics object. Tests then make a task, run frames, and
 * compare the recorded moves and draws, the pixels read back through locks, or the device state
 * flags.
 */
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

namespace {

// A controller that draws on a real headless device.
class TaskControlerGraphicsTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), S_OK);
        g_TaskController = std::make_unique<CTaskController>();
        ASSERT_TRUE(g_TaskController->Init(&control, &device.graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
    }
    void TearDown() override
    {
        // The controller was given pointers to control and to the device's graphics, so it goes
        // before either of them.
        g_TaskController.reset();
        TaskTreeTest::TearDown();
    }

    GraphicsTestDevice device;
};

DWORD FirstPixel(CSurface& surface)
{
    void* bits = nullptr;
    INT pitch = 0;
    EXPECT_EQ(surface.LockRect(nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    // A failed lock leaves bits null; the expectation has then already failed, and 0 avoids
    // reading through the null pointer.
    const DWORD value = bits ? *static_cast<const DWORD*>(bits) : 0;
    surface.UnlockRect();
    return value;
}

}  // namespace

TEST_F(TaskControlerGraphicsTest, CapturesTheDrawnFrameIntoTexturesAndSurfaces)
{
    MakeTask("A", 0, 0);
    device.graphics.SetClearColor(RGB(0x10, 0x80, 0xF0));
    CSTexture texture;
    ASSERT_EQ(texture.Create(&device.graphics, 1024, D3DFMT_X8R8G8B8), S_OK);
    CSSurface surface;
    ASSERT_EQ(surface.Create(&device.graphics, 800, 600, D3DFMT_X8R8G8B8), S_OK);
    ASSERT_EQ(Controller().AddTextureCapture(&texture, nullptr), S_OK);
    ASSERT_EQ(Controller().AddSurfaceCapture(&surface, nullptr), S_OK);

    // A new task is drawn but not yet moved; the surface captures get a pass of their own.
    EXPECT_EQ(RunFrames(), (std::vector<std::string>{"draw A", "draw A"}));
    // RGB() puts red in the low byte while the surface keeps it in the high one of three, so 10,
    // 80, F0 reads as 0x1080F0. The mask drops the unused X byte.
    EXPECT_EQ(FirstPixel(surface) & 0xFFFFFF, 0x1080F0u);
    void* bits = nullptr;
    INT pitch = 0;
    ASSERT_EQ(texture.LockRect(0, nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    // The pitch is in bytes, so a quarter of it steps one row of DWORDs. Row 599, column 799 is
    // the last pixel of the 800 by 600 frame; row 600 lies just below and must stay untouched.
    EXPECT_EQ(static_cast<const DWORD*>(bits)[599 * (pitch / 4) + 799] & 0xFFFFFF, 0x1080F0u);
    EXPECT_EQ(static_cast<const DWORD*>(bits)[600 * (pitch / 4)], 0u);
    texture.UnlockRect(0);
}

TEST_F(TaskControlerGraphicsTest, ALostDeviceIsRecoveredInThePassWhichThenRunsAgain)
{
    MakeTask("A", 0, 0);
    RunFrames();
    device.LoseDevice();
    // One move but two draws: recovery repeats the drawing pass, not the whole frame.
    EXPECT_EQ(RunFrames(), (std::vector<std::string>{"move A", "draw A", "draw A"}));
    EXPECT_EQ(device.graphics.GetStateFlags() & (CGraphics::STATE_LOST | CGraphics::STATE_WAS_RESET), 0u);
}

TEST_F(TaskControlerGraphicsTest, ADeviceThatStaysLostEndsThePassAndCountsItsTries)
{
    MakeTask("A", 0, 0);
    RunFrames();
    D3D9LoseDevice(device.Device());
    // Each frame tries once and leaves the pass, so the window keeps answering.
    EXPECT_EQ(RunFrames(), (std::vector<std::string>{"move A", "draw A"}));
    EXPECT_NE(device.graphics.GetStateFlags() & CGraphics::STATE_LOST, 0u);
    // The frame above made the first try, so these bring the count to 99, still without a report.
    // The next frame makes the hundredth and reports once.
    RunFrames(98);
    EXPECT_EQ(reports.Count("復旧の試行回数が規定値を超えました。"), 0u);
    RunFrames();
    EXPECT_EQ(reports.Count("復旧の試行回数が規定値を超えました。"), 1u);

    D3D9AllowReset(device.Device());
    EXPECT_EQ(RunFrames(), (std::vector<std::string>{"move A", "draw A", "draw A"}));
    EXPECT_EQ(device.graphics.GetStateFlags() & CGraphics::STATE_LOST, 0u);
}
