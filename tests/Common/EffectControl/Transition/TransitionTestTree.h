#pragma once
// Transitions and fades on a task tree drawn on a headless device with the
// program's texture settings (A8R8G8B8 textures over an X8R8G8B8 back
// buffer), the work texture and the transition manager made as start-up
// makes them, a frame clock stepped by the test, and a scene task at the
// bottom of the draw order that paints one of two pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "Common/BootDevice.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/InitialTask.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"

// Two colours 0xRRGGBB split into halves, side by side or one above the other.
struct TwoColourPicture {
    DWORD first;
    DWORD second;
    bool sideBySide;

    DWORD At(LONG x, LONG y) const { return (sideBySide ? x < 400 : y < 300) ? first : second; }
};

inline constexpr TwoColourPicture kPictureA{0x204060, 0xC08040, true};
inline constexpr TwoColourPicture kPictureB{0x10A010, 0x6000F0, false};

class TransitionTreeTest : public TaskTreeTest {
protected:
    static constexpr LONG kWidth = 800;
    static constexpr LONG kHeight = 600;
    // The device's configured texture filter among them.
    GraphicsTestOptions options;

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        device = std::make_unique<GraphicsTestDevice>(options, &g_Graphics);
        ASSERT_EQ(device->Create(), S_OK);
        g_Graphics.SetResetCallbacks(OnDeviceLost, OnDeviceReset, nullptr);
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        ASSERT_EQ(InitTransManager(), S_FALSE);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        g_FrameTimer.firstTick = false;
        scene = MakeTask("scene", 0, 0);
        Work(scene)->onDraw = [this](CTaskInfo*) {
            Paint(*picture);
            return TaskContinue;
        };
    }
    void TearDown() override
    {
        g_TaskController.reset();
        ReleaseTransManager();
        ReleaseScreenWorkTexture();
        g_Graphics.SetResetCallbacks(nullptr, nullptr, nullptr);
        device.reset();
        TaskTreeTest::TearDown();
    }

    // One frame taking `ms` milliseconds on the frame clock (at most 100 count).
    bool Frame(DWORD ms = 50)
    {
        g_FrameTimer.previousEnd = g_FrameTimer.previousStart + ms;
        g_FrameTimer.Tick(g_FrameTimer.previousEnd);
        return Controller().Run();
    }

    // The transition started over A, then B drawn below it, run for `ms` in
    // 50 ms frames after the two frames at 0 ms.
    void StartAndRun(const std::function<HRESULT()>& start, DWORD ms)
    {
        ASSERT_EQ(start(), S_OK);
        ASSERT_TRUE(Frame());
        picture = &kPictureB;
        for (DWORD t = 0; t < ms + 100; t += 50)
            ASSERT_TRUE(Frame());
    }

    static void Paint(const TwoColourPicture& drawn)
    {
        const D3DRECT first = drawn.sideBySide ? D3DRECT{0, 0, 400, 600} : D3DRECT{0, 0, 800, 300};
        const D3DRECT second = drawn.sideBySide ? D3DRECT{400, 0, 800, 600} : D3DRECT{0, 300, 800, 600};
        g_Graphics.GetDevice()->Clear(1, &first, D3DCLEAR_TARGET, 0xFF000000 | drawn.first, 1.0f, 0);
        g_Graphics.GetDevice()->Clear(1, &second, D3DCLEAR_TARGET, 0xFF000000 | drawn.second, 1.0f, 0);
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

    // Pixels off by more than `tolerance` in a channel from expected(x, y, pixel).
    template <class Expected>
    static int Mismatches(const std::vector<DWORD>& screen, Expected expected, int tolerance = 1)
    {
        int count = 0;
        for (LONG y = 0; y < kHeight; ++y) {
            for (LONG x = 0; x < kWidth; ++x) {
                const DWORD want = expected(x, y);
                const DWORD got = screen[y * kWidth + x];
                for (int shift = 0; shift < 24; shift += 8) {
                    if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) >
                        tolerance) {
                        ++count;
                        break;
                    }
                }
            }
        }
        return count;
    }
    static int Mismatches(const std::vector<DWORD>& screen, const TwoColourPicture& expected)
    {
        return Mismatches(screen, [&expected](LONG x, LONG y) { return expected.At(x, y); }, 0);
    }

    // Per channel: f(old, new) of two pictures.
    template <class Mix>
    static auto Mixed(const TwoColourPicture& a, const TwoColourPicture& b, Mix mix)
    {
        return [a, b, mix](LONG x, LONG y) {
            DWORD out = 0;
            for (int shift = 0; shift < 24; shift += 8)
                out |= static_cast<DWORD>(mix(static_cast<int>((a.At(x, y) >> shift) & 0xFF),
                                              static_cast<int>((b.At(x, y) >> shift) & 0xFF)))
                       << shift;
            return out;
        };
    }

    std::unique_ptr<GraphicsTestDevice> device;
    CTaskInfo* scene = nullptr;
    const TwoColourPicture* picture = &kPictureA;
};
