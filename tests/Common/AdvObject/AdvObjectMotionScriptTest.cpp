/*
 * Plays short scripts that move and fade a bust-up object and then steps frames to see where the
 * motion has got to and whether the script has gone on. Helpers build the commands, PlayWithBustup
 * wraps them between a creation and a stop, and Frame runs both the script and the object updates.
 * Script variable 0 is the probe for waits: it turns 1 once the command before SetV0 has been
 * passed. A frame counts 33 ms unless a test changes the timer, and the frame that starts a motion
 * adds no time to it, so expected values follow from the frames after it.
 */
#include "Common/AdvObject/AdvObjectMotionScript.h"

#include <gtest/gtest.h>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/VirtualKeys.h"
#include "fixtures/Gaf004Writer.h"
#include "support/AdvObjectScriptTest.h"
#include "support/PictureLoadTest.h"

using namespace AdvObject;
using namespace ObjectCommand;

namespace {

class AdvObjectMotionScriptTest : public AdvObjectScriptTest {
protected:
    // The key assignments go before the base teardown, and the extra Update and EndFrame make the
    // input state forget the press that Click left behind.
    void TearDown() override
    {
        // A frame sampled without the keys, so that a click does not reach the next test.
        g_InputPlus.ClearAssignments();
        g_InputPlus.Update(false, false, 33);
        g_InputPlus.EndFrame();
        AdvObjectScriptTest::TearDown();
    }
    // Bust-up 1 at (0, 0) and the commands, then a stop.
    void PlayWithBustup(const std::vector<Cd3Command>& commands)
    {
        Cd3Script script;
        script.Command(Create(2, 1));
        for (const Cd3Command& command : commands)
            script.Command(command);
        script.Command(Stop());
        Play(script);
    }
    // Values in command order: type 2, local id 1, motion number, time in ms, relative flag, x, y.
    // Motion n lives in the object's module 10 + n, so motion 1 is module 11.
    static Cd3Command Move(DWORD motion, LONG time, LONG x, LONG y, LONG relative = 0)
    {
        return Ints(MOVE, {2, 1, static_cast<LONG>(motion), time, relative, x, y});
    }
    static Cd3Command MoveWait(DWORD motion, bool cancelable)
    {
        return Ints(MOVE_WAIT, {2, 1, static_cast<LONG>(motion), cancelable ? 1 : 0});
    }
    // The reader presses 決定 in the coming frame.
    static void Click()
    {
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClientSize(800, 600);
        g_InputPlus.AssignKeyCode(0x80, 0, VK_RETURN);
        g_InputPlus.OnKeyDown(VK_RETURN);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
    }
    // Type 2 starts at slot 11, so local id 1 is slot 11. The object is looked up anew each time.
    CObject* Bustup() { return Object(11); }
    // Sets v0 to 1: the script went past the command before it.
    static Cd3Command SetV0()
    {
        Cd3Command command;
        command.id = ScriptId::SET;
        command.arguments = {Cd3Argument::Var(V(0)), Cd3Argument::Int(1)};
        return command;
    }
};

}  // namespace

TEST_F(AdvObjectMotionScriptTest, MoveStartsATwoKeyMotionOnItsSlot)
{
    PlayWithBustup({Move(10, 1000, 300, 90)});
    ASSERT_TRUE(Frame());
    CModule* const motion = Bustup()->FindModule(20);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetKindLetter(), 'g');
    EXPECT_EQ(Bustup()->GetPosition().x, 0);
    // 15 frames of 33 ms make 495 ms: 300 x 0.495 = 148.5 and 90 x 0.495 = 44.55, both cut to
    // whole pixels.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, 148);  // 495 ms of 1000
    EXPECT_EQ(Bustup()->GetPosition().y, 44);

    // Time 0 is 1 ms: the first update ends it.
    PlayWithBustup({Move(1, 0, -20, 0)});
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, -20);
}

TEST_F(AdvObjectMotionScriptTest, BadMotionIdsAndMissingObjectsSkipTheCommand)
{
    // Motion numbers 11 and 0 lie just outside the accepted range, local id 9 has no object in
    // slot 19, type 7 does not exist, and the fade gives local id 0, which is refused here. The
    // frame must still succeed, because each bad command is reported and skipped without stopping
    // the script.
    PlayWithBustup({Move(11, 100, 5, 5), Move(0, 100, 5, 5), Ints(MOVE, {2, 9, 1, 100, 0, 5, 5}),
                    Ints(MOVE, {7, 1, 1, 100, 0, 5, 5}), Ints(FADE, {2, 0, 1, 100, 0, 10})});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(reports.Count("MotionID の指定が不正です。"), 2u);
    EXPECT_EQ(reports.Count("id=19 (type=2, local-id=9) の AdvObject は存在していません。"), 1u);
    EXPECT_EQ(reports.Count("Type と ID の組み合わせが不正です。"), 1u);
    EXPECT_EQ(reports.Count("ID の指定が不正です。"), 3u);  // the two "MotionID" messages hold it too
    EXPECT_EQ(Bustup()->ModuleCount(), 0u);
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(AdvObjectMotionScriptTest, ASecondMoveOnTheSlotStartsFromTheEndOfTheFirst)
{
    // Only 33 ms of this move have run when the second begins, so the object is still far from x =
    // 400. Starting from the end value instead of the current one is what the later numbers prove:
    // 400 - 400 x 0.495 = 202.
    PlayWithBustup({Move(1, 1000, 400, 0)});
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    CModule* const first = Bustup()->FindModule(11);
    Cd3Script second;
    second.Command(Move(1, 1000, 0, 200)).Command(Stop());
    Play(second);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->FindModule(11), first);  // the module is reused
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(Frame());
    // Halfway from (400, 0), where the first move ended, to (0, 200).
    EXPECT_EQ(Bustup()->GetPosition().x, 202);
    EXPECT_EQ(Bustup()->GetPosition().y, 98);

    // A relative fade adds to the opacity the object has.
    Cd3Script fade;
    // The fade uses motion 2, apart from the move on motion 1. Its relative flag is 1, so the
    // target is 200 - 100 = 100, reached within the 132 ms that follow the starting frame.
    fade.Command(Ints(OPACITY, {2, 1, 0, 200})).Command(Ints(FADE, {2, 1, 2, 100, 1, -100})).Command(Stop());
    Play(fade);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetOpacity(), 100);
}

TEST_F(AdvObjectMotionScriptTest, MotionsLongerThanOneSegmentRunTheirFullTime)
{
    PlayWithBustup({Move(1, 40000, 4000, 0)});
    ASSERT_TRUE(Frame());
    auto* const motion = static_cast<CModule_Animation_KeyFrameMotion*>(Bustup()->FindModule(11));
    ASSERT_NE(motion, nullptr);
    // Three keys mean that the 40 seconds are split into two segments. At 100 ms a frame, 200
    // frames cover 20000 ms, half the way, and 200 more reach the end.
    EXPECT_EQ(motion->Params().keyCount, 3u);
    g_FrameTimer.timeStep = 100;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, 2000);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, 4000);
    EXPECT_EQ(reports.Count("モジュール初期化に失敗しました。"), 0u);
}

TEST_F(AdvObjectMotionScriptTest, MoveWaitWaitsForTheMotionOrEndsItEarly)
{
    // No motion on the slot: no wait.
    PlayWithBustup({MoveWait(3, false), SetV0()});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 1);

    // A plain wait holds the script until the motion ends.
    Var(V(0)) = 0;
    // After the starting frame, six frames make 198 ms, 2 ms short of the motion's end, so the
    // wait still holds. The seventh ends it, and the script goes on in that same frame.
    PlayWithBustup({Move(1, 200, 100, 0), MoveWait(1, false), SetV0()});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Scenario()->CurrentHandler(), &ObjectMoveWaitProc);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 0);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, 100);
    EXPECT_EQ(Var(V(0)), 1);

    // Screen effects off: the motion ends in the frame of the wait.
    Var(V(0)) = 0;
    g_SystemInf.SetScreenEffectEnabled(false);
    PlayWithBustup({Move(1, 5000, 300, 0), MoveWait(1, false), SetV0()});
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, 300);
    EXPECT_EQ(Var(V(0)), 1);
}

TEST_F(AdvObjectMotionScriptTest, AClickEndsEveryCancelableWaitOfTheFrame)
{
    // Both motions would run for 5 seconds, so reaching x = 300 and opacity 0 after a few frames
    // can come only from the click.
    PlayWithBustup({Move(1, 5000, 300, 0), Ints(FADE, {2, 1, 2, 5000, 0, 0}), MoveWait(1, true), MoveWait(2, true),
                    SetV0()});
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Scenario()->CurrentHandler(), &ObjectMoveWaitProc);
    EXPECT_LT(Bustup()->GetPosition().x, 300);
    Click();
    // Checks that the press is visible before the frame runs; otherwise a failure below could not
    // be told from a lost key.
    ASSERT_TRUE(IsAdvanceInputPressed());
    // The click ends the first wait and requests the skip, which ends the second one in the same frame.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->GetPosition().x, 300);
    EXPECT_EQ(Bustup()->GetOpacity(), 0);
    EXPECT_EQ(Var(V(0)), 1);
}

TEST_F(AdvObjectMotionScriptTest, ImageLoadWaitHoldsUntilTheJobsEnd)
{
    Cd3Script none;
    // Local id 0 addresses the whole type. No filter object exists, so there is nothing to wait
    // for and the script passes in one frame.
    none.Command(Ints(IMAGE_LOAD_WAIT, {3, 0, 0})).Command(SetV0()).Command(Stop());
    Play(none);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Var(V(0)), 1);
    Var(V(0)) = 0;

    GafContainer container;
    container.pictures = {PngPicture(MakeTestPng(6, 8, 8, 4, 61))};
    folder.WriteBytes("bu0000.4ag", WriteGafContainer(container, "bu0000.4ag").bytes);
    // With the worker paused the job stays queued, which keeps the script in the wait handler for
    // both frames. The worker must be resumed before WaitJob, and one more frame is then needed to
    // take the picture and release the wait.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    PlayWithBustup({Ints(IMAGE, {2, 1, 2, 1, 0}), Ints(IMAGE_LOAD_WAIT, {2, 0, 0}), SetV0()});
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Scenario()->CurrentHandler(), &ObjectImageLoadWaitProc);
    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    ASSERT_EQ(g_ThreadWorker.WaitJob(static_cast<DWORD>(Bustup()->PendingJob())), TWR_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Bustup()->PendingJob(), OBJECT_NO_JOB);
    EXPECT_EQ(Bustup()->PictureSurface().GetWidth(), 8u);
    EXPECT_EQ(Var(V(0)), 1);
}
