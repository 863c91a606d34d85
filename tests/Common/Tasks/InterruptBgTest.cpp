#include "Common/Tasks/InterruptBg.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/DirectGraphics.h"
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
    }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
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
    CSTexture picture;
    ASSERT_EQ(picture.Create(&g_Graphics, 1024, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(picture.FillColor(0xFF0000FF), S_OK);
    CVTexture* video = nullptr;
    ASSERT_EQ(g_Graphics.CreateTexture(&video, 1024, 1, D3DFMT_A8R8G8B8, false, ""), S_OK);
    ASSERT_EQ(video->SetSourceTexture(&picture), S_OK);
    ASSERT_EQ(video->Update(true), S_OK);
    CTaskInfo* const modal = MakeTask("modal", 1, 5);
    Work(modal)->onDraw = [](CTaskInfo*) {
        const D3DRECT corner{0, 0, 10, 10};
        g_Graphics.GetDevice()->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        return TaskContinue;
    };
    CTaskInfo* background = nullptr;
    ASSERT_EQ(TMakeInterruptBg(&background, modal, video), S_OK);
    EXPECT_EQ(background->DrPrio(), 0u);
    RunFrames();
    const std::vector<DWORD> pixels = device.BackBuffer();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u) << "the modal task draws over the picture";
    EXPECT_EQ(pixels[599 * 800 + 799] & 0xFFFFFF, 0x0000FFu);
    EndTaskDetach(background);
    RunFrames();
    g_Graphics.ReleaseTexture(video);
}

}  // namespace
