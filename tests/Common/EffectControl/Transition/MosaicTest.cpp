/*
 * Checks the mosaic transition, whose blocks grow over the old picture until half time and shrink
 * over the new one afterwards. The sizes are tested by stepping a work directly, the pictures by
 * running the whole task tree and reading the screen.
 */
#include "Common/EffectControl/Transition/Mosaic.h"

#include <algorithm>

#include "TransitionTestTree.h"

namespace {

class MosaicTest : public TransitionTreeTest {};

TEST_F(MosaicTest, BlockSizeOverTime)
{
    // The sizes fit 100 * (2t)^3, truncated, for the first half: t = 0.25 gives 12.5, so 12, and t
    // = 0.4 gives 51.2, so 51. Four of 10 ms is again t = 0.4 and gives the same 51.
    struct Case {
        DWORD duration;
        DWORD elapsed;
        DWORD block;
        bool running;
    } const cases[] = {
        {1000, 250, 12, true}, {1000, 400, 51, true}, {1000, 500, 100, true},
        {1000, 1000, 1, false}, {0, 4, 51, true},      {5, 10, 1, false},  // 0 and 5 are 10 ms
    };
    for (const Case& c : cases) {
        CTaskInfo task;
        task.Activate();
        CTWork_Trans_Mosaic work;
        work.Start(c.duration);
        work.Step(&task, c.elapsed);
        EXPECT_EQ(work.Block(), c.block) << c.duration << " ms at " << c.elapsed;
        EXPECT_EQ(task.IsActive(), c.running) << c.duration << " ms at " << c.elapsed;
    }
}

TEST_F(MosaicTest, BlockOneShowsTheOldPictureUnchangedAndTheNewOneAtTheEnd)
{
    CTaskInfo* slot = nullptr;
    StartAndRun([&slot] { return TMakeTrans_Mosaic(&slot, nullptr, 1000, 100); }, 0);
    EXPECT_EQ(Mismatches(Screen(), kPictureA), 0);
    // Twenty frames of 50 ms make up the full 1000 ms, so the last of them ends the task and
    // clears the slot.
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

TEST_F(MosaicTest, EachHalfShowsOnlyItsOwnPicture)
{
    const auto shows = [](const std::vector<DWORD>& screen, const TwoColourPicture& p) {
        return std::count_if(screen.begin(), screen.end(), [&p](DWORD c) { return c == p.first || c == p.second; });
    };
    CTaskInfo* slot = nullptr;
    StartAndRun([&slot] { return TMakeTrans_Mosaic(&slot, nullptr, 1000, 100); }, 250);
    std::vector<DWORD> screen = Screen();
    EXPECT_EQ(shows(screen, kPictureB), 0);
    EXPECT_GT(shows(screen, kPictureA), 0);
    // Six more frames move from 250 to 550 ms, just past the change of pictures at 500.
    for (int frame = 0; frame < 6; ++frame)
        ASSERT_TRUE(Frame());
    screen = Screen();
    EXPECT_EQ(shows(screen, kPictureA), 0);
    EXPECT_GT(shows(screen, kPictureB), 0);
}


class PointSampledMosaicTest : public TransitionTreeTest {
protected:
    // Set in the constructor because SetUp creates the device from these options.
    PointSampledMosaicTest() { options.textureFilter = 0; }
};

TEST_F(PointSampledMosaicTest, EveryBlockIsOneColour)
{
    CTaskInfo* slot = nullptr;
    StartAndRun([&slot] { return TMakeTrans_Mosaic(&slot, nullptr, 1000, 100); }, 250);
    // The block size at 250 of 1000 ms, as in the table of BlockSizeOverTime. Cells are counted
    // from the top left corner; 66 fit across and the remaining 8 columns are skipped, while 50
    // fill the height exactly.
    constexpr int kBlock = 12;
    const std::vector<DWORD> screen = Screen();
    int mixedCells = 0;
    for (int top = 0; top + kBlock <= 600; top += kBlock) {
        for (int left = 0; left + kBlock <= 800; left += kBlock) {
            const DWORD first = screen[static_cast<size_t>(top) * 800 + left];
            bool uniform = true;
            for (int y = top; y < top + kBlock && uniform; ++y)
                for (int x = left; x < left + kBlock && uniform; ++x)
                    uniform = screen[static_cast<size_t>(y) * 800 + x] == first;
            mixedCells += uniform ? 0 : 1;
        }
    }
    EXPECT_EQ(mixedCells, 0);
}

}  // namespace
