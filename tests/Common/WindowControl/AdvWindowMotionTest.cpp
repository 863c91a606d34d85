/*
 * Drives a fade of two windows and their texts by hand-fed time steps and reads the level back
 * from the texts. Start sets the first level, Update moves it on by the time given, and Finish
 * jumps to the end level. Levels run from 0 to 256, upwards for opening and downwards for closing.
 */
#include "Common/WindowControl/AdvWindowMotion.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/TextControl/AdvText.h"
#include "Common/WindowControl/WindowRender.h"
#include "support/ReportRecorder.h"

namespace {

class AdvWindowMotionTest : public ::testing::Test {
protected:
    HRESULT Start(bool opening, DWORD duration = 200)
    {
        // This block is gone when Start returns, so later updates rely on the fade having kept
        // what it needs.
        const AdvWindowFadeParam parameters{static_cast<BYTE>(opening), duration, &nameWindow, &messageWindow,
                                            &nameText, &messageText};
        return fade.Start(&parameters);
    }
    // The level after each update of the given time.
    std::vector<UINT> Levels(int updates, DWORD elapsed)
    {
        std::vector<UINT> levels;
        for (int i = 0; i < updates; ++i) {
            EXPECT_EQ(fade.Update(elapsed), S_OK);
            levels.push_back(messageText.GetAlpha());
            EXPECT_EQ(nameText.GetAlpha(), messageText.GetAlpha());
        }
        return levels;
    }

    AdvWindow::CWindowRender nameWindow;
    AdvWindow::CWindowRender messageWindow;
    CAdvText nameText;
    CAdvText messageText;
    // Declared last and so destroyed first, before the windows and texts it was given.
    CAdvWindowMotion_Fade fade;
};

TEST_F(AdvWindowMotionTest, AnOpeningFadeRisesLinearlyOverItsTime)
{
    ASSERT_EQ(Start(true), S_OK);
    EXPECT_EQ(messageText.GetAlpha(), 0u);
    EXPECT_FALSE(fade.IsFinished());
    // The level comes from the total time, 256 * 33 / 200 = 42 and 256 * 198 / 200 = 253, cut to
    // whole numbers. Adding 42 per step would reach just 252 by then. The seventh step passes 200
    // and is held at 256.
    EXPECT_EQ(Levels(7, 33), (std::vector<UINT>{42, 84, 126, 168, 211, 253, 256}));
    EXPECT_TRUE(fade.IsFinished());
    EXPECT_EQ(Levels(1, 33), std::vector<UINT>{256}) << "an ended motion changes nothing";
}

TEST_F(AdvWindowMotionTest, AClosingFadeFallsAndALongStepEndsIt)
{
    ASSERT_EQ(Start(false), S_OK);
    EXPECT_EQ(messageText.GetAlpha(), 256u);
    EXPECT_EQ(Levels(1, 100), std::vector<UINT>{128});
    // 600 of 200 milliseconds have passed, so the level stops at 0 instead of wrapping below it.
    EXPECT_EQ(Levels(1, 500), std::vector<UINT>{0});
    EXPECT_TRUE(fade.IsFinished());
}

TEST_F(AdvWindowMotionTest, FinishJumpsToTheEndLevelWithoutStopping)
{
    ASSERT_EQ(Start(true), S_OK);
    ASSERT_EQ(fade.Finish(), S_OK);
    EXPECT_EQ(messageText.GetAlpha(), 256u);
    // The motion still counts as running after the jump, and a new Start is accepted in that
    // state.
    EXPECT_FALSE(fade.IsFinished());
    ASSERT_EQ(Start(false), S_OK);
    ASSERT_EQ(fade.Finish(), S_OK);
    EXPECT_EQ(nameText.GetAlpha(), 0u);

    const ReportRecorder reports;
    EXPECT_EQ(fade.Start(nullptr), E_INVALIDARG);
    const AdvWindowFadeParam missing{1, 200, nullptr, &messageWindow, &nameText, &messageText};
    EXPECT_EQ(fade.Start(&missing), E_INVALIDARG);
    // A fade that was never started has no end level to jump to, so the call fails.
    EXPECT_EQ(CAdvWindowMotion_Fade().Finish(), E_FAIL);
}

}  // namespace
