/*
 * Runs fades made by TMakeFade over the scene's painted picture and checks their alpha, the pixels
 * each blend index yields, pausing, and starting again in an occupied slot. A fade adds no time in
 * its first frame, so the tests draw one frame first and count from there. Running out of time
 * stops the fade but leaves its task active, which is why the looped tests end the task by hand
 * and draw one more frame before the next case. The pixel checks read the back buffer after a
 * frame, so they cover the drawing as well as the arithmetic.
 */
#include "Common/EffectControl/Transition/Fade.h"

#include <algorithm>

#include "TransitionTestTree.h"

namespace {

class FadeTest : public TransitionTreeTest {
protected:
    // A slot with another kind of work only records a failure here and does not stop the test; the
    // caller then gets whatever the lookup left in the pointer, which starts as nullptr.
    CTWrok_Fade* Fade() const
    {
        CTWrok_Fade* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(slot, &work), S_OK);
        return work;
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(FadeTest, AlphaOverTime)
{
    // Alpha is truncated: 500 of 1000 ms gives 127.5, so 127 in either direction, and 100 of 1000
    // ms gives 25. A duration of 0 is complete after one counted frame. In the last case 15000 ms
    // pass; 127 fits a length of 30000 ms, while the requested 40000 would give 95, so long
    // durations are cut.
    struct Case {
        DWORD duration;
        bool reverse;
        std::vector<DWORD> frames;  // raw frame times after the first frame
        BYTE alpha;
        bool running;
    } const cases[] = {
        {1000, true, {100, 100, 100, 100, 100}, 127, true},
        {1000, false, {100, 100, 100, 100, 100}, 127, true},
        {1000, true, {}, 255, true},
        {0, false, {33}, 255, false},
        {0, true, {33}, 0, false},
        {1000, false, {5000}, 25, true},  // a stall counts 100 ms
        {300, true, {100, 100, 100, 100}, 0, false},
        {40000, false, std::vector<DWORD>(150, 100), 127, true},
    };
    for (const Case& c : cases) {
        slot = nullptr;
        ASSERT_EQ(TMakeFade(&slot, nullptr, c.duration, RGB(0, 0, 0), c.reverse, 0, 5, 5), S_OK);
        ASSERT_TRUE(Frame());
        for (const DWORD ms : c.frames)
            ASSERT_TRUE(Frame(ms));
        EXPECT_EQ(Fade()->Alpha(), c.alpha) << c.duration << (c.reverse ? " reverse" : "");
        EXPECT_EQ(TCtrlFade_IsRunning(slot), c.running) << c.duration << (c.reverse ? " reverse" : "");
        EXPECT_TRUE(slot->IsActive()) << "a fade never ends itself";
        EndTask(slot);
        ASSERT_TRUE(Frame());
    }
}

TEST_F(FadeTest, FillsThroughEachBlendIndex)
{
    const COLORREF colour = RGB(0x40, 0x80, 0xC0);  // 0xRRGGBB 0x4080C0
    constexpr int a = 127;
    // COLORREF keeps red in the low byte and the screen values keep it in bits 16 to 23, so the
    // fill is written again here in screen order.
    const auto c = [](LONG, LONG) { return DWORD{0x4080C0}; };
    struct Case {
        DWORD blend;
        // The +127 rounds the division by 255 to nearest. With blend 0, a fill channel of 64 over
        // a screen channel of 32 gives (64 * 127 + 32 * 128 + 127) / 255 = 48.
        std::function<int(int, int)> mix;  // (fill channel, screen channel)
    } const cases[] = {
        {0, [](int f, int s) { return (f * a + s * (255 - a) + 127) / 255; }},
        {1, [](int f, int s) { return std::min(255, s + (f * a + 127) / 255); }},
        {2, [](int f, int s) { return std::max(0, s - (f * a + 127) / 255); }},
        {3, [](int f, int s) { return ((f + (255 - f) * (255 - a) / 255) * s + 127) / 255; }},
        {4, [](int, int s) { return s; }},
        {5, [](int, int s) { return s; }},
        {6, [](int f, int) { return f; }},
    };
    for (const Case& test : cases) {
        slot = nullptr;
        // The report log keeps growing over the loop, so each case compares with the count taken
        // before its own fade was made.
        const size_t errors = reports.Count("error");
        ASSERT_EQ(TMakeFade(&slot, nullptr, 1000, colour, true, test.blend, 5, 5), S_OK);
        ASSERT_TRUE(Frame());
        for (int frame = 0; frame < 5; ++frame)
            ASSERT_TRUE(Frame(100));
        ASSERT_EQ(Fade()->Alpha(), a);
        const auto expected = [&](LONG x, LONG y) {
            const TwoColourPicture fill{c(x, y), c(x, y), true};
            return Mixed(fill, kPictureA, test.mix)(x, y);
        };
        EXPECT_EQ(Mismatches(Screen(), expected), 0) << "blend " << test.blend;
        EXPECT_EQ(reports.Count("error") != errors, test.blend == 4 || test.blend == 5) << "blend " << test.blend;
        EndTask(slot);
        ASSERT_TRUE(Frame());
    }
    // Index 7 lies past the last accepted one; the call must fail without leaving a task in the
    // slot.
    EXPECT_EQ(TMakeFade(&slot, nullptr, 1000, colour, true, 7, 5, 5), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(FadeTest, APausedFadeHoldsItsAlphaAndKeepsDrawing)
{
    ASSERT_EQ(TMakeFade(&slot, nullptr, 1000, RGB(255, 255, 255), false, 6, 5, 5), S_OK);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame(100));
    const BYTE alpha = Fade()->Alpha();
    EXPECT_EQ(TCtrlFade_Pause(slot, true), S_OK);
    // Twenty frames of 100 ms are twice the duration, so a clock that still ran would have
    // finished the fade.
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_TRUE(Frame(100));
    EXPECT_EQ(Fade()->Alpha(), alpha);
    EXPECT_TRUE(TCtrlFade_IsRunning(slot));
    // Blend 6 ignores alpha, so a white screen at alpha 25 shows that the paused fade is still
    // drawn over the scene, which repaints its picture in each frame.
    EXPECT_EQ(Mismatches(Screen(), TwoColourPicture{0xFFFFFF, 0xFFFFFF, true}), 0);
    EXPECT_EQ(TCtrlFade_Pause(slot, false), S_OK);
    ASSERT_TRUE(Frame(100));
    EXPECT_GT(Fade()->Alpha(), alpha);
}

TEST_F(FadeTest, ASecondFadeIntoTheSlotStartsOver)
{
    ASSERT_EQ(TMakeFade(&slot, nullptr, 200, RGB(0, 0, 0), false, 0, 5, 5), S_OK);
    CTaskInfo* const task = slot;
    CTWrok_Fade* const work = Fade();
    ASSERT_TRUE(Frame());
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(Frame(100));
    EXPECT_FALSE(TCtrlFade_IsRunning(slot));
    // The finished fade still occupies the slot. The new call takes over the same task and work,
    // and alpha is back at the reversed start of 255 before any frame has run.
    ASSERT_EQ(TMakeFade(&slot, nullptr, 1000, RGB(0, 0, 0), true, 0, 5, 5), S_OK);
    EXPECT_EQ(slot, task);
    EXPECT_EQ(Fade(), work);
    EXPECT_EQ(Fade()->Alpha(), 255);
    EXPECT_TRUE(TCtrlFade_IsRunning(slot));
}

TEST_F(FadeTest, TheControlsTolerateANullTaskAndRefuseOtherWorks)
{
    EXPECT_FALSE(TCtrlFade_IsRunning(nullptr));
    EXPECT_EQ(TCtrlFade_Pause(nullptr, true), S_FALSE);
    EXPECT_FALSE(TCtrlFade_IsRunning(scene));
    EXPECT_EQ(TCtrlFade_Pause(scene, true), E_BAD_CAST);
}

}  // namespace
