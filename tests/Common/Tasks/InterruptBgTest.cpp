/*
 * Draws a texture through the background task on a test device and reads the back buffer to see
 * what reached the screen. The fixture connects the controller to the device and sets picture as
 * the source of video, so a test fills picture, updates video and runs a frame. The other tests
 * cover refused textures and a draw that fails.
 */
#include "Common/Tasks/InterruptBg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Texture.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

namespace {

class InterruptBgTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        ASSERT_EQ(picture.Create(&g_Graphics, 1024, D3DFMT_A8R8G8B8), S_OK);
        ASSERT_EQ(g_Graphics.CreateTexture(&video, 1024, 1, D3DFMT_A8R8G8B8, false, ""), S_OK);
        ASSERT_EQ(video->SetSourceTexture(&picture), S_OK);
    }
    void TearDown() override
    {
        // The controller goes first, because its tasks may still refer to the video texture
        // released next.
        g_TaskController.reset();
        g_Graphics.ReleaseTexture(video);
        TaskTreeTest::TearDown();
    }

    // Declared before picture and so destroyed after it: the texture is gone before its device.
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    CSTexture picture;
    CVTexture* video = nullptr;
    CTaskInfo* background = nullptr;
};

TEST_F(InterruptBgTest, ATextureNeverMadeIsRefusedBeforeAnyTask)
{
    CTaskInfo* task = nullptr;
    CSTexture never;
    EXPECT_EQ(TMakeInterruptBg(&task, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(TMakeInterruptBg(&task, nullptr, &never), E_INVALIDARG);
    EXPECT_EQ(task, nullptr);
}

TEST_F(InterruptBgTest, ThePictureLiesUnscaledBelowTheOtherTasks)
{
    // Blue over the screen's part of the texture, green beyond it.
    ASSERT_EQ(picture.FillColor(0xFF00FF00), S_OK);
    const RECT screen{0, 0, 800, 600};
    ASSERT_EQ(GsFillTextureRect(&picture, RGB(0, 0, 255), 255, &screen), S_OK);
    ASSERT_EQ(video->Update(true), S_OK);
    // Draw priority 5 against the background's 0, so this task draws later and on top.
    CTaskInfo* const modal = MakeTask("modal", 1, 5);
    Work(modal)->onDraw = [](CTaskInfo*) {
        const D3DRECT corner{0, 0, 10, 10};
        g_Graphics.GetDevice()->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        return TaskContinue;
    };
    ASSERT_EQ(TMakeInterruptBg(&background, modal, video), S_OK);
    EXPECT_EQ(background->DrPrio(), 0u);
    RunFrames();
    const std::vector<DWORD> pixels = device.BackBuffer();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u) << "the modal task draws over the picture";
    const auto blue = std::count_if(pixels.begin(), pixels.end(), [](DWORD p) { return (p & 0xFFFFFF) == 0xFF; });
    // The red corner covers 10 * 10 pixels, which leaves 479900 blue. A picture scaled down to the
    // screen would show green as well and lower the count.
    EXPECT_EQ(blue, 800 * 600 - 100) << "nothing beyond the top-left 800 x 600 texels shows";
}

TEST_F(InterruptBgTest, AFailingDrawIsFatalAndClosesTheScene)
{
    ASSERT_EQ(TMakeInterruptBg(&background, nullptr, video), S_OK);
    // Takes the texture's contents away while the task still points to it, so the next draw fails.
    video->Release();
    EXPECT_FALSE(Controller().Run());
    // Direct3D refuses to begin a scene inside another, so success shows that the failed frame
    // closed its own.
    EXPECT_EQ(g_Graphics.BeginScene(), S_OK) << "no scene left open";
    g_Graphics.EndScene();
}

}  // namespace
