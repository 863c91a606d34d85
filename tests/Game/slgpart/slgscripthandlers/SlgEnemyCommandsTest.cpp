/*
 * Tests the commands and helpers that create, change and delete enemy units. Those that only
 * change the model run in the scenario task and are checked right after the run. Those that play
 * on the map are stepped frame by frame, with the camera moves and effects they ask for recorded
 * in calls. A map test first sets up its script with the map hidden or shown, then adds parties or
 * enemies, and for a shown map starts the event with RunEvent.
 */
#include "Game/slgpart/slgscripthandlers/SlgEnemyCommands.h"

#include <gtest/gtest.h>

#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/SLGUnitOperations.h"
#include "fixtures/GameDataWriter.h"
#include "support/SlgCommandTest.h"
#include "support/SlgMapScriptTest.h"

namespace {

using Call = SlgScriptCall;

// Makes an enemy unit without characters, standing at the given place or nowhere. A failed
// creation is recorded as a test failure and null is returned.
CSLGUnit* MakeEnemy(const char* name, CSLGPlace* place = nullptr)
{
    CSLGUnit* unit = nullptr;
    EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(name, true, place, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit), S_OK);
    return unit;
}

// The commands that only change the model, under the scenario task.
class SlgEnemyModelTest : public SlgCommandTest {};

TEST_F(SlgEnemyModelTest, SetAISetsTheRoutineAndTargetAndAMissingPlaceHalts)
{
    CSLGUnit* const foe = MakeEnemy("foe");
    CSLGPlace before;
    // The unit starts with a target so that the empty place name can be seen to clear it.
    foe->aiTargetPlace = &before;
    // For an unknown unit the place name is not even reported: "PX" exists nowhere, yet its report
    // is counted once in the whole test, for the run below.
    ASSERT_TRUE(RunCommands({Command(193, {A::Str("nobody"), A::Int(4), A::Str("PX")}),
                             Command(193, {A::Str("foe"), A::Int(6), A::Str("")})}));
    EXPECT_TRUE(ReachedMarker()) << "an unknown unit is no error";
    EXPECT_EQ(foe->moveRoutine, 6u);
    EXPECT_EQ(foe->aiTargetPlace, nullptr);

    // The first run has already set the marker variable, so it must be cleared before the second
    // can be judged.
    Var(V(9)) = 0;
    ASSERT_TRUE(RunCommands({Command(193, {A::Str("foe"), A::Int(2), A::Str("PX")})}, 3));
    EXPECT_FALSE(ReachedMarker()) << "the script stays on the command";
    // The routine is written before the place is found missing, so it stays changed although the
    // command halts.
    EXPECT_EQ(foe->moveRoutine, 2u);
    EXPECT_EQ(reports.Count("拠点 \"PX\" は存在していません。"), 1u);
}

TEST_F(SlgEnemyModelTest, ExistsAndSetOwner)
{
    CSLGUnit* const a = MakeEnemy("a");
    CSLGUnit* const b = MakeEnemy("b");
    // 194 writes 1 or 0 for whether the enemy exists, and an empty name finds none. 273 passes
    // over a name it cannot find.
    ASSERT_TRUE(RunCommands({Command(194, {A::Var(V(1)), A::Str("a")}), Command(194, {A::Var(V(2)), A::Str("c")}),
                             Command(194, {A::Var(V(3)), A::Str("")}), Command(273, {A::Str("b"), A::Int(9)}),
                             Command(273, {A::Str("c"), A::Int(3)})}));
    EXPECT_EQ(Var(V(1)), 1);
    EXPECT_EQ(Var(V(2)), 0);
    EXPECT_EQ(Var(V(3)), 0);
    EXPECT_EQ(a->owner, 0);
    EXPECT_EQ(b->owner, 9);
    // Here an empty name means every enemy, unlike in 194.
    ASSERT_TRUE(RunCommand(273, {A::Str(""), A::Int(5)}));
    EXPECT_EQ(a->owner, 5);
    EXPECT_EQ(b->owner, 5);
    EXPECT_FALSE(RunCommand(194, {A::Var(kUnnamed), A::Str("a")})) << "an undefined variable is fatal";
}

TEST_F(SlgEnemyModelTest, ReleasingTheEnemyListClearsTheActingUnitAmongThem)
{
    CSLGUnit* const acting = MakeEnemy("acting");
    MakeEnemy("other");
    g_SLGCtrl.SetActiveUnit(acting);
    // The acting unit is about to be deleted, so the control has to let go of it or it would keep
    // a pointer to a deleted unit.
    ASSERT_EQ(mcrSLGReleaseEnemyUnitList(), S_OK);
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), nullptr);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.sideNext, nullptr);

    // A player acting unit stays.
    g_SLGCtrl.SetActiveUnit(Unit(2));
    MakeEnemy("e");
    ASSERT_EQ(mcrSLGReleaseEnemyUnitList(), S_OK);
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), Unit(2));
    EXPECT_TRUE(Unit(2)->flags & SLG_UNIT_ACTING);
}

TEST_F(SlgEnemyModelTest, DeletingTheReservedUnitsTakesOnlyTheHiddenOnes)
{
    CSLGUnit* const hidden = MakeEnemy("hidden");
    CSLGUnit* const shown = MakeEnemy("shown");
    // The mark alone decides which units go; "shown" lacks it and must be left as the only unit in
    // the list.
    hidden->flags |= SLG_UNIT_MARKED;
    g_SLGCtrl.SetActiveUnit(hidden);
    ASSERT_EQ(mcrDeleteReserveEnemyUnit(), S_OK);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.sideNext, shown);
    EXPECT_EQ(shown->sideNext, nullptr);
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), nullptr);
}

// The commands that play on the map, with the parties of mission 1: party 1 is one "Imp".
class SlgEnemyMapTest : public SlgMapScriptTest {
protected:
    // Builds the chain a party is made from: the member's key "E1" picks EMCharaInfoE1.bin,
    // characterRow 1 picks "Imp" there, and Imp's god beast number 1 picks the row with id 5.
    void LoadParties()
    {
        CharaRow imp;
        imp.id = 101;
        imp.name = "Imp";
        imp.godBeastNumber = 1;
        GodBeastRow beast;
        beast.id = 5;
        PartyInfoRow member;
        member.key = "E1";
        member.characterRow = 1;
        BuildZpak({{"EMCharaInfoE1.bin", TableOf<CharaRow>({imp}).Content()},
                   {"GodBeast.bin", TableOf<GodBeastRow>({beast}).Content()},
                   {PartyFileName(1), PartyTable({{member}}).Content()}})
            .Write(data.Host("Info000.zpak"));
        ASSERT_EQ(LoadMissonEMPartyInfo(1), S_OK);
    }
};

// In order: unit name, place, move routine, target place, owner, party, info value, role routine
// and IP. The numbers differ from one another, so the checks below notice swapped arguments.
constexpr char kCreate[] = "190 \"foe\" \"P1\" 3 \"P2\" 12 1 25 4 300\n";

TEST_F(SlgEnemyMapTest, WithTheMapHiddenCreateMakesTheUnitAtOnce)
{
    PlayHidden(kCreate);
    LoadParties();
    EXPECT_EQ(MarkerFrames(), 1);
    CSLGUnit* const foe = g_SLGUnitCtrl.FindEnemyUnit("foe");
    ASSERT_NE(foe, nullptr);
    EXPECT_EQ(foe->place, Place(1));
    EXPECT_EQ(foe->reservedPlace, Place(2));
    EXPECT_EQ(foe->aiTargetPlace, Place(2));
    EXPECT_EQ(foe->moveRoutine, 3u);
    EXPECT_EQ(foe->owner, 12);
    EXPECT_EQ(foe->infoValue, 25u);
    EXPECT_EQ(foe->roleRoutine, 4u);
    EXPECT_EQ(foe->ip, 300);
    EXPECT_EQ(foe->GetCharaCount(), 1) << "made from party 1";
    // With the map hidden no appear effect plays, so the unit must not be left in the state that
    // belongs to it.
    EXPECT_FALSE(foe->flags & SLG_UNIT_APPEARING);
}

TEST_F(SlgEnemyMapTest, WithTheMapShownCreateMovesTheCameraAndWaitsForTheAppearEffect)
{
    ShowMap(kCreate);
    LoadParties();
    g_SLGCtrl.stateFlags |= SLG_STATE_MOVE_EVENT;
    RunEvent();
    // The unit comes into being only after the camera has moved, so both calls are on record by
    // the time it is found.
    ASSERT_TRUE(StepUntil([] { return g_SLGUnitCtrl.FindEnemyUnit("foe") != nullptr; }));
    EXPECT_EQ(Calls(), (std::vector<Call>{Call::MoveCamera, Call::AppearEffect}));
    EXPECT_EQ(calls[0].place, Place(1));
    EXPECT_TRUE(LastCall(Call::AppearEffect).allEnemies);
    EXPECT_TRUE(g_SLGUnitCtrl.FindEnemyUnit("foe")->flags & SLG_UNIT_APPEARING);
    // One step after the unit exists the script must still be waiting.
    ASSERT_TRUE(Step());
    EXPECT_FALSE(ReachedMarker()) << "the appear effect still plays";
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
}

TEST_F(SlgEnemyMapTest, CreateHaltsOnANameInUseAndEndsTheGameWithoutAPlaceWhileShown)
{
    ShowMap(kCreate);
    LoadParties();
    // Takes the name beforehand, so the command meets a unit called "foe" that it did not make.
    Enemy("foe");
    RunEvent();
    // The camera's move to the place comes first.
    ASSERT_TRUE(StepUntil([this] { return CurrentHandler() == ReturnZero; }, 60));
    ASSERT_TRUE(Survives());
    EXPECT_FALSE(ReachedMarker());
    EXPECT_EQ(CurrentHandler(), ReturnZero);
    EXPECT_EQ(reports.Count("指定された敵部隊名 \"foe\" はすでに存在しています。"), 1u);

    // With an empty place the camera has no target. On a shown map that ends the run instead of
    // halting it, and the marker is never reached, which MarkerFrames gives as -1.
    ShowMap("190 \"foe\" \"\" 3 \"\" 12 1 25 4 300\n");
    LoadParties();
    RunEvent();
    EXPECT_EQ(MarkerFrames(), -1);
    EXPECT_EQ(reports.Count("UmeEnemyCreate - TCtrlChild_MoveCamera() の実行に失敗。"), 1u);
}

TEST_F(SlgEnemyMapTest, DeleteHidesThePlacedUnitThenDeletesIt)
{
    // The unknown name makes no calls, so the two awaited below both belong to "foe".
    ShowMap("191 \"nobody\"\n191 \"foe\"\n");
    CSLGUnit* const foe = Enemy("foe", 1);
    // Stands at the same place as "foe", to show that the command deletes by name and not by
    // place.
    Enemy("other", 1);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return calls.size() == 2; }));
    EXPECT_EQ(Calls(), (std::vector<Call>{Call::MoveCamera, Call::DeleteEffect}));
    EXPECT_EQ(LastCall(Call::DeleteEffect).unit, foe);
    EXPECT_TRUE(foe->flags & SLG_UNIT_MARKED);
    // The unit is marked when the effect starts but deleted only after it, so a step later it can
    // still be found.
    ASSERT_TRUE(Step());
    EXPECT_NE(g_SLGUnitCtrl.FindEnemyUnit("foe"), nullptr) << "deleted once it has vanished";
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(g_SLGUnitCtrl.FindEnemyUnit("foe"), nullptr);
    EXPECT_NE(g_SLGUnitCtrl.FindEnemyUnit("other"), nullptr);
}

TEST_F(SlgEnemyMapTest, AUnitGoneDuringTheCameraMoveLeavesTheOthersStanding)
{
    ShowMap("191 \"foe\"\n");
    Enemy("foe", 1);
    Enemy("other", 2);
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return !calls.empty(); }));
    // Deletes the unit between the camera move and the effect. The command has to notice this,
    // because a delete effect without a unit is what deleting all enemies uses, and "other" would
    // vanish as well.
    ASSERT_EQ(mcrSLGDeleteEnemyUnit(g_SLGUnitCtrl.FindEnemyUnit("foe")), S_OK);
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_NE(g_SLGUnitCtrl.FindEnemyUnit("other"), nullptr);
    EXPECT_EQ(Calls(), std::vector<Call>{Call::MoveCamera});
}

TEST_F(SlgEnemyMapTest, DeleteAllEmptiesTheEnemySideHiddenOrShown)
{
    PlayHidden("191 \"foe\"\n192\n");
    Enemy("foe", 1);
    Enemy("a");
    Enemy("b", 2);
    ASSERT_TRUE(StepUntil([] { return g_SLGUnitCtrl.FindEnemyUnit("foe") == nullptr; }, 2));
    // Both commands are already done in the steps above, so no further frame is needed.
    EXPECT_EQ(MarkerFrames(), 0);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.sideNext, nullptr);

    ShowMap("192/1\n");
    Enemy("a", 1);
    Enemy("b");
    RunEvent();
    ASSERT_TRUE(StepUntil([this] { return ReachedMarker(); }));
    EXPECT_EQ(Calls().front(), Call::DeleteEffect) << "no camera move";
    // No unit is named in the call: one effect serves the whole enemy side, including "b", which
    // has no place.
    EXPECT_EQ(calls.front().unit, nullptr);
    EXPECT_EQ(calls.front().value, 0x20000u);
    EXPECT_EQ(g_SLGUnitCtrl.Side(true).units.sideNext, nullptr);
}

}  // namespace
