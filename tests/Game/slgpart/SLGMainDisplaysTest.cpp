/*
 * Checks the short displays the map's main task runs for finished and demolished buildings, taken
 * places and level-ups. A test prepares the places, units and mana, starts a step with Run and
 * follows it with Frame or StepUntil, which returns the steps it went through. It then compares
 * the information line, the sounds and the changed game state. Each display hands control back to
 * time progress or to the end of the arrival, and the deferred step decides where a demolition
 * returns to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/TextControl/FontTable.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "support/SlgMainSetupTest.h"
#include "support/SlgMainSound.h"

namespace {

constexpr int kRefund = 300;
constexpr int kPlayer = SLG_PLAYER_OWNER;
constexpr int kEnemy = 4;

class SLGMainDisplaysTest : public SlgMainSound<SlgMainSetupTest> {
protected:
    void SetUp() override
    {
        SlgMainSound::SetUp();
        // The information line sets its text in the built-in faces.
        SFontTableEntry faces[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                    g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(globals.data.Game("").c_str(), faces), S_OK);
        BuildingRow hall;
        hall.name = "Hall";
        // This entry of the building's row is the mana that a demolition pays back.
        hall.firstList[0] = kRefund;
        ASSERT_EQ(globals.SetBuildings({{hall, hall}}), S_OK);
        MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2);
        for (MapPointDesc& point : map.points) {
            point.baseCost = 600;
            point.kind = 1;
            point.mana = 100;
        }
        // Moves P2 away from its default spot; the completion test looks for a camera move to P0
        // and then to P2.
        map.points[2].position[0] = 300.0f;
        Open(map);
        // Owner numbers get their side from these entries, so 4 counts as an enemy only after
        // this.
        g_SLGCtrl.SetOwnerType(kPlayer, EALLIENCETYPE_Player);
        g_SLGCtrl.SetOwnerType(kEnemy, EALLIENCETYPE_Enemy);
    }
    void TearDown() override
    {
        SlgMainSound::TearDown();
        ReleaseFonts();
    }
    static void Built(CSLGPlace& place)
    {
        place.buildings[0] = {1, 1, 0};
    }
    // The text of the information line, empty without one.
    static std::string InfoLine()
    {
        // An empty slot gives no work and so an empty text, which keeps the comparisons from
        // reading a missing line.
        const auto* const work = FindTaskWork<CWork_InfoDraw>(SlgTaskTable.tasks[SLG_SLOT_INFO_LINE]);
        return work ? work->text : "";
    }
    static CSLGUnit* ActingUnit(const bool enemy, CSLGPlace& to)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit("taker", enemy, &Place(0), nullptr, 0, 0, enemy ? kEnemy : kPlayer, nullptr,
                                         nullptr, nullptr, 0, &unit),
                  S_OK);
        // The occupation step takes the unit and the place from these two globals; the unit itself
        // still stands on P0.
        g_SLGCtrl.SetActiveUnit(unit);
        g_SLGCtrl.activePlace = &to;
        return unit;
    }
    // "Kai" at level 1 with 40 of 100 hit points, outside every unit, and the growth table of its key.
    CSLGCharacter* Kai()
    {
        std::vector<GrowthRow> growth(3);
        // Row 0 is level 1, so the maximum hit points are 100, 200 and 300 for levels 1 to 3.
        for (DWORD level = 1; level <= 3; ++level)
            growth[level - 1].maxHP = 100 * level;
        globals.AddInfo000("GrowthKAI.bin", TableOf(growth));
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "Kai");
        std::strcpy(chara->name, "Kai");
        // The key selects the growth table: "KAI" belongs to GrowthKAI.bin.
        std::strcpy(chara->key, "KAI");
        chara->SetLevel(1);
        chara->SetMaxHP(100);
        chara->SetHP(40);
        return chara;
    }
    static bool Has(const std::vector<TaskFunction>& seen, TaskFunction step)
    {
        return std::find(seen.begin(), seen.end(), step) != seen.end();
    }
};

TEST_F(SLGMainDisplaysTest, TwoBuildingsFinishedInOneStepAreShownInTurnEachWithItsCameraMove)
{
    // Both constructions end in the same time step, so the two displays have to queue up.
    Place(0).StartConstruction(1, 1, 1, 0, 0);
    Place(2).StartConstruction(1, 1, 1, 0, 0);
    Run(TMvSlgMain_TimeProgress);
    ASSERT_TRUE(Frame(60)) << Errors();
    ASSERT_EQ(Now(), TMvSlgMain_BuildingComplete);
    for (const int place : {0, 2}) {
        // In the second round this waits until the first building's display has ended and the next
        // one is taken up.
        ASSERT_EQ(StepUntil(TMvSlgMain_BuildingComplete, 300).back(), TMvSlgMain_BuildingComplete) << Errors();
        const std::vector<TaskFunction> seen = StepUntil(TMvSlgMain_BuildingAppearTimer, 100);
        ASSERT_EQ(seen.back(), TMvSlgMain_BuildingAppearTimer) << Errors();
        EXPECT_TRUE(Has(seen, TMvSlgMain_CameraMove));
        EXPECT_EQ(Main()->cameraTargetPlace, &Place(place));
        EXPECT_FALSE(Place(place).IsUnderConstruction(0));
        EXPECT_EQ(InfoLine(), "[Hall Lv.1] の作成が完了しました。");
    }
    // With no building left the display hands back to time progress and lets go of the active
    // place.
    const std::vector<TaskFunction> seen = StepUntil(TMvSlgMain_TimeProgress, 300);
    EXPECT_EQ(seen.back(), TMvSlgMain_TimeProgress) << Errors();
    EXPECT_EQ(g_SLGCtrl.activePlace, nullptr);
}

TEST_F(SLGMainDisplaysTest, DemolishingRefundsTheBuildingWhileLosingItToATakerDoesNot)
{
    g_SLGCtrl.SetMana(1000, 0, 0);
    Built(Place(1));
    Main()->selectedPlace = &Place(1);
    // Where the main task goes once the demolition display is over.
    Main()->SetDeferredSteps(TMvSlgMain_TimeProgress, nullptr);
    Run(TMvSlgMain_Demolish);
    ASSERT_TRUE(Frame()) << Errors();
    EXPECT_EQ(InfoLine(), "[Hall Lv.1] を撤去しました。");
    EXPECT_EQ(StepUntil(TMvSlgMain_TimeProgress, 300).back(), TMvSlgMain_TimeProgress) << Errors();
    // 1000 + 300: the refund is paid in full.
    EXPECT_EQ(g_SLGCtrl.manaPool, 1000 + kRefund);
    EXPECT_EQ(Place(1).buildings[0].word, 0u);
    EXPECT_EQ(Main()->selectedPlace, nullptr);

    Built(Place(2));
    Place(2).owner = kEnemy;
    ActingUnit(false, Place(2));
    Run(TMvSlgMain_Occupation);
    const std::vector<TaskFunction> seen = StepUntil(TMvSlgMain_ArriveDone, 300);
    EXPECT_EQ(seen.back(), TMvSlgMain_ArriveDone) << Errors();
    EXPECT_TRUE(Has(seen, TMvSlgMain_OccupyBreak));
    EXPECT_EQ(Place(2).buildings[0].word, 0u);
    // 1000 + 300 + 100 = 1400. A refund for the broken building would have made it 1700.
    EXPECT_EQ(g_SLGCtrl.manaPool, 1000 + kRefund + 100) << "the place's mana, nothing for the building";
}

TEST_F(SLGMainDisplaysTest, TakingAPlaceMovesManaByItsValueUnlessTheStateFlagForbids)
{
    struct Row {
        bool enemy;
        DWORD flags;
        int pool;
        int stock;
        const char* text;
    };
    // Each place is worth 100; the pool holds 30 and the stock 500 before.
    const Row rows[] = {
        {true, 0, 0, 430, "[P0] を占拠されました"},
        {true, SLG_STATE_NO_OCCUPY_MANA, 30, 500, "[P0] を占拠されました"},
        {false, 0, 130, 500, "[P0] を占拠しました"},
    };
    // An enemy taking a place worth 100 first empties the pool of 30 and then takes the other 70
    // from the stock, 500 - 70 = 430. The state flag leaves both alone, and a player's capture
    // adds 100 to the pool, 130.
    for (const Row& row : rows) {
        // Mana, flags and owner are set anew for each row, since the previous row has changed
        // them.
        g_SLGCtrl.SetMana(30, 500, 0);
        g_SLGCtrl.stateFlags = row.flags;
        Place(0).owner = row.enemy ? kPlayer : kEnemy;
        ActingUnit(row.enemy, Place(0));
        Run(TMvSlgMain_Occupation);
        ASSERT_TRUE(Frame()) << Errors();
        EXPECT_EQ(Now(), TMvSlgMain_OccupyTimer) << "no building to break";
        EXPECT_EQ(Place(0).owner, row.enemy ? kEnemy : kPlayer);
        EXPECT_EQ(g_SLGCtrl.manaPool, row.pool) << row.enemy << row.flags;
        EXPECT_EQ(g_SLGCtrl.manaStock, row.stock) << row.enemy << row.flags;
        EXPECT_EQ(InfoLine(), row.text);
        EXPECT_TRUE(Main()->occupiedInAction);
        // The display runs to its end so that the next row doesn't start in the middle of it.
        EXPECT_EQ(StepUntil(TMvSlgMain_ArriveDone, 200).back(), TMvSlgMain_ArriveDone);
    }
}

TEST_F(SLGMainDisplaysTest, APlaceThatCannotBeTakenOnlyPausesBeforeTheArrivalEnds)
{
    // The place already belongs to the acting unit's side, so there is nothing to take.
    Place(1).owner = kPlayer;
    ActingUnit(false, Place(1));
    Run(TMvSlgMain_Occupation);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Now(), TMvSlgMain_OccupyTimer);
    EXPECT_FALSE(Main()->occupiedInAction);
    // 200 ms, four times as fast with fast forward.
    ASSERT_TRUE(Frame(50, true));
    EXPECT_EQ(Now(), TMvSlgMain_ArriveDone);
}

TEST_F(SLGMainDisplaysTest, ACharacterOutsideEveryUnitLevelsUpWithoutACameraMove)
{
    CSLGCharacter* const chara = Kai();
    chara->slgFlags = 0x200;
    chara->SetExtra1(1);
    CSLGCharacter* const trainer = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "Trainer");
    trainer->SetHP(10);
    // The trainer is tied to the character by its id, and finishing the training must undo that
    // tie.
    trainer->SetTrainBit(true, static_cast<int>(chara->GetId()));
    Run(TMvSlgMain_TimeProgress);
    ASSERT_TRUE(Frame(60)) << Errors();
    ASSERT_EQ(Now(), TMvSlgMain_LevelUpNext);
    const std::vector<TaskFunction> seen = StepUntil(TMvSlgMain_LevelUpTimer, 20);
    ASSERT_EQ(seen.back(), TMvSlgMain_LevelUpTimer) << Errors();
    // The character belongs to no unit, so there is no place for the camera to move to.
    EXPECT_FALSE(Has(seen, TMvSlgMain_CameraMove));
    EXPECT_EQ(chara->GetLevel(), 2);
    EXPECT_EQ(chara->GetMaxHP(), 200);
    // 40 + 200 / 2 = 140, worked out from the new maximum and not the old one.
    EXPECT_EQ(chara->GetHP(), 140) << "the hit points grow by half the new maximum";
    EXPECT_EQ(chara->slgFlags & (0x200u | SLG_CHARA_LEVEL_UP), 0u);
    EXPECT_EQ(chara->GetExtra0() + chara->GetExtra1(), 0);
    EXPECT_FALSE(trainer->HasTrainBit(static_cast<int>(chara->GetId())));
    EXPECT_EQ(InfoLine(), "[Kai] の訓練が完了しました");
    EXPECT_EQ(StepUntil(TMvSlgMain_TimeProgress, 200).back(), TMvSlgMain_TimeProgress) << Errors();
}

TEST_F(SLGMainDisplaysTest, ADemolitionAnsweredNoKeepsTheBuildingAndGoesBack)
{
    Built(Place(1));
    Main()->selectedPlace = &Place(1);
    Main()->SetDeferredSteps(TMvSlgMain_TimeProgress, nullptr);
    // 0 is the answer no: the step goes straight to the deferred one and drops the selection.
    Main()->dialogAnswer = 0;
    Run(TMvSlgMain_DemolishAnswer);
    ASSERT_TRUE(Frame()) << Errors();
    EXPECT_EQ(Now(), TMvSlgMain_TimeProgress);
    EXPECT_EQ(Main()->selectedPlace, nullptr);
    EXPECT_EQ(Place(1).buildings[0].word, 1u);
}

TEST_F(SLGMainDisplaysTest, EachDisplayPlaysItsOwnSoundAndShowsItsInformationLine)
{
    struct Row {
        const char* display;
        std::function<void()> start;
        TaskFunction shown;
        std::vector<DWORD> sounds;
        const char* text;
        TaskFunction end;
    };
    // Each start runs only when its row is reached, so a row can reuse places that an earlier one
    // has changed.
    const Row rows[] = {
        {"completion",
         [this] {
             // The construction is finished by hand and its display started directly, without a
             // time step.
             Place(0).StartConstruction(1, 1, 1, 0, 0);
             Place(0).AdvanceConstruction(1);
             Run(TMvSlgMain_BuildingComplete);
         },
         TMvSlgMain_BuildingAppearTimer, {1}, "[Hall Lv.1] の作成が完了しました。", TMvSlgMain_TimeProgress},
        {"demolition",
         [this] {
             Built(Place(1));
             Main()->selectedPlace = &Place(1);
             Main()->SetDeferredSteps(TMvSlgMain_TimeProgress, nullptr);
             Run(TMvSlgMain_Demolish);
         },
         TMvSlgMain_DemolishTimer, {2}, "[Hall Lv.1] を撤去しました。", TMvSlgMain_TimeProgress},
        {"occupation",
         [this] {
             Place(2).owner = kEnemy;
             ActingUnit(false, Place(2));
             Run(TMvSlgMain_Occupation);
         },
         TMvSlgMain_OccupyTimer, {}, "[P2] を占拠しました", TMvSlgMain_ArriveDone},
        {"occupation breaking the building",
         [this] {
             // The building stands on a player's place and the enemy takes it, so the break comes
             // before the pause and brings the demolition's sound.
             Place(1).owner = kPlayer;
             Built(Place(1));
             ActingUnit(true, Place(1));
             Run(TMvSlgMain_Occupation);
         },
         TMvSlgMain_OccupyBreak, {2}, "[P1] を占拠されました", TMvSlgMain_ArriveDone},
        {"level-up",
         [this] {
             Kai()->slgFlags = SLG_CHARA_LEVEL_UP;
             Run(TMvSlgMain_LevelUpNext);
         },
         TMvSlgMain_LevelUpTimer, {7}, "[Kai] の訓練が完了しました", TMvSlgMain_TimeProgress},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.display);
        // Sounds of the previous row may still be playing and would be counted as this row's.
        StopAllLists(*Main());
        row.start();
        ASSERT_EQ(StepUntil(row.shown, 20).back(), row.shown) << Errors();
        // The whole list is compared, so an extra sound fails too. Taking a place without a
        // building plays none.
        EXPECT_EQ(PlayingLists(*Main()), row.sounds);
        EXPECT_EQ(InfoLine(), row.text);
        ASSERT_EQ(StepUntil(row.end, 300).back(), row.end) << Errors();
    }
}

}  // namespace
