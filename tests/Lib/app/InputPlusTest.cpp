/*
 * Drives a CInputPlus with injected window messages, scripted pads and a hand-stepped clock, and
 * checks the held, pressed, released and repeat bits that come out of a frame. The fixture ties a
 * key or mouse button to each of three action bits. Its Frame pumps the window, hands the recorded
 * messages on, then calls EndFrame and Update in that order. Pads do not travel through messages;
 * they are polled while the frame runs. The tests without the fixture build their own CInputPlus,
 * as they need error reports counted or the clock set before construction.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Lib/app/InputPlus.h"
#include "support/RecordingWindow.h"
#include "support/ReportRecorder.h"

namespace {

constexpr DWORD kLeftClick = 0x1;
constexpr DWORD kDecide = 0x80;
constexpr DWORD kCancel = 0x100;
constexpr DWORD kFrame = 33;

// Shared by the whole test program and not reset by the fixture, so a test that measures time sets
// it before building its CInputPlus.
DWORD g_now = 0;
DWORD SteppedClock()
{
    return g_now;
}

// A pad whose inputs the test sets; it can fail its poll.
class ScriptedPad final : public IJoyStick {
public:
    bool Poll(BYTE* held, BYTE* levels) override
    {
        // Counts failed polls too. The arrays are copied out even when ok is false, so a caller
        // that ignored the result would still see the inputs as held; the pad test depends on
        // this.
        ++polls;
        std::copy(this->held.begin(), this->held.end(), held);
        std::copy(this->levels.begin(), this->levels.end(), levels);
        return ok;
    }

    void Set(UINT input, BYTE level)
    {
        // Level 85 is the lowest that also sets the held byte. Set(0, 60) gives level 60 with held
        // 0, and Set(0, 200) gives level 200 with held 0x80.
        held[input] = level >= 85 ? 0x80 : 0;
        levels[input] = level;
    }

    std::array<BYTE, PAD_INPUT_COUNT> held{};
    std::array<BYTE, PAD_INPUT_COUNT> levels{};
    bool ok = true;
    int polls = 0;
};

// The input layer as the game sets it up, fed by a headless window whose key
// and button messages are passed on as the main window passes them.
class InputPlusTest : public ::testing::Test {
protected:
    InputPlusTest() : input(SteppedClock)
    {
        input.SetClientSize(800, 600);
        // Delay, then interval. The interval equals kFrame, so once the delay is over a held key
        // pulses in each default frame.
        input.SetKeyRepeat(400, 33);
        input.AssignKeyCode(kLeftClick, 0, VK_LBUTTON);
        input.AssignKeyCode(kDecide, 0, VK_RETURN);
        input.AssignKeyCode(kCancel, 0, VK_ESCAPE);
        ShowWindow(window.handle, SW_SHOW);
        // Drains what showing the window has queued, before a test injects its own input.
        window.Pump();
    }

    // What arrived since the last frame goes to the input layer, then a frame runs.
    void Frame(DWORD milliseconds = kFrame, bool pads = true, bool suppress = false)
    {
        window.messages.clear();
        window.Pump();
        for (const RecordingWindow::Message& message : window.messages) {
            if (message.message == WM_KEYDOWN)
                input.OnKeyDown(message.wParam);
            // Gets key messages as well as button messages, so it has to pick out the buttons by
            // itself.
            input.OnMouseButtonDown(message.message);
        }
        // EndFrame drops the edges of the previous frame, yet the presses just handed over must
        // survive it until Update reads them. Otherwise a tap that is over before the frame would
        // be lost.
        input.EndFrame();
        input.Update(pads, suppress, milliseconds);
    }

    RecordingWindow window;
    CInputPlus input;
};

}  // namespace

TEST_F(InputPlusTest, ATapBetweenFramesIsHeldAndPressedThenReleased)
{
    // Both messages are queued before the frame, so the key is already up when Update runs. Only
    // the noted WM_KEYDOWN can make this frame count as held; the release then shows one frame
    // later.
    InjectKey(window.handle, VK_RETURN, true);
    InjectKey(window.handle, VK_RETURN, false);
    Frame();
    EXPECT_TRUE(input.IsKeyHeld(VK_RETURN));
    EXPECT_TRUE(input.IsKeyPressed(VK_RETURN));
    EXPECT_EQ(input.GetActionHeld(), kDecide);
    EXPECT_EQ(input.GetActionPressed(), kDecide);
    EXPECT_EQ(input.GetActionRepeat(), kDecide);
    EXPECT_EQ(input.GetActionReleased(), 0u);
    Frame();
    EXPECT_FALSE(input.IsKeyHeld(VK_RETURN));
    EXPECT_TRUE(input.IsKeyReleased(VK_RETURN));
    EXPECT_EQ(input.GetActionHeld(), 0u);
    EXPECT_EQ(input.GetActionPressed(), 0u);
    EXPECT_EQ(input.GetActionReleased(), kDecide);
    Frame();
    EXPECT_EQ(input.GetActionReleased(), 0u);
    // EndFrame leaves no press for the tasks of the next frame to see twice.
    input.EndFrame();
    EXPECT_FALSE(input.IsKeyPressed(VK_RETURN));
}

TEST_F(InputPlusTest, AHeldKeyRepeatsAfterTheDelayThenEveryInterval)
{
    InjectKey(window.handle, VK_ESCAPE, true);
    std::vector<int> pulses;
    // The press itself pulses in frame 1. Twelve more frames make 12 * 33 = 396 ms, just short of
    // 400; the thirteenth makes 429, so the next pulse is in frame 14.
    for (int frame = 1; frame <= 16; ++frame) {
        Frame();
        if (input.GetActionRepeat() & kCancel)
            pulses.push_back(frame);
        EXPECT_TRUE(input.GetActionHeld() & kCancel);
    }
    // 400 ms are used up 13 frames after the first.
    EXPECT_EQ(pulses, (std::vector<int>{1, 14, 15, 16}));
    InjectKey(window.handle, VK_ESCAPE, false);
    Frame();
    EXPECT_EQ(input.GetActionRepeat(), 0u);
}

TEST_F(InputPlusTest, TheRepeatCountsAFrameOfAtMostOneSecond)
{
    input.SetKeyRepeat(1500, 33);
    InjectKey(window.handle, VK_ESCAPE, true);
    Frame();
    // Counted as 1000 ms, which is short of the 1500 ms delay. The next 1000 ms bring the sum to
    // 2000 and the pulse comes.
    Frame(5000);
    EXPECT_FALSE(input.GetActionRepeat() & kCancel);
    Frame(1000);
    EXPECT_TRUE(input.GetActionRepeat() & kCancel);
    InjectKey(window.handle, VK_ESCAPE, false);
    Frame();
}

TEST_F(InputPlusTest, ClicksCountOnlyInsideTheClientAreaAndNotTheActivatingOne)
{
    input.SetMousePos(MAKELPARAM(-5, 10));
    // The message itself carries 0, 0, which lies inside. The click is still refused, because the
    // position last given to SetMousePos decides.
    InjectMouseButton(window.handle, VK_LBUTTON, true, 0, 0);
    InjectMouseButton(window.handle, VK_LBUTTON, false, 0, 0);
    Frame();
    EXPECT_FALSE(input.IsKeyHeld(VK_LBUTTON));
    EXPECT_EQ(input.GetActionHeld(), 0u);

    input.SetMousePos(MAKELPARAM(5, 10));
    InjectMouseButton(window.handle, VK_LBUTTON, true, 5, 10);
    InjectMouseButton(window.handle, VK_LBUTTON, false, 5, 10);
    // With suppress set, the click that activates the window is held but makes no pressed edge, so
    // nothing is triggered by it.
    Frame(kFrame, true, true);
    EXPECT_EQ(input.GetActionHeld(), kLeftClick);
    EXPECT_EQ(input.GetActionPressed(), 0u);
    Frame();
    InjectMouseButton(window.handle, VK_LBUTTON, true, 5, 10);
    Frame();
    EXPECT_EQ(input.GetActionPressed(), kLeftClick);
    InjectMouseButton(window.handle, VK_LBUTTON, false, 5, 10);
    Frame();
}

TEST_F(InputPlusTest, AHeldClickKeepsTheCursorInsideTheClientArea)
{
    // With no button held, a position outside the client area is kept as it is.
    input.SetMousePos(MAKELPARAM(-20, 700));
    EXPECT_EQ(input.GetMouseX(), -20);
    EXPECT_EQ(input.GetMouseY(), 700);
    input.SetMousePos(MAKELPARAM(100, 100));
    InjectMouseButton(window.handle, VK_LBUTTON, true, 100, 100);
    Frame();
    ASSERT_EQ(input.GetActionHeld(), kLeftClick);
    input.SetMousePos(MAKELPARAM(-20, 30));
    EXPECT_EQ(input.GetMouseX(), 0);
    EXPECT_EQ(input.GetMouseY(), 30);
    // The limit is the last pixel, size minus one: 805 becomes 799 and 600 becomes 599.
    input.SetMousePos(MAKELPARAM(805, 600));
    EXPECT_EQ(input.GetMouseX(), 799);
    EXPECT_EQ(input.GetMouseY(), 599);
    InjectMouseButton(window.handle, VK_LBUTTON, false, 100, 100);
    Frame();
}

TEST_F(InputPlusTest, PadsMapThroughTheAssignmentsWithTheirLevels)
{
    ScriptedPad first;
    ScriptedPad second;
    ASSERT_TRUE(input.SetPad(0, &first));
    // Pad indexes start at 0, but sources start at 1 for pads because source 0 is the keyboard and
    // mouse. Index 31 is therefore source 32, the highest of each.
    ASSERT_TRUE(input.SetPad(31, &second));
    // Decide from the keyboard, from X+ of pad 1 and from button 2 of pad 32.
    input.AssignKeyCode(kDecide, 1, 0);
    input.AssignKeyCode(kDecide, 32, 33);
    input.AssignKeyCode(kCancel, 1, 0);
    // Below the held threshold, so the level can be read while the action stays off.
    first.Set(0, 60);
    Frame();
    EXPECT_EQ(input.GetActionHeld(), 0u);
    EXPECT_EQ(input.GetCommandLevel(kDecide), 60);
    EXPECT_EQ(input.GetCommandLevel(kDecide | kCancel), 60);
    first.Set(0, 200);
    second.Set(33, 0);
    // Held with level 0: the action bit has to follow the held byte, not the level.
    second.held[33] = 0x80;
    Frame();
    EXPECT_EQ(input.GetActionHeld(), kDecide | kCancel);
    EXPECT_EQ(input.GetActionPressed(), kDecide | kCancel);
    EXPECT_EQ(input.GetCommandLevel(kDecide), 200);
    EXPECT_EQ(input.GetCommandLevel(0), 0);
    // A source let go releases its action even while another source holds it.
    first.Set(0, 0);
    Frame();
    EXPECT_EQ(input.GetActionHeld(), kDecide);
    EXPECT_EQ(input.GetActionReleased(), kDecide | kCancel);

    // Without the pad flag, or when its poll fails, a pad reads as let go.
    Frame(kFrame, false);
    EXPECT_EQ(input.GetActionReleased(), kDecide);
    // Three frames ran with the pad flag. The fourth, without it, did not poll at all.
    EXPECT_EQ(second.polls, 3);
    Frame();
    EXPECT_EQ(input.GetActionPressed(), kDecide);
    // The held byte still says 0x80, so only the failed result can turn the action off.
    second.ok = false;
    Frame();
    EXPECT_EQ(input.GetActionHeld(), 0u);
}

TEST(InputPlusSetupTest, RefusesBadSourcesPadsAndSizes)
{
    ReportRecorder reports;
    CInputPlus input;
    ScriptedPad pad;
    EXPECT_FALSE(input.AssignKeyCode(kDecide, 33, 0));
    EXPECT_FALSE(input.AssignKey(kDecide, nullptr));
    EXPECT_TRUE(input.GetAssignments().empty());
    EXPECT_FALSE(input.SetPad(32, &pad));
    EXPECT_FALSE(input.SetPad(0, nullptr));
    // One error for each of the four refusals above. The size checks come after this count and are
    // not part of it.
    EXPECT_EQ(reports.Count("error"), 4u);
    EXPECT_FALSE(input.SetClientSize(-1, 600));
    EXPECT_TRUE(input.SetClientSize(0, 0));
    // Assignments keep their order within an action.
    input.AssignKeyCode(kDecide, 2, 5);
    input.AssignKeyCode(kDecide, 0, VK_SPACE);
    const auto [first, last] = input.GetAssignments().equal_range(kDecide);
    ASSERT_EQ(std::distance(first, last), 2);
    // Source 2 was assigned before source 0 and stays first, so the order is that of assignment,
    // not of source number.
    EXPECT_EQ(first->second.source, 2);
    input.ClearAssignments();
    EXPECT_TRUE(input.GetAssignments().empty());
}

TEST(InputPlusIdleTest, IdleTimeCountsSinceTheLastMouseActivity)
{
    g_now = 1000;
    CInputPlus input(SteppedClock);
    input.SetClientSize(800, 600);
    g_now += 100;
    EXPECT_EQ(input.UpdateIdleTime().idle, 100u);
    g_now += 2500;
    const CInputPlus::IdleTime idle = input.UpdateIdleTime();
    EXPECT_EQ(idle.now, g_now);
    EXPECT_EQ(idle.idle, 2600u);
    // A key press does not count as mouse activity, and neither does a position equal to the
    // current one. The move to 1, 0 does, and sets the idle time back to zero.
    input.OnKeyDown(VK_RETURN);
    EXPECT_EQ(input.GetIdleTime(), 2600u);
    input.SetMousePos(MAKELPARAM(0, 0));
    EXPECT_EQ(input.GetIdleTime(), 2600u);
    input.SetMousePos(MAKELPARAM(1, 0));
    EXPECT_EQ(input.GetIdleTime(), 0u);
    g_now += 100;
    input.UpdateIdleTime();
    input.OnMouseButtonDown(WM_RBUTTONDOWN);
    EXPECT_EQ(input.GetIdleTime(), 0u);
    // Capped, each step and the sum, even across the clock's wrap.
    g_now += 0xF0000000;
    EXPECT_EQ(input.UpdateIdleTime().idle, CInputPlus::IDLE_TIME_LIMIT);
    // The two large steps add up to 0xFFFFFFFF, so the clock wraps from above 0xF0000000 to 3699.
    // The elapsed time has to come from an unsigned difference, which is still 0x0FFFFFFF.
    g_now += 0x0FFFFFFF;
    EXPECT_EQ(input.UpdateIdleTime().idle, CInputPlus::IDLE_TIME_LIMIT);
}
