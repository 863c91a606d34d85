/*
 * Plays short script listings with the camera and display commands, first without the strategy map
 * and then with it. PlayHidden covers the case without a map, where only the values stored in
 * g_SLGCtrl change. With ShowMap, units are placed first, RunEvent starts the script and StepUntil
 * advances it until a condition holds, while the recorded calls show what the map was asked to do.
 * MarkerFrames gives the frames needed to get past the commands, or -1 when the script ends before
 * that.
 */
#include "Game/slgpart/slgscripthandlers/SlgMapCommands.h"

#include <gtest/gtest.h>

#include "support/SlgMapScriptTest.h"

namespace {

using Call = SlgScriptCall;

class SlgMapCommandsTest : public SlgMapScriptTest {};

TEST_F(SlgMapCommandsTest, WithoutTheMapTheCameraCommandsMoveOnlyTheStoredCamera)
{
    // Two of these commands name the missing "PX", and 242 gets the unit numbers 0 and 8, neither
    // of which exists. None of them stops the script.
    PlayHidden("239 \"PX\"\n239 \"P1\"\n242 0\n242 8\n241 \"foe\"\n240 \"PX\" 100\n");
    CSLGUnit* const foe = Enemy("foe", 2);
    g_SLGCtrl.cameraOffset[0] = 1000.0f;
    EXPECT_EQ(MarkerFrames(), 2) << "240 with no place still waits one frame for the camera";
    EXPECT_EQ(reports.Count("指定された拠点 \"PX\" が見つかりませんでした。"), 2u);
    EXPECT_EQ(reports.Count("指定されたユニットＩＤ \"0\" が見つかりませんでした。"), 1u);
    EXPECT_EQ(reports.Count("指定されたユニットＩＤ \"8\" が見つかりませんでした。"), 1u);
    EXPECT_EQ(foe->place, Place(2));
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], 300.0f) << "241 finds the enemy unit's place";
    // Each command that finds its place takes that place's x from the offset: 200 for P1 and 300
    // for P2, leaving 500. The failed ones take nothing.
    EXPECT_FLOAT_EQ(g_SLGCtrl.cameraOffset[0], 1000.0f - 200.0f - 300.0f);
}

TEST_F(SlgMapCommandsTest, WithoutTheMapTheDisplaysCompleteAtOnce)
{
    // 229 looks no place up, 223 leaves its effect for the map to play, 283 shows nothing.
    PlayHidden("229 \"PX\"\n223 \"P1\" \"ef.eso\"\n283 \"text\"\n");
    // One frame, against two in the test above, because nothing here waits for the camera.
    EXPECT_EQ(MarkerFrames(), 1);
    EXPECT_EQ(reports.Count("拠点 \"PX\" は存在していません。"), 0u);
    EXPECT_STREQ(g_SLGCtrl.GetEsoFile(), "ef.eso");
    EXPECT_STREQ(g_SLGCtrl.GetEsoComposition(), "出力");
    EXPECT_EQ(g_SLGCtrl.effectPlace, Place(1));
}

TEST_F(SlgMapCommandsTest, TheCameraCommandsMoveTheMapsCameraAndWaitForIt)
{
    ShowMap("240 \"P1\" 700\n243 \"foe\" 300\n244 1 200\n");
    Enemy("foe", 2);
    // Command 244 names a unit by number and goes to the place where it stands, so unit 1 needs a
    // place before the event runs.
    Station(1, 0);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    // One call per command: 240 passes its own place, while 243 and 244 pass the place of their
    // unit.
    ASSERT_EQ(Calls(), (std::vector<Call>{Call::MoveCamera, Call::MoveCamera, Call::MoveCamera}));
    EXPECT_EQ(calls[0].place, Place(1));
    EXPECT_EQ(calls[0].value, 700u);
    EXPECT_EQ(calls[1].place, Place(2));
    EXPECT_EQ(calls[2].place, Place(0));
    EXPECT_FLOAT_EQ(g_SLGCtrl.lookAt[0], 100.0f) << "the camera stands on the last place once its move ends";
}

TEST_F(SlgMapCommandsTest, ARefusedMoveIsLoggedIn240AndEndsTheGameIn243And244)
{
    const struct {
        const char* listing;
        bool ends;
    } cases[] = {{"240 \"P1\" 100\n", false}, {"243 \"第１部隊\" 100\n", true}, {"244 1 100\n", true}};
    for (const auto& c : cases) {
        ShowMap(c.listing);
        Station(1, 0);
        // The map accepts a camera move only while it waits in an event. Clearing the flag makes
        // it refuse all three commands, which differ only in how they take the refusal.
        Map()->eventRunning = FALSE;
        RunEvent();
        if (c.ends) {
            EXPECT_EQ(MarkerFrames(), -1) << c.listing;
        } else {
            EXPECT_GE(MarkerFrames(), 0) << c.listing;
            EXPECT_EQ(reports.Count("UmeSlgMoveCamera - TCtrlChild_MoveCamera() の実行に失敗。"), 1u);
        }
        EXPECT_GE(reports.Count("TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態でないためこの関数は実行できません。"),
                  1u);
    }
}

TEST_F(SlgMapCommandsTest, TargetPointWaitsForTheCameraThenForTheMarker)
{
    ShowMap("229 \"P2\"\n");
    RunEvent();
    // The two requests come one after the other: the camera move is seen first, and the marker
    // only once the camera has arrived.
    ASSERT_TRUE(StepUntil([this] { return !calls.empty(); }));
    EXPECT_EQ(LastCall(Call::MoveCamera).value, 500u);
    ASSERT_TRUE(StepUntil([this] { return calls.size() == 2; }));
    EXPECT_EQ(LastCall(Call::TargetPoint).place, Place(2)) << "the marker goes to the camera's target";
    // The camera's counter has already run out when the marker is requested, yet the command still
    // holds the script until the marker is done.
    EXPECT_EQ(IsSlgCameraCounterEnd(Adventure()->StrategyTask()), 1);
    EXPECT_FALSE(ReachedMarker());
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(TCtrlChild_IsTargetPointActive(Adventure()->StrategyTask()), 0);

    // With the map shown the place is looked up and must exist, while without it the same listing
    // passes unnoticed.
    ShowMap("229 \"PX\"\n");
    RunEvent();
    EXPECT_EQ(MarkerFrames(), -1) << "a missing place is fatal";
    EXPECT_EQ(reports.Count("拠点 \"PX\" は存在していません。"), 1u);
}

TEST_F(SlgMapCommandsTest, EffectAndInformationLineWaitUntilTheMapHasShownThem)
{
    // An empty place name is allowed and reaches the map as a null place; an unknown name, as in
    // the second listing, ends the script.
    ShowMap("223 \"\" \"ef.eso\"\n283 \"line\"\n");
    StoreEso("ef.eso", 6);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return !calls.empty(); }));
    EXPECT_STREQ(g_SLGCtrl.GetEsoFile(), "ef.eso");
    EXPECT_EQ(LastCall(Call::PlayEso).place, nullptr);
    // The information line is requested only after the effect has finished, so the second call
    // also shows that 223 waited.
    ASSERT_TRUE(StepUntil([this] { return calls.size() == 2; }));
    EXPECT_STREQ(g_SLGCtrl.GetEsoFile(), "") << "a played effect is no longer recorded";
    EXPECT_EQ(LastCall(Call::ShowInfo).value, 2000u);
    EXPECT_EQ(infoText, "line");
    EXPECT_FALSE(ReachedMarker());
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));

    ShowMap("223 \"PX\" \"ef.eso\"\n");
    RunEvent();
    EXPECT_EQ(MarkerFrames(), -1);
}

}  // namespace
