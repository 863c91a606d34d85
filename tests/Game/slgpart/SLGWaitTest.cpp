/*
 * Checks the wait sign's task from the loading of its picture to its fading and turning. The
 * picture is decoded on the worker thread while the tests run frames, and IsSLGWaitBusy stays true
 * until it is in. After that, nonzero entries in the global SlgTaskTable.waits bring the sign up,
 * and the task counts as busy again until it has faded out. The tests read the drawn quads and the
 * work's own angle and alpha values.
 */
#include "Game/slgpart/SLGWait.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Game/slgpart/SLGTaskTable.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/Gaf004Writer.h"
#include "support/DataFolder.h"
#include "support/MapEffectTest.h"
#include "support/PictureLoadTest.h"

namespace {

using Quads = std::vector<std::vector<GsSpriteVertex>>;

constexpr char kLoadFailure[] = "テクスチャのロード中にエラーが発生しました。";

class SLGWaitTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        std::memset(&SlgTaskTable, 0, sizeof SlgTaskTable);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
    }
    // The table is global, so it is cleared again for the tests that follow. The worker is stopped
    // only after the map's part has been torn down.
    void TearDown() override
    {
        MapEffectTest::TearDown();
        g_ThreadWorker.Stop();
        std::memset(&SlgTaskTable, 0, sizeof SlgTaskTable);
    }
    // A set of `count` pictures; picture 15 is the sign's sheet.
    void WritePictures(size_t count) const
    {
        GafContainer set;
        // The blue value is the picture's index. A count of 16 just includes picture 15, and a
        // count of 15 leaves out only that one.
        for (size_t i = 0; i < count; ++i)
            set.pictures.push_back(PngPicture(SolidTestPng(64, 64, 30, 60, static_cast<BYTE>(i))));
        data.WriteBytes("SIt.4ag", WriteGafContainer(set, "SIt.4ag").bytes);
    }
    // Frames until the picture's job is over (the worker decodes it meanwhile) or the program stops.
    void FramesWhileLoading()
    {
        // A failed load leaves the task busy for good, so the loop also watches for the error
        // report. The 1 ms sleep gives the worker time to decode.
        for (int i = 0; i < 5000 && IsSLGWaitBusy(slot) && reports.Count(kLoadFailure) == 0; ++i) {
            Frame();
            Sleep(1);
        }
    }
    // Made and run until its picture is in.
    void MakeLoaded()
    {
        WritePictures(16);
        ASSERT_EQ(TMakeWaitDraw(parent, &slot), S_OK);
        FramesWhileLoading();
        ASSERT_FALSE(IsSLGWaitBusy(slot));
    }
    // The cast is unchecked: the slot must hold a wait task when this is called.
    CWork_SLGWait& Wait() const { return *static_cast<CWork_SLGWait*>(slot->Work()); }

    DataFolder data;
    CTaskInfo* slot = nullptr;
};

TEST_F(SLGWaitTest, BusyWhileLoadingAndForNoTaskIdleOnceLoaded)
{
    EXPECT_TRUE(IsSLGWaitBusy(nullptr));
    WritePictures(16);
    ASSERT_EQ(TMakeWaitDraw(parent, &slot), S_OK);
    CTaskInfo* const made = slot;
    // A second request for the same slot succeeds but keeps the task that is already there.
    EXPECT_EQ(TMakeWaitDraw(parent, &slot), S_OK);
    EXPECT_EQ(slot, made);
    EXPECT_TRUE(IsSLGWaitBusy(slot));
    FramesWhileLoading();
    EXPECT_FALSE(IsSLGWaitBusy(slot));
    EXPECT_NE(Wait().ring.texture, nullptr);
    EXPECT_TRUE(QuadsOf(3).empty());
    EXPECT_TRUE(NoFatalError());

    CTaskInfo* other = nullptr;
    EXPECT_EQ(TMakeWaitDraw(nullptr, &other), E_INVALIDARG);
}

TEST_F(SLGWaitTest, ASetWithoutTheSignsPictureStopsTheProgram)
{
    WritePictures(15);
    ASSERT_EQ(TMakeWaitDraw(parent, &slot), S_OK);
    bool running = true;
    for (int i = 0; i < 5000 && running; ++i) {
        // The controller is run directly because its answer is what counts here: it turns false
        // when the program is to stop.
        running = Controller().Run();
        Sleep(1);
    }
    EXPECT_FALSE(running);
    EXPECT_TRUE(IsSLGWaitBusy(slot));
    EXPECT_FALSE(NoFatalError());
    EXPECT_GT(reports.Count(kLoadFailure), 0u);
}

TEST_F(SLGWaitTest, AOneFrameRequestFadesTheSignInAndOutRingFirst)
{
    MakeLoaded();
    // The entry is set for a single frame, yet the sign still fades in and out completely, which
    // takes about 400 ms.
    SlgTaskTable.waits[32] = 1;
    Frame();
    SlgTaskTable.waits[32] = 0;
    EXPECT_TRUE(IsSLGWaitBusy(slot));

    int frames = 0;
    bool ringGoneFirst = false;
    while (IsSLGWaitBusy(slot) && frames < 100) {
        const Quads quads = QuadsOf(1);
        ++frames;
        // Two quads are drawn for as long as the task is busy. The frame in which it turns idle
        // draws none.
        ASSERT_EQ(quads.size(), IsSLGWaitBusy(slot) ? 2u : 0u) << frames;
        if (!quads.empty() && AlphaOf(quads[0][0]) == 0 && AlphaOf(quads[1][0]) > 0)
            ringGoneFirst = true;
    }
    EXPECT_TRUE(ringGoneFirst);
    EXPECT_NEAR(frames * static_cast<int>(kStep), 400, 2 * static_cast<int>(kStep));
    EXPECT_TRUE(QuadsOf(2).empty());
}

TEST_F(SLGWaitTest, WhileShownTheRingTurnsByAHalfTurnAndALittleEachFrameAndTheLabelPulses)
{
    MakeLoaded();
    SlgTaskTable.waits[0] = 7;
    Frame();
    int angle = Wait().ringAngle;
    int lowest = 255;
    int highest = 0;
    for (int i = 0; i < 100; ++i) {
        Frame();
        // Adding 360 keeps the difference positive when the angle wraps: from 350 to 172 gives
        // 182.
        const int turn = (Wait().ringAngle - angle + 360) % 360;
        EXPECT_GE(turn, 180) << i;
        EXPECT_LE(turn, 184) << i;
        angle = Wait().ringAngle;
        // The first ten frames are left out so that the low alpha of the fade-in is not taken for
        // the pulse. The values carry 16 fraction bits, so the shift yields the alpha from 0 to
        // 255.
        if (i >= 10) {
            lowest = std::min(lowest, Wait().labelAlpha.value >> 16);
            highest = std::max(highest, Wait().labelAlpha.value >> 16);
        }
    }
    EXPECT_LT(lowest, 20);
    EXPECT_GT(highest, 235);
    EXPECT_EQ(Wait().ringAlpha.value >> 16, 255);
    const Quads quads = QuadsOf(1);
    ASSERT_EQ(quads.size(), 2u);
    // The midpoint of two opposite corners stays put however far the quad is turned, so the angle
    // does not matter here.
    EXPECT_FLOAT_EQ((quads[1][0].x + quads[1][3].x) / 2, 758.0f);
    EXPECT_FLOAT_EQ((quads[1][0].y + quads[1][3].y) / 2, 592.0f);
    EXPECT_TRUE(IsSLGWaitBusy(slot));
}

}  // namespace
