/*
 * Checks the smoothing effect on a single white pixel, whose spread shows directly how much weight
 * a faded, shifted copy gets. The alpha table is tested first without a screen; the drawing tests
 * then make a task, take one frame through Square and read the 25 levels around the pixel. One
 * test repeats the two passes in floating point and compares the results, the others cover
 * strength, the image effect option and refused arguments.
 */
#include "Common/EffectControl/ScreenEffect/Smooth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/GameResult.h"
#include "ScreenEffectTestTree.h"

namespace {

TEST(Smooth, CopiesFadeWithTheirDistance)
{
    std::vector<UINT> alphas;
    // Level 5 is asked for ten copies and level 1 for two, a pair for each level.
    for (UINT i = 0; i < 10; ++i)
        alphas.push_back(CSmooth::CopyAlpha(255, i, 5));
    EXPECT_EQ(alphas, (std::vector<UINT>{115, 90, 73, 60, 49, 40, 31, 24, 18, 11}));
    // These two weights, 73 for the first copy and 40 for the second, are the ones the drawing
    // test below blends with at level 1.
    EXPECT_EQ(CSmooth::CopyAlpha(255, 0, 1), 73u);
    EXPECT_EQ(CSmooth::CopyAlpha(255, 1, 1), 40u);
}

class SmoothTest : public ScreenEffectPixelTest {
protected:
    void SetUp() override
    {
        ScreenEffectPixelTest::SetUp();
        g_SystemInf.SetImageEffectEnabled(true);
        // One white pixel on black.
        Paint([](LONG x, LONG y) { return x == 400 && y == 300 ? 0xFFFFFFu : 0u; });
    }
    // The grey levels of a 5 x 5 square about (400, 300) after one frame.
    std::vector<int> Square()
    {
        EXPECT_TRUE(Step());
        const std::vector<DWORD> screen = Screen();
        std::vector<int> levels;
        for (LONG y = 298; y <= 302; ++y)
            for (LONG x = 398; x <= 402; ++x)
                levels.push_back(static_cast<int>(At(screen, x, y) & 0xFF));
        // Rows come first, so (400, 300) is at 2 * 5 + 2 = 12. The picture is grey, which makes
        // the blue byte enough.
        return levels;
    }
};

// A copy drawn over the level with the alpha, as the Normal blend does.
double Over(double destination, double source, double alpha)
{
    // White at 73 over black gives 73, and black at 73 over white leaves 182.
    return source * alpha / 255.0 + destination * (255.0 - alpha) / 255.0;
}

TEST_F(SmoothTest, OneCopyEachWayAlongXThenAlongYOverTheResult)
{
    CTaskInfo* slot = nullptr;
    const SmoothParam param{1, 1, 255};
    ASSERT_EQ(TMakeSmooth(&slot, nullptr, 5, 5, &param), S_OK);
    // The same two passes worked out on the square: right at 73, left at 40, then down and up.
    std::vector<double> grid(25, 0.0);
    // Along x the centre falls from 255 to 182 and then to 182 * 215 / 255, about 153. Its right
    // neighbour gets 73 and drops to about 62 under the second copy; its left neighbour gets 40.
    // The pass along y takes the centre down to about 92.
    grid[12] = 255.0;
    const auto pass = [](const std::vector<double>& in, int dx, int dy) {
        std::vector<double> out = in;
        const auto at = [&in](int x, int y) { return x < 0 || x > 4 || y < 0 || y > 4 ? 0.0 : in[y * 5 + x]; };
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                out[y * 5 + x] = Over(out[y * 5 + x], at(x - dx, y - dy), 73);
        // The second copy is blended over the first but still samples the input of the pass.
        // Sampling the blended result instead would spread the pixel further than one step.
        std::vector<double> second = out;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                second[y * 5 + x] = Over(second[y * 5 + x], at(x + dx, y + dy), 40);
        return second;
    };
    // The order matters: the second pass reads what the first one made, so the diagonal neighbours
    // receive light as well.
    const std::vector<double> expected = pass(pass(grid, 1, 0), 0, 1);
    const std::vector<int> square = Square();
    for (size_t i = 0; i < 25; ++i)
        EXPECT_NEAR(square[i], expected[i], 2.0) << "x " << 398 + i % 5 << ", y " << 298 + i / 5;
}

TEST_F(SmoothTest, StrengthTakesItsLowBitsAndTheOptionDecides)
{
    const struct {
        DWORD strength;
        int centre;  // (400, 300) after the frame
    } cases[] = {{0x10000, 255}, {300, -1}, {255, -1}};
    std::vector<int> centres;
    for (const auto& c : cases) {
        CTaskInfo* slot = nullptr;
        const SmoothParam param{1, 1, c.strength};
        ASSERT_EQ(TMakeSmooth(&slot, nullptr, 5, 5, &param), S_OK);
        centres.push_back(Square()[12]);
        // The task is ended and a frame is run before the next case, so that its blur is not laid
        // over the next picture.
        EndTask(slot);
        Step();
    }
    // 0x10000 has no bits set in its low 16, which leaves a strength of 0.
    EXPECT_EQ(centres[0], 255);  // nothing drawn
    // 300 acts like 255. Its low byte alone would be 44 and give a weaker blur, so the value is
    // capped and not cut to eight bits.
    EXPECT_EQ(centres[1], centres[2]);
    EXPECT_LT(centres[2], 255);

    g_SystemInf.SetImageEffectEnabled(false);
    CTaskInfo* slot = nullptr;
    const SmoothParam param{5, 1, 255};
    ASSERT_EQ(TMakeSmooth(&slot, nullptr, 5, 5, &param), S_OK);
    EXPECT_EQ(Square()[12], 255);
    // The option suppresses the drawing but not the task, which goes on running.
    EXPECT_TRUE(Running(slot));
}

TEST_F(SmoothTest, LevelsOutsideOneToTenLeaveNoTask)
{
    // The values just outside the range on either side.
    for (const DWORD level : {0u, 11u}) {
        CTaskInfo* slot = nullptr;
        const SmoothParam param{level, 1, 255};
        EXPECT_EQ(TMakeSmooth(&slot, nullptr, 5, 5, &param), E_INVALIDARG) << level;
        EXPECT_EQ(slot, nullptr);
    }
    CTaskInfo* slot = nullptr;
    EXPECT_EQ(TMakeSmooth(&slot, nullptr, 5, 5, nullptr), E_INVALIDARG);
    // Nothing but the constructor has run here, so Render finds its objects missing and returns an
    // error.
    CSmooth smooth;
    EXPECT_EQ(smooth.Render(1, 255), E_OBJECT_MISSING);
}

}  // namespace
