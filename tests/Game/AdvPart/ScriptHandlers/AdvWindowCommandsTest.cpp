/*
 * Plays scripts of numbered window commands in a running adventure and checks the window, the text
 * pack, the scene and the reports. Play already runs the script up to its first wait, so the state
 * a command leaves at once can be read right after it. The frames counted from there to the marker
 * show how long a command holds the script. Scripts that begin with a timed wait give the test
 * room to put text on the page first. The text pack is global, so the fixture saves it and puts it
 * back.
 */
#include "Game/AdvPart/ScriptHandlers/AdvWindowCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Common/BackLogControl/TextRecord.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Lib/app/GameResult.h"
#include "support/AdventureScriptTest.h"
#include "support/MessageScriptTest.h"

namespace {

using namespace AdvPart;

// Reported when a command names a window other than 0; the command then acts on the one window
// there is.
constexpr char kSingleWindowOnly[] = "現状では個別に操作することはできません。\n強制的に全てのウインドウを対象とします。";
constexpr char kAutoLineBreakOn[] =
    "自動改行が有効になっているので何もせず通過します。\n"
    "※自動改行が有効になっている時は使用しないようにしてください。";

class AdvWindowCommandsTest : public AdventureScriptTest {
protected:
    void TearDown() override
    {
        AdventureScriptTest::TearDown();
        // Restored after the base class has finished with the adventure, so that nothing of it can
        // write to the pack again.
        g_AdvTextInfoPack = savedText;
        ClearTextHistory();
    }
    // A second skin beside "Normal".
    void InstallData() override
    {
        AdventureTest::InstallData();
        std::string plain = AdventureSkin();
        // The 8 is the length of the name with both quotes. The base skin must contain "Normal" in
        // quotes, or replace() throws because find() gave no position.
        plain.replace(plain.find("\"Normal\""), 8, "\"Plain\"");
        data.WriteFile("skin.def", AdventureSkin() + plain);
    }
    // Frames until the window's motion has ended, and until the marker.
    std::pair<int, int> MotionAndMarker()
    {
        // 0 means that no motion was running at the call, and -1 is returned if it did not end
        // while the frames were counted.
        int motion = InMotion() ? -1 : 0;
        int frames = 0;
        // The marker is the value 7 in variable 1. The limit of 30 frames and a failed Step keep a
        // script that hangs or ends from looping forever.
        while (Global(1) != 7 && frames < 30 && Step()) {
            ++frames;
            if (motion < 0 && !InMotion())
                motion = frames;
        }
        return {motion, frames};
    }
    // Copied when the fixture is constructed, which is before SetUp and thus before the test
    // changes the pack.
    const CAdvTextInfoPack savedText = g_AdvTextInfoPack;
    CTaskInfo* Window() { return Adventure()->GetWindowTask(0); }
    bool Shown() { return AdvWindowIsShown(Window()); }
    bool InMotion() { return Adventure()->IsWindowInMotion(); }
    int WindowChars()
    {
        int count = -1;
        EXPECT_EQ(AdvWindowGetTextCharCount(Window(), &count), S_OK);
        return count;
    }
    // Text of an earlier page, in the text state and in the window.
    void PutPage()
    {
        // The text goes into the pack first, because the window takes its three characters from
        // there when it is refreshed.
        ASSERT_EQ(g_AdvTextInfoPack.PageText().AppendPlainText("abc"), S_OK);
        ASSERT_EQ(AdvWindowRefreshText(Window()), S_OK);
        ASSERT_EQ(WindowChars(), 3);
    }
};

// The 200 ms motions in frames of 33 ms.
constexpr int kMotionFrames = 6;
// The scenario moves before the window: its wait sees the motion's end in the
// frame after, and the next command runs in the frame after that.
constexpr int kFramesAfterMotion = 2;

TEST_F(AdvWindowCommandsTest, ShowClearsTheTextAndHoldsTheNextCommandUntilTheOpenMotionHasEnded)
{
    // The wait before command 61 leaves time for PutPage, so there is text for the command to
    // clear.
    ASSERT_TRUE(Play("102 100 0\n61\n"));
    PutPage();
    // Hidden by hand, so that a visible icon further down can only come from the command.
    HideTask(Adventure()->WaitIconTask());
    for (int i = 0; i < 30 && !InMotion() && Step(); ++i) {
    }
    ASSERT_TRUE(InMotion());
    EXPECT_EQ(g_AdvTextInfoPack.PageText().GetRecordCount(), 0u);
    EXPECT_EQ(WindowChars(), 0);
    EXPECT_TRUE(Adventure()->WaitIconTask()->IsVisible());

    const auto [motion, marker] = MotionAndMarker();
    // 200 / 33 is a little over 6, so 6 is a lower bound and the exact count is taken from the
    // run.
    EXPECT_GE(motion, kMotionFrames);
    EXPECT_EQ(marker, motion + kFramesAfterMotion);
    EXPECT_TRUE(Shown());
}

TEST_F(AdvWindowCommandsTest, AMessageRightAfterShowIsTypedOnceTheOpenMotionHasEndedOrAtOnceWhenSkipping)
{
    g_SystemInf.SetTextSpeed(0);
    g_SystemInf.SetConfirmEnabled(0, false);
    for (const bool skipping : {false, true}) {
        SCOPED_TRACE(skipping ? "skipping" : "reading");
        SkipModeFlag = skipping ? 1 : 0;
        Cd3Script script;
        script.Command(61);
        script.Command(message_test::AddMessage(script, {false, 1, 0, {"abc"}, {}}));
        script.Command(message_test::Stop());
        ASSERT_TRUE(Play(script));
        bool typedInMotion = false;
        int frames = 0;
        // The loop stops at the first frame with any text, and three characters are expected
        // there, so the message must appear whole in one frame.
        while (WindowChars() == 0 && frames < 30 && Step()) {
            ++frames;
            typedInMotion = typedInMotion || (InMotion() && WindowChars() != 0);
        }
        EXPECT_EQ(WindowChars(), 3);
        EXPECT_FALSE(typedInMotion);
        // While reading, the text has to wait for at least the length of the motion; while
        // skipping it must be there in the first frame.
        EXPECT_EQ(frames >= kMotionFrames, !skipping) << frames;
        if (skipping) {
            EXPECT_EQ(frames, 1);
        }
    }
}

TEST_F(AdvWindowCommandsTest, HideTakesTheIconOffAndHoldsTheNextCommandUntilTheCloseMotionHasEnded)
{
    // Command 63 first shows the window without motion, so the motion seen after Play is the
    // closing one of 62.
    ASSERT_TRUE(Play("63 0 1 0\n62\n"));
    EXPECT_TRUE(InMotion());
    EXPECT_FALSE(Adventure()->IsWaitIconForced());
    EXPECT_EQ(Adventure()->WaitKind(), WAIT_KIND_PLAIN);
    EXPECT_EQ(Adventure()->WaitIconMode(), WAIT_ICON_HIDDEN);
    const auto [motion, marker] = MotionAndMarker();
    EXPECT_GE(motion, kMotionFrames);
    EXPECT_EQ(marker, motion + kFramesAfterMotion);
    EXPECT_FALSE(Shown());
}

TEST_F(AdvWindowCommandsTest, ShowAndHideEndTheirMotionAtOnceWhileSkipping)
{
    SkipModeFlag = 1;
    ASSERT_TRUE(Play("61\n"));
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(InMotion());
    EXPECT_EQ(FramesToMarker(), 1);

    ASSERT_TRUE(Play("63 0 1 0\n62\n"));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(InMotion());
    EXPECT_EQ(FramesToMarker(), 1);
}

TEST_F(AdvWindowCommandsTest, DisplayShowsOrHidesWithOrWithoutMotionAndGoesOnAtOnce)
{
    // The arguments of 63 are the window, whether to show it, and whether to move. Windows 2 and
    // -1 each bring the substitution message and still act on window 0.
    const struct {
        const char* commands;
        bool shown;
        bool inMotion;
        size_t substituted;
    } cases[] = {
        {"63 0 1 0\n", true, false, 0},
        {"63 0 1 1\n", true, true, 0},
        {"63 0 1 0\n63 2 0 0\n", false, false, 1},
        // A window in its close motion counts as hidden already.
        {"63 0 1 0\n63 -1 0 1\n", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands);
        const size_t before = reports.Count(kSingleWindowOnly);
        ASSERT_TRUE(Play(c.commands));
        // The marker is reached within Play itself, so 63 does not wait even when it has started a
        // motion.
        EXPECT_EQ(Global(1), 7);
        EXPECT_EQ(InMotion(), c.inMotion);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(reports.Count(kSingleWindowOnly), before + c.substituted);
    }
}

TEST_F(AdvWindowCommandsTest, AnimationWaitHoldsForTheMotionAndOnlyASkippableOneEndsItWhileSkipping)
{
    // The last argument of 64 makes the wait skippable. The first row also shows that 63 keeps its
    // motion in skip mode, unlike 61 and 62.
    const struct {
        const char* commands;
        bool skipping;
        bool waits;
    } cases[] = {
        {"63 0 1 1\n64 0 0\n", true, true},
        {"63 0 1 1\n64 0 1\n", false, true},
        {"63 0 1 1\n64 0 1\n", true, false},
        {"63 0 1 0\n64 0 0\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.commands) + (c.skipping ? " skipping" : ""));
        SkipModeFlag = c.skipping ? 1 : 0;
        ASSERT_TRUE(Play(c.commands));
        // Even a wait with nothing to wait for gives up the rest of its frame, so the marker is
        // one frame away at the least.
        EXPECT_EQ(Global(1), 0);
        const auto [motion, marker] = MotionAndMarker();
        if (c.waits) {
            EXPECT_GE(motion, kMotionFrames);
            EXPECT_EQ(marker, motion + kFramesAfterMotion);
        } else {
            EXPECT_EQ(motion, 0);
            EXPECT_EQ(marker, 1);
        }
        EXPECT_TRUE(Shown());
        // The wait's work must be gone once the script has moved on.
        EXPECT_EQ(Scenario()->CommandWork(), nullptr);
    }
    EXPECT_EQ(reports.Count(kSingleWindowOnly), 0u);
    ASSERT_TRUE(Play("64 3 0\n"));
    EXPECT_EQ(reports.Count(kSingleWindowOnly), 1u);
}

// The strings are played one after another in the same adventure. A null message means that no
// report is looked at, not that there must be none.
struct CommandCase {
    const char* commands;
    bool goesOn;
    HRESULT exit;           // the game's end, when it does not go on
    const char* message;    // reported once, or null
    int frames;             // after the first, until the marker
    std::function<void()> check;
};

TEST_F(AdvWindowCommandsTest, CommandsActOnTheWindowTheTextStateAndTheSceneOrEndTheGame)
{
    // Command 72 counts windows from 1: 1 becomes index 0, while 0 and 2 are refused. For 73 the
    // value 0x12 has 2 in its low four bits, so it ends as not implemented, whereas 3 is an
    // invalid mode. Command 78 moves the window and leaves its size at 600 by 150.
    const std::vector<CommandCase> cases = {
        {"63 0 1 1\n65 0\n", true, S_OK, nullptr, 1,
         [this] {
             EXPECT_FALSE(InMotion());
             EXPECT_TRUE(Shown());
         }},
        {"65 1\n", true, S_OK, kSingleWindowOnly, 1, nullptr},
        {"66 0\n", true, S_OK, nullptr, 1,
         [this] {
             EXPECT_FALSE(Adventure()->TrayTask()->IsVisible());
             EXPECT_EQ(SkipModeFlag, 0);
             EXPECT_EQ(AutoModeFlag, 0);
         }},
        {"66 0\n66 1\n", true, S_OK, nullptr, 2,
         [this] { EXPECT_TRUE(Adventure()->TrayTask()->IsVisible()); }},
        {"72 1\n", true, S_OK, nullptr, 0,
         [this] {
             EXPECT_EQ(g_LocalSceneParam.GetCurrentWindow(), 0u);
             EXPECT_EQ(Adventure()->GetCurrentWindowIndex(), 0);
         }},
        {"72 0\n", false, E_FAIL, "出力先指定が不正です。", 1, nullptr},
        {"72 2\n", false, E_FAIL, "出力先指定が不正です。", 1, nullptr},
        {"73 0\n", false, E_NOTIMPL, nullptr, 1, nullptr},
        // Only the low four bits are the mode.
        {"73 0x12\n", false, E_NOTIMPL, nullptr, 1, nullptr},
        {"73 3\n", false, E_FAIL, "モード指定が不正です。", 1, nullptr},
        {"74 1 2\n75 3\n76\n", true, S_OK, nullptr, 0, nullptr},
        {"77 \"Plain\"\n", true, S_OK, nullptr, 0,
         [] { EXPECT_STREQ(g_AdvTextInfoPack.GetSkinName(), "Plain"); }},
        {"77 \"None\"\n", false, E_FAIL, "スキン \"None\" は未定義のスキンです。\nスキン設定を確認してください。",
         1, nullptr},
        {"78 10 20\n", true, S_OK, nullptr, 0,
         [this] {
             EXPECT_EQ(g_AdvTextInfoPack.WindowPosition().x, 10);
             EXPECT_EQ(g_AdvTextInfoPack.WindowPosition().y, 20);
             POINT position{};
             SIZE size{};
             ASSERT_EQ(AdvWindowGetPlacement(Window(), &position, &size), S_OK);
             EXPECT_EQ(position.x, 10);
             EXPECT_EQ(position.y, 20);
             EXPECT_EQ(size.cx, 600);
             EXPECT_EQ(size.cy, 150);
         }},
        {"83 2\n", true, S_OK, nullptr, 0, nullptr},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.commands);
        SkipModeFlag = 1;
        AutoModeFlag = 1;
        // Messages and exits add up over the rows, so each row is measured against the counts from
        // before it.
        const size_t before = c.message ? reports.Count(c.message) : 0;
        const size_t exits = reports.Count(ExitEntry(c.exit));
        EXPECT_EQ(Play(c.commands), c.goesOn);
        SkipModeFlag = 0;
        AutoModeFlag = 0;
        if (c.message) {
            EXPECT_EQ(reports.Count(c.message), before + 1);
        }
        // A game that has ended never reaches the marker, so only its exit entry is checked and
        // the next row follows.
        if (!c.goesOn) {
            EXPECT_EQ(reports.Count(ExitEntry(c.exit)), exits + 1);
            continue;
        }
        // Counted after Play: 0 means that the command went straight on, 1 that it held the script
        // until the next frame.
        EXPECT_EQ(FramesToMarker(), c.frames);
        if (c.check)
            c.check();
    }
}

TEST_F(AdvWindowCommandsTest, BreaksNeverWaitAndEachLeavesOneWarning)
{
    SkipModeFlag = 1;
    // Four break commands give four warnings, and the marker already set after Play shows that
    // none of them waited.
    ASSERT_TRUE(Play("79\n82 0 0\n80 0 1\n81 0 2\n"));
    EXPECT_EQ(Global(1), 7);
    EXPECT_EQ(reports.Count(kAutoLineBreakOn), 4u);
}

TEST_F(AdvWindowCommandsTest, TextClearResetsThePageAndClearsTheActiveWindowAtOnce)
{
    for (const char* const command : {"83 0\n", "83 1\n"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(Play(std::string("102 100 0\n") + command));
        // Must come before the 100 ms wait is over, since the clear command behind it needs a page
        // with text.
        PutPage();
        FramesToMarker();
        ASSERT_EQ(Global(1), 7);
        EXPECT_EQ(g_AdvTextInfoPack.PageText().GetRecordCount(), 0u);
        EXPECT_EQ(WindowChars(), 0);
    }
    // Window 2 does not exist: reported, nothing cleared, the script goes on.
    ASSERT_TRUE(Play("102 100 0\n83 2\n"));
    PutPage();
    FramesToMarker();
    ASSERT_EQ(Global(1), 7);
    EXPECT_EQ(WindowChars(), 3);
    // The "abc" of PutPage is a single record, so 1 means that the page is untouched.
    EXPECT_EQ(g_AdvTextInfoPack.PageText().GetRecordCount(), 1u);
}

}  // namespace
