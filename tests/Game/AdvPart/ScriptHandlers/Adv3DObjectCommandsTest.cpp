/*
 * Runs short script listings of numbered commands against a small scene archive and checks how
 * they create, show, move and delete the adventure's 3D object. Play starts a listing, Frame then
 * advances script and object together, and WaitLoaded carries a test past the load wait once the
 * worker has brought in the textures. Each test watches up to three things: the script's progress
 * through global 1, the live object through Object and Work, and the adventure's own memory of it
 * through Record. The object and the record can differ, for the record outlives the object and is
 * partly filled even when a command fails.
 */
#include "Game/AdvPart/ScriptHandlers/Adv3DObjectCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/AdvPart/AdvWedObject.h"
#include "Lib/app/GameResult.h"
#include "Platform/Text/Text.h"
#include "fixtures/ZpakWriter.h"
#include "fixtures/WallScene.h"
#include "support/AdventureScriptTest.h"

namespace {

using namespace AdvPart;

// One degree in radians. The commands and the object's state use degrees, the scene's camera
// radians.
constexpr float kDegree = 0.017453289f;

std::vector<BYTE> Text(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

std::vector<ZpakContent> Contents()
{
    // The motions are chosen for what they contain. "move" carries the camera for 1000, "tint" has
    // only a fog colour and so leaves the camera alone, and "bad" names an unknown kind and is
    // refused as damaged.
    return {
        {"room.wed", WallSceneBytes()},
        {"room0000.4ag", ScenePictureSet("room.wed", {PngPicture(SolidTestPng(8, 8, 0, 200, 0))}).bytes},
        {"anim\\move.def", Text("KeyFrame 0 { CamPosition 0 0 1000 linear; }\n"
                                "KeyFrame 1000 { CamPosition 100 200 3000 linear; }")},
        {"anim\\tint.def", Text("KeyFrame 0 { FogColor 10 20 30 none; } KeyFrame 500 { FogColor 10 20 30 none; }")},
        {"anim\\bad.def", Text("KeyFrame 0 { CamFov 6000 cubic; }")},
    };
}

// The scene "room" from "o3d.arc": create it and wait for its textures.
constexpr char kRoom[] = "154 0 0 \"room\" 0\n155\n";

class Adv3DObjectCommandsTest : public AdventureScriptTest {
protected:
    void InstallData() override
    {
        // The base data stays installed, since the adventure itself has to start before a listing
        // can run; the archive is added to it.
        AdventureTest::InstallData();
        BuildZpak(Contents()).main.Write(data.Host("o3d.arc"));
    }
    void Play(const std::string& listing) { ASSERT_TRUE(PlayAfterStart(listing)); }
    // Frames from the object's creation until the script has gone past its load wait.
    void PassLoadWait()
    {
        // The worker is waited for before each frame, so loading does not race the frame count.
        // The body runs at least once because the script enters the load wait only during a frame.
        int frame = 0;
        do {
            ASSERT_EQ(g_ThreadWorker.WaitJob(0xFFFFFFFFu), TWR_OK);
            Frame();
        } while (++frame < 20 && Scenario()->CurrentHandler() == Object3DWaitLoad);
        ASSERT_NE(Scenario()->CurrentHandler(), Object3DWaitLoad);
    }
    void WaitLoaded()
    {
        // Goes further than PassLoadWait by demanding a ready object. A script that deletes the
        // object right after the wait has to use PassLoadWait instead.
        PassLoadWait();
        ASSERT_NE(Object(), nullptr);
        ASSERT_TRUE(Work()->IsReady());
    }
    // Asked anew at each call, because scripts create and delete the object during a test. It
    // gives null while there is none.
    CTaskInfo* Object() { return Adventure()->Effects().object3D; }
    CTWork_AdvWedObject* Work()
    {
        CTWork_AdvWedObject* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(Object(), &work), S_OK);
        return work;
    }
    // Belongs to the adventure, so it can still be read after the object has gone. The reference
    // shows later changes as well.
    const Remembered3DObject& Record() { return Adventure()->Object3D(); }
    // The plain "error" reports of the commands.
    size_t CommandErrors() const
    {
        const std::vector<ReportRecorder::Entry> all = reports.All();
        // A report counts only if it names the command source file and ends in the bare word
        // "error". Reports from other files, or ones ending in a result code, are left out.
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const ReportRecorder::Entry& entry) {
            return entry.text.find("Adv3DObjectCommands.cpp(") != std::string::npos &&
                   entry.text.ends_with(" : error\n");
        }));
    }
};

TEST_F(Adv3DObjectCommandsTest, TheLoadWaitHoldsTheScriptUntilTheTexturesAreIn)
{
    // The show command comes after the write to global 1, so the object must stay invisible for as
    // long as the script is held.
    Play(std::string(kRoom) + "33 v:1 7\n156 1\n");
    // Pausing the worker before the first frame keeps the textures from arriving, so the hold does
    // not depend on loading speed.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    Frame();
    ASSERT_NE(Object(), nullptr);
    EXPECT_EQ(Object()->Parent(), AdventureTask());
    EXPECT_TRUE(Object()->IsActive());
    EXPECT_FALSE(Object()->IsVisible());
    EXPECT_TRUE(Record().active);
    EXPECT_STREQ(Record().scene, "room");
    EXPECT_FALSE(Record().visible);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Global(1), 0);
        // Held by the command itself, not by a wait object.
        EXPECT_EQ(Scenario()->CommandWork(), nullptr);
        Frame();
    }
    EXPECT_EQ(Global(1), 0);
    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    WaitLoaded();
    EXPECT_EQ(Global(1), 7);
    EXPECT_TRUE(Object()->IsVisible());
    EXPECT_TRUE(Record().visible);
}

TEST_F(Adv3DObjectCommandsTest, TheDrawPriorityIsTheLayerBaseOrThePriority)
{
    // The layer's base fills the high bits: 0 for layers 0 and 1, 0x04000000 for 2, 0x06000000 for
    // 3, 0xFE000000 for 4. Layer 258 is 0x102, whose low byte 2 gives 0x04000001 with priority 1.
    // Layer 5 has no base, so its priority stands alone. The last column is the number of errors
    // reported for the command.
    struct Case {
        LONG layer;
        LONG priority;
        DWORD drPrio;
        size_t errors;
    };
    // Layer 0 is layer 1; out-of-range values are reported and taken as they
    // are, the layer by its low byte.
    const Case cases[] = {{0, 5, 5, 0},
                          {2, 0x10, 0x04000010, 0},
                          {3, 0, 0x06000000, 0},
                          {4, 0xFFFFFF, 0xFEFFFFFF, 0},
                          {5, 1, 1, 1},
                          {258, 1, 0x04000001, 1},
                          {1, 0x1000000, 0x1000000, 1}};
    std::string listing;
    // The 103 after each creation holds the script until the next frame, so each Frame in the loop
    // below meets exactly one case.
    for (const Case& c : cases)
        listing += "154 " + std::to_string(c.layer) + " " + std::to_string(c.priority) + " \"room\" 1\n103\n";
    Play(listing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // The recorder keeps earlier cases' reports, so only the difference belongs to this one.
        const size_t before = CommandErrors();
        Frame();
        ASSERT_NE(Object(), nullptr);
        EXPECT_EQ(Object()->DrPrio(), c.drPrio);
        EXPECT_EQ(Record().drPrio, c.drPrio);
        EXPECT_EQ(CommandErrors() - before, c.errors);
    }
}

TEST_F(Adv3DObjectCommandsTest, AHiddenObjectsSubAnimationRunsOnAndShowsAdvancedWhenShownAgain)
{
    // The motion is started while visible, hidden at once, and shown again after a wait of 330,
    // well before its end at 1000.
    Play(std::string(kRoom) + "156 1\n161 \"move\" 0\n156 0\n102 330 0\n156 1\n");
    WaitLoaded();
    EXPECT_FALSE(Object()->IsVisible());
    EXPECT_TRUE(Object()->IsActive());
    EXPECT_FALSE(Record().visible);
    EXPECT_STREQ(Record().subAnimation, "move");
    EXPECT_FALSE(Record().subAnimationLoop);
    const float start = Work()->State().camPosition[2];
    // Five frames of 33 make 165, half of the wait, so the object is still hidden when the
    // position is read again.
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    const float hidden = Work()->State().camPosition[2];
    EXPECT_GT(hidden, start);
    EXPECT_FALSE(Object()->IsVisible());
    for (int frame = 0; frame < 10 && !Object()->IsVisible(); ++frame)
        Frame();
    EXPECT_TRUE(Object()->IsVisible());
    EXPECT_TRUE(Record().visible);
    EXPECT_GT(Work()->State().camPosition[2], hidden);
    // The scene's camera must take up the advanced position, not the one from the moment of
    // hiding.
    EXPECT_EQ(Work()->Scene().Camera().eye.z, Work()->State().camPosition[2]);
}

TEST_F(Adv3DObjectCommandsTest, CameraCommandsApplyAtOnceAndHoldUnderASubAnimationWithoutCameraTracks)
{
    // The looping "tint" keeps writing its tracks. If it also wrote camera values, the three
    // commands would hold for a frame at most, which is why the checks are repeated over several
    // frames.
    Play(std::string(kRoom) + "161 \"tint\" 1\n158 1 2 -3\n159 4 5 6\n160 60\n");
    WaitLoaded();
    for (int frame = 0; frame < 3; ++frame) {
        const SceneCameraBlock& camera = Work()->Scene().Camera();
        EXPECT_FLOAT_EQ(camera.fieldOfView, 60 * kDegree);
        EXPECT_EQ(camera.eye.z, -3.0f);
        EXPECT_EQ(camera.target.x, 4.0f);
        Frame();
    }
    // What a save takes.
    WedObjectState state{};
    ASSERT_EQ(TCtrlWedObject_GetState(Object(), &state), S_OK);
    EXPECT_EQ(state.fieldOfView, 60.0f);
    EXPECT_EQ(state.camPosition[0], 1.0f);
    EXPECT_EQ(state.camPosition[1], 2.0f);
    EXPECT_EQ(state.camPosition[2], -3.0f);
    EXPECT_EQ(state.camLookAt[2], 6.0f);
    // The fog values 10, 20 and 30 are 0A, 14 and 1E in hex, under the FF filled in for the
    // missing fourth component.
    EXPECT_EQ(state.fogColour, 0xFF0A141Eu);
    EXPECT_TRUE(Record().subAnimationLoop);
}

TEST_F(Adv3DObjectCommandsTest, TheSubAnimationWaitPassesALoopAndWaitsForTheEndOfAnother)
{
    Play(std::string(kRoom) + "161 \"tint\" 1\n162 0\n33 v:1 7\n161 \"move\" 0\n162 0\n33 v:1 8\n");
    WaitLoaded();
    // The loop was passed in the frame the textures came in.
    EXPECT_EQ(Global(1), 7);
    int frames = 0;
    for (; frames < 60 && Global(1) != 8; ++frames)
        Frame();
    EXPECT_EQ(Global(1), 8);
    // A frame is 33 and the motion 1000, so fewer than 31 frames would mean that the wait ended
    // early.
    EXPECT_GE(frames * 33, 1000);
    EXPECT_EQ(Work()->State().camPosition[2], 3000.0f);
    // The motion ran out by itself: its name stays remembered.
    EXPECT_STREQ(Record().subAnimation, "move");
}

TEST_F(Adv3DObjectCommandsTest, AdvanceOnASkippableWaitJumpsToTheEndAndGoesOnInTheSameFrame)
{
    Play(std::string(kRoom) + "161 \"move\" 0\n162 1\n33 v:1 7\n");
    WaitLoaded();
    // A frame without a click comes first, to show that the wait really holds before it is
    // skipped.
    Frame();
    ASSERT_EQ(Global(1), 0);
    ASSERT_LT(Work()->State().camPosition[2], 3000.0f);
    Frame(uif_test::kLeftClick);
    EXPECT_EQ(Global(1), 7);
    EXPECT_EQ(Work()->State().camPosition[2], 3000.0f);
    EXPECT_EQ(Work()->State().camPosition[0], 100.0f);
    EXPECT_FALSE(Work()->IsPlaying());
    // Skipping unloads the motion and forgets its name, whereas a motion that runs out by itself
    // stays remembered.
    EXPECT_EQ(Work()->SubAnimation().Length(), 0u);
    EXPECT_STREQ(Record().subAnimation, "");
}

TEST_F(Adv3DObjectCommandsTest, StopRestsOnTheEndValuesAndForgetsTheSubAnimation)
{
    Play(std::string(kRoom) + "161 \"move\" 0\n102 100 0\n165\n");
    WaitLoaded();
    // Six frames come to 198 and the motion lasts 1000, so an end within this loop is the work of
    // the stop command.
    for (int frame = 0; frame < 6 && Work()->IsPlaying(); ++frame)
        Frame();
    EXPECT_FALSE(Work()->IsPlaying());
    EXPECT_EQ(Work()->State().camPosition[1], 200.0f);
    EXPECT_EQ(Work()->State().camPosition[2], 3000.0f);
    EXPECT_EQ(Work()->SubAnimation().Length(), 0u);
    EXPECT_STREQ(Record().subAnimation, "");
    // Another frame shows that nothing moves the object away from the end values once the motion
    // is unloaded.
    Frame();
    EXPECT_EQ(Work()->State().camPosition[2], 3000.0f);
}

TEST_F(Adv3DObjectCommandsTest, DeleteForgetsTheObjectAndTheScriptGoesOnInTheNextFrame)
{
    Play(std::string(kRoom) + "156 1\n157\n33 v:1 7\n");
    PassLoadWait();
    EXPECT_EQ(Object(), nullptr);
    EXPECT_FALSE(Record().active);
    EXPECT_FALSE(Record().visible);
    // The delete command ends the script's turn, so the write behind it has to wait for the next
    // frame.
    EXPECT_EQ(Global(1), 0);
    Frame();
    EXPECT_EQ(Global(1), 7);
}

TEST_F(Adv3DObjectCommandsTest, WithoutAnObjectShowWaitAndStopOnlyReportIt)
{
    Play("156 1\n162 1\n165\n163\n164\n33 v:1 7\n");
    Frame();
    EXPECT_EQ(Global(1), 7);
    // The show command is remembered even without an object, while the record stays inactive.
    EXPECT_TRUE(Record().visible);
    EXPECT_FALSE(Record().active);
    EXPECT_GE(reports.Count("hr=0x80070057"), 3u);
}

struct FatalCase {
    const char* listing;
    HRESULT exit;
};

class Adv3DObjectFatalTest : public Adv3DObjectCommandsTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(Adv3DObjectFatalTest, EndsTheGameWithTheFailure)
{
    Play(GetParam().listing);
    bool ended = false;
    // Step is used because its result tells whether the game goes on, and it turns false when the
    // failure ends it. Three frames are the limit for any of the listings.
    for (int frame = 0; frame < 3 && !ended; ++frame)
        ended = !Step();
    EXPECT_TRUE(ended);
    char exit[40];
    // HRESULT is signed, so it is cast for the hex format. E_INVALIDARG, for example, is looked up
    // as "type=3, code=0x80070057".
    snprintf(exit, sizeof exit, "type=3, code=0x%08x", static_cast<unsigned>(GetParam().exit));
    EXPECT_GE(reports.Count(exit), 1u);
    // A motion that failed is forgotten.
    EXPECT_STREQ(Record().subAnimation, "");
}

// The commands that need the object; a missing scene, a missing and a damaged motion are data errors.
INSTANTIATE_TEST_SUITE_P(Cases, Adv3DObjectFatalTest,
                         ::testing::Values(FatalCase{"155\n", E_INVALIDARG}, FatalCase{"158 1 2 3\n", E_INVALIDARG},
                                           FatalCase{"159 1 2 3\n", E_INVALIDARG},
                                           FatalCase{"160 60\n", E_INVALIDARG},
                                           FatalCase{"161 \"move\" 0\n", E_INVALIDARG},
                                           FatalCase{"154 0 0 \"absent\" 0\n", E_DAMAGED_DATA},
                                           FatalCase{"154 0 0 \"room\" 0\n161 \"absent\" 0\n", E_DAMAGED_DATA},
                                           FatalCase{"154 0 0 \"room\" 0\n161 \"bad\" 0\n", E_DAMAGED_DATA}));

TEST_F(Adv3DObjectCommandsTest, SceneAndMotionNamesTakeAtMost260Characters)
{
    Play("");
    CTWork_Adventure* const adventure = Adventure();
    const std::string fits(260, 'a');
    const std::string longer = fits + "b";

    // Too long to remember: nothing is made and the remembered name is cut.
    EXPECT_EQ(adventure->Start3DObject(0x10, longer.c_str()), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(Object(), nullptr);
    EXPECT_FALSE(Record().active);
    EXPECT_EQ(std::string(Record().scene), fits);
    // The priority is stored even though the start failed over the name.
    EXPECT_EQ(Record().drPrio, 0x10u);

    // Remembered whole, but its file name with ".wed" no longer fits.
    EXPECT_EQ(adventure->Start3DObject(0x20, fits.c_str()), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(Record().scene), fits);
    EXPECT_FALSE(Record().active);
    EXPECT_FALSE(IsTaskActive(Object()));

    ASSERT_EQ(adventure->Start3DObject(0, "room"), S_OK);
    EXPECT_TRUE(Record().active);
    ASSERT_EQ(adventure->Load3DMotion("move", true), S_OK);
    EXPECT_STREQ(Record().subAnimation, "move");
    EXPECT_EQ(adventure->Load3DMotion(longer.c_str(), false), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(Record().subAnimation, "");
    // The failed load was asked for no loop, yet the flag is still the one from the load before
    // it. The old motion itself is gone.
    EXPECT_TRUE(Record().subAnimationLoop);
    EXPECT_EQ(Work()->SubAnimation().Length(), 0u);
}

}  // namespace
