/*
 * Drives the input, wheel and skip state by hand, one simulated frame at a time, and checks what
 * the text reader makes of it. Some questions only look at the frame's input, while the polling
 * calls also act: they raise a skip request or end the skip and auto modes as the settings say.
 * The state is global and outlives a test, so the fixture resets its keys, wheel, modes and
 * request around each one. The last two tests do without the fixture and cover the shared skip
 * byte and a bounded string.
 */
#include "Common/ScenarioControl/ReaderInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/SkipMode.h"
#include "Common/ScenarioControl/UmeString.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/KeyState.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/VirtualKeys.h"
#include "support/ReportRecorder.h"

namespace {

// Keys standing in for the actions of the table.
constexpr BYTE kLeftClickKey = 'Z';   // 左クリック 0x1
constexpr BYTE kRightClickKey = 'X';  // 右クリック 0x2
constexpr BYTE kUpKey = VK_UP;        // a selection direction 0x8
constexpr BYTE kDecideKey = VK_RETURN;  // 決定 0x80
constexpr BYTE kFastKey = 'F';          // 早送り 0x1000

class ReaderInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClientSize(800, 600);
        g_InputPlus.AssignKeyCode(0x1, 0, kLeftClickKey);
        g_InputPlus.AssignKeyCode(0x2, 0, kRightClickKey);
        g_InputPlus.AssignKeyCode(0x8, 0, kUpKey);
        g_InputPlus.AssignKeyCode(0x80, 0, kDecideKey);
        g_InputPlus.AssignKeyCode(0x1000, 0, kFastKey);
        // One notch of a wheel is 120 units, so a wheel value of 1 in the tests is one step.
        SetWheelStep(120);
        Clear();
    }
    void TearDown() override
    {
        Clear();
        g_InputPlus.ClearAssignments();
    }
    void Clear()
    {
        // The key is released before the frame is run, so that the update takes in the release;
        // otherwise a held key would carry over into the next row or test.
        SetKeyState(kFastKey, 0, false);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
        EndWheelFrame(33);
        ResetSkipAutoMode();
        SetSkipRequested(false);
    }
    // One frame: keys tapped since the last, one key held, the wheel moved by `wheel` (+ away from the reader).
    void Frame(const std::vector<BYTE>& taps, bool holdFast, int wheel)
    {
        // Order matters here: the old wheel movement is dropped first, taps are entered before the
        // update that makes them visible, and the new movement comes last so that it is still
        // there when the test asks.
        EndWheelFrame(33);
        SetKeyState(kFastKey, 0, holdFast);
        for (const BYTE key : taps)
            g_InputPlus.OnKeyDown(key);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
        // The movement is the signed high word of the message parameter. One step toward the
        // reader is -120, which is passed as 0xFF88.
        if (wheel != 0)
            OnMouseWheel(MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(wheel * 120))));
    }

    ReportRecorder reports;
};

TEST_F(ReaderInputTest, InputFramesFromTheTable)
{
    const struct {
        const char* name;
        std::vector<BYTE> taps;
        bool holdFast;
        int wheel;
        bool wheelSetting;
        bool advance, any, fastForward;
    } rows[] = {
        {"nothing", {}, false, 0, true, false, false, false},
        {"wheel away", {}, false, 1, true, true, true, false},
        {"wheel toward", {}, false, -1, true, true, true, true},
        {"wheel away, setting off", {}, false, 1, false, false, false, false},
        {"wheel toward, setting off", {}, false, -1, false, false, false, false},
        {"早送り held", {}, true, 0, true, true, true, true},
        {"右クリック", {kRightClickKey}, false, 0, true, true, true, false},
        {"左クリック", {kLeftClickKey}, false, 0, true, true, true, true},
        {"決定", {kDecideKey}, false, 0, true, true, true, true},
        {"a direction", {kUpKey}, false, 0, true, false, true, false},
    };
    for (const auto& row : rows) {
        Clear();
        g_SystemInf.SetWheelAdvancesText(row.wheelSetting);
        Frame(row.taps, row.holdFast, row.wheel);
        EXPECT_EQ(IsAdvanceInputPressed(), row.advance) << row.name;
        EXPECT_EQ(IsAnyAdvanceInput(), row.any) << row.name;
        EXPECT_EQ(IsTextFastForward(), row.fastForward) << row.name;
        // Must be asked before PollWaitSkip, which raises a skip request on any row that advances;
        // a pending request alone makes IsSkipping true.
        EXPECT_FALSE(IsSkipping()) << row.name;
        EXPECT_EQ(PollWaitSkip(), row.advance) << row.name;
        EXPECT_EQ(IsSkipRequested(), row.advance) << row.name;
    }
    // The setting is global and the fixture does not reset it.
    g_SystemInf.SetWheelAdvancesText(true);
}

TEST_F(ReaderInputTest, HoldingFastForwardCountsInEveryFrame)
{
    for (int frame = 0; frame < 3; ++frame) {
        Frame({}, true, 0);
        EXPECT_TRUE(IsAdvanceInputPressed()) << frame;
        EXPECT_TRUE(IsTextFastForward()) << frame;
    }
    // A held key leaves nothing behind: the first frame after its release no longer counts.
    Frame({}, false, 0);
    EXPECT_FALSE(IsAdvanceInputPressed());
}

TEST_F(ReaderInputTest, AClickEndsTheModesTheSettingsSay)
{
    const struct {
        bool clickEndsSkip;
        bool clickEndsAuto;
        BYTE skipAfter;
        BYTE autoAfter;
    } rows[] = {
        {false, true, 1, 0},
        {true, false, 0, 1},
        {true, true, 0, 0},
        {false, false, 1, 1},
    };
    for (const auto& row : rows) {
        Clear();
        g_SystemInf.SetSkipCancelledByClick(row.clickEndsSkip);
        g_SystemInf.SetAutoCancelledByClick(row.clickEndsAuto);
        SkipModeFlag = 1;
        AutoModeFlag = 1;
        Frame({}, false, 0);
        EXPECT_TRUE(IsSkipping());
        EXPECT_TRUE(IsTextFastForward());
        EXPECT_FALSE(PollCommandSkip());  // no input: nothing ends, no request
        EXPECT_EQ(SkipModeFlag, 1);
        Frame({kLeftClickKey}, false, 0);
        // The poll reports the click and ends the modes in the same call, each by its own setting:
        // with only clickEndsSkip set, skip falls to 0 and auto stays 1.
        EXPECT_TRUE(PollCommandSkip());
        EXPECT_EQ(SkipModeFlag, row.skipAfter);
        EXPECT_EQ(AutoModeFlag, row.autoAfter);
        // Without looking at the input.
        SkipModeFlag = 1;
        AutoModeFlag = 1;
        CancelAutoModes();
        EXPECT_EQ(SkipModeFlag, row.skipAfter);
        EXPECT_EQ(AutoModeFlag, row.autoAfter);
    }
}

TEST_F(ReaderInputTest, APendingSkipRequestSkipsUntilCleared)
{
    // Set before the frame is run, since Frame leaves the request alone while Clear would drop it.
    SetSkipRequested(true);
    Frame({}, false, 0);
    EXPECT_FALSE(IsAdvanceInputPressed());
    EXPECT_TRUE(IsSkipping());
    EXPECT_TRUE(IsTextFastForward());
    // True without any input, and the poll does not use up the request: only clearing it ends the
    // skipping.
    EXPECT_TRUE(PollWaitSkip());
    SetSkipRequested(false);
    EXPECT_FALSE(PollWaitSkip());
}

TEST(SkipModeTest, TheReaderAndTheFramePacingSeeOneByte)
{
    EXPECT_EQ(&SkipModeFlag, &g_SkipMode);
    // No fixture resets the request here, and a pending one would keep IsSkipping true after the
    // byte is cleared.
    SetSkipRequested(false);
    SkipModeFlag = 1;
    EXPECT_EQ(g_SkipMode, 1);
    EXPECT_TRUE(IsSkipping());
    g_SkipMode = 0;
    EXPECT_FALSE(IsSkipping());
}

TEST(UmeStringTest, AssignsAtMost1024Bytes)
{
    const ReportRecorder reports;
    CUmeString text;
    EXPECT_EQ(std::string(text.Text()), "");
    const std::string longest(1024, 'a');
    ASSERT_TRUE(text.Assign(longest.c_str(), 1024));
    EXPECT_EQ(text.Length(), 1024);
    EXPECT_EQ(std::string(text.Text()), longest);
    const std::string tooLong(1025, 'b');
    EXPECT_FALSE(text.Assign(tooLong.c_str(), 1025));
    // This form measures the text itself and must refuse at the same limit. A refused call leaves
    // the old text whole instead of storing a shortened one.
    EXPECT_FALSE(text.AssignCStr(tooLong.c_str()));
    EXPECT_FALSE(text.Assign(nullptr, 1));
    EXPECT_FALSE(text.Assign("x", -1));
    EXPECT_FALSE(text.AssignCStr(nullptr));
    EXPECT_EQ(std::string(text.Text()), longest);
    // One report for each of the five refused calls.
    EXPECT_EQ(reports.Count("error"), 5u);
    // A length shorter than the text takes only that much.
    ASSERT_TRUE(text.Assign("名前です", 4));
    EXPECT_EQ(std::string(text.Text()), "名前");
    // Empty text is valid input, unlike a null pointer.
    ASSERT_TRUE(text.AssignCStr(""));
    EXPECT_EQ(text.Length(), 0);
    text.Clear();
    EXPECT_EQ(std::string(text.Text()), "");
}

}  // namespace
