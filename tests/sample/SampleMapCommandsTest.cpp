/*
 * Plays the commands of the strategy map on the sample data, frame by frame, and checks what they
 * leave in the game state: building and removing, training, party edit, status screens, the energy
 * jump and the way into and out of a battle. The fixture puts Lark on the harbour as the acting
 * unit with 1000 IP, and its helpers fill the data tables, open windows from the command menu and
 * wait a bounded number of frames for a state. Tests steer by setting the map's current step,
 * feeding pointer and keys, and reading the task slots and g_SLGCtrl. Tables have to be filled
 * before the window that reads them opens. An ASSERT inside a helper leaves only that helper, so
 * callers that depend on it test HasFatalFailure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "Game/Construction/ConstructionWnd.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/scrpart/EnergyJump.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/TsuPartyEdit.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "fixtures/GameDataWriter.h"
#include "sample/SampleMapWindows.h"
#include "support/SampleMapPlayTest.h"
#include "support/ScreenTest.h"

namespace {

// The status bit of a character that takes part in training.
constexpr DWORD kTrainable = 0x4;

// Differs from the building costs used here, so a refund cannot be mistaken for a price: removing
// building 1 at level 1 gives back 300, while raising it to level 2 costs 80.
constexpr int kRefund = 300;

// Lark, the acting player unit on the harbour, and the commands of the map and of the unit chosen by the pointer.
class SampleMapCommandsTest : public SampleMapPlayTest {
protected:
    // The base fixture comes first, as the unit is placed in the world it prepares. Should Lark
    // not be made, the ASSERT ends SetUp and GoogleTest skips the test's body.
    void SetUp() override
    {
        SampleMapPlayTest::SetUp();
        lark = SampleUnit("Lark", false, kHarbour, SLG_PLAYER_OWNER, 0, 100, 1000);
        ASSERT_NE(lark, nullptr);
        g_SLGCtrl.SetActiveUnit(lark);
        OpenSample();
    }
    // Building 1 at two levels: level l is worth and costs 40 l, raised by architect type t in 7 l + t - 1.
    void SetBuildingOne(const int energyJump = 0)
    {
        // A non-zero energyJump goes into both levels and makes a place with this building a jump
        // place, as the energy-jump test needs.
        std::vector<BuildingRow> levels;
        for (int level = 1; level <= 2; ++level) {
            BuildingRow row;
            row.number = 1;
            row.name = "Tower";
            row.firstValue = level;
            row.energyJumpValue = energyJump;
            for (int t = 0; t < 4; ++t) {
                // Level 1 carries the refund of 300 in place of a cost, and level 2 carries 40 * 2
                // = 80, the same for all four types.
                row.firstList[t] = level == 1 ? kRefund : 40 * level;
                // Index t stands for architect type t + 1, so type 2 raises level 2 in 7 * 2 + 1 =
                // 15.
                row.secondList[t] = 7 * level + t;
            }
            levels.push_back(row);
        }
        // The outer list has one entry per building and the inner one a row per level: here one
        // building with two rows.
        ASSERT_EQ(globals.SetBuildings({levels}), S_OK);
    }
    // Every architect type raises building 1 up to level 2 and nothing else.
    void SetArchitects()
    {
        for (UINT type = 1; type <= ARCHITECT_TYPES; ++type) {
            std::vector<ArchitectRow> rows;
            // The rows run through all buildings for the first architect level, then for the next.
            // The quotient of j gives the level from 0 and the remainder the building from 0.
            for (UINT j = 0; j < ARCHITECT_LEVELS * ARCHITECT_BUILDINGS; ++j) {
                const UINT building = j % ARCHITECT_BUILDINGS + 1;
                // Building 1 may be raised to level 1 by an architect of the first level and to
                // level 2 by those above. The cap of 2 matches the two levels SetBuildingOne
                // defines; other buildings get 0.
                rows.push_back({{type, 0, building, building == 1 ? std::min<DWORD>(j / ARCHITECT_BUILDINGS + 1, 2) : 0,
                                 0, 0}});
            }
            globals.ReplaceInfo000("Architect00" + std::to_string(type) + ".bin", TableOf(rows));
        }
        // Loaded after all the files have been replaced, so that the tables in memory come from
        // the new rows.
        ASSERT_EQ(LoadArchitectTables(), S_OK);
    }
    static void Finished(const int place)
    {
        // Building 1 at level 1 goes into slot 0 with no flag for work in progress, so its word
        // reads 1. The owner is set too, because the commands and the jump list deal with the
        // player's own places.
        Place(place).buildings[0] = {1, 1, 0};
        Place(place).owner = SLG_PLAYER_OWNER;
    }
    // The acting unit's command menu open, from its own command.
    void UnitCommand()
    {
        // Sets the step directly instead of clicking the unit, then lets frames pass with the
        // pointer at rest until the menu waits for a choice. The unit that acts is the one SetUp
        // made active.
        SetStep(TMvSlgMain_BackToCommand);
        ASSERT_TRUE(RestUntil(TMvSlgMain_UnitCommandWait, kRestX, kRestY)) << Errors();
    }
    // Wren on the harbour too; Lark's and Wren's characters are the sample's mira and sora, whose pictures the
    // screens show.
    CSLGUnit* SecondSampleUnit()
    {
        CSLGUnit* const wren = SampleUnit("Wren", false, kHarbour, SLG_PLAYER_OWNER, 0, 100);
        const struct {
            CSLGCharacter* chara;
            DWORD id;
            const char* key;
        } members[] = {{lark->GetChara(0), 1, "mira"}, {wren->GetChara(0), 2, "sora"}};
        for (const auto& [chara, id, key] : members) {
            // The id also picks the god-beast number, so the two characters differ in both.
            chara->id = id;
            chara->level = 10;
            chara->godBeast.id = 1;
            chara->godBeast.number = id;
            std::snprintf(chara->key, sizeof chara->key, "%s", key);
        }
        // Relinked once both characters are filled in. The checks pin Lark as player unit 1 and
        // Wren as 2, the order in which the party edit test addresses their slots.
        g_SLGUnitCtrl.RelinkPlayerUnits();
        EXPECT_EQ(g_SLGUnitCtrl.GetPlayerUnit(1), lark);
        EXPECT_EQ(g_SLGUnitCtrl.GetPlayerUnit(2), wren);
        return wren;
    }
    using PartyEdit = CTsuPartyEditWork;
    // The party edit screen from the acting unit's command, taking input; null when it did not come.
    PartyEdit* OpenPartyEdit()
    {
        UnitCommand();
        if (!ChooseMenuEntry(SLG_MENU_UNIT_INFO, kRestX, kRestY))
            return nullptr;
        PartyEdit* edit = nullptr;
        // Ready means that the screen's state function has become Run, not just that its task
        // exists. The slot is looked up again on each pass, as it stays empty for the first
        // frames, and 300 frames bound the wait.
        for (int i = 0; i < 300 && !(edit && edit->stateFunction == &PartyEdit::Run); ++i) {
            edit = Slot(SLG_SLOT_CHARA_SCREEN) ? ChildWork<PartyEdit>(Slot(SLG_SLOT_CHARA_SCREEN)) : nullptr;
            Frame(kRestX, kRestY, {}, true);
        }
        // Tells a screen that is ready from a wait that ran out.
        return edit && edit->stateFunction == &PartyEdit::Run ? edit : nullptr;
    }
    // Clicks the middle of the item as it stands on the screen now. A frame with the pointer there
    // comes before the press, so the item is under the pointer when the button goes down. The base
    // class's Click has to be named in full, because this overload hides it.
    void Click(const GsUIF::CItem* const item)
    {
        ASSERT_NE(item, nullptr);
        const int x = static_cast<int>(item->ScreenX() + item->Width() / 2);
        const int y = static_cast<int>(item->ScreenY() + item->Height() / 2);
        Frame(x, y);
        SLGMainPlayerTest::Click(x, y);
    }

    // Lark's character trains by the sample's trainer record 1; Wren's, on the harbour too, is the only trainee.
    CSLGCharacter* SetTraining(const int cost)
    {
        CSLGUnit* const wren = SampleUnit("Wren", false, kHarbour, SLG_PLAYER_OWNER, 0, 100);
        // Lark's level 30 stands well above Wren's 5, and both carry the same god beast and the
        // trainable flag.
        const struct {
            CSLGCharacter* chara;
            DWORD id;
            int level;
        } members[] = {{lark->GetChara(0), 1, 30}, {wren->GetChara(0), 2, 5}};
        for (const auto& [chara, id, level] : members) {
            chara->id = id;
            chara->level = level;
            chara->godBeast.id = 1;
            chara->godBeast.number = 1;
            chara->SetFlags(kTrainable);
            // The keys k01 and k02 lead to growth tables of their own, Growthk01.bin and
            // Growthk02.bin, which are added below.
            std::snprintf(chara->key, sizeof chara->key, "k%02u", id);
            std::vector<GrowthRow> rows;
            // Rows cover levels 1 to 98 and grow evenly: level 5 gives 50 in the second column and
            // 5 in each of the four values.
            for (DWORD l = 1; l < 99; ++l)
                rows.push_back({l, 10 * l, {l, l, l, l}, 0});
            globals.AddInfo000(std::string("Growth") + chara->key + ".bin", TableOf(rows));
        }
        lark->GetChara(0)->trainingAbility = 1;
        // The cost belongs to the trainee, not the trainer: with 30 here, a stock of 100 falls to
        // 70.
        wren->GetChara(0)->value8 = cost;
        return wren->GetChara(0);
    }
    // The training window opened from the unit's command, taking input.
    CTWork_TrainingWnd* OpenTraining(const int state)
    {
        // Serves for the first opening and for later changes of state, since it only waits for the
        // given state: 11 while a trainer is to be chosen, 13 once one has been. Null comes back,
        // with a test failure, if 200 frames do not bring it.
        CTWork_TrainingWnd* window = nullptr;
        for (int i = 0; i < 200 && !(window && window->state == state); ++i) {
            window = nullptr;
            if (Slot(SLG_SLOT_TRAINING_WND))
                GetTrainingWndWork(Slot(SLG_SLOT_TRAINING_WND), &window);
            Frame(kRestX, kRestY);
        }
        EXPECT_TRUE(window && window->state == state) << Errors();
        return window && window->state == state ? window : nullptr;
    }

    // Lark, an architect of type 2 who may raise level 2, opens the construction window at the harbour with the
    // stock of 100; the window once it takes input, or null.
    CTWork_ConstructionWnd* OpenConstruction()
    {
        CSLGCharacter* const architect = lark->GetChara(0);
        // This value selects the architect's type and constructionAbility the level within that
        // type's table. Type 2 at ability 2 reaches level 2 of building 1, so SetBuildingOne and
        // SetArchitects must have run before.
        architect->values9to12[0] = 2;
        architect->constructionAbility = 2;
        // The construction command is only chosen from the menu after the harbour has been marked
        // as a place that can be built on.
        Place(kHarbour).flags |= SLG_PLACE_FLAG_CONSTRUCTIBLE;
        g_SLGCtrl.manaStock = 100;
        UnitCommand();
        EXPECT_TRUE(ChooseMenuEntry(SLG_MENU_CONSTRUCTION, kRestX, kRestY)) << Errors();
        CTWork_ConstructionWnd* window = nullptr;
        // State 9 is the one in which the window takes the decision button.
        for (int i = 0; i < 200 && !(window && window->state == 9); ++i) {
            window = nullptr;
            if (Slot(SLG_SLOT_CONSTRUCTION_WND))
                GetConstructionWndWork(Slot(SLG_SLOT_CONSTRUCTION_WND), &window);
            Frame(kRestX, kRestY);
        }
        EXPECT_TRUE(window && window->state == 9) << Errors();
        return window && window->state == 9 ? window : nullptr;
    }
    // The window's decision confirmed, up to the time running again.
    void BuildAtHarbour()
    {
        CTWork_ConstructionWnd* const window = OpenConstruction();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->shown->firstValue, 2) << "the highest level the architect may raise";
        Click(window->buttons[CONSTRUCTION_BUTTON_DECIDE].item);
        // The question belongs to the window and not to the map's query slot, so its task is
        // handed over; it is read after the click that raises it.
        ASSERT_TRUE(AnswerQuery(true, kRestX, kRestY, window->dialogTask)) << Errors();
        ASSERT_TRUE(RestUntil(TMvSlgMain_TimeProgress, kRestX, kRestY)) << Errors();
    }
    // Lark trains Wren (after SetTraining) with the stock of 100: confirmed, up to the time running again.
    void TrainWren()
    {
        g_SLGCtrl.manaStock = 100;
        UnitCommand();
        ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_TRAINING, kRestX, kRestY)) << Errors();
        CTWork_TrainingWnd* const window = OpenTraining(11);
        ASSERT_NE(window, nullptr);
        // Rows are chosen in two rounds in the same window: first the trainer on the first row,
        // then, in state 13, Wren on the second. The pointer from the first wait is used for both.
        Click(window->buttons[TRAINING_FIRST_ROW].item);
        ASSERT_NE(OpenTraining(13), nullptr) << "the trainer chosen";
        Click(window->buttons[TRAINING_FIRST_ROW + 1].item);
        ASSERT_TRUE(AnswerQuery(true, kRestX, kRestY, window->dialogTask)) << Errors();
        ASSERT_TRUE(RestUntil(TMvSlgMain_TimeProgress, kRestX, kRestY)) << Errors();
    }
    // Red, green and blue means of a stretch of open ground right of the places, clear of the panels.
    std::array<double, 3> GroundColour() const
    {
        // The picture is taken from the back buffer at the moment of the call, so a frame must
        // have been drawn since the last change. The shifts 16, 8 and 0 pick red, green and blue
        // out of a pixel.
        const screen_test::Picture shown{800, 600, device->BackBuffer()};
        const screen_test::Box ground{540, 320, 660, 440};
        return {shown.Mean(ground, 16), shown.Mean(ground, 8), shown.Mean(ground, 0)};
    }
    // The ground shows as it did before the window once it, its question and the shade's 500 ms have gone.
    template <class Play>
    void ExpectGroundAsBeforeAfter(const Play& play)
    {
        // One frame is drawn under player control before measuring, so the reference shows the map
        // with no window or shade over it.
        SetStep(TMvSlgMain_PlayerControl);
        Frame(kRestX, kRestY);
        const std::array<double, 3> before = GroundColour();
        play();
        // The ASSERTs inside play end only the helper it calls; without this check a failed
        // command would go on to a comparison that says nothing.
        if (HasFatalFailure())
            return;
        // Time stands still again so that only the shade may change what shows.
        SetStep(TMvSlgMain_Wait);
        // The 30 frames have to cover the shade's 500 ms, which takes about 17 ms a frame.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(Frame(kRestX, kRestY));
        const std::array<double, 3> after = GroundColour();
        // A tolerance of 2 levels allows for small drawing differences; a shade still lying on the
        // ground would darken the means.
        for (size_t channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(after[channel], before[channel], 2.0) << "channel " << channel << " (red first)";
    }

    CSLGUnit* lark = nullptr;
};

// The refund goes to manaPool, unlike building and training, which are paid from manaStock.
TEST_F(SampleMapCommandsTest, ARemovalFromThePlaceMenuIsAskedAndOnlyAYesRefundsTheBuilding)
{
    SetBuildingOne();
    // The No comes first and must leave the building standing with nothing paid back. The state is
    // set up afresh in each round, so neither answer rests on the other.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Finished(kRidge);
        // Emptied so that the pool afterwards is the refund itself: 300 after a Yes, 0 after a No.
        g_SLGCtrl.manaPool = 0;
        SetStep(TMvSlgMain_PlayerControl);
        Frame(kRestX, kRestY);
        ClickPlace(kRidge);
        ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_REMOVE_BUILDING, kRestX, kRestY)) << Errors();
        ASSERT_TRUE(AnswerQuery(yes, kRestX, kRestY)) << Errors();
        ASSERT_TRUE(RestUntil(TMvSlgMain_PlayerControl, kRestX, kRestY)) << Errors();
        EXPECT_EQ(Place(kRidge).buildings[0].word, yes ? 0u : 1u);
        EXPECT_EQ(g_SLGCtrl.manaPool, yes ? kRefund : 0);
        EXPECT_EQ(Slot(SLG_SLOT_QUERY), nullptr);
    }
}

// Lark is an architect of type 2, so the numbers checked are those of index 1 in the rows that
// SetBuildingOne writes.
TEST_F(SampleMapCommandsTest, TheArchitectBuildsTheChosenLevelInTheEmptySlotAndTheStockPaysForIt)
{
    SetBuildingOne();
    SetArchitects();
    BuildAtHarbour();
    if (HasFatalFailure())
        return;

    int level = 0;
    int type = 0;
    // The number comes back with the construction bit set, so that bit is masked off to compare
    // the building and is checked by itself in the next line.
    EXPECT_EQ(Place(kHarbour).GetBuilding(0, &level, &type) & ~SLG_BUILDING_UNDER_CONSTRUCTION, 1u);
    EXPECT_TRUE(Place(kHarbour).IsUnderConstruction(0));
    EXPECT_EQ(level, 2);
    EXPECT_EQ(type, 2);
    // 7 * 2 + 1 = 15 for level 2 and type 2.
    EXPECT_EQ(Place(kHarbour).constructions[0].target, 15u);
    // The stock of 100 less 80 for level 2.
    EXPECT_EQ(g_SLGCtrl.manaStock, 20);
    EXPECT_EQ(lark->ip, 1000 - Place(kHarbour).GetMoveCost()) << "building ends the action";
}

TEST_F(SampleMapCommandsTest, TheConstructionWindowsPageButtonsShowTheSampleSheetsLooksAndFollowThePointer)
{
    SetBuildingOne();
    SetArchitects();
    CTWork_ConstructionWnd* const window = OpenConstruction();
    ASSERT_NE(window, nullptr);
    // The page buttons only have something to turn to when the explanation is longer than one
    // page.
    ASSERT_GT(BuildingExplanationPages(window->shown->number), 1);
    // The expected looks come from the generator's own first sheet and not from a stored image, so
    // a redrawn button needs no new reference as long as its cell stays where it is.
    const CSampleCanvas sheet = ConstructionWindowPictures().front();
    // Where each button shows on the screen and the sheet's cell of its normal and focused look.
    struct PageButton {
        const char* name;
        int id;
        POINT at;
        SIZE size;
        POINT normal, focused;
    };
    const PageButton buttons[] = {{"previous", CONSTRUCTION_BUTTON_PAGE_PREVIOUS, {599, 441}, {47, 16}, {51, 745},
                                   {100, 745}},
                                  {"next", CONSTRUCTION_BUTTON_PAGE_NEXT, {688, 441}, {46, 16}, {50, 727}, {98, 727}}};
    // Pixels of the screen's button area unlike the sheet's cell.
    const auto mismatches = [&](const PageButton& button, const POINT cell) {
        // A fresh picture is taken per call, since the back buffer changes between the normal and
        // the focused look. Pixels within a tolerance of 8 count as alike, and each other pixel
        // adds one.
        const screen_test::Picture shown{800, 600, device->BackBuffer()};
        int count = 0;
        for (int y = 0; y < button.size.cy; ++y)
            for (int x = 0; x < button.size.cx; ++x)
                count += screen_test::Picture::Differs(shown.At(button.at.x + x, button.at.y + y),
                                                       sheet.Pixel(cell.x + x, cell.y + y), 8);
        return count;
    };
    for (const PageButton& button : buttons) {
        SCOPED_TRACE(button.name);
        // The middle of the button: for the previous-page one, 599 + 23 = 622 across and 441 + 8 =
        // 449 down.
        const LONG x = button.at.x + button.size.cx / 2;
        const LONG y = button.at.y + button.size.cy / 2;
        // Moves the pointer off first, so the button is seen without focus and the one tested
        // before loses its own.
        Frame(kRestX, kRestY);
        EXPECT_EQ(mismatches(button, button.normal), 0);
        Frame(x, y);
        Frame(x, y);
        EXPECT_EQ(window->buttons[static_cast<size_t>(button.id)].state, 1) << "focused by the pointer";
        EXPECT_EQ(mismatches(button, button.focused), 0);
    }
}

TEST_F(SampleMapCommandsTest, ATrainingWindowClosedWithoutATrainingGoesBackToTheCommandWithoutPaying)
{
    SetTraining(30);
    g_SLGCtrl.manaStock = 100;
    UnitCommand();
    ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_TRAINING, kRestX, kRestY)) << Errors();
    ASSERT_NE(OpenTraining(11), nullptr);
    EXPECT_EQ(Now(), TMvSlgMain_TrainingWait);
    // The right button is down for one frame and up in the next, which makes a complete press that
    // closes the window.
    Frame(kRestX, kRestY, {VK_RBUTTON});
    Frame(kRestX, kRestY);
    ASSERT_TRUE(RestUntil(TMvSlgMain_UnitCommandWait, kRestX, kRestY)) << Errors();
    // IP and stock are both untouched, since opening the window is free and only a confirmed
    // training takes from them.
    EXPECT_EQ(lark->ip, 1000);
    EXPECT_EQ(g_SLGCtrl.manaStock, 100);
    EXPECT_EQ(Slot(SLG_SLOT_TRAINING_WND), nullptr);
}

TEST_F(SampleMapCommandsTest, TrainingSomeoneTakesItsCostAndEndsTheActionWithTheMoveCost)
{
    CSLGCharacter* const trainee = SetTraining(30);
    TrainWren();
    if (HasFatalFailure())
        return;
    // The stock of 100 less the trainee's cost of 30.
    EXPECT_EQ(g_SLGCtrl.manaStock, 70);
    EXPECT_NE(trainee->GetSLGFlags() & 0x200, 0u) << "in training";
    // Bit 2 is Wren's character by its id, recorded with the trainer.
    EXPECT_TRUE(lark->GetChara(0)->HasTrainBit(2));
    EXPECT_EQ(lark->ip, 1000 - Place(kHarbour).GetMoveCost());
}

TEST_F(SampleMapCommandsTest, TheMapsShadeUnderTheConstructionWindowLiftsOnceItAndItsQuestionHaveClosed)
{
    SetBuildingOne();
    SetArchitects();
    // The tables are filled beforehand, so just the window, its question and the construction fall
    // between the two measurements.
    ExpectGroundAsBeforeAfter([this] { BuildAtHarbour(); });
}

TEST_F(SampleMapCommandsTest, TheMapsShadeUnderTheTrainingWindowLiftsOnceItAndItsQuestionHaveClosed)
{
    SetTraining(30);
    // The same comparison with the two-step choice of trainer and trainee; any cost that the stock
    // of 100 covers would do.
    ExpectGroundAsBeforeAfter([this] { TrainWren(); });
}

TEST_F(SampleMapCommandsTest, WhenThePartyEditMovesTheActingCharacterItsNewUnitActsWithItsIP)
{
    CSLGUnit* const wren = SecondSampleUnit();
    // Both characters are kept before the exchange, because afterwards the units' first slots hold
    // the other one.
    CSLGCharacter* const mira = lark->GetChara(0);
    CSLGCharacter* const sora = wren->GetChara(0);
    PartyEdit* const edit = OpenPartyEdit();
    ASSERT_NE(edit, nullptr) << Errors();
    // Mira and Sora change units.
    edit->DoAction(PartyEdit::Cursor{PartyEdit::AREA_SLOTS, 0, 0, 1});
    // The first action takes the character in unit 0's first slot and this one, on unit 1,
    // completes the exchange. The actions go straight to the screen's handler, without a pointer.
    edit->DoAction(PartyEdit::Cursor{PartyEdit::AREA_SLOTS, 1, 0, 1});
    ASSERT_EQ(wren->GetChara(0), mira);
    ASSERT_EQ(lark->GetChara(0), sora);
    // The buttons belong to no unit, hence the -1 for the unit.
    edit->DoAction(PartyEdit::Cursor{PartyEdit::AREA_BUTTONS, -1, PartyEdit::BUTTON_CLOSE, 1});
    ASSERT_TRUE(RestUntil(TMvSlgMain_UnitCommandWait, kRestX, kRestY, 600)) << Errors();
    EXPECT_EQ(Slot(SLG_SLOT_CHARA_SCREEN), nullptr);
    // The acting unit follows the character: Mira now sits in Wren's unit, so that unit acts.
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), wren);
    EXPECT_EQ(wren->ip, 1000) << "the acting unit's IP goes with its characters";
    EXPECT_EQ(lark->ip, 0) << "and Wren's with Sora";
}

// Counterpart to the exchange: with no character moved, the acting unit and its 1000 IP must stay
// as they were.
TEST_F(SampleMapCommandsTest, APartyEditClosedUnchangedOpensTheActingUnitsCommandMenuAgain)
{
    SecondSampleUnit();
    PartyEdit* const edit = OpenPartyEdit();
    ASSERT_NE(edit, nullptr) << Errors();
    edit->DoAction(PartyEdit::Cursor{PartyEdit::AREA_BUTTONS, -1, PartyEdit::BUTTON_CLOSE, 1});
    ASSERT_TRUE(RestUntil(TMvSlgMain_UnitCommandWait, kRestX, kRestY, 600)) << Errors();
    EXPECT_NE(Slot(SLG_SLOT_MENU), nullptr);
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), lark);
    EXPECT_EQ(lark->ip, 1000);
}

TEST_F(SampleMapCommandsTest, TheStatusScreenOfAUnitFromItsMenuReturnsToItsCommandWithTheMapFadedIn)
{
    // Wren stands on the mill, away from Lark's harbour, so the pointer can pick its icon and a
    // unit other than the acting one is opened.
    CSLGUnit* const wren = SampleUnit("Wren", false, kMill, SLG_PLAYER_OWNER, 0, 100);
    CSLGCharacter* const sora = wren->GetChara(0);
    sora->id = 2;
    sora->level = 9;
    sora->godBeast.id = 1;
    sora->godBeast.number = 2;
    std::snprintf(sora->key, sizeof sora->key, "%s", "sora");
    SetStep(TMvSlgMain_PlayerControl);
    // Two frames to draw Wren's icon, then a click on it.
    Frame(kRestX, kRestY);
    Frame(kRestX, kRestY);
    // Words 1 and 2 hold where the icon was last drawn, so they are usable only after the frames
    // above. The 4 pixels bring the pointer inside the icon's corner.
    const int x = static_cast<int>(wren->displayWords[1]) + 4;
    const int y = static_cast<int>(wren->displayWords[2]) + 4;
    Frame(x, y);
    // Checked before the click, so that a missed icon fails here and not later at a menu that
    // never opened.
    ASSERT_EQ(Main()->unitOnMouse, wren);
    SLGMainPlayerTest::Click(x, y);
    ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_CHARACTER, x, y)) << Errors();
    for (int i = 0; i < 300 && !Slot(SLG_SLOT_CHARA_SCREEN); ++i)
        Frame(kRestX, kRestY);
    ASSERT_NE(Slot(SLG_SLOT_CHARA_SCREEN), nullptr) << Errors();
    EXPECT_EQ(Main()->screenRequest.GetCharaInfo(0), sora);
    // Back by the right button once the screen takes input.
    for (int i = 0; i < 300 && Slot(SLG_SLOT_CHARA_SCREEN); ++i)
        Frame(kRestX, kRestY, i % 20 == 19 ? std::initializer_list<BYTE>{VK_RBUTTON} : std::initializer_list<BYTE>{});
    ASSERT_EQ(Slot(SLG_SLOT_CHARA_SCREEN), nullptr) << Errors();
    // Notes the map's step whenever it changes. A short step such as the fade could otherwise pass
    // unseen between the start and the end of the wait.
    std::vector<TaskFunction> steps;
    for (int i = 0; i < 200 && Now() != TMvSlgMain_UnitShowCommand; ++i) {
        if (steps.empty() || steps.back() != Now())
            steps.push_back(Now());
        ASSERT_TRUE(Frame(kRestX, kRestY));
    }
    EXPECT_EQ(Now(), TMvSlgMain_UnitShowCommand) << Errors();
    // The fade only needs to occur somewhere on the way back.
    EXPECT_NE(std::find(steps.begin(), steps.end(), TMvSlgMain_WaitFilter), steps.end()) << "the map fades in";
}

TEST_F(SampleMapCommandsTest, TheActingUnitsStatusScreenLeftByTheRightButtonOpensItsCommandMenuAgain)
{
    CSLGCharacter* const mira = lark->GetChara(0);
    // Filled in before the menu opens, because the status screen shows pictures and data found by
    // this key and these numbers.
    mira->id = 1;
    mira->level = 12;
    mira->godBeast.id = 1;
    mira->godBeast.number = 1;
    std::snprintf(mira->key, sizeof mira->key, "%s", "mira");
    UnitCommand();
    // The window stands beside the menu before the screen opens, which gives the check after the
    // return something to be compared with.
    ASSERT_NE(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr) << "the acting unit's window";
    ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_CHARACTER, kRestX, kRestY)) << Errors();
    for (int i = 0; i < 300 && !Slot(SLG_SLOT_CHARA_SCREEN); ++i)
        Frame(kRestX, kRestY);
    ASSERT_NE(Slot(SLG_SLOT_CHARA_SCREEN), nullptr) << Errors();
    EXPECT_EQ(Main()->screenRequest.GetCharaInfo(0), mira);
    // The right button goes down on frames 20, 40, 60 and so on, and is up in between. A press
    // made before the screen takes input is lost, and a later one still closes it; no particular
    // state has to be waited for.
    for (int i = 0; i < 300 && Slot(SLG_SLOT_CHARA_SCREEN); ++i)
        Frame(kRestX, kRestY, i % 20 == 19 ? std::initializer_list<BYTE>{VK_RBUTTON} : std::initializer_list<BYTE>{});
    ASSERT_EQ(Slot(SLG_SLOT_CHARA_SCREEN), nullptr) << Errors();
    // The same unit's command menu opens again, on a window of its own as at the turn's start.
    ASSERT_TRUE(RestUntil(TMvSlgMain_UnitCommandWait, kRestX, kRestY, 600)) << Errors();
    EXPECT_NE(Slot(SLG_SLOT_MENU), nullptr);
    EXPECT_NE(Slot(SLG_SLOT_PARTY_INFO_WND), nullptr) << "the acting unit's window stands beside its menu";
    EXPECT_EQ(g_SLGCtrl.GetActiveUnit(), lark);
    EXPECT_EQ(lark->ip, 1000) << "looking costs nothing";
}

TEST_F(SampleMapCommandsTest, AJumpPlaceChosenInTheWindowAndConfirmedTakesTheUnitThere)
{
    // The 1 makes building 1 a jump building. Both places get it finished and owned, the harbour
    // as the start and the ridge as the goal.
    SetBuildingOne(1);
    Finished(kHarbour);
    Finished(kRidge);
    UnitCommand();
    ASSERT_TRUE(ChooseMenuEntry(SLG_MENU_ENERGY_JUMP, kRestX, kRestY)) << Errors();
    CEnergyJumpWork* window = nullptr;
    // Input is the state function under which the window accepts a row, so clicks before it would
    // go nowhere.
    for (int i = 0; i < 200 && !(window && window->stateFunction == &CEnergyJumpWork::Input); ++i) {
        window = Slot(SLG_SLOT_ENERGY_JUMP_WND) ? ExclWorkOf<CEnergyJumpWork>(Slot(SLG_SLOT_ENERGY_JUMP_WND)) : nullptr;
        Frame(kRestX, kRestY);
    }
    ASSERT_NE(window, nullptr) << Errors();
    // The harbour is a jump place too but is left out of the list, as the unit is standing there.
    EXPECT_EQ(Main()->energyJumpList.GetCount(), 1) << "the ridge, the only other jump place of the player";
    // The first row, decided twice.
    const int rowX = 50 + 49 + 115;
    // The sums give the point 214, 160 on the screen, inside the first row.
    const int rowY = 80 + 67 + 13;
    Frame(rowX, rowY);
    // Two clicks on the same row: the question whether to jump comes only after the second.
    SLGMainPlayerTest::Click(rowX, rowY);
    SLGMainPlayerTest::Click(rowX, rowY);
    ASSERT_TRUE(AnswerQuery(true, kRestX, kRestY)) << Errors();
    std::vector<TaskFunction> steps;
    // Steps are recorded on the way, since the four phases of the jump have all passed by the time
    // the loop ends.
    for (int i = 0; i < 400 && Now() != TMvSlgMain_TimeProgress; ++i) {
        if (steps.empty() || steps.back() != Now())
            steps.push_back(Now());
        ASSERT_TRUE(Frame(kRestX, kRestY));
    }
    ASSERT_EQ(Now(), TMvSlgMain_TimeProgress) << Errors();
    for (const TaskFunction step : {TMvSlgMain_EnergyJumpVanish, TMvSlgMain_EnergyJumpTravel,
                                    TMvSlgMain_EnergyJumpAppear, TMvSlgMain_EnergyJumpLanded})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end());
    // The move has to show on both sides: the unit points to its new place, and the places' own
    // slots gain and lose it.
    EXPECT_EQ(lark->place, &Place(kRidge));
    EXPECT_EQ(Place(kRidge).playerUnits[0], lark);
    EXPECT_EQ(Place(kHarbour).playerUnits[0], nullptr);
}

// The map scene's textures that hold their video memory.
int LiveMapTextures(CWork_SlgMain& work)
{
    const CHoshizueTextureList& list = work.scene.Scene().Textures();
    int live = 0;
    for (DWORD i = 0; i < list.Count(); ++i) {
        const HoshizueTextureElement& element = list.Element(i);
        // The tests run from left to right, so an element without a device object is counted as 0
        // and never followed further. One that is temporarily released keeps its entry but does
        // not count.
        live += element.device && element.device->GetTexture() && !element.device->IsTempReleased() ? 1 : 0;
    }
    return live;
}

TEST_F(SampleMapCommandsTest, TheMapTexturesGoBeforeTheBattleIsMadeAndComeBackAfterIt)
{
    // The battle step finds its place and its two sides in g_SLGCtrl, so they are set by hand here
    // instead of letting the units meet on the map.
    CSLGUnit* const crow = SampleUnit("Crow", true, kHarbour, 6, 0, 100);
    g_SLGCtrl.activePlace = &Place(kHarbour);
    g_SLGCtrl.battleAttacker = lark;
    g_SLGCtrl.battleDefender = crow;
    const int live = LiveMapTextures(*Main());
    // With no texture loaded at the start, the later check for 0 would pass without proving
    // anything.
    ASSERT_GT(live, 0) << "the ground's";
    SetStep(TMvSlgMain_BattleStart);
    // Runs a single step, so the textures are counted right after the battle task has been made.
    RunStep();
    ASSERT_NE(Slot(SLG_SLOT_BATTLE), nullptr) << "the battle task is made";
    EXPECT_EQ(LiveMapTextures(*Main()), 0);

    // The battle's own set-up is the battle's tests': a probe reports a won battle in its place.
    EndTaskNow(Slot(SLG_SLOT_BATTLE));
    // The slot is cleared once the task has ended, so that the map does not wait on a task that is
    // gone and the probe can take its place.
    SlgTaskTable.tasks[SLG_SLOT_BATTLE] = nullptr;
    ProbeBattle(1);
    // The map is put where it would be during a battle, waiting, with the return step to follow.
    SetStep(TMvSlgMain_BattleWait, TMvSlgMain_BattleReturn);
    ASSERT_TRUE(RestUntil(TMvSlgMain_WaitFilter, kRestX, kRestY)) << Errors();
    ASSERT_TRUE(RestUntil(TMvSlgMain_TimeProgress, kRestX, kRestY)) << Errors();
    // The same count as before the battle: each texture that was let go must be loaded again, and
    // none twice.
    EXPECT_EQ(LiveMapTextures(*Main()), live);
    EXPECT_EQ(Place(kHarbour).enemyUnits[0], nullptr) << "the defeated enemy is gone";
}

}  // namespace
