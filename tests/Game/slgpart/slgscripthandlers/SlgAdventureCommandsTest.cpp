/*
 * Compiles short script listings, plays them in a running adventure and steps the tasks until a
 * command has done its work. A listing shows that it got to its end by setting variable 1 to 7,
 * the marker most tests wait for. Commands that need the strategy part first start it from the
 * script; a request like the one the map sends then moves the script on to the commands under
 * test. Results are read from the current command handler, the adventure's switch and effect
 * state, the global strategy objects and the sound state.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/WindowControl/SystemTray.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/missionresult/MissionResult.h"
#include "Game/missionresult/MissionResultRank.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGMain.h"
#include "support/SlgMapInstallation.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/slgpart/slgscripthandlers/SlgCommandFrame.h"
#include "fixtures/ExclScreenArchive.h"
#include "fixtures/MapWriter.h"
#include "fixtures/MissionResultWriter.h"
#include "fixtures/SoundPackWriter.h"
#include "support/AdventureScriptTest.h"
#include "support/SoundSceneTest.h"
#include "support/StrategyModel.h"

namespace {

using AdvPart::CTWork_Adventure;

// 230 opens the map with P0 as the default place, and 233 starts the strategy part on it.
constexpr char kStartOnMap[] = "230 \"map01.wed\" \"P0\"\n233\n";

// The strategy commands that reach the adventure, on a new game: the listing
// runs after the start; "*ev" is the map event the tests send once the
// strategy part runs. Both end in the marker.
class SlgAdventureCommandsTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        SwitchEverySoundOn();
        // One short tone, encoded once and reused by later tests, fills all 40 entries, so the
        // music numbers used below all exist in the pack.
        static const std::vector<BYTE> tone = EncodeTone({44100, 1, 4410, 330.0, 0.5});
        WriteSoundPack(data.Host("BM0000.bin"), std::vector<SoundPackEntry>(40, SoundPackEntry{tone}));
        slg_main_test::InstallStrategyMap(data, MapSceneFile(MapDesc::WithPlaces(2).Link(0, 1)));
    }
    void TearDown() override
    {
        // The adventure is taken down before the strategy model that its tasks work on is cleared.
        AdventureScriptTest::TearDown();
        ClearStrategyModel();
    }

    // The listing after the start, then the marker.
    bool PlayListing(const std::string& listing) { return PlayAfterStart(listing + "33 v:1 7\n"); }
    bool PlayWithEvent(const std::string& listing, const std::string& event)
    {
        // The 102 with 30000 holds the script after the first marker, so that it does not run on
        // into "*ev" by itself.
        return Play(CompileCd3Source("*start\n102 1 0\n" + listing + "33 v:1 7\n102 30000 0\n*ev\n" + event +
                                     "33 v:1 7\n102 30000 0\n"));
    }
    // 233 from the script on map01: the strategy part runs and the script idles on the command.
    void StartStrategy(const std::string& event)
    {
        // A failed ASSERT in here ends only this method and not the test that called it.
        ASSERT_TRUE(PlayWithEvent(kStartOnMap, event));
        ASSERT_TRUE(StepUntil([this] { return Adventure()->IsStrategyActive() && !Adventure()->IsSwitchPending(); }));
        ASSERT_TRUE(StepUntil([this] { return CurrentHandler() == UmeSlgIdle; }, 5));
        EXPECT_FALSE(ReachedMarker());
    }
    // The map's event request: the script goes on at "*ev".
    bool RunEvent()
    {
        // The label goes without its asterisk. As 233 idles and never reaches the first marker,
        // the marker seen afterwards must come from the event.
        SlgSubAdventureRequest request{"ev", nullptr};
        Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE, &request});
        return StepUntil([this] { return ReachedMarker(); });
    }
    // Gives a reference, so that tests can preset the variable as well as read it. The variable
    // must exist, because the pointer is not checked.
    LONG& Rv() { return *FindScenarioVariable("rv"); }
};

TEST_F(SlgAdventureCommandsTest, BattleFillsTheBlockAndWaitsForTheAdventure)
{
    // Fifteen arguments: the party unit, the enemy unit, who attacks, turn limit, background and
    // music, then five colours and four combat deltas.
    ASSERT_TRUE(PlayListing("258 3 9 0 20 4 6 1 2 3 4 5 -6 7 8 9\n"));
    ASSERT_TRUE(StepUntil([this] { return CurrentHandler() == UmeSlgWaitAdventure; }, 5));
    const BattleParam& battle = Adventure()->PendingBattle();
    EXPECT_EQ(battle.firstIsParty, 0);
    EXPECT_EQ(battle.firstUnit, 9) << "argument 2 of 0: the enemy attacks";
    EXPECT_EQ(battle.secondUnit, 3);
    EXPECT_EQ(battle.turnLimit, 20);
    EXPECT_EQ(battle.background, 4);
    EXPECT_EQ(battle.music, 6);
    EXPECT_EQ(battle.colours[0], 1);
    EXPECT_EQ(battle.colours[4], 5);
    EXPECT_EQ(battle.combatDeltas[0], -6);
    EXPECT_EQ(battle.combatDeltas[3], 9);
    // The battle is scheduled but not begun, and the script stays on the command until the
    // adventure has made the switch.
    EXPECT_TRUE(Adventure()->IsSwitchPending());
    EXPECT_FALSE(ReachedMarker());
}

TEST_F(SlgAdventureCommandsTest, ABattleWithAWrongCountEndsTheGameWithoutSchedulingOne)
{
    // Fourteen arguments, one short of what the command takes.
    ASSERT_TRUE(PlayListing("258 3 9 0 20 4 6 1 2 3 4 5 6 7 8\n"));
    // The condition never holds, so this just lets up to five steps pass before the state is
    // checked.
    EXPECT_FALSE(StepUntil([] { return false; }, 5));
    ASSERT_NE(Adventure(), nullptr);
    EXPECT_FALSE(Adventure()->IsSwitchPending());
}

TEST_F(SlgAdventureCommandsTest, PartyEditZeroesEveryPlayerUnitsIPAndStatusTakesOneArgument)
{
    // The 102 ahead of 196 leaves time to give the units some IP before the command runs.
    ASSERT_TRUE(PlayListing("102 1 0\n196\n"));
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n)
        GetPartyUnit(n)->ip = 100;
    ASSERT_TRUE(StepUntil([this] { return CurrentHandler() == UmeSlgWaitAdventure; }, 5));
    for (int n = 1; n <= SLG_PLAYER_UNIT_COUNT; ++n)
        EXPECT_EQ(GetPartyUnit(n)->ip, 0) << n;

    ASSERT_TRUE(PlayListing("197 1 2\n"));
    EXPECT_FALSE(StepUntil([] { return false; }, 5)) << "a second argument ends the game";
}

TEST_F(SlgAdventureCommandsTest, SetMapOpensTheMissionAndClearsTheUnitsPlaces)
{
    // The three 230 commands are kept apart by a short 102, so the state after one can be checked
    // before the next runs: a known place, an empty name and an unknown name.
    ASSERT_TRUE(PlayListing("102 1 0\n230 \"map01.wed\" \"P1\"\n102 1 0\n230 \"map01.wed\" \"\"\n102 1 0\n"
                               "230 \"map01.wed\" \"PX\"\n"));
    // An enemy and a party unit with IP and a held target are prepared, so that there is something
    // for the command to release and clear.
    ASSERT_EQ(g_SLGUnitCtrl.MakeUnit("e", true, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, nullptr),
              S_OK);
    CSLGUnit* const unit = GetPartyUnit(2);
    unit->ip = 300;
    unit->flags |= SLG_UNIT_HOLD_TARGET;
    ASSERT_TRUE(StepUntil([] { return g_SLGCtrl.defaultPlace != nullptr; }, 5));
    EXPECT_STREQ(g_SLGCtrl.GetActiveSceneName(), "map01.wed");
    EXPECT_STREQ(g_SLGCtrl.defaultPlace->name, "P1");
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.sideNext, nullptr) << "the enemies are released";
    EXPECT_EQ(unit->ip, 0);
    EXPECT_EQ(unit->targetPlace, nullptr);
    EXPECT_EQ(unit->place, nullptr);
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), nullptr);
    ASSERT_TRUE(Step());
    // An empty name keeps the default place, which follows the map's place list made anew.
    EXPECT_EQ(g_SLGCtrl.defaultPlace, g_SLGPlaceCtrl.FindPlace("P1"));
    // The unknown name clears the default place and is reported, but the script goes on to the
    // marker.
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 5));
    EXPECT_EQ(g_SLGCtrl.defaultPlace, nullptr);
    EXPECT_EQ(reports.Count("指定されたデフォルト拠点 \"PX\" が見つかりませんでした。"), 1u);
}

TEST_F(SlgAdventureCommandsTest, StartRunsItsChainOverFramesAndSetMapIsRefusedWhileTheMapRuns)
{
    ASSERT_TRUE(PlayWithEvent(kStartOnMap, "230 \"other.wed\" \"P0\"\n"));
    // Stops in the middle of the chain, when the fade exists but the switch has not been asked
    // for.
    ASSERT_TRUE(StepUntil([this] { return CurrentHandler() != nullptr && Adventure()->Effects().fade; }, 5));
    EXPECT_FALSE(Adventure()->IsSwitchPending()) << "the fade runs first";
    ASSERT_TRUE(StepUntil([this] { return Adventure()->IsStrategyActive() && !Adventure()->IsSwitchPending(); }));
    ASSERT_TRUE(StepUntil([this] { return CurrentHandler() == UmeSlgIdle; }, 5));
    // A few further steps show that 233 does not finish by itself once the map is up.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(CurrentHandler(), UmeSlgIdle) << "233 idles until the map moves the script";
    EXPECT_FALSE(ReachedMarker());

    // The refused 230 does not stop the script: the marker is still reached and map01 stays the
    // active scene.
    ASSERT_TRUE(RunEvent());
    EXPECT_STREQ(g_SLGCtrl.GetActiveSceneName(), "map01.wed");
    EXPECT_EQ(reports.Count("SLG 実行中はマップを切り換えることができません。"), 1u);
}

TEST_F(SlgAdventureCommandsTest, StrategyMusicPlaysOnlyWhileTheMapRuns)
{
    // Starts from 0 so that the 5 found later must come from the command. The listing gives the
    // same number twice, which has to pass as well.
    g_SLGCtrl.bgm = 0;
    ASSERT_TRUE(PlayListing("231 5\n231 5\n"));
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 5));
    EXPECT_EQ(g_SLGCtrl.bgm, 5);
    EXPECT_FALSE(IsBgmPlaying(5)) << "inactive: only stored";

    StartStrategy("231 3\n");
    // Another track is started by hand, so that 231 has something to fade out when it brings in
    // its own.
    ASSERT_TRUE(BgmCommand(1, 7, true, 0, 256) == S_OK);
    ASSERT_TRUE(RunEvent());
    EXPECT_EQ(g_SLGCtrl.bgm, 3);
    EXPECT_TRUE(IsBgmPlaying(3));
    EXPECT_EQ(GetSoundState(7, AdvSound::SOUND_KIND_BGM), 3) << "the others fade out";
}

TEST_F(SlgAdventureCommandsTest, StopBgmStopsAllWhileTheMapRuns)
{
    StartStrategy("232\n");
    // Music is started by hand here too; stopping puts the stored number back to 0 and leaves this
    // track in state 3, the fade-out.
    ASSERT_TRUE(BgmCommand(1, 4, true, 0, 256) == S_OK);
    ASSERT_TRUE(RunEvent());
    EXPECT_EQ(g_SLGCtrl.bgm, 0);
    EXPECT_EQ(GetSoundState(4, AdvSound::SOUND_KIND_BGM), 3);
}

TEST_F(SlgAdventureCommandsTest, EndStopsTheMapFadesAndEndsTheStrategyPart)
{
    StartStrategy("234\n");
    CWork_SlgMain* map = nullptr;
    ASSERT_EQ(GetSlgMainWork(Adventure()->StrategyTask(), &map), S_OK);
    ASSERT_TRUE(BgmCommand(1, 2, true, 0, 256) == S_OK);
    SlgSubAdventureRequest request{"ev", nullptr};
    // Sent directly and not through RunEvent, which would step on to the marker and pass over the
    // frames in which the map waits and the fade runs.
    Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE, &request});
    // The order is what counts: the map's task is put on wait, its music stops and the fade
    // begins, and the marker comes only once the strategy part and the fade are gone.
    ASSERT_TRUE(StepUntil([&] { return Adventure()->StrategyTask()->Function() == TMvSlgMain_Wait; }, 10));
    EXPECT_FALSE(IsBgmPlaying(2));
    EXPECT_NE(Adventure()->Effects().fade, nullptr);
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_FALSE(Adventure()->IsStrategyActive());
    EXPECT_EQ(Adventure()->Effects().fade, nullptr);
}

TEST_F(SlgAdventureCommandsTest, SceneResetAndAdvResumeWaitForTheAdventureEachTime)
{
    // Variable 2 is a second marker between the two commands, and the 102 behind it gives the test
    // a moment to look at the state before 236 runs.
    StartStrategy("235\n33 v:2 1\n102 1 0\n236\n");
    SlgSubAdventureRequest request{"ev", nullptr};
    Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE, &request});
    ASSERT_TRUE(StepUntil([this] { return Global(2) == 1; }));
    EXPECT_TRUE(Adventure()->IsSubAdventureActive()) << "235 goes on once the windows are rebuilt";
    EXPECT_FALSE(Adventure()->IsSwitchPending());
    // 236 ends the sub-adventure only; the strategy part goes on running.
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_FALSE(Adventure()->IsSubAdventureActive());
    EXPECT_TRUE(Adventure()->IsStrategyActive());
    EXPECT_FALSE(Adventure()->IsSwitchPending());
}

TEST_F(SlgAdventureCommandsTest, ReleaseMessageWaitReachesTheMapAndIdles)
{
    StartStrategy("238\n");
    SlgSubAdventureRequest request{"ev", nullptr};
    Adventure()->OnStrategyRequest(TaskRequest{Adventure()->StrategyTask(), SLG_REQUEST_SUB_ADVENTURE, &request});
    CWork_SlgMain* map = nullptr;
    ASSERT_EQ(GetSlgMainWork(Adventure()->StrategyTask(), &map), S_OK);
    // The command takes effect on the map's side, where it clears eventRunning.
    ASSERT_TRUE(StepUntil([&] { return !map->eventRunning; }, 20));
    // The script itself must stay on the command, so the marker line behind 238 is not reached
    // during these further steps.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Step());
    EXPECT_EQ(CurrentHandler(), UmeSlgIdle);
    EXPECT_FALSE(ReachedMarker());
}

TEST_F(SlgAdventureCommandsTest, MissionResultPutsItsValueIntoRvAndWaitsForTheScreen)
{
    const MissionRankRow row{1, {100, 200, 300}, {40, 30, 20, 10}};
    const std::vector<BYTE> table = MissionRankTable({row}).Content();
    data.WriteBytes(MISSION_RESULT_ARCHIVE, MissionResultArchive({table, table, table}, MissionResultPictureSet()));
    ASSERT_TRUE(PlayListing("237\n"));
    // Without the mission's enemy parties installed, which the screen does not read.
    g_SLGCtrl.SetMissionID(1);
    ShowExitError(nullptr);
    // The only character in the party, with one mission counter raised, becomes the MVP, and its
    // id 4 is the value expected in "rv".
    g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "hero")->id = 4;
    g_SLGUnitCtrl.Side(false).party.next->missionCounters[2] = 2;
    // Preset to a value the screen does not report in either run, so that the 4 here and the 0
    // below must both have been written.
    Rv() = -1;
    ASSERT_TRUE(StepUntil([this] { return Rv() == 4; }, 5));
    // The value is already there while the screen is still running, and the script goes on only
    // after the screen has ended.
    EXPECT_TRUE(IsTaskActive(Adventure()->Effects().missionResult));
    EXPECT_FALSE(Adventure()->IsWaitIconForced());
    // The presentation, its pause of 10 s and the fade-out.
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 1000));
    EXPECT_FALSE(IsTaskActive(Adventure()->Effects().missionResult));
    EXPECT_TRUE(Adventure()->IsWaitIconForced()) << "the wait icon and the tray come back";

    // Without an MVP the screen reports 0 and ends at once.
    g_SLGUnitCtrl.Clear();
    ASSERT_TRUE(PlayListing("237\n"));
    g_SLGCtrl.SetMissionID(1);
    ShowExitError(nullptr);
    Rv() = -1;
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 5));
    EXPECT_EQ(Rv(), 0);
}

TEST_F(SlgAdventureCommandsTest, ShowPermanentWillWaitsForTheScreenAndRefusesBadNumbers)
{
    // Both numbers lie outside the accepted range. Each is reported once and skipped, so the
    // marker comes within a few steps.
    ASSERT_TRUE(PlayListing("272 60001\n272 0\n"));
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 5));
    EXPECT_EQ(reports.Count("パーマネントウィル番号が不正です。"), 2u);

    data.WriteBytes("SG000.zpak", BuildExclScreenArchive(ExclTestSharedPictures(),
                                                         {{"fc.png", FlatPicture(8, 8, 0xFFFFFFFF).Png()}})
                                      .main.bytes);
    ASSERT_TRUE(PlayListing("272 1\n"));
    g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "hero")->id = 3;
    // The interlude takes over as root task, so a root other than the one remembered here shows
    // that it has started.
    CTaskInfo* const adventureRoot = g_TaskController->Root();
    ASSERT_TRUE(StepUntil([&] { return g_TaskController->Root() != adventureRoot; }, 30));
    AdvPart::CTWork_AdvStatusInter* interlude = nullptr;
    // The root's work is read again after each step, because the interlude creates its screen task
    // later than itself.
    ASSERT_TRUE(StepUntil([&] {
        return GetTaskWorkAs(g_TaskController->Root(), &interlude) == S_OK && interlude->screenTask;
    }, 5));
    EXPECT_FALSE(ReachedMarker());
    // Ended by hand in place of the screen closing. The interlude then has to give control back to
    // the adventure, and the script reaches its marker.
    EndTask(interlude->screenTask);
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }, 60));
    EXPECT_FALSE(Adventure()->IsSwitchPending());
}

}  // namespace
