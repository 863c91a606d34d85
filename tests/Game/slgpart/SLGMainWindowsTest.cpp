/*
 * Drives the strategy map's main task through the steps that open a window or screen, and checks
 * what the map makes of the answer: the next step, the mana stock, the unit's IP and its acting
 * flag. A test places units, sets a step by hand or calls the opening function, then feeds an
 * answer by notification, through a field of the main work, or by played input. The map has to be
 * open before units are placed or a step is set. A task ended by hand is also cleared from its
 * slot before the map runs on, so that the waiting steps see it gone.
 */
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "fixtures/ExclScreenArchive.h"
#include "fixtures/GameDataWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/MapWindowInput.h"
#include "support/SlgMainPlayerTest.h"

namespace {

// Characters with this bit are listed by the training window; a character that has only 0x2 is
// left out.
constexpr DWORD kTrainable = 0x4;

// The acting unit on P1 has opened a window from its command.
class SLGMainWindowsTest : public SLGMainPlayerTest {
protected:
    // Puts an acting unit with 1000 IP on P1, prepares its first character as a trainer, then
    // enters the step and runs one frame so that the window's task appears in its slot. Pass false
    // for openMap when the test has opened the map itself, for instance to place a trainee first.
    // Archive, ids, flags and growth rows all have to be ready before the step is set, because the
    // window may read them in that first frame.
    CSLGUnit* OpenWindow(const TaskFunction command, const int slot, const bool openMap = true)
    {
        if (openMap)
            Open();
        CSLGUnit* const unit = Acting(1, 1000);
        unit->SetCurrentFlag(true);
        // The acting unit's character trains with the record of row 2 in its own file.
        const std::vector<TrainerRow> rows = {{1, {1, 1, 1, 1, 1, 1}}, {2, {6, 20, 3, 0, 0, 0}}};
        // The 6 that leads row 2 is the term which the played training later finds in the
        // trainee's GetExtra1().
        BuildZpak({{"Training01.bin", TableOf(rows, "TINF").Content()}}).Write(globals.data.Host(TRAINER_ARCHIVE));
        unit->GetChara(0)->SetId(1);
        unit->GetChara(0)->trainingAbility = 2;
        unit->GetChara(0)->SetFlags(kTrainable);
        AddGrowth(*unit->GetChara(0), "k01");
        SetStep(command);
        Frame(700, 150);
        EXPECT_NE(Slot(slot), nullptr) << Errors();
        return unit;
    }
    // The training window reads the next level of every character it lists.
    void AddGrowth(CSLGCharacter& chara, const char* const key)
    {
        // A key too long for the array is cut and still ends in a zero. The file name below takes
        // the key whole, so keep keys short enough that both agree.
        std::snprintf(chara.key, sizeof chara.key, "%s", key);
        std::vector<GrowthRow> rows;
        // Rows run from level 1 to 98. Level 5, for example, gives {5, 50, {5, 5, 5, 5}, 0}.
        for (DWORD level = 1; level < 99; ++level)
            rows.push_back({level, 10 * level, {level, level, level, level}, 0});
        globals.AddInfo000(std::string("Growth") + key + ".bin", TableOf(rows));
    }
    // The construction window has just ended with the work's result.
    CSLGUnit* ClosedConstructionWindow()
    {
        // No window task is started here; the wait step is entered directly with an empty result.
        // No frame runs either, so a test can still fill constructionResult before the step reads
        // it.
        Open();
        CSLGUnit* const unit = Acting(1, 1000);
        unit->SetCurrentFlag(true);
        Main()->constructionResult = {};
        SetStep(TMvSlgMain_ConstructionWait);
        return unit;
    }
    void CloseWindow(const int slot)
    {
        // The task is ended first, while the slot still names it. The slot is then cleared by
        // hand, so the frame that follows finds no window and the waiting step can move on.
        EndTaskNow(Slot(slot));
        SlgTaskTable.tasks[slot] = nullptr;
        Frame(700, 150);
    }
};

// Closing the window without a TRAINING_WND_RESULT before it counts as a cancel. Nothing has told
// the map of a training, so the wait step falls back to the command, and the unit keeps its IP and
// its turn.
TEST_F(SLGMainWindowsTest, TrainingWithNobodyTrainedGoesBackToTheCommandWithoutPaying)
{
    CSLGUnit* const unit = OpenWindow(TMvSlgMain_Training, SLG_SLOT_TRAINING_WND);
    ASSERT_EQ(Now(), TMvSlgMain_TrainingWait);
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_TrainingWait) << "waits while the window runs";
    CloseWindow(SLG_SLOT_TRAINING_WND);
    EXPECT_EQ(Now(), TMvSlgMain_UnitCommandStart) << Errors();
    EXPECT_EQ(unit->ip, 1000);
    EXPECT_NE(unit->flags & SLG_UNIT_ACTING, 0u);
    EXPECT_NE(Slot(SLG_SLOT_IT_GAUGE), nullptr) << "the panels come back";
}

// The result goes straight to the map's notify function while the window still stands, so the
// payment and the marks on both characters are checked before another frame runs. Only once the
// window is closed does the wait step move on and take the place's move cost from the unit's IP.
TEST_F(SLGMainWindowsTest, TrainingSomeoneStartsTheTrainingTakesTheCostAndEndsTheAction)
{
    // A stock of 500 pays 200 and keeps 300. A stock of 100 can't cover 200 and stops at 0 instead
    // of falling to -100, yet the training still goes through.
    const struct {
        int stock;
        int cost;
        int left;
    } cases[] = {{500, 200, 300}, {100, 200, 0}};
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        // The map stays open across both passes, so the units of the pass before have to be
        // removed, and OpenWindow is told not to open the map again.
        ClearUnits();
        CSLGUnit* const unit = OpenWindow(TMvSlgMain_Training, SLG_SLOT_TRAINING_WND, false);
        CSLGUnit* const other = UnitOn(1);
        CSLGCharacter* const trainer = unit->GetChara(0);
        CSLGCharacter* const trainee = other->GetChara(0);
        // The trainee's id is also the number of the bit the trainer gets, which is why
        // HasTrainBit(5) is asked for below.
        trainee->SetId(5);
        g_SLGCtrl.manaStock = c.stock;
        TrainingWndResult record{Slot(SLG_SLOT_TRAINING_WND), TRAINING_WND_RESULT, trainer, trainee, 40, 2,
                                 static_cast<DWORD>(c.cost)};
        // The record is passed by address and carries the window's task as its sender. An answer
        // of 1 means that the map took it.
        EXPECT_EQ(SlgMainNotify(mainSlot, TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&record)), 1);
        EXPECT_EQ(g_SLGCtrl.manaStock, c.left);
        EXPECT_TRUE(trainer->HasTrainBit(5));
        // 0x200 marks a character in training. The 40 of the record arrives in GetExtra1(), while
        // GetExtra0() starts at 0.
        EXPECT_NE(trainee->GetSLGFlags() & 0x200, 0u);
        EXPECT_EQ(trainee->GetExtra1(), 40);
        EXPECT_EQ(trainee->GetExtra0(), 0);
        CloseWindow(SLG_SLOT_TRAINING_WND);
        EXPECT_EQ(Now(), TMvSlgMain_ArriveDone) << Errors();
        EXPECT_EQ(unit->ip, 1000 - Place(1).GetMoveCost());
        EXPECT_EQ(unit->flags & SLG_UNIT_ACTING, 0u);
    }
}

// The training window over the map, played: a trainee on P1 beside the acting unit's trainer.
class SLGMainTrainingTest : public SLGMainWindowsTest {
protected:
    // Prepares a character the window will list, with its price in value8: a cost of 60 turns a
    // stock of 100 into 40. Call it after Open() and before the window opens, so that flags and
    // growth rows are in place when the lists are made. The key k02 keeps its growth file apart
    // from the trainer's k01.
    CSLGCharacter* Trainee(const int cost)
    {
        CSLGCharacter* const chara = UnitOn(1)->GetChara(0);
        chara->SetFlags(kTrainable);
        chara->id = 2;
        chara->level = 5;
        chara->godBeast.id = 1;
        chara->godBeast.number = 1;
        chara->value8 = cost;
        AddGrowth(*chara, "k02");
        return chara;
    }

    // Gives null when the slot holds no training window. The work is fetched anew on each call and
    // shouldn't be kept across frames, because a frame may end the window and its work with it.
    CTWork_TrainingWnd* Window() const
    {
        CTWork_TrainingWnd* work = nullptr;
        return SUCCEEDED(GetTrainingWndWork(Slot(SLG_SLOT_TRAINING_WND), &work)) ? work : nullptr;
    }
    // Runs at most 100 frames and also stops when the window goes away, so false can mean either
    // that the state never came or that the window has closed.
    bool FramesToWindowState(const int state)
    {
        for (int i = 0; i < 100 && Window() && Window()->state != state; ++i)
            Frame(700, 150);
        return Window() && Window()->state == state;
    }
    // Rows count from 0 and their buttons start at TRAINING_FIRST_ROW. The row isn't checked
    // against the list, so wait for the window state that offers it first; the frame afterwards
    // lets the window act on the notice.
    void Decide(const int row)
    {
        Notice(Window()->root, Window()->buttons[static_cast<size_t>(TRAINING_FIRST_ROW + row)].item,
               GsUIF::NT_DECIDE);
        Frame(700, 150);
    }
    // Now() is looked at only between frames, so ask for a step that is still current when a frame
    // ends; one that is entered and left within a single frame goes unnoticed.
    bool FramesUntil(const TaskFunction step)
    {
        for (int i = 0; i < 200 && Now() != step; ++i)
            Frame(700, 150);
        return Now() == step;
    }
};

// Plays the whole path with the window's own input: at state 11 the trainer is decided, at 13 the
// trainee, and at 15 the question is answered with yes. The map learns of the training from the
// window itself here, not from a record made by the test.
TEST_F(SLGMainTrainingTest, ATrainingChosenInTheWindowIsPaidAndEndsTheAction)
{
    Open();
    CSLGCharacter* const trainee = Trainee(60);
    g_SLGCtrl.manaStock = 100;
    CSLGUnit* const unit = OpenWindow(TMvSlgMain_Training, SLG_SLOT_TRAINING_WND, false);
    ASSERT_TRUE(FramesToWindowState(11)) << Errors();
    Decide(0);
    ASSERT_TRUE(FramesToWindowState(13)) << Errors();
    // The list can hold the acting unit's own character too, so the trainee is found by pointer.
    // Its distance from the start of the list is the row that Decide expects.
    const auto row = std::find_if(Window()->trainees.begin(), Window()->trainees.end(),
                                  [trainee](const TraineeEntry& entry) { return entry.character == trainee; });
    Decide(static_cast<int>(row - Window()->trainees.begin()));
    ASSERT_TRUE(FramesToWindowState(15)) << Errors();
    Answer(*Window(), true);
    ASSERT_TRUE(FramesUntil(TMvSlgMain_ArriveDone)) << Errors();
    EXPECT_NE(trainee->GetSLGFlags() & 0x200, 0u);
    EXPECT_EQ(trainee->GetExtra1(), 6) << "the trainer's term";
    EXPECT_TRUE(unit->GetChara(0)->HasTrainBit(2));
    EXPECT_EQ(g_SLGCtrl.manaStock, 40);
    EXPECT_EQ(unit->ip, 1000 - Place(1).GetMoveCost());
    EXPECT_EQ(unit->flags & SLG_UNIT_ACTING, 0u);
}

TEST_F(SLGMainTrainingTest, ATrainingWindowCancelledGoesBackToTheCommandWithoutPaying)
{
    Open();
    Trainee(60);
    g_SLGCtrl.manaStock = 100;
    CSLGUnit* const unit = OpenWindow(TMvSlgMain_Training, SLG_SLOT_TRAINING_WND, false);
    ASSERT_TRUE(FramesToWindowState(11)) << Errors();
    // The button is down in this frame and up in the next, which makes a full click. It comes at
    // state 11, before anyone has been chosen, so there is nothing to pay for.
    Frame(700, 150, {VK_RBUTTON});
    Frame(700, 150);
    ASSERT_TRUE(FramesUntil(TMvSlgMain_UnitCommandStart)) << Errors();
    EXPECT_EQ(g_SLGCtrl.manaStock, 100);
    EXPECT_EQ(unit->ip, 1000);
    EXPECT_NE(unit->flags & SLG_UNIT_ACTING, 0u);
}

// Beside the acting unit's trainer: a trainer of another unit already in training, and a character
// without the training bit.
TEST_F(SLGMainWindowsTest, TheTrainingWindowListsOnlyTheCharactersThatTakePartInTraining)
{
    Open();
    // This character has the same id and trainingAbility as the acting unit's trainer. What keeps
    // it out of the trainer list is that it belongs to another unit, while its 0x200 flag becomes
    // the done mark in the trainee list.
    CSLGCharacter* const taking = UnitOn(1)->GetChara(0);
    taking->SetFlags(kTrainable);
    taking->SetId(1);
    taking->trainingAbility = 2;
    taking->slgFlags |= 0x200;
    AddGrowth(*taking, "k03");
    CSLGCharacter* const left = UnitOn(1)->GetChara(0);
    left->SetFlags(0x2);
    OpenWindow(TMvSlgMain_Training, SLG_SLOT_TRAINING_WND, false);
    CTWork_TrainingWnd* window = nullptr;
    ASSERT_EQ(GetTrainingWndWork(Slot(SLG_SLOT_TRAINING_WND), &window), S_OK) << Errors();
    // The two are the acting unit's own character and the one already in training; the character
    // with flags 0x2 drops out.
    ASSERT_EQ(window->traineeCount, 2u);
    const auto entry = [window](const CSLGCharacter* chara) {
        // The search ends at traineeCount rather than at the container's end, so entries beyond
        // the count don't pass as listed. A character that isn't found gives begin() +
        // traineeCount, the value the checks compare with.
        return std::find_if(window->trainees.begin(), window->trainees.begin() + window->traineeCount,
                            [chara](const TraineeEntry& e) { return e.character == chara; });
    };
    ASSERT_NE(entry(taking), window->trainees.begin() + window->traineeCount);
    EXPECT_EQ(entry(taking)->done, 1) << "its training mark";
    EXPECT_EQ(entry(left), window->trainees.begin() + window->traineeCount);
    ASSERT_EQ(window->trainerCount, 1u) << "only the acting unit trains";
    EXPECT_NE(window->trainers[0].character, taking);
    CloseWindow(SLG_SLOT_TRAINING_WND);
}

TEST_F(SLGMainWindowsTest, AChosenBuildingStartsOnThePlaceAndTakesItsCostFromTheStock)
{
    CSLGUnit* const unit = ClosedConstructionWindow();
    CSLGCharacter* const architect = unit->GetChara(0);
    architect->SetValue9(3);
    g_SLGCtrl.manaStock = 900;
    // The values after the architect are building 7, level 2, target 1500 and cost 400, as the
    // checks below read them back: 900 - 400 leaves 500 in the stock. The building's third value,
    // 3, comes from the architect's value9 instead.
    Main()->constructionResult = {architect, 7, 2, 1500, 400};
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_ArriveDone) << Errors();
    int level = 0;
    int third = 0;
    // The returned number carries the under-construction bit along with the building, so the bit
    // is masked off before the comparison with 7.
    EXPECT_EQ(Place(1).GetBuilding(0, &level, &third) & ~SLG_BUILDING_UNDER_CONSTRUCTION, 7u);
    EXPECT_TRUE(Place(1).IsUnderConstruction(0));
    EXPECT_EQ(level, 2);
    EXPECT_EQ(third, 3);
    EXPECT_EQ(Place(1).constructions[0].target, 1500u);
    EXPECT_EQ(g_SLGCtrl.manaStock, 500);
    EXPECT_EQ(unit->ip, 1000 - Place(1).GetMoveCost());
}

TEST_F(SLGMainWindowsTest, AConstructionWindowClosedWithoutAChoiceChangesNothing)
{
    CSLGUnit* const unit = ClosedConstructionWindow();
    g_SLGCtrl.manaStock = 900;
    // The result is still the empty one set by the helper, so the same wait step that would start
    // a building returns to the command and leaves stock, place and IP alone.
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_UnitCommandStart) << Errors();
    EXPECT_FALSE(Place(1).IsUnderConstruction(0));
    EXPECT_EQ(g_SLGCtrl.manaStock, 900);
    EXPECT_EQ(unit->ip, 1000);
}

}  // namespace

namespace {

// The character screen's signals as it would send them to the map.
void ScreenSignal(CTaskInfo* const main, const DWORD kind)
{
    // The sender is whatever task the screen's slot holds, so send signals before that slot is
    // cleared. The request lives on the stack and can be read only during the call.
    TaskRequest request{SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN], kind, nullptr};
    SlgMainNotify(main, TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
}

// Follows one trip to the status screen and back, with the test sending the screen's signals
// itself. The order matters: the signals come while the screen's task is in its slot, then the
// task is ended, and only then can the map's step fade in and return to the unit's command.
TEST_F(SLGMainWindowsTest, TheStatusScreenOfAUnitHandsTheTexturesOverAndReturnsToTheUnitShowCommand)
{
    Open();
    // Written before the screen is asked for, so that the pictures are there once its task starts
    // to load them.
    BuildExclScreenArchive(ExclTestSharedPictures(), {}).main.Write(globals.data.Host("SG000.zpak"));
    CSLGUnit* const unit = UnitOn(1);
    ASSERT_EQ(mcrGoScreenUnitInfo(mainSlot, unit), S_OK) << Errors();
    ASSERT_NE(Slot(SLG_SLOT_CHARA_SCREEN), nullptr);
    EXPECT_EQ(Main()->screenRequest.kind, EXCL_SCREEN_STATUS);
    EXPECT_EQ(Main()->screenRequest.GetCharaInfo(0), unit->GetChara(0));
    EXPECT_EQ(Now(), TMvSlgMain_Wait);
    // The mask drops the top byte, so only the three colour bytes are compared.
    EXPECT_EQ(PlaneFilter_GetColor(Slot(SLG_SLOT_PLANE_FILTER)) & 0xFFFFFF, 0x723B00u);

    ScreenSignal(mainSlot, EXCL_MSG_RELEASED);
    RunStep();
    EXPECT_TRUE(Main()->released);
    ScreenSignal(mainSlot, EXCL_MSG_FADED_IN);
    RunStep();
    EXPECT_FALSE(Main()->released);
    // This signal changes the step within the call itself, with no RunStep needed, and while the
    // screen's task still exists.
    ScreenSignal(mainSlot, EXCL_MSG_SCREENS_GONE);
    EXPECT_EQ(Now(), TMvSlgMain_AfterUnitScreen);
    EndTaskNow(Slot(SLG_SLOT_CHARA_SCREEN));
    SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN] = nullptr;
    RunStep();
    EXPECT_EQ(Now(), TMvSlgMain_WaitFilter) << "the map fades in from black";
    EXPECT_EQ(Main()->screenReleaseState, 0u);
    // Remembers whether the filter was ever seen unsettled. Without it the test would also pass if
    // the map went through the wait step with no fade at all.
    bool fading = false;
    for (int i = 0; i < 40 && Now() == TMvSlgMain_WaitFilter; ++i) {
        fading = fading || !PlaneFilter_IsSettled(Slot(SLG_SLOT_PLANE_FILTER));
        Frame(700, 150);
    }
    EXPECT_TRUE(fading);
    EXPECT_EQ(Now(), TMvSlgMain_ScreenReturn);
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_UnitShowCommand) << Errors();
}

}  // namespace

namespace {

// Makes units directly from bare characters, so that a test can move members between them as the
// party screen would and compare the IP before and after.
class SLGMainPartyEditTest : public SLGMainWindowsTest {
protected:
    // A share given here stays with a character that is in no unit when the backup is taken, and
    // it is what the character later brings into its new unit.
    CSLGCharacter* Member(const int ipShare = 0)
    {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, nullptr);
        chara->SetMaxHP(100);
        chara->SetHP(100);
        chara->ipShare = ipShare;
        return chara;
    }
    // Every unit made here stands on P1, so the same stay cost applies to all of them.
    CSLGUnit* Unit(const int ip, CSLGCharacter* a, CSLGCharacter* b = nullptr)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit("u", false, &Place(1), nullptr, 0, ip, 0, a, b, nullptr, 0, &unit), S_OK);
        return unit;
    }
    // Writes the slots directly and leaves each unit's IP as it was, which is the state
    // ResetUnitInfo has to sort out. The third slot is emptied too, so no earlier member lingers
    // there.
    static void SetMembers(CSLGUnit& unit, CSLGCharacter* a, CSLGCharacter* b = nullptr)
    {
        unit.slots[0] = a;
        unit.slots[1] = b;
        unit.slots[2] = nullptr;
    }
    // Runs PayStayIP on a throwaway unit that shares only the place and the IP, so the expected
    // value follows the real cost without repeating its formula here.
    static int AfterStay(const CSLGUnit& unit, const int ip)
    {
        CSLGUnit probe;
        probe.place = unit.place;
        probe.ip = ip;
        probe.PayStayIP();
        return probe.ip;
    }
};

TEST_F(SLGMainPartyEditTest, IPFollowsTheMembersAndTheActingUnitFollowsItsCharacters)
{
    Open();
    CSLGCharacter* const c1 = Member();
    CSLGCharacter* const c2 = Member();
    CSLGCharacter* const c3 = Member();
    CSLGCharacter* const c4 = Member(70);
    CSLGUnit* const reordered = Unit(600, c1, c2);
    CSLGUnit* const renewed = Unit(300, c3);
    CSLGCharacter* const c5 = Member();
    CSLGCharacter* const c6 = Member();
    CSLGUnit* const acting = Unit(800, c5, c6);
    CSLGUnit* const receiver = Unit(0, Member());
    g_SLGUnitCtrl.RelinkPlayerUnits();
    g_SLGCtrl.SetActiveUnit(acting);
    // The backup has to come after the units are linked and the active unit is set, and before any
    // member moves, because ResetUnitInfo works from the state before the screen.
    PCWork_SlgMain::BackupUnitInfo(Main());
    // 600 IP over two members is 300 each. The acting pair's 800 splits into 400 and 400 in the
    // same way, which agrees with the 800 their new unit ends up with.
    EXPECT_EQ(c1->ipShare, 300) << "the IP is spread over the members before the screen";

    // What the screen did: one unit reordered, one given a character none of it had, the acting unit's pair
    // moved into another unit.
    SetMembers(*reordered, c2, c1);
    SetMembers(*renewed, c4);
    SetMembers(*receiver, c5, c6);
    SetMembers(*acting, nullptr);
    ASSERT_EQ(PCWork_SlgMain::ResetUnitInfo(Main()), S_OK);

    EXPECT_EQ(reordered->ip, 600);
    // None of the former members is left, so the unit's old 300 IP is gone. It starts from the
    // newcomer's share of 70 and pays the stay cost on that, whereas the merely reordered unit
    // keeps its full 600.
    EXPECT_EQ(renewed->ip, AfterStay(*renewed, 70));
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), receiver);
    EXPECT_EQ(receiver->ip, 800);
    EXPECT_EQ(acting->ip, 0) << "a unit left without characters";
}

TEST_F(SLGMainPartyEditTest, SameMembersCountsTheSharedCharactersAndNeedsTheLargerUnitWhole)
{
    Open();
    CSLGCharacter* const c1 = Member();
    CSLGCharacter* const c2 = Member();
    CSLGUnit* const pair = Unit(0, c1, c2);
    CSLGUnit* const single = Unit(0, c1);
    CSLGUnit* const other = Unit(0, Member());
    // Starts at -1, a number no count can have, so a call that failed to write it would show.
    int count = -1;
    // Only c1 is shared, so the count is 1, but the larger unit has two members and c2 has no
    // match. That makes the answer 0 despite the shared character.
    EXPECT_EQ(SlgSameMembers(pair, single, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(SlgSameMembers(single, single, &count), 1);
    EXPECT_EQ(SlgSameMembers(single, other, &count), 0);
    EXPECT_EQ(count, 0);
}

}  // namespace

namespace {

TEST_F(SLGMainWindowsTest, WithoutAnotherJumpPlaceTheEnergyJumpWindowListsNothing)
{
    Open();
    BuildExclScreenArchive(ExclTestSharedPictures(), {}).main.Write(globals.data.Host("SG000.zpak"));
    Acting(1, 1000);
    // An entry is put in beforehand, so the count of 0 below proves that the step emptied the list
    // and not merely that nothing was ever added.
    Main()->energyJumpList.Push(&Place(2));
    SetStep(TMvSlgMain_EnergyJump);
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_EnergyJumpWait) << Errors();
    EXPECT_NE(Slot(SLG_SLOT_ENERGY_JUMP_WND), nullptr);
    EXPECT_EQ(Main()->energyJumpList.GetCount(), 0) << "the list starts empty each time";
    CloseWindow(SLG_SLOT_ENERGY_JUMP_WND);
    EXPECT_EQ(Now(), TMvSlgMain_UnitCommandStart) << "no destination, no query";
}

TEST_F(SLGMainWindowsTest, AChosenDestinationIsAskedForAndYesStartsTheJumpMove)
{
    Open();
    Acting(1, 1000);
    // Stands in for a choice made in the window: the wait step finds a destination in result and
    // goes to the query instead of back to the command.
    Main()->energyJumpList.result = &Place(2);
    SetStep(TMvSlgMain_EnergyJumpWait);
    Frame(700, 150);
    EXPECT_EQ(Now(), TMvSlgMain_EnergyJumpQuery) << Errors();
    for (const DWORD answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        // Reset in each pass, so that only this answer's step can have set it. No leaves it null,
        // yes makes the destination the active place.
        g_SLGCtrl.activePlace = nullptr;
        Main()->dialogAnswer = answer;
        SetStep(TMvSlgMain_EnergyJumpAnswer);
        RunStep();
        EXPECT_EQ(Now(), answer ? TMvSlgMain_EnergyJumpStart : TMvSlgMain_UnitCommandStart);
        EXPECT_EQ(g_SLGCtrl.activePlace, answer ? &Place(2) : nullptr);
    }
}

// Starts from the confirmed answer and lets frames carry the unit from place 0 to place 2. The
// unit has to leave its old place before the travel and may join the new one only on arrival, so
// its station is checked in the middle as well as at the end.
TEST_F(SLGMainWindowsTest, AJumpMovesTheUnitByTheVanishTravelAndAppearDisplays)
{
    Open();
    CSLGUnit* const unit = Acting(0, 1000);
    const auto stationedOn = [unit](const CSLGPlace& place) {
        return std::find(std::begin(place.playerUnits), std::end(place.playerUnits), unit) !=
               std::end(place.playerUnits);
    };
    Main()->energyJumpList.result = &Place(2);
    Main()->dialogAnswer = 1;
    SetStep(TMvSlgMain_EnergyJumpAnswer);
    std::vector<TaskFunction> seen;
    for (int i = 0; i < 300 && Now() != TMvSlgMain_Arrive; ++i) {
        // A step that lasts several frames is noted once. The steps are sampled before each frame,
        // and the check after the loop asks only that each display step occurred, not in what
        // order.
        if (seen.empty() || seen.back() != Now())
            seen.push_back(Now());
        if (Now() == TMvSlgMain_EnergyJumpTravel) {
            EXPECT_FALSE(stationedOn(Place(0)) || stationedOn(Place(2))) << "on no place while it travels";
        }
        Frame(700, 150);
    }
    ASSERT_EQ(Now(), TMvSlgMain_Arrive) << Errors();
    // The arrival stations it on the destination.
    Frame(700, 150);
    for (const TaskFunction step : {TMvSlgMain_EnergyJumpVanish, TMvSlgMain_EnergyJumpTravel,
                                    TMvSlgMain_EnergyJumpAppear, TMvSlgMain_EnergyJumpLanded, TMvSlgMain_AfterMove})
        EXPECT_NE(std::find(seen.begin(), seen.end(), step), seen.end());
    EXPECT_EQ(unit->place, &Place(2));
    EXPECT_TRUE(stationedOn(Place(2)));
    EXPECT_FALSE(stationedOn(Place(0)));
}

}  // namespace

namespace {

// The unit window of the acting unit on P1, the unit under the cursor.
class SLGMainWindowRequestTest : public SLGMainWindowsTest {
protected:
    // Writes the screen archive along with opening the map, because the tests go on from this
    // window to the status screen. The extra frame lets the window's task start before its slot is
    // checked.
    CSLGUnit* OpenUnitWindow()
    {
        Open();
        BuildExclScreenArchive(ExclTestSharedPictures(), {}).main.Write(globals.data.Host("SG000.zpak"));
        CSLGUnit* const unit = Acting(1, 1000);
        unit->SetCurrentFlag(true);
        EXPECT_EQ(DrawUnitInfoWnd(mainSlot, Main(), unit), S_OK) << Errors();
        Frame(700, 150);
        EXPECT_NE(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr) << Errors();
        return unit;
    }
    // What deciding a character in the window does: the window asks the map for the status screen.
    void RequestStatusScreen()
    {
        // The request only leaves the window waiting; the screen's task appears when the map's
        // step runs next. A failed ASSERT leaves just this helper, not the test that called it.
        CTWork_PartyInfoWnd* window = nullptr;
        ASSERT_EQ(GetPartyInfoWndWork(Slot(SLG_SLOT_PARTY_INFO_WND), &window), S_OK);
        ASSERT_EQ(PartyInfoScreenRequest(*window, false), S_OK) << Errors();
        EXPECT_TRUE(TCtrlPartyInfoWnd_IsWaiting(Slot(SLG_SLOT_PARTY_INFO_WND))) << "the map took the request";
    }
    // The finished signal has to go first, since ScreenSignal takes the sender from the slot that
    // is cleared at the end.
    void EndScreen()
    {
        ScreenSignal(mainSlot, EXCL_MSG_FINISHED);
        EndTaskNow(Slot(SLG_SLOT_CHARA_SCREEN));
        SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN] = nullptr;
    }
};

TEST_F(SLGMainWindowRequestTest, TheMapTakesTheWindowsScreenRequestsAndRefusesCancelsThatClickAUnit)
{
    CSLGUnit* const unit = OpenUnitWindow();
    CExclScreenCall call;
    call.kind = EXCL_SCREEN_SKILL;
    ASSERT_EQ(call.PushCharaInfo(unit->GetChara(0)), S_OK);
    // Leaves an old character in the map's own request, so that finding it empty below shows that
    // taking the window's request cleared it.
    ASSERT_EQ(Main()->screenRequest.PushCharaInfo(unit->GetChara(0)), S_OK);
    // The result starts as E_FAIL, so the S_OK read back can only have been written by the map.
    TaskRequest screen{Slot(SLG_SLOT_PARTY_INFO_WND), PARTY_WND_REQUEST_SKILL_PANEL, &call, E_FAIL};
    EXPECT_EQ(SlgMainNotify(mainSlot, TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&screen)), 1);
    EXPECT_EQ(screen.second, S_OK) << "marked as taken";
    EXPECT_EQ(Main()->screenReleaseState, 1u);
    EXPECT_TRUE(Main()->screenRequest.characters.empty());
    EXPECT_EQ(Main()->windowScreenRequest.kind, EXCL_SCREEN_SKILL);
    EXPECT_EQ(Main()->windowScreenRequest.GetCharaInfo(0), unit->GetChara(0));

    // An answer of 1 refuses the cancel. Only a mouse cancel with a unit under the cursor gets it;
    // the same click beside a unit, or a cancel by key even with the cursor on a unit, gives 0 and
    // goes ahead.
    const struct {
        int code;
        bool onUnit;
        int answer;
    } cancels[] = {{PARTY_WND_CANCEL_MOUSE_INSIDE, true, 1},
                   {PARTY_WND_CANCEL_MOUSE_OUTSIDE, true, 1},
                   {PARTY_WND_CANCEL_MOUSE_INSIDE, false, 0},
                   {PARTY_WND_CANCEL_KEYS, true, 0},
                   {PARTY_WND_CANCEL_KEYS_FOCUSED, true, 0}};
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.code);
        Main()->unitOnMouse = c.onUnit ? unit : nullptr;
        // The cancel code travels in the pointer value itself, so the receiver must cast it back
        // and never follow it.
        TaskRequest cancel{Slot(SLG_SLOT_PARTY_INFO_WND), PARTY_WND_REQUEST_CANCEL,
                           reinterpret_cast<void*>(static_cast<INT_PTR>(c.code))};
        EXPECT_EQ(SlgWindowRequest(*Main(), cancel), c.answer);
    }
    Main()->unitOnMouse = unit;
    TaskRequest swap{Slot(SLG_SLOT_PARTY_INFO_WND), PARTY_WND_REQUEST_SWAP, nullptr};
    EXPECT_EQ(SlgWindowRequest(*Main(), swap), 0);

    CTaskInfo* const window = Slot(SLG_SLOT_PARTY_INFO_WND);
    // The window's task goes on living; only its slot is emptied, to act out a request that comes
    // without a window. The release state, left at 1 by the first request, is set back so that a
    // wrongly taken request would show. The slot gets its task back at the end.
    SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND] = nullptr;
    Main()->screenReleaseState = 0;
    EXPECT_EQ(SlgWindowRequest(*Main(), screen), 0) << "nothing is taken without the window";
    EXPECT_EQ(Main()->screenReleaseState, 0u);
    SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND] = window;
}

// The acting unit's command and another unit's show command: the screen closes the menu and comes back to it.
TEST_F(SLGMainWindowRequestTest, AScreenAskedForFromTheUnitWindowClosesTheMenuAndComesBackToIt)
{
    // Each row follows one menu: the step waiting on it, the step for its result, the step that
    // takes over after the screen, and the one that brings the menu back.
    const struct {
        bool acting;
        TaskFunction wait;
        TaskFunction followUp;
        TaskFunction screenReturn;
        TaskFunction back;
    } cases[] = {
        {true, TMvSlgMain_UnitCommandWait, TMvSlgMain_UnitCommandResult, TMvSlgMain_AfterCommandScreen,
         TMvSlgMain_UnitCommandStart},
        {false, TMvSlgMain_UnitShowWait, TMvSlgMain_UnitShowResult, TMvSlgMain_AfterUnitScreen,
         TMvSlgMain_UnitShowCommand},
    };
    OpenUnitWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acting);
        SetStep(TMvSlgMain_Wait);
        // Passing null for the unit closes the window of the pass before. The map idles in its
        // wait step meanwhile, and the units are cleared only after the window has had frames to
        // end, as it was opened for one of them.
        ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), nullptr), S_OK);
        // The window ends with the next frames.
        for (int i = 0; i < 3; ++i)
            Frame(700, 150);
        ClearUnits();
        CSLGUnit* const unit = c.acting ? Acting(1, 1000) : UnitOn(1);
        unit->SetCurrentFlag(c.acting);
        ASSERT_EQ(DrawUnitInfoWnd(mainSlot, Main(), unit), S_OK) << Errors();
        Frame(700, 150);
        CTaskInfo** const menu = &SlgTaskTable.tasks[SLG_SLOT_MENU];
        ASSERT_EQ(c.acting ? TMakeSlgMainMenu_UnitCommand(mainSlot, menu, unit, FALSE)
                           : TMakeSlgMainMenu_UnitShowCommand(mainSlot, menu, unit, FALSE),
                  S_OK)
            << Errors();
        SetStep(c.wait, c.followUp);
        // First run without any request: the step must stay where it is, which ties the later
        // change to the window's request alone.
        RunStep();
        EXPECT_EQ(Now(), c.wait) << "nothing asked for yet";
        RequestStatusScreen();
        RunStep();
        ASSERT_NE(Slot(SLG_SLOT_CHARA_SCREEN), nullptr) << Errors();
        EXPECT_EQ(Main()->screenRequest.kind, EXCL_SCREEN_STATUS);
        EXPECT_EQ(Main()->screenRequest.GetCharaInfo(0), unit->GetChara(0));
        EXPECT_EQ(Main()->screenReturn, c.screenReturn);
        EXPECT_EQ(Now(), TMvSlgMain_Wait);
        EndScreen();
        EXPECT_EQ(Main()->screenReleaseState, 0u);

        // EndScreen sends only the finished signal and not the one that moves the map on, so the
        // return step is entered by hand.
        SetStep(c.screenReturn);
        bool fadedIn = false;
        for (int i = 0; i < 60 && Now() != c.back; ++i) {
            fadedIn = fadedIn || Now() == TMvSlgMain_WaitFilter;
            Frame(700, 150);
        }
        EXPECT_EQ(Now(), c.back) << Errors();
        EXPECT_TRUE(fadedIn) << "the map fades in";
        EXPECT_EQ(Slot(SLG_SLOT_MENU), nullptr) << "the menu closed for the screen";
        EXPECT_TRUE(TCtrlPartyInfoWnd_IsInputEnabled(Slot(SLG_SLOT_PARTY_INFO_WND)));
    }
}

}  // namespace
