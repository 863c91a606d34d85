// The training window by injected input over strategy characters and
// generated trainer and growth records: the six conditions, the lists with
// scrolling and paging, the confirmation, several trainings in one opening
// and the window closing by itself.
#include "Game/Training/TrainingWnd.h"

#include <gtest/gtest.h>

#include "support/MapWindowTest.h"

namespace {

// The fixture drives the window through its numbered states. State 11 waits for a trainer, 13 for
// a trainee, 15 for the answer to the question, and 16 is the closing one. Characters go into
// param first, then Open makes the window and runs it to 11, and Train walks one training from
// there to its answer.
class TrainingWndTest : public MapWindowTest {
protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        // The parentheses matter: this is fifteen entries of the value 16, while braces would give
        // two entries, 15 and 16.
        AddPictureSet(TRAINING_PICTURE_SET, std::vector<UINT>(15, 16));
        AddTrainingDigits();
        // Trainer record 2: term 6, god beast 1 up to level 20, god beast 2 up to level 3.
        const std::vector<TrainerRow> rows = {{1, {1, 1, 1, 1, 1, 1}}, {2, {6, 20, 3, 0, 0, 0}}};
        BuildZpak({{"Training01.bin", TableOf(rows, "TINF").Content()}}).Write(globals.data.Host(TRAINER_ARCHIVE));
        g_SLGCtrl.manaStock = 100;
        g_SystemInf.SetInterfaceAnimation(false);
    }

    // A character with its growth rows for levels 1..99, each level's maximum hit points 10 per level.
    CSLGCharacter* Member(const DWORD number, const int level, const int godBeast, const int cost)
    {
        CSLGCharacter* const chara = Chara(number, level, godBeast, ("m" + std::to_string(number)).c_str());
        // The training price is read from value8; a member made with 60 here is later reported
        // with a cost of 60.
        chara->value8 = cost;
        std::vector<GrowthRow> rows;
        // The rows run from level 1 to level 98, and the row of level 6 holds 60 hit points.
        for (DWORD l = 1; l < 99; ++l)
            rows.push_back({l, 10 * l, {l, l, l, l}, 0});
        globals.AddInfo000(std::string("Growth") + chara->key + ".bin", TableOf(rows));
        return chara;
    }
    CSLGCharacter* Trainer()
    {
        // The ability set below is the number of a record in the trainer archive, so 2 picks the
        // row with term 6 and the level limits 20 and 3.
        CSLGCharacter* const trainer = Member(1, 30, 1, 0);
        trainer->trainingAbility = 2;
        return trainer;
    }
    void Add(IBaseCharaInfo* chara, const BYTE acting = 0, const BYTE inTraining = 0)
    {
        // AddChara takes the in-training mark before the acting mark, the reverse of this helper's
        // own order. A failed assertion leaves just this helper, not the test that called it.
        ASSERT_EQ(param.AddChara(chara, inTraining, acting, 0), S_OK);
    }
    CTWork_TrainingWnd* Work() const
    {
        // The work is looked up afresh on each call and is null before the window exists or when
        // the lookup fails. RunToState relies on that null while it waits.
        CTWork_TrainingWnd* work = nullptr;
        return slot && SUCCEEDED(GetTrainingWndWork(slot, &work)) ? work : nullptr;
    }
    void RunToState(const int state)
    {
        // The limit of 100 frames turns a window that never reaches the state into a failed
        // assertion instead of an endless loop.
        for (int i = 0; i < 100 && (!Work() || Work()->state != state); ++i)
            FrameAfterJobs();
        ASSERT_NE(Work(), nullptr);
        ASSERT_EQ(Work()->state, state);
    }
    void Open()
    {
        ASSERT_EQ(TMakeTrainingWnd(&slot, parent, &param, nullptr, nullptr), S_OK);
        RunToState(11);
    }
    void Decide(const int row)
    {
        // The notice goes straight to the root, past mouse and keys, so it reaches the window even
        // for a greyed button. The row counts from the top of the visible list, not from the first
        // entry, and the two differ once the list is scrolled.
        Notice(Work()->root, Work()->buttons[static_cast<size_t>(TRAINING_FIRST_ROW + row)].item, GsUIF::NT_DECIDE);
        Frame(33);
    }
    bool Greyed(const int row) const { return Work()->buttons[static_cast<size_t>(TRAINING_FIRST_ROW + row)].greyed; }
    // The trainer of row 0, then the trainee of the row, answered.
    void Train(const int row, const bool yes)
    {
        // A test that already stands in the trainee list, state 13, skips the choice of the
        // trainer, so the helper works from both lists.
        if (Work()->state == 11) {
            Decide(0);
            RunToState(13);
        }
        Decide(row);
        RunToState(15);
        Answer(*Work(), yes);
        // The loop just waits for the question to be left. Where it leads is for the caller to
        // check: a yes goes on to 11 or 16, a no back to 13.
        for (int i = 0; i < 10 && Work()->state == 15; ++i)
            Frame(33);
    }

    CTrainingWndParam param;
    CTaskInfo* slot = nullptr;
};

TEST_F(TrainingWndTest, TheSixConditionsOfATraining)
{
    CTWork_TrainingWnd work;
    CSLGCharacter* const trainer = Trainer();
    work.trainers[0] = {trainer, 0, 1, 2, {6, 20, 3, 0, 0, 0}};
    work.trainerCount = 1;
    // The price may use up the mana exactly: a cost of 50 passes and 51 does not.
    work.mana = 50;
    // Level, god beast, cost, done, then whether the trainer can train it.
    const std::tuple<int, int, int, BYTE, bool> cases[] = {
        {5, 1, 50, 0, true},   {5, 1, 51, 0, false}, {5, 1, 0, 1, false}, {19, 1, 0, 0, true},
        {20, 1, 0, 0, false},  {2, 2, 0, 0, true},   {3, 2, 0, 0, false}, {5, 3, 0, 0, false},
        {5, -1, 0, 0, false},  {5, 6, 0, 0, false},  {97, 1, 0, 0, false}, {98, 1, 0, 0, false}};
    DWORD number = 2;
    // The level limit itself is already too high: with god beast 1 and limit 20, level 19 passes
    // and 20 fails, and with god beast 2 and limit 3, level 2 passes and 3 fails. God beast 3 has
    // limit 0, and -1 and 6 lie outside the five limits of the record.
    for (const auto& [level, godBeast, cost, done, can] : cases) {
        CSLGCharacter* const trainee = Member(number++, level, godBeast, cost);
        work.trainees[0] = {trainee, {}, done};
        work.traineeCount = 1;
        EXPECT_EQ(CanTrain(work, 0, 0), can) << level << " " << godBeast << " " << cost;
    }
    work.trainees[0] = {trainer, {}, 0};
    EXPECT_FALSE(CanTrain(work, 0, 0)) << "not the trainer itself";
    // This trainee meets the other conditions (level 5 below 20, cost 0, not done), which leaves
    // the trainer's used mark as the reason for the refusal.
    work.trainees[0].character = Member(20, 5, 1, 0);
    work.trainers[0].used = 1;
    EXPECT_FALSE(CanTrain(work, 0, 0)) << "a trainer already used";
}

TEST_F(TrainingWndTest, WithoutATrainerTheWindowDoesNotOpen)
{
    EXPECT_EQ(TMakeTrainingWnd(&slot, parent, &param, nullptr, nullptr), E_INVALIDARG) << "no entry";
    Add(Trainer(), 0);
    Add(Member(2, 5, 1, 0), 1);
    EXPECT_EQ(TMakeTrainingWnd(&slot, parent, &param, nullptr, nullptr), E_FAIL)
        << "the trainer is not in the acting unit";
    // The count covers both calls above, so just one of them reports this message.
    EXPECT_EQ(reports.Count("訓練能力を持つキャラクターが存在していません。"), 1u);
    int reserved = 0;
    EXPECT_EQ(TMakeTrainingWnd(&slot, parent, &param, nullptr, &reserved), E_INVALIDARG);

    CSLGCharacter* const stranger = Member(3, 5, 1, 0);
    stranger->trainingAbility = 7;
    // A separate parameter block keeps the valid trainer out. The archive holds records 1 and 2,
    // so ability 7 finds no row.
    CTrainingWndParam missingRow;
    ASSERT_EQ(missingRow.AddChara(stranger, 0, 1, 0), S_OK);
    EXPECT_TRUE(FAILED(TMakeTrainingWnd(&slot, parent, &missingRow, nullptr, nullptr))) << "no record 7";

    // The same character may be entered repeatedly; the block is filled up from the two entries it
    // already has.
    for (int i = static_cast<int>(param.GetCount()); i < static_cast<int>(TRAINING_ENTRIES); ++i)
        Add(stranger);
    EXPECT_EQ(param.AddChara(stranger, 0, 0, 0), E_FAIL);
    // The block is full at this point, yet a null character gives E_INVALIDARG and not E_FAIL, so
    // the null check comes before the capacity check.
    EXPECT_EQ(param.AddChara(nullptr, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(param.GetEntry(TRAINING_ENTRIES), nullptr);
    EXPECT_EQ(param.GetEntry(0)->actingUnit, 0);
}

TEST_F(TrainingWndTest, TwelveTraineesScrollByThreeAndPagingStopsAtTheEnds)
{
    Add(Trainer(), 1);
    // Eleven members and the trainer make twelve entries. Three of them lie beyond the visible
    // rows, so nine rows are shown.
    for (DWORD n = 2; n <= 12; ++n)
        Add(Member(n, 5, 1, 0));
    Open();
    EXPECT_FALSE(Work()->CanScrollDown()) << "one trainer";
    EXPECT_EQ(Work()->rowsShown, 1);
    Decide(0);
    RunToState(13);
    EXPECT_EQ(Work()->rowsShown, TRAINING_ROWS);
    EXPECT_EQ(Work()->entriesBeyond, 3);
    // Entry 4 is member 5 at level 5; the growth held for it is the row of level 6, 10 * 6 = 60.
    EXPECT_EQ(Work()->trainees[4].growth.maxHP, 60u) << "the growth of the next level";
    // Five notches ask for more than the list has left, and the scroll stops at 3.
    g_wheelNotches = -5;
    Frame(33);
    // The wheel is put back by hand so that the key presses below run without wheel input.
    g_wheelNotches = 0;
    EXPECT_EQ(Work()->scroll, 3);
    EXPECT_FALSE(Work()->CanScrollDown());
    Press(kPageUp);
    EXPECT_EQ(Work()->scroll, 0);
    EXPECT_FALSE(Work()->CanScrollUp());
    EXPECT_TRUE(Greyed(0)) << "the trainer itself";
    EXPECT_FALSE(Greyed(1));
    Press(kPageDown);
    EXPECT_EQ(Work()->scroll, 3);
    // Cancelling among the trainees leads back to the trainer list and leaves the window open.
    Press(kCancel);
    EXPECT_EQ(Work()->listMode, 0);
}

TEST_F(TrainingWndTest, TraineesAtLevelNinetyEightOrWithoutAGodBeastAreGreyed)
{
    Add(Trainer(), 1);
    Add(Member(2, 98, 1, 0));
    Add(Member(3, 5, -1, 0));
    Add(Member(4, 5, 1, 0));
    Open();
    Decide(0);
    RunToState(13);
    EXPECT_TRUE(Greyed(0)) << "the trainer";
    EXPECT_TRUE(Greyed(1));
    EXPECT_TRUE(Greyed(2));
    EXPECT_FALSE(Greyed(3));
    // Decide bypasses the button, so it is the window that has to turn the greyed row down.
    Decide(1);
    EXPECT_EQ(Work()->state, 13) << "a greyed trainee is not chosen";
}

TEST_F(TrainingWndTest, TwoTrainingsInOneOpeningShareTheManaAndTheWindowClosesByItself)
{
    // The mana goes 100 - 60 = 40 after the first training and 40 - 30 = 10 after the second,
    // which leaves too little for the third member's 50.
    g_SLGCtrl.manaStock = 100;
    Add(Trainer(), 1);
    Add(Member(2, 5, 1, 60));
    Add(Member(3, 6, 1, 30));
    Add(Member(4, 7, 1, 50));
    Open();
    Train(1, true);
    ASSERT_EQ(Results().size(), 1u);
    const TrainingWndResult first = Results()[0];
    EXPECT_EQ(first.window, slot);
    EXPECT_EQ(first.kind, TRAINING_WND_RESULT);
    EXPECT_EQ(first.trainer, param.entries[0].character);
    EXPECT_EQ(first.trainee, param.entries[1].character);
    EXPECT_EQ(first.term, 6u);
    // The level reported is the one reached, 5 + 1, not the one the trainee had.
    EXPECT_EQ(first.level, 6u);
    EXPECT_EQ(first.cost, 60u);
    EXPECT_EQ(Work()->mana, 40);

    RunToState(11);
    // The same trainer can be chosen a second time in one opening.
    Decide(0);
    RunToState(13);
    EXPECT_TRUE(Greyed(1)) << "trained in this opening";
    EXPECT_FALSE(Greyed(2));
    EXPECT_TRUE(Greyed(3)) << "50 is more than the 40 left";
    Train(2, true);
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[1].trainee, param.entries[2].character);
    EXPECT_EQ(Work()->state, 16) << "nothing is left to train";
    EXPECT_TRUE(RunUntilEnded(slot));
}

TEST_F(TrainingWndTest, NoReturnsToTheTraineesWithTheSameTraineeFocusedByKeys)
{
    g_SystemInf.SetAutoSelectDefault(true);
    Add(Trainer(), 1);
    Add(Member(2, 5, 1, 0));
    Add(Member(3, 5, 1, 0));
    Open();
    Train(2, false);
    EXPECT_TRUE(Results().empty());
    RunToState(13);
    // The focused row is an index into the buttons, so the offset of the first list row is part of
    // it.
    EXPECT_EQ(Work()->focusedRow, TRAINING_FIRST_ROW + 2);
    EXPECT_EQ(Work()->control->FocusedItem(), Work()->buttons[TRAINING_FIRST_ROW + 2].item);
}

}  // namespace
