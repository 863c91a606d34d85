/*
 * Runs the wait screen task frame by frame and checks its fade timing, its answers to show and
 * hide requests, its error codes and its pixels. SetUp puts a picture file into the data folder,
 * Make creates the screen from it and runs one hidden frame, and the tests then show, step and
 * hide it. Time passes through the global frame timer that Step sets, so a test decides exactly
 * how many milliseconds each frame lasts. The last test rebuilds one frame in software with
 * Composition and compares it with the device's output.
 */
#include "Common/Tasks/WaitScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "Common/EffectControl/ScreenEffect/ScreenEffectTestTree.h"
#include "Lib/app/GameResult.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/WaitScreenPicture.h"
#include "support/DataFolder.h"

namespace {

// These two priorities serve just the TMakeWaitScreen call that is expected to be refused; the
// other tests go through CreateWaitScreen.
constexpr DWORD kMvPrio = 10;
constexpr DWORD kDrPrio = 0xFE00C350u;

class WaitScreenTest : public ScreenEffectPixelTest {
protected:
    void SetUp() override
    {
        ScreenEffectPixelTest::SetUp();
        std::filesystem::create_directories(data.Host("gd"));
        // The picture has to be in place before CreateWaitScreen runs.
        // AMissingOrDamagedPictureLeavesNoScreen removes or replaces this same file.
        data.WriteBytes("gd/WaitScreen.4ag", WriteWaitScreenPicture());
    }

    bool Step(DWORD elapsed)
    {
        // Run takes no elapsed time, so the frame's length has to be in the global timer before
        // the call.
        g_FrameTimer.timeStep = elapsed;
        return Controller().Run();
    }
    // The screen made and its first frame run, still hidden.
    void Make()
    {
        ASSERT_EQ(CreateWaitScreen(), S_OK);
        ASSERT_TRUE(Step(kFrame));
    }
    // Needs a live screen task, so call Make first: the pointer starts null and a failed lookup
    // would leave nothing to refer to.
    static CTaskWork_WaitScreen& Work()
    {
        CTaskWork_WaitScreen* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(g_WaitScreenTask, &work), S_OK);
        return *work;
    }
    // 33 ms frames until the screen is gone: the levels of the frames, a
    // request to end made before the frame `hideAt`.
    std::vector<float> LevelsUntilGone(int hideAt)
    {
        // The shown state is tested before each step, so the step that hides the screen still adds
        // its level and the list ends with the final 0. The cap of 200 frames, 6.6 s, stops a
        // screen that does not end from hanging the test. A hideAt of -1 matches no frame and
        // makes no request.
        std::vector<float> levels;
        for (int frame = 0; frame < 200 && IsWaitScreenShown(); ++frame) {
            if (frame == hideAt) {
                EXPECT_EQ(HideWaitScreen(false), S_OK);
            }
            EXPECT_TRUE(Step(kFrame));
            levels.push_back(Work().Level());
        }
        return levels;
    }

    DataFolder data;
};

TEST_F(WaitScreenTest, ItStaysAtLeastASecondFullyVisibleWhenAskedToEndEarly)
{
    // One screen serves both passes, so the second also proves that a finished screen can be shown
    // again. Frame 8 comes 264 ms after the start, about halfway through the fade-in.
    Make();
    // Asked at once, and during the fade-in.
    for (const int hideAt : {0, 8}) {
        SCOPED_TRACE(hideAt);
        ASSERT_EQ(ShowWaitScreen(0), S_OK);
        const std::vector<float> levels = LevelsUntilGone(hideAt);
        // Full frames are counted by exact equality, so the level must reach 1.0f itself and not
        // just come near it. With 33 ms frames the limits allow 31 to 33 full frames, 1023 to 1089
        // ms.
        const auto full = std::count(levels.begin(), levels.end(), 1.0f);
        // The index of the first full level is also the number of frames before it: 14 to 16 of
        // them, 462 to 528 ms, fit the limits.
        const auto risen = std::find(levels.begin(), levels.end(), 1.0f) - levels.begin();
        EXPECT_GE(full * kFrame, 1000u);
        EXPECT_LE(full * kFrame, 1100u);
        EXPECT_GE(risen * kFrame, 450u);
        EXPECT_LE(risen * kFrame, 550u);
        EXPECT_GE(levels.size() * kFrame, 2000u);
        EXPECT_LE(levels.size() * kFrame, 2200u);
        EXPECT_FALSE(IsWaitScreenShown());
        EXPECT_EQ(levels.back(), 0.0f);
        EXPECT_EQ(Work().State(), 0u);
    }
}

TEST_F(WaitScreenTest, DuringTheFadeOutAShowStartsAfreshAndAnotherEndChangesNothing)
{
    Make();
    // Brings the screen to the same point of its fade-out, state 5 with a level of 0.7 or less,
    // optionally asks again, and returns the remaining levels.
    const auto fadeOut = [this](bool askAgain) {
        EXPECT_EQ(ShowWaitScreen(0), S_OK);
        EXPECT_EQ(HideWaitScreen(false), S_OK);
        while (Work().State() != 5 || Work().Level() > 0.7f)
            EXPECT_TRUE(Step(kFrame));
        if (askAgain) {
            EXPECT_EQ(HideWaitScreen(false), S_OK);
        }
        return LevelsUntilGone(-1);
    };
    // Both runs step by the same times, so the levels can be compared for exact equality. The
    // order in which the two arguments are evaluated does not matter, because each run begins with
    // a fresh show and continues until the screen is gone.
    EXPECT_EQ(fadeOut(true), fadeOut(false));

    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    ASSERT_EQ(HideWaitScreen(false), S_OK);
    while (Work().State() != 5)
        ASSERT_TRUE(Step(kFrame));
    // One more frame into the fade-out, with the level still above 0, so that the new show really
    // interrupts it.
    ASSERT_TRUE(Step(kFrame));
    ASSERT_GT(Work().Level(), 0.0f);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    ASSERT_TRUE(Step(kFrame));
    EXPECT_EQ(Work().Level(), 0.0f);
    // The end request went with the fade-out: the screen stays.
    for (int frame = 0; frame < 150; ++frame)
        ASSERT_TRUE(Step(kFrame));
    EXPECT_TRUE(IsWaitScreenShown());
    EXPECT_EQ(Work().Level(), 1.0f);
}

TEST_F(WaitScreenTest, AnImmediateEndHidesItAtOnce)
{
    Paint([](LONG, LONG) { return 0x3060C0; });
    Make();
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    ASSERT_TRUE(Step(kFrame));
    // The first frame already covers the painted colour with black, although the fade-in has only
    // begun.
    EXPECT_EQ(At(Screen(), 5, 5), 0x000000u);
    ASSERT_EQ(HideWaitScreen(true), S_OK);
    // Checked before another frame runs: the immediate end takes effect inside the call, without
    // waiting for a step.
    EXPECT_FALSE(IsWaitScreenShown());
    EXPECT_EQ(Work().State(), 0u);
    // The screen buffer needs a new frame before the painted colour can be seen again.
    ASSERT_TRUE(Step(kFrame));
    EXPECT_EQ(At(Screen(), 5, 5), 0x3060C0u);
}

TEST_F(WaitScreenTest, RefusedArgumentsAndAMissingScreen)
{
    EXPECT_EQ(ShowWaitScreen(0), E_OBJECT_MISSING);
    EXPECT_EQ(HideWaitScreen(false), E_OBJECT_MISSING);
    EXPECT_FALSE(IsWaitScreenShown());
    CTaskInfo* slot = nullptr;
    // A refused call must also leave the caller's slot as it was, here null.
    EXPECT_EQ(TMakeWaitScreen(nullptr, &slot, 1, kMvPrio, kDrPrio), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);

    Make();
    EXPECT_EQ(ShowWaitScreen(1), E_INVALIDARG);
    EXPECT_FALSE(IsWaitScreenShown());
    // Once the task has ended, requests get the same answer as before the screen was created.
    EndTask(g_WaitScreenTask);
    EXPECT_EQ(ShowWaitScreen(0), E_OBJECT_MISSING);
    EXPECT_EQ(HideWaitScreen(true), E_OBJECT_MISSING);
}

TEST_F(WaitScreenTest, AMissingOrDamagedPictureLeavesNoScreen)
{
    std::vector<BYTE> damaged = WriteWaitScreenPicture();
    // Inverts every bit of the middle byte, leaving the file's size unchanged.
    damaged[damaged.size() / 2] ^= 0xFF;
    const struct {
        bool present;
        HRESULT expected;
    } cases[] = {{false, E_FILE_NOT_FOUND}, {true, E_DAMAGED_DATA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        // SetUp has written a good picture, so it is removed before each case; the second case
        // then writes the damaged one.
        std::filesystem::remove(data.Host("gd/WaitScreen.4ag"));
        if (c.present)
            data.WriteBytes("gd/WaitScreen.4ag", damaged);
        EXPECT_EQ(CreateWaitScreen(), c.expected);
        EXPECT_EQ(g_WaitScreenTask, nullptr);
        EXPECT_EQ(ShowWaitScreen(0), E_OBJECT_MISSING);
    }
}

// A software composition of the pieces, with the device's blends rounded:
// Normal over, Add saturating.
class Composition {
public:
    explicit Composition(LONG width, LONG height) : m_width(width), m_height(height), m_pixels(width * height, 0) {}

    // Blends one solid rectangle, the size of the region's source, over the pixels so far. The
    // loops clip it to the screen, so x and y may be negative. Adding 127 before dividing by 255
    // rounds to nearest: a source of 200 at alpha 127 over black gives (25400 + 127) / 255 = 100,
    // where plain division gives 99.
    void Piece(LONG x, LONG y, const WaitScreenRegion& region, UINT alpha, bool add)
    {
        const LONG width = region.source.right - region.source.left;
        const LONG height = region.source.bottom - region.source.top;
        const BYTE colour[3] = {region.red, region.green, region.blue};
        for (LONG py = std::max(LONG{0}, y); py < std::min(m_height, y + height); ++py)
            for (LONG px = std::max(LONG{0}, x); px < std::min(m_width, x + width); ++px) {
                DWORD& pixel = m_pixels[py * m_width + px];
                DWORD result = 0;
                for (int channel = 0; channel < 3; ++channel) {
                    // Shifts of 16, 8 and 0 put red highest, the same layout as the 0xRRGGBB
                    // colours given to Paint.
                    const int shift = 16 - 8 * channel;
                    const UINT below = (pixel >> shift) & 0xFF;
                    const UINT source = colour[channel];
                    const UINT mixed = add ? std::min(255u, below + (source * alpha + 127) / 255)
                                           : (source * alpha + below * (255 - alpha) + 127) / 255;
                    result |= mixed << shift;
                }
                pixel = result;
            }
    }
    const std::vector<DWORD>& Pixels() const { return m_pixels; }

private:
    LONG m_width;
    LONG m_height;
    std::vector<DWORD> m_pixels;
};

TEST_F(WaitScreenTest, AFrameAtHalfLevelIsTheComposedTable)
{
    // What is below does not show through the cover.
    Paint([](LONG, LONG) { return 0xFFFFFF; });
    Make();
    constexpr unsigned kSeed = 77;
    // The sprite heights come from the C random generator. The same seed is set twice: first to
    // draw the three values here, then again so that ShowWaitScreen draws the same ones. Another
    // CrtRand call in between, or a different order of draws, would break the match.
    CrtSrand(kSeed);
    LONG spriteY[3];
    // A draw of 0 to 99 less 50 moves each sprite from 50 pixels above to 49 below the middle
    // position.
    for (LONG& y : spriteY)
        y = CrtRand() % 100 + (kHeight - 307) / 2 - 50;
    CrtSrand(kSeed);
    ASSERT_EQ(ShowWaitScreen(0), S_OK);
    // The first frame starts the fade from 0; five of 50 ms reach the half.
    for (int frame = 0; frame < 6; ++frame)
        ASSERT_TRUE(Step(50));
    ASSERT_NEAR(Work().Level(), 0.5f, 1e-5f);

    // Movement counts all six frames, 6 * 50 ms = 0.3 s, while the fade has counted five, 250 ms.
    const double seconds = 0.3;
    // Half of 255 is 127.5, cut to 127.
    const UINT alpha = 127;
    // A sine with a period of 3 s, scaled to 0..256. At 0.3 s it is (0.588 + 1) * 128 = 203.2, cut
    // to 203, so the caption's alpha becomes 127 * 203 / 255 = 101.
    const UINT pulse = static_cast<UINT>((std::sin(2.0 * std::numbers::pi / 3.0 * seconds) + 1.0) * 128.0);
    const std::vector<WaitScreenRegion>& regions = WaitScreenRegions();
    const WaitScreenRegion& strip = regions[0];
    const WaitScreenRegion& middle = regions[1];
    const WaitScreenRegion& caption = regions[2];
    const WaitScreenRegion& drifter = regions[3];
    const WaitScreenRegion& sprite = regions[4];
    // 5 * 0.3 = 1.5 is cut to 1, which puts the second copy of the strip at x = -799.
    const LONG stripX = static_cast<LONG>(5 * seconds);
    Composition expected(kWidth, kHeight);
    // The order matters: the strips are blended over black first, and the other pieces then add
    // their light to them.
    expected.Piece(stripX, 110, strip, alpha, false);
    expected.Piece(stripX - 800, 110, strip, alpha, false);
    expected.Piece((kWidth - 336) / 2, (kHeight - 597) / 2, middle, alpha, true);
    expected.Piece((kWidth - 433) / 2, (kHeight - 41) / 2, caption, alpha * pulse / 255, true);
    // -100 + 4.5 = -95.5 becomes -95, since the cast cuts toward zero.
    expected.Piece(static_cast<LONG>(-100 + 15 * seconds), 110, drifter, alpha, true);
    for (LONG i = 0; i < 3; ++i)
        expected.Piece(i * (kWidth + 285) / 3 + static_cast<LONG>(20 * seconds), spriteY[i], sprite, alpha, true);

    const std::vector<DWORD> screen = Screen();
    int wrong = 0;
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            const DWORD got = At(screen, x, y);
            const DWORD want = expected.Pixels()[y * kWidth + x];
            bool near = true;
            // Each colour channel may differ by one step of rounding; the top byte is ignored. The
            // casts to int keep the difference from wrapping around.
            for (const int shift : {0, 8, 16})
                near = near && std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) <= 1;
            // Reports just the first five wrong pixels but counts them all for the final check.
            if (!near && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << got << " not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
