#include <gtest/gtest.h>

#include "Game/slgpart/SLGMainCamera.h"
#include "Platform/Window/Cursor.h"
#include "support/SampleFiles.h"
#include "support/SampleMapStart.h"
#include "support/ScreenTest.h"
#include "support/SlgMainSetupTest.h"

namespace {

class SampleMapTest : public SlgMainSetupTest {
protected:
    void SetUp() override
    {
        SlgMainSetupTest::SetUp();
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(globals.data, files);
        ASSERT_EQ(sample_map::PrepareModel(), S_OK);
        // The place information window is a control of the interface root.
        ASSERT_TRUE(control.InitRoot());
        ASSERT_TRUE(sample_map::OpenMap(screen, &mainSlot, [this] { return Step(); })) << Errors();
        ASSERT_TRUE(Step());
        shown = screen_test::Picture{800, 600, device->BackBuffer()};
    }
    screen_test::Picture shown;
};

TEST_F(SampleMapTest, TheGroundFillsTheViewBetweenThePanels)
{
    const screen_test::Box middle{200, 150, 600, 450};
    EXPECT_GT(shown.Mean(middle, 8), shown.Mean(middle, 16) + 30.0) << "green over red";
    EXPECT_GT(shown.Mean(middle, 8), shown.Mean(middle, 0) + 30.0) << "green over blue";
}

TEST_F(SampleMapTest, HoveringEachPlaceFindsItsNamePicture)
{
    CWork_SlgMain& work = *Main();
    for (int i = 0; i < 5; ++i) {
        const SLGPlaceScreen& at = g_SLGPlaceCtrl.GetPlaceArray()[i].screen;
        ASSERT_TRUE(at.onScreen) << i;
        SetCursorPos(at.x, at.y - 2);
        ASSERT_EQ(SlgReadCursor(work), S_OK);
        ASSERT_EQ(CheckPlaceOnMouse(mainSlot, work, FALSE), S_OK) << Errors();
        EXPECT_EQ(work.selectedPlace, &g_SLGPlaceCtrl.GetPlaceArray()[i]);
        ASSERT_TRUE(Step());
    }
    EXPECT_EQ(reports.Count("拠点名の画像がありません。"), 0u) << Errors();
}

}  // namespace
