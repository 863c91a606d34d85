/*
 * Checks how the main task turns frame time into IT steps and steps into turns, and how events and
 * tutorials interrupt them. Time advances unit gauges, training and construction; a unit whose IP
 * covers its cost is picked to act, and the end of its action leads back to the picking. Events
 * and tutorials hand their labels to a script and hold the map until a release. A test opens a
 * map, sets up units or events, puts the task on one step with Run, lets frames pass and reads the
 * step it has reached with Now. Main() and g_SLGCtrl carry state between those steps, so loops
 * reset the fields they depend on before each Run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Common/SaveControl/SystemInf.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "support/SlgMainSetupTest.h"

namespace {

// The IP a unit must hold to act on these maps. Tests use 600 and 599 to stand on either side of
// the limit.
constexpr int kCost = 600;

class SLGMainTimeTest : public SlgMainSetupTest {
protected:
    void SetUp() override
    {
        SlgMainSetupTest::SetUp();
        fastEnemyWait = g_SystemInf.IsFastEnemyWait();
    }
    void TearDown() override
    {
        g_SystemInf.SetFastEnemyWait(fastEnemyWait ? 1 : 0);
        // The event stack and the tutorial list are globals; entries left in them would be seen by
        // the next test.
        g_SLGEventStack.FreeAll();
        g_SLGTutorialList.Clear();
        SlgMainSetupTest::TearDown();
    }
    // Three linked places whose base cost is kCost.
    void OpenThreePlaces()
    {
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2);
        for (MapPointDesc& point : map.points)
            point.baseCost = kCost;
        Open(map);
    }
    // A unit of the side on the place with one living character and that IP.
    static CSLGUnit* UnitWithIP(CSLGPlace& place, const bool enemy, const int ip)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(enemy ? "enemy" : "player", enemy, &place, nullptr, 0, ip,
                                         enemy ? 4 : SLG_PLAYER_OWNER, nullptr, nullptr, nullptr, 0, &unit),
                  S_OK);
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(enemy, new CSLGCharacter, "c");
        chara->SetMaxHP(100);
        chara->SetHP(100);
        EXPECT_EQ(unit->SetChara(chara, 0), S_OK);
        // Set once more after the character is in, so the starting IP is exact whatever seating a
        // character does to it.
        unit->SetIP(ip);
        return unit;
    }
    // An event of that kind fired and waiting, with its two labels.
    static void Waiting(const DWORD kind, const char* a, const char* b)
    {
        // Puts the event straight on the stack as already fired, so no registered condition has to
        // come true first.
        SSLGEventStackInf event;
        event.trigger = kind;
        // A label too long for its field is cut and still ends in a null.
        std::snprintf(event.nameA, sizeof event.nameA, "%s", a);
        std::snprintf(event.nameB, sizeof event.nameB, "%s", b);
        ASSERT_EQ(g_SLGEventStack.EventStackLink(event), S_OK);
    }

    // Holds the global setting as it was before the test, for TearDown to put back.
    bool fastEnemyWait = false;
};

// A step is due at 60. 59 + 61 = 120 gives two steps, 10 + 20 = 30 gives none and is kept. The
// fast rows fit a rate of four: 33 * 4 = 132 gives two steps and the 12 left over are dropped, 100
// * 4 = 400 gives six and drops 40.
TEST_F(SLGMainTimeTest, FrameTimeTurnsIntoITStepsAndADueStepDropsTheRemainder)
{
    OpenThreePlaces();
    struct Row {
        DWORD accumulated;
        DWORD ms;
        bool fast;
        DWORD steps;
        DWORD accumulator;
    };
    const Row rows[] = {
        {59, 1, false, 1, 0}, {59, 61, false, 2, 0}, {0, 33, true, 2, 0}, {10, 20, false, 0, 30}, {0, 100, true, 6, 0},
    };
    Run(TMvSlgMain_TimeProgress);
    for (const Row& row : rows) {
        Main()->tickAccumulator = row.accumulated;
        // missionIT runs on from row to row, so each row is judged by the difference.
        const DWORD before = g_SLGCtrl.missionIT;
        ASSERT_TRUE(Frame(row.ms, row.fast)) << Errors();
        EXPECT_EQ(g_SLGCtrl.missionIT - before, row.steps) << row.accumulated << " + " << row.ms;
        EXPECT_EQ(Main()->tickAccumulator, row.accumulator) << row.accumulated << " + " << row.ms;
        EXPECT_EQ(Now(), TMvSlgMain_TimeProgress) << "nothing asks for a display";
    }
}

TEST_F(SLGMainTimeTest, AFinishedBuildingStopsTheStepsDueInTheSameFrame)
{
    OpenThreePlaces();
    Place(1).StartConstruction(1, 1, 1, 0, 0);
    Run(TMvSlgMain_TimeProgress);
    // 120 ms are enough for two steps. The building is done in the first, so the loop over due
    // steps has to break off there.
    ASSERT_TRUE(Frame(120)) << Errors();
    EXPECT_EQ(g_SLGCtrl.missionIT, 1u) << "the second step waits for the display";
    EXPECT_EQ(Now(), TMvSlgMain_BuildingComplete);
}

TEST_F(SLGMainTimeTest, WithBothGaugesFullThePlayerUnitActsFirst)
{
    OpenThreePlaces();
    // The enemy is made first, so the player unit does not win by being the older one.
    CSLGUnit* const enemy = UnitWithIP(Place(2), true, kCost);
    CSLGUnit* const player = UnitWithIP(Place(0), false, kCost);
    Run(TMvSlgMain_TimeProgress);
    ASSERT_TRUE(Frame(60)) << Errors();
    ASSERT_EQ(Now(), TMvSlgMain_SelectActingUnit);
    // The 100 caps the number of frames. The steps passed on the way are kept because the camera
    // has to move to the unit before its command starts.
    const std::vector<TaskFunction> seen = StepUntil(TMvSlgMain_UnitCommandStart, 100);
    EXPECT_EQ(seen.back(), TMvSlgMain_UnitCommandStart);
    EXPECT_NE(std::find(seen.begin(), seen.end(), TMvSlgMain_CameraMove), seen.end());
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), player);
    EXPECT_EQ(Main()->cameraTargetPlace, &Place(0));
    EXPECT_FALSE(enemy->flags & SLG_UNIT_ACTING);
}

TEST_F(SLGMainTimeTest, AnEnemyThatStaysMovesNoCameraWhileFastEnemyWaitIsOn)
{
    OpenThreePlaces();
    // This opponent is what keeps the enemy on its place, and with an IP of 0 it cannot be picked
    // to act itself.
    UnitWithIP(Place(1), false, 0);
    CSLGUnit* const enemy = UnitWithIP(Place(1), true, kCost);
    for (const bool fast : {true, false}) {
        g_SystemInf.SetFastEnemyWait(fast ? 1 : 0);
        // Cleared for each pass, or a target and an active unit left by the one before could hide
        // what this pass does.
        Main()->cameraTargetPlace = nullptr;
        g_SLGCtrl.SetActiveUnit(nullptr);
        Run(TMvSlgMain_SelectActingUnit);
        ASSERT_TRUE(Frame()) << Errors();
        EXPECT_EQ(g_SLGCtrl.activePlace, &Place(1)) << "an opponent on its place keeps it there";
        if (fast) {
            EXPECT_EQ(Now(), TMvSlgMain_AfterMove);
            EXPECT_EQ(Main()->cameraTargetPlace, nullptr);
            EXPECT_FALSE(enemy->flags & SLG_UNIT_ACTING);
        } else {
            EXPECT_EQ(Now(), TMvSlgMain_CameraMove);
            EXPECT_EQ(Main()->cameraTargetPlace, &Place(1));
        }
    }
}

// The unit stands on place 0. With place 1 as its goal it has not arrived, so the event ends its
// action and its IP drops from 900 to 0. With place 0 as its goal it has arrived and keeps the 900
// for now.
TEST_F(SLGMainTimeTest, AnArrivalEventOfAPlaceNotReachedEndsTheActionWithoutIP)
{
    OpenThreePlaces();
    CSLGUnit* const unit = UnitWithIP(Place(0), false, 900);
    for (const int target : {1, 0}) {
        unit->SetIP(900);
        g_SLGCtrl.SetActiveUnit(unit);
        g_SLGCtrl.activePlace = &Place(target);
        Waiting(SLG_EVENT_MOVE, "moved", "s");
        Run(TMvSlgMain_EventEnd);
        ASSERT_TRUE(Frame()) << Errors();
        EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 0);
        if (target == 1) {
            EXPECT_EQ(unit->ip, 0);
            EXPECT_EQ(Now(), TMvSlgMain_AfterAction);
        } else {
            EXPECT_EQ(unit->ip, 900) << "the arrival goes on and pays later";
        }
    }
}

TEST_F(SLGMainTimeTest, EventsGoToTheScriptWithTheirLabelsAndTheMapWaitsForTheRelease)
{
    OpenThreePlaces();
    Waiting(SLG_EVENT_IT, "label", "scene");
    // Without labels there is no script to start, so the running one is told to continue, recorded
    // as <continue>.
    Waiting(SLG_EVENT_IT, "", "");
    Run(TMvSlgMain_TimeProgress);
    ASSERT_TRUE(Frame(60)) << Errors();
    ASSERT_EQ(Now(), TMvSlgMain_RunEvent);
    ASSERT_TRUE(Frame()) << Errors();
    EXPECT_EQ(scripts, std::vector<std::string>{"label@scene"});
    // The flag covers the whole chain of events: it is set while the first one runs and is gone
    // once the stack is empty and the map resumes.
    EXPECT_TRUE(g_SLGCtrl.stateFlags & SLG_STATE_IT_EVENT);
    // Several frames pass to show that the wait holds by itself until the release.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Now(), TMvSlgMain_MessageWait);
    }
    ASSERT_EQ(TCtrlChild_ReleaseMessageWait(mainSlot), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(StepUntil(TMvSlgMain_MessageWait, 10).back(), TMvSlgMain_MessageWait) << "the second event runs";
    EXPECT_EQ(scripts, (std::vector<std::string>{"label@scene", "<continue>"})) << "empty labels go on";
    ASSERT_EQ(TCtrlChild_ReleaseMessageWait(mainSlot), S_OK);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Now(), TMvSlgMain_ResumeMap);
    EXPECT_FALSE(g_SLGCtrl.stateFlags & SLG_STATE_IT_EVENT);
    EXPECT_EQ(g_SLGEventStack.GetWaitingCount(), 0);
}

TEST_F(SLGMainTimeTest, TheMapOpensIntoTheRunningScriptOrIntoTime)
{
    OpenThreePlaces();
    // The order matters: the pass without a running script ends in ResumeMap, and the check after
    // the loop goes on from there into time.
    for (const BOOL running : {TRUE, FALSE}) {
        scripts.clear();
        Main()->eventRunning = running;
        Run(TMvSlgMain_StartEvents);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Now(), running ? TMvSlgMain_MessageWait : TMvSlgMain_ResumeMap);
        EXPECT_EQ(scripts.size(), running ? 1u : 0u);
    }
    EXPECT_EQ(StepUntil(TMvSlgMain_TimeProgress, 5).back(), TMvSlgMain_TimeProgress) << "nothing is due";
}

TEST_F(SLGMainTimeTest, ATutorialPastTheListIsFatal)
{
    OpenThreePlaces();
    Main()->tutorialIndex = 1;
    Run(TMvSlgMain_RunTutorial);
    // The result is not asserted, because this step is meant to fail; the report and the untouched
    // state are what count.
    Frame();
    EXPECT_EQ(reports.Count("指定されたチュートリアルは存在していません。 [ index : 1 ]"), 1u);
    EXPECT_TRUE(scripts.empty());
    EXPECT_FALSE(g_SLGCtrl.stateFlags & SLG_STATE_TUTORIAL);
}

TEST_F(SLGMainTimeTest, ATutorialRunsByItsLabelsAndGivesThePlayerTheMapBack)
{
    OpenThreePlaces();
    // Tutorials count from one: with a single entry in the list, 1 runs it, while the same index
    // on an empty list is fatal.
    Main()->tutorialIndex = 1;
    ASSERT_EQ(g_SLGTutorialList.Add("intro", "tutorial", "one"), S_OK);
    Run(TMvSlgMain_RunTutorial);
    ASSERT_TRUE(Frame()) << Errors();
    EXPECT_EQ(scripts, std::vector<std::string>{"intro@tutorial"});
    EXPECT_TRUE(g_SLGCtrl.stateFlags & SLG_STATE_TUTORIAL);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Now(), TMvSlgMain_TutorialEnd);
    ASSERT_EQ(TCtrlChild_ReleaseMessageWait(mainSlot), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Now(), TMvSlgMain_PlayerControl);
    EXPECT_FALSE(g_SLGCtrl.stateFlags & SLG_STATE_TUTORIAL);
}

// With an IP of 600 against a cost of 600 the unit stays active and can act again; with 599 it is
// let go. Both cases clear the active place and go back to picking a unit.
TEST_F(SLGMainTimeTest, AnActionEndsWithTheUnitStillActingOnlyWhileItsIPCoversTheCost)
{
    OpenThreePlaces();
    CSLGUnit* const unit = UnitWithIP(Place(0), false, kCost);
    for (const int ip : {kCost, kCost - 1}) {
        unit->SetIP(ip);
        g_SLGCtrl.SetActiveUnit(unit);
        g_SLGCtrl.activePlace = &Place(1);
        Run(TMvSlgMain_AfterAction);
        ASSERT_TRUE(Frame()) << Errors();
        EXPECT_EQ(Now(), TMvSlgMain_SelectActingUnit);
        EXPECT_EQ(g_SLGCtrl.activePlace, nullptr);
        EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), ip >= kCost ? unit : nullptr);
    }
}

TEST_F(SLGMainTimeTest, GaugesAdvanceUnitsOnPlacesTrainingAndConstruction)
{
    OpenThreePlaces();
    CSLGUnit* const placed = UnitWithIP(Place(0), false, 0);
    placed->GetChara(0)->SetIPGrowth(7);
    CSLGCharacter* const trainee = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "trainee");
    trainee->SetHP(1);
    trainee->slgFlags = 0x200;
    // Counts the training steps left: after one call the trainee is unchanged, after the second
    // the level-up flag replaces the training flag.
    trainee->SetExtra1(2);
    CSLGCharacter* const fallen = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "fallen");
    fallen->slgFlags = 0x200;
    // One step would finish this training in the first call, so the unchanged flag shows that a
    // character without HP is passed over.
    fallen->SetExtra1(1);
    // The last argument is the slot read back below; two calls bring its progress to 2.
    Place(2).StartConstruction(5, 1, 1, 0, 3);
    SlgAdvanceGauges(1);
    EXPECT_EQ(placed->ip, 7);
    EXPECT_EQ(trainee->slgFlags, 0x200u);
    SlgAdvanceGauges(1);
    EXPECT_EQ(trainee->slgFlags, SLG_CHARA_LEVEL_UP) << "training done";
    EXPECT_EQ(fallen->slgFlags, 0x200u) << "a fallen character does not train";
    EXPECT_EQ(Place(2).constructions[3].progress, 2u);
}

TEST_F(SLGMainTimeTest, TheAfterMoveCheckSeesThePlaceTakenInTheAction)
{
    OpenThreePlaces();
    CSLGUnit* const unit = UnitWithIP(Place(1), false, 0);
    SSLGEventFactor compare;
    compare.kind = SLG_FACTOR_NUMBER;
    SSLGEventFactor place;
    place.kind = SLG_FACTOR_PLACE_NAME;
    place.value = 2;
    place.text.reset(new char[3]{'P', '1', '\0'});
    // Registered once for both passes. The pass without an occupation goes first and must not fire
    // the event, so it is still there for the second.
    ASSERT_EQ(SLGEventStackRegistory(SLG_EVENT_AFTER_MOVE | SLG_CHECK_OCCUPATION, SLG_COMBINE_ANY | SLG_COMPARE_EQUAL,
                                     compare, 1, &place, "taken", "s"),
              S_OK);
    for (const BOOL occupied : {FALSE, TRUE}) {
        g_SLGCtrl.SetActiveUnit(unit);
        g_SLGCtrl.activePlace = &Place(1);
        Main()->occupiedInAction = occupied;
        Run(TMvSlgMain_AfterAction);
        ASSERT_TRUE(Frame()) << Errors();
        EXPECT_EQ(Now(), occupied ? TMvSlgMain_RunEvent : TMvSlgMain_SelectActingUnit);
    }
}

TEST_F(SLGMainTimeTest, ResumingGoesBackToTimeWhileNoUnitsIPCoversItsCost)
{
    OpenThreePlaces();
    CSLGUnit* const unit = UnitWithIP(Place(0), false, kCost - 1);
    // With 59 of 60 ticks gone the gauge would show 599 + 10 * 59 / 60 = 608.8, above the cost of
    // 600, but the stored 599 decides and time goes on.
    unit->GetChara(0)->SetIPGrowth(10);
    // 59 ticks of a gauge that gains 10 a step show it full before the unit can pay.
    Main()->tickAccumulator = 59;
    Run(TMvSlgMain_ResumeMap);
    // A frame of 0 ms keeps the 59 ticks from reaching 60, a step that would raise the IP to 609
    // and make the unit able to pay.
    ASSERT_TRUE(Frame(0)) << Errors();
    EXPECT_EQ(Now(), TMvSlgMain_TimeProgress);
    unit->SetIP(kCost);
    Run(TMvSlgMain_ResumeMap);
    ASSERT_TRUE(Frame(0)) << Errors();
    EXPECT_EQ(Now(), TMvSlgMain_SelectActingUnit);
}

}  // namespace
