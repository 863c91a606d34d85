/*
 * Starts the map's main task at a chosen battle step, runs it on and checks where it goes and what
 * it leaves behind. Each test opens the map, puts units on its places, fills in g_SLGCtrl and the
 * work behind Main(), and sets the step. From there frames are run, or the step function is called
 * directly to read its return code. Tests of the battle itself release the map's textures, put a
 * probe battle in place, set battleStarted and then wait in TMvSlgMain_BattleWait, in that order.
 * The outcome is read from g_SLGCtrl, the places, the task slots and the collected errors.
 */
#include "Common/BootDevice.h"
#include "Common/Initial.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/battlepart/Battle.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGSurrenderRelease.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "fixtures/ExclScreenArchive.h"
#include "support/SlgMainPlayerTest.h"
#include "support/SlgMainSound.h"
#include "support/SoundSceneTest.h"

namespace {

// Adds the battle set-up and the step helpers to the player test fixture. StageBattle fills the
// globals that the earlier steps would have filled, so a test can start in the middle of the flow.
class SLGMainBattleTest : public SLGMainPlayerTest {
protected:
    // The acting unit on P1, attacking the enemy there.
    std::pair<CSLGUnit*, CSLGUnit*> StageBattle()
    {
        // One test stages several battles in a loop, so the units of the previous case have to go
        // first.
        ClearUnits();
        CSLGUnit* const unit = Acting(0);
        CSLGUnit* const enemy = UnitOn(1, true);
        // The unit starts on place 0 and is moved, not created on place 1, so that it has a
        // previous place like a unit that marched in.
        EXPECT_EQ(SetUnitPlace(unit, &Place(1), 1), S_OK);
        g_SLGCtrl.activePlace = &Place(1);
        g_SLGCtrl.battleAttacker = unit;
        g_SLGCtrl.battleDefender = enemy;
        return {unit, enemy};
    }
    // Runs frames until the step or the limit; whether the step was seen on the way.
    bool FramesUntil(const TaskFunction step, const int limit = 120, const TaskFunction passing = nullptr)
    {
        // Without a passing step there is nothing to see on the way, and only the final step
        // decides.
        bool passed = passing == nullptr;
        // The step is compared before each frame. If the task is already there, no frame runs, and
        // a requested passing step then counts as not seen.
        for (int i = 0; i < limit && Now() != step; ++i) {
            if (!Frame(700, 150))
                return false;
            // Sampled once after each frame, so a passing step that is entered and left within the
            // same frame goes unnoticed.
            passed = passed || Now() == passing;
        }
        // The loop also ends at the limit, so the step is compared once more.
        return Now() == step && passed;
    }
    static void Kill(CSLGUnit& unit)
    {
        // Slots may be empty. The unit keeps its dead characters and its place; removing them is
        // left to the code under test.
        for (CSLGCharacter* const chara : unit.slots)
            if (chara)
                chara->SetHP(0);
    }
    // By address only: a unit that left the map is gone.
    static bool OnPlace(const CSLGPlace& place, const CSLGUnit* const unit)
    {
        // Compares pointers without reading through them, so the unit may already be deleted. The
        // places' lists must still be valid.
        const auto has = [unit](const auto& list) { return std::find(std::begin(list), std::end(list), unit) != std::end(list); };
        return has(place.enemyUnits) || has(place.playerUnits);
    }
};

TEST_F(SLGMainBattleTest, AnEnemyOnPlayerUnitsWithoutLivingCharactersDisbandsThemWithResultLost)
{
    Open();
    CSLGUnit* const a = UnitOn(1);
    CSLGUnit* const b = UnitOn(1);
    Kill(*a);
    Kill(*b);
    CSLGUnit* const enemy = Acting(1, 1000, true);
    g_SLGCtrl.activePlace = &Place(1);
    SetStep(TMvSlgMain_BattleUnitWindow);
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_PlayerUnitsDefeated);
    EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND], nullptr) << "no battle, no window";
    EXPECT_EQ(g_SLGCtrl.opponentUnit, enemy);
    // The disband step has to be seen on the way; reaching the time progress by another path
    // fails.
    ASSERT_TRUE(FramesUntil(TMvSlgMain_TimeProgress, 200, TMvSlgMain_PlayerUnitsDisband)) << Errors();
    EXPECT_EQ(g_SLGCtrl.battleResult, BATTLE_RESULT_LOST);
    EXPECT_EQ(g_SLGCtrl.battleFought, 1);
    for (const CSLGUnit* const unit : {a, b}) {
        EXPECT_FALSE(OnPlace(Place(1), unit));
        EXPECT_FALSE(unit->IsInMapList());
    }
    EXPECT_TRUE(OnPlace(Place(1), enemy));
}

TEST_F(SLGMainBattleTest, ABattleChoiceBeyondThePlayerUnitsOfThePlaceIsFatal)
{
    Open();
    UnitOn(1);
    UnitOn(1);
    Acting(1, 1000, true);
    g_SLGCtrl.activePlace = &Place(1);
    // The choice counts from 1, and 0 means declining. With two units on the place, 3 is the first
    // value out of range.
    Main()->battleChoice = 3;
    SetStep(TMvSlgMain_BattleChoice);
    int code = 0;
    // Called directly instead of through a frame, so that the test gets the code the step writes.
    Now()(&code, mainSlot);
    EXPECT_EQ(code, TaskError);
    // The message says that the given player unit is invalid: number 3 was asked for out of 2
    // units.
    EXPECT_NE(Errors().find("指定された味方部隊が不正です。 2 ユニット中の 3 番目を指定された"), std::string::npos)
        << Errors();
}

TEST_F(SLGMainBattleTest, ChoosingAPlayerUnitOfThePlaceMakesItTheDefenderOfTheActingEnemy)
{
    Open();
    UnitOn(1);
    CSLGUnit* const second = UnitOn(1);
    CSLGUnit* const enemy = Acting(1, 1000, true);
    g_SLGCtrl.activePlace = &Place(1);
    // Set by hand because this test skips TMvSlgMain_BattleUnitWindow, after which the acting
    // enemy is found here.
    g_SLGCtrl.opponentUnit = enemy;
    Main()->battleChoice = 2;
    SetStep(TMvSlgMain_BattleChoice);
    RunStep();
    EXPECT_EQ(Now(), TMvSlgMain_BattleEntry);
    EXPECT_EQ(g_SLGCtrl.battleAttacker, enemy);
    EXPECT_EQ(g_SLGCtrl.battleDefender, second);
}

TEST_F(SLGMainBattleTest, DecliningRestoresTheRouteDamageAndPutsTheUnitBackOnItsPreviousPlace)
{
    Open();
    CSLGUnit* const unit = Acting(0);
    CSLGUnit* const enemy = UnitOn(1, true);
    ASSERT_EQ(SetUnitPlace(unit, &Place(1), 1), S_OK);
    ASSERT_EQ(unit->previousPlace, &Place(0));
    // Takes 5 of the 100 HP. The retreat has to give them back, so 100 is expected again at the
    // end.
    SlgRouteDamage(unit);
    ASSERT_EQ(unit->GetChara(0)->GetHP(), 95);
    g_SLGCtrl.activePlace = &Place(1);
    SetStep(TMvSlgMain_BattleUnitWindow);
    Frame(700, 150);
    ASSERT_EQ(Now(), TMvSlgMain_BattleChoice);
    EXPECT_EQ(g_SLGCtrl.opponentUnit, enemy);
    ASSERT_NE(SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND], nullptr);
    // The test answers in place of the window. The slot is cleared as well, so that it does not
    // keep pointing at the ended task.
    EndTaskNow(SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND]);
    SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND] = nullptr;
    Main()->battleChoice = 0;
    ASSERT_TRUE(FramesUntil(TMvSlgMain_UnitCommandStart, 60, TMvSlgMain_Retreat)) << Errors();
    EXPECT_EQ(unit->GetChara(0)->GetHP(), 100);
    EXPECT_EQ(unit->place, &Place(0));
    EXPECT_TRUE(OnPlace(Place(0), unit));
    EXPECT_FALSE(OnPlace(Place(1), unit));
    EXPECT_EQ(g_SLGCtrl.activePlace, nullptr);
}

// The player's unit attacked the enemy on P1; the battle reports the result.
TEST_F(SLGMainBattleTest, TheReturnRemovesTheEnemyOnlyAfterAWonBattleAndFadesTheMapIn)
{
    // Only a reported 1 removes the enemy. 1, 2 and 4 are stored as they are, while 7 is stored as
    // 2.
    const struct {
        int reported;
        int stored;
        bool enemyGone;
    } cases[] = {{1, 1, true}, {2, 2, false}, {4, 4, false}, {7, 2, false}};
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        const auto [unit, enemy] = StageBattle();
        // Read anew for each case, because the count keeps the defeat of an earlier case.
        const int defeats = g_SLGCtrl.defeatCount;
        ASSERT_EQ(SLGSurrenderRelease(mainSlot, Main()), S_OK);
        ProbeBattle(c.reported);
        Main()->battleStarted = 1;
        // The second step is where the wait goes on to once the battle has a result. The first
        // frame takes the result, the second runs the return.
        SetStep(TMvSlgMain_BattleWait, TMvSlgMain_BattleReturn);
        Frame(700, 150);
        EXPECT_EQ(g_SLGCtrl.battleResult, c.stored);
        EXPECT_EQ(Main()->battleStarted, 0);
        EXPECT_EQ(Now(), TMvSlgMain_BattleReturn);
        Frame(700, 150);
        EXPECT_FALSE(Main()->released) << "the textures come back with the return";
        EXPECT_EQ(Now(), TMvSlgMain_WaitFilter) << Errors();
        EXPECT_FALSE(PlaneFilter_IsSettled(SlgTaskTable.tasks[SLG_SLOT_PLANE_FILTER])) << "fading in from black";
        ASSERT_TRUE(FramesUntil(TMvSlgMain_TimeProgress, 120, TMvSlgMain_AfterBattle)) << Errors();
        EXPECT_EQ(g_SLGCtrl.defeatCount, defeats + (c.enemyGone ? 1 : 0));
        EXPECT_EQ(OnPlace(Place(1), enemy), !c.enemyGone);
        EXPECT_EQ(g_SLGCtrl.battleAttacker, nullptr);
        EXPECT_EQ(g_SLGCtrl.battleDefender, nullptr);
    }
}

// The tests expect none of these reports. If this text no longer matched the reported one, their
// checks would pass without checking anything.
constexpr char kFatal[] = "ExitErrorReprot entry";

// As start-up does: a lost device is broadcast to the tasks.
struct DeviceChangesToTasks {
    DeviceChangesToTasks() { g_Graphics.SetResetCallbacks(OnDeviceLost, OnDeviceReset, nullptr); }
    // The callbacks sit in the global g_Graphics and would otherwise stay set for the tests that
    // follow.
    ~DeviceChangesToTasks() { g_Graphics.SetResetCallbacks(nullptr, nullptr, nullptr); }
    // A copy's destructor would clear the callbacks while the first object still needs them.
    DeviceChangesToTasks(const DeviceChangesToTasks&) = delete;
    DeviceChangesToTasks& operator=(const DeviceChangesToTasks&) = delete;
};

// The map's scene and marker textures on the device: 1 all there, 0 all given up, -1 mixed.
int MapTexturesOnDevice(CWork_SlgMain& work)
{
    auto* const markers = dynamic_cast<CWork_PlaceDraw*>(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW]->Work());
    int there = 0;
    int gone = 0;
    // Entries without a device object are skipped. An entry with one counts as given up when its
    // texture is null.
    for (CHoshizueTextureList* const list : {&work.scene.Scene().Textures(), &markers->scenePoint.Scene().Textures()})
        for (DWORD i = 0; i < list->Count(); ++i)
            if (const CVTexture* const texture = list->Element(i).device)
                ++(texture->GetTexture() ? there : gone);
    // With nothing counted, neither answer is proven, so empty lists cannot pass for loaded or
    // released ones.
    if (there + gone == 0)
        return -1;
    // For example, 5 there and 0 gone gives 1, 0 and 5 gives 0, and 3 and 2 gives -1.
    return gone == 0 ? 1 : there == 0 ? 0 : -1;
}

TEST_F(SLGMainBattleTest, ADeviceResetOnTheMapBringsItsTexturesBack)
{
    const DeviceChangesToTasks broadcast;
    Open();
    device->LoseDevice();
    Frame(700, 150);
    // A single frame both notices the loss and resets the device, so the flag is already clear
    // again.
    EXPECT_EQ(g_Graphics.GetStateFlags() & CGraphics::STATE_LOST, 0u) << Errors();
    EXPECT_EQ(MapTexturesOnDevice(*Main()), 1);
    EXPECT_TRUE(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW]->IsVisible());
    EXPECT_EQ(reports.Count(kFatal), 0u) << Errors();
}

TEST_F(SLGMainBattleTest, ADeviceResetDuringTheBattleLeavesTheMapTexturesGivenUpUntilTheReturn)
{
    const DeviceChangesToTasks broadcast;
    Open();
    const auto [unit, enemy] = StageBattle();
    ASSERT_EQ(MapTexturesOnDevice(*Main()), 1);
    ASSERT_EQ(SLGSurrenderRelease(mainSlot, Main()), S_OK);
    // Without a result the task stays in TMvSlgMain_BattleWait, which leaves time for the device
    // loss in the middle of the battle.
    ProbeBattle(BATTLE_RESULT_NONE);
    Main()->battleStarted = 1;
    SetStep(TMvSlgMain_BattleWait, TMvSlgMain_BattleReturn);
    Frame(700, 150);
    ASSERT_EQ(MapTexturesOnDevice(*Main()), 0);

    device->LoseDevice();
    Frame(700, 150);
    EXPECT_EQ(g_Graphics.GetStateFlags() & CGraphics::STATE_LOST, 0u);
    EXPECT_EQ(MapTexturesOnDevice(*Main()), 0) << "the battle still has the device";
    EXPECT_FALSE(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW]->IsVisible()) << "the markers would draw without textures";
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_BattleWait);

    // Writing the result into the running battle's work is what ends the wait.
    dynamic_cast<CBattle*>(SlgTaskTable.tasks[SLG_SLOT_BATTLE]->Work())->result = BATTLE_RESULT_WON;
    ASSERT_TRUE(FramesUntil(TMvSlgMain_TimeProgress, 120, TMvSlgMain_AfterBattle)) << Errors();
    EXPECT_EQ(MapTexturesOnDevice(*Main()), 1) << "the battle's return takes them back";
    EXPECT_TRUE(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW]->IsVisible());
    EXPECT_FALSE(OnPlace(Place(1), enemy));
    EXPECT_EQ(reports.Count(kFatal), 0u) << Errors();
}

using SLGMainBattleSoundTest = SlgMainSound<SLGMainBattleTest>;

TEST_F(SLGMainBattleSoundTest, TheReturnBringsBackTheMapsMusicAndStopsTheBattles)
{
    Open();
    StageBattle();
    g_SLGCtrl.bgm = 3;
    // Track 2 plays as the battle's music, while g_SLGCtrl.bgm names track 3 as the one the map
    // wants back.
    ASSERT_EQ(BgmCommand(1, 2, true, 0, 256), S_OK);
    ASSERT_EQ(SLGSurrenderRelease(mainSlot, Main()), S_OK);
    ProbeBattle(BATTLE_RESULT_WON);
    Main()->battleStarted = 1;
    SetStep(TMvSlgMain_BattleWait, TMvSlgMain_BattleReturn);
    Frame(700, 150);
    Frame(700, 150);
    EXPECT_TRUE(IsBgmPlaying(3)) << Errors();
    EXPECT_EQ(GetSoundState(3, AdvSound::SOUND_KIND_BGM), 2) << "at once, at full volume";
    EXPECT_EQ(GetSoundState(2, AdvSound::SOUND_KIND_BGM), 3) << "the battle's music fades out";
}

TEST_F(SLGMainBattleTest, APlayerUnitWhoseCharactersAllDiedKeepsThemWithIPZero)
{
    Open();
    CSLGUnit* const unit = UnitOn(1, false, 700);
    Kill(*unit);
    // Starts at -1 so that the 0 expected below shows that the call wrote it.
    int deleted = -1;
    EXPECT_EQ(mcrBattleUnitDelete(unit, &deleted), S_OK);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(unit->ip, 0);
    EXPECT_EQ(unit->GetCharaCount(), 1);
    EXPECT_TRUE(OnPlace(Place(1), unit));

    // The counterpart: a unit with a living character keeps its 700.
    CSLGUnit* const living = UnitOn(1, false, 700);
    EXPECT_EQ(mcrBattleUnitDelete(living, &deleted), S_OK);
    EXPECT_EQ(living->ip, 700);
}

TEST_F(SLGMainBattleTest, AScreenAskedForFromTheBattleUnitWindowComesBackToTheChoiceInTheSameWindow)
{
    Open();
    BuildExclScreenArchive(ExclTestSharedPictures(), {}).main.Write(globals.data.Host("SG000.zpak"));
    CSLGUnit* const unit = Acting(0);
    UnitOn(1, true);
    ASSERT_EQ(SetUnitPlace(unit, &Place(1), 1), S_OK);
    g_SLGCtrl.activePlace = &Place(1);
    SetStep(TMvSlgMain_BattleUnitWindow);
    Frame(700, 150);
    ASSERT_EQ(Now(), TMvSlgMain_BattleChoice);
    CTaskInfo* const window = SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND];
    CTWork_PartyInfoWnd* windowWork = nullptr;
    ASSERT_EQ(GetPartyInfoWndWork(window, &windowWork), S_OK);
    ASSERT_EQ(PartyInfoScreenRequest(*windowWork, false), S_OK) << Errors();
    // The choice step picks up the window's request, opens the character screen and notes in
    // screenReturn the step to come back to.
    RunStep();
    EXPECT_EQ(Now(), TMvSlgMain_Wait);
    ASSERT_NE(SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN], nullptr) << Errors();
    EXPECT_EQ(Main()->screenRequest.GetCharaInfo(0), unit->GetChara(0));
    EXPECT_EQ(Main()->screenReturn, TMvSlgMain_BattleWindowReturn);
    EndTaskNow(SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN]);
    SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN] = nullptr;

    // The screen was ended by hand, so the test also sets the step that screenReturn named.
    SetStep(TMvSlgMain_BattleWindowReturn);
    ASSERT_TRUE(FramesUntil(TMvSlgMain_BattleChoice, 60, TMvSlgMain_BattleWindowWait)) << Errors();
    EXPECT_EQ(Main()->screenReleaseState, 0u);
    // The same task pointer as before, so the window was kept and not opened a second time.
    EXPECT_EQ(SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND], window);
    EXPECT_FALSE(TCtrlPartyInfoWnd_IsWaiting(window)) << "the window's wait ended";
    EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(window));
}

// The game's sound on the null output, every music fade refused: a fading stop of the music fails.
class FailingMusicFades {
public:
    explicit FailingMusicFades(CTaskController& controller)
    {
        GlobalSoundManager.Release();
        // The creator returns null, so no fade module can be made. Starting music without a fade
        // still works.
        EXPECT_TRUE(GlobalSoundManager.RegisterModuleCreator(AdvSound::CSndModule_FX_Fade::KIND_LETTER,
                                                             [](AdvSound::CSndModule*) -> AdvSound::CSndModule* { return nullptr; }));
        StartNullSound(controller, window, voices);
    }
    ~FailingMusicFades()
    {
        GlobalSoundManager.Release();
        StopNullSound();
    }
    FailingMusicFades(const FailingMusicFades&) = delete;
    FailingMusicFades& operator=(const FailingMusicFades&) = delete;

private:
    // Members are destroyed after the destructor's body, so the window and the folder outlast
    // StopNullSound.
    RecordingWindow window;
    TempFolder voices;
};

TEST_F(SLGMainBattleTest, AMusicStopThatFailsAtTheEntryEndsTheRunWithTheExitReport)
{
    Open();
    const FailingMusicFades sound(Controller());
    const ToneDescription tone{44100, 1, 4410, 330.0, 0.5};
    // Four equal entries, so that track 2 exists and there is music to stop.
    WriteSoundPack(globals.data.Host("BM0000.bin"), std::vector<SoundPackEntry>(4, SoundPackEntry{EncodeTone(tone)}));
    ASSERT_EQ(BgmCommand(1, 2, true, 0, 256), S_OK);
    SetStep(TMvSlgMain_BattleEntryEnd);
    int code = 0;
    Now()(&code, mainSlot);
    EXPECT_EQ(code, TaskError);
    // The message says that stopping all the background music failed.
    EXPECT_NE(Errors().find("ＢＧＭの全停止することが出来ませんでした。"), std::string::npos) << Errors();
    ShowExitError(nullptr);
    EXPECT_EQ(exitBoxes.size(), 1u) << "the exit report";
}

}  // namespace
