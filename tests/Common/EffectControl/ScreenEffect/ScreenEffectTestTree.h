#pragma once
// Screen effects on a task tree stepped by 33 ms frames; the pixel form also
// has the program's graphics object on a headless device, the screen work
// texture, and a background task that draws a picture under the effects.

#include <functional>
#include <memory>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/InitialTask.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

class ScreenEffectTreeTest : public TaskTreeTest {
protected:
    static constexpr DWORD kFrame = 33;

    // Start-up's work texture stands in without a device: these effects only pass it on.
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        g_ScreenWorkTexture = &m_workTexture;
    }
    void TearDown() override
    {
        g_ScreenWorkTexture = nullptr;
        TaskTreeTest::TearDown();
    }

    bool Step()
    {
        g_FrameTimer.timeStep = kFrame;
        return Controller().Run();
    }

    // The effect task in the slot while it runs: null once it has ended.
    static CTaskInfo* Running(CTaskInfo* slot) { return slot && slot->IsActive() ? slot : nullptr; }

    // The frame a task is added in draws it but does not move it yet.
    void Arrive() { EXPECT_TRUE(Step()); }

    // The number of the frame (from 1) in which the task in the slot ended, or 0.
    template <class Work>
    int RunUntilEnded(CTaskInfo*& slot, int frames, const std::function<void(const Work&)>& eachFrame = {})
    {
        for (int frame = 1; frame <= frames; ++frame) {
            EXPECT_TRUE(Step());
            if (!Running(slot))
                return frame;
            Work* work = nullptr;
            EXPECT_EQ(GetTaskWorkAs(slot, &work), S_OK);
            if (eachFrame && work)
                eachFrame(*work);
        }
        return 0;
    }

private:
    CVTexture m_workTexture;
};

class ScreenEffectPixelTest : public ScreenEffectTreeTest {
protected:
    static constexpr LONG kWidth = 800;
    static constexpr LONG kHeight = 600;
    static constexpr UINT kEdge = 1024;

    void SetUp() override
    {
        ScreenEffectTreeTest::SetUp();
        // The work texture in the default texture format, A8R8G8B8 over an X8R8G8B8 back buffer:
        // every capture converts.
        device = std::make_unique<GraphicsTestDevice>(GraphicsTestOptions{}, &g_Graphics);
        ASSERT_EQ(device->Create(), S_OK);
        ASSERT_EQ(g_Graphics.CreateTexture(&g_ScreenWorkTexture, kEdge, 1, kFormatDefault, true, ""), S_OK);
        ASSERT_EQ(pictureSource.Create(&g_Graphics, kEdge, D3DFMT_A8R8G8B8), S_OK);
        ASSERT_EQ(picture.Create(&g_Graphics, kEdge, 1, D3DFMT_A8R8G8B8, false), S_OK);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        CTaskInfo* const background = MakeTask("background", 0, 0);
        Work(background)->onDraw = [this](CTaskInfo*) {
            const RECT screen{0, 0, kWidth, kHeight};
            EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
            GsDrawTexture(&g_Graphics, nullptr, 0, 0, &picture, &screen, 0, 0, 1, 1, 0, 0xFFFFFF, 255, 0);
            g_Graphics.EndScene();
            return TaskContinue;
        };
    }
    void TearDown() override
    {
        g_TaskController.reset();
        picture.Release();
        pictureSource.Release();
        ReleaseScreenWorkTexture();
        device.reset();
        ScreenEffectTreeTest::TearDown();
    }

    // The background picture: opaque, its colour 0xRRGGBB by position.
    void Paint(const std::function<DWORD(LONG, LONG)>& colour)
    {
        void* bits = nullptr;
        INT pitch = 0;
        ASSERT_EQ(pictureSource.LockRect(0, nullptr, 0, &bits, &pitch), S_OK);
        for (LONG y = 0; y < kHeight; ++y) {
            DWORD* const row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(bits) + y * pitch);
            for (LONG x = 0; x < kWidth; ++x)
                row[x] = 0xFF000000 | colour(x, y);
        }
        pictureSource.UnlockRect(0);
        ASSERT_EQ(picture.SetSourceTexture(&pictureSource), S_OK);
        ASSERT_EQ(picture.Update(true), S_OK);
        painted = colour;
    }

    // The frame just drawn, 0xRRGGBB per pixel.
    std::vector<DWORD> Screen() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(g_Graphics.GetDevice(), pixels), D3D_OK);
        for (DWORD& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }

    static DWORD At(const std::vector<DWORD>& screen, LONG x, LONG y) { return screen[y * kWidth + x]; }

    std::unique_ptr<GraphicsTestDevice> device;
    CSTexture pictureSource;
    CVTexture picture;
    std::function<DWORD(LONG, LONG)> painted;
};
