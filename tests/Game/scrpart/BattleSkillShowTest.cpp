/*
 * Runs the battle's skill panel frame by frame and checks where its card stands, how it spins in
 * and out, and when page turns and cancel are accepted. Each test makes the panel task in `slot`,
 * steps until the panel's stateFunction reaches a given state, then sends keys and reads the card.
 * The slot becomes null once the task has ended, so the panel is fetched again through Panel()
 * after steps that may end it.
 */
#include "Game/scrpart/BattleSkillShow.h"

#include <gtest/gtest.h>

#include "Game/scrpart/ExclScreenTask.h"
#include "support/SkillScreenTest.h"

namespace {

constexpr DWORD kAskingDrPrio = 7300;

class BattleSkillShowTest : public SkillScreenTest {
protected:
    void SetUp() override
    {
        SkillScreenTest::SetUp();
        MakeCharacters(1);
        WriteArchive();
        WritePages(skill_test::Pages("k0", 12, 2));
        skills.push_back(skill_test::Skill());
        // The entry points at the element inside `skills`, so adding another skill later could
        // leave this pointer dangling.
        entry.skill = &skills.back();
        entry.uses = 3;
    }
    // The panel as the battle makes it: in its slot, one draw priority above the asking task.
    void Make(int pages)
    {
        // This is the skill `entry` points to, so the page count has to be set before the panel is
        // made from it.
        skills.back().descriptionPages = pages;
        ASSERT_EQ(TMakeBattleSkillShow(&slot, parent, &characters[0], &entry, kAskingDrPrio + 1), S_OK);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->DrPrio(), kAskingDrPrio + 1);
    }
    CBattleSkillShowWork* Panel() { return ExclWorkOf<CBattleSkillShowWork>(slot); }
    bool StepUntil(CBattleSkillShowWork::StateFunction state, int limit = 100)
    {
        // The state is tested before each step, so a state already reached costs no frame. The
        // loop also stops when the panel is gone, and the return line checks for that again.
        for (int i = 0; i < limit && Panel() && Panel()->stateFunction != state; ++i)
            Step();
        return Panel() && Panel()->stateFunction == state;
    }

    CTaskInfo* slot = nullptr;
    GodBeastSkillSlot entry;
};

TEST_F(BattleSkillShowTest, TheCardStandsLeftForStatusFlagOneElseRight)
{
    // The value 2 shows that another set flag does not move the card: only 1 gives x 20, while 0
    // and 2 give 422.
    for (const DWORD flags : {0x1u, 0x0u, 0x2u}) {
        SCOPED_TRACE(flags);
        characters[0].flags = flags;
        Make(1);
        ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Idle));
        EXPECT_EQ(Panel()->card.param.x, flags == 0x1 ? 20 : 422);
        EXPECT_EQ(Panel()->card.param.y, 26);
        EXPECT_FLOAT_EQ(Panel()->card.param.scaleX, 1.0f);
        EXPECT_FLOAT_EQ(Panel()->card.param.rotation, 0.0f);
        // The slot is cleared in the following step, and it has to be empty before the next round
        // makes a panel.
        EndTask(slot);
        Step();
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(BattleSkillShowTest, ItSpinsInAndAOnePageCardIgnoresTurnsButCloses)
{
    Make(1);
    ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Appear));
    Step();
    const CSkillInfoPanel& card = Panel()->card;
    const float t = card.param.scaleX;
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 1.0f);
    // Rotation and scale share one progress value: at scale 0.5 the card stands at -135 degrees,
    // and at 1 it is upright.
    EXPECT_NEAR(card.param.rotation, -270.0f + 270.0f * t, 0.01f);
    ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Idle));
    for (const BYTE key : {VK_LEFT, VK_RIGHT}) {
        Press(key);
        EXPECT_EQ(Panel()->card.currentPage, 1);
        EXPECT_FALSE(Panel()->pageTurning);
    }
    // Resetting to -1 makes sure that the 2 read below was requested by this key press.
    SystemSoundRequest = -1;
    Press(VK_ESCAPE);
    EXPECT_EQ(SystemSoundRequest, 2);
    ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Disappear, 3));
    Step();
    EXPECT_LT(Panel()->card.param.scaleX, 1.0f) << "it spins out";
    for (int i = 0; i < 30 && slot; ++i)
        Step();
    EXPECT_EQ(slot, nullptr) << "the task ended and the battle's slot is clear";
}

TEST_F(BattleSkillShowTest, ACancelWaitsForTheSpinInAndForAPageTurn)
{
    Make(2);
    ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Appear));
    Press(VK_ESCAPE);
    EXPECT_EQ(Panel()->stateFunction, &CBattleSkillShowWork::Appear) << "not read while it spins in";
    ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Idle));
    EXPECT_FLOAT_EQ(Panel()->card.param.scaleX, 1.0f);

    // The key goes up without a step of its own, so the page turn is still running when Escape
    // arrives.
    InjectKey(window.handle, VK_RIGHT, true);
    Step();
    InjectKey(window.handle, VK_RIGHT, false);
    EXPECT_EQ(Panel()->card.currentPage, 2);
    Press(VK_ESCAPE);
    EXPECT_NE(Panel()->stateFunction, &CBattleSkillShowWork::Close) << "not while the page turns";
    EXPECT_TRUE(Panel()->pageTurning);
    ASSERT_TRUE(StepUntil(&CBattleSkillShowWork::Idle));
    EXPECT_EQ(Panel()->card.wipe.pages[1].param.visible, 0) << "the turn ran to its end";
    Press(VK_ESCAPE);
    EXPECT_TRUE(StepUntil(&CBattleSkillShowWork::Disappear, 3));
}

}  // namespace
