#include <gtest/gtest.h>

#include <algorithm>

#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/scrpart/BattleSkillShow.h"
#include "support/BattleTaskTest.h"
#include "support/ExclScreenTest.h"

namespace {

// The window's screen and panel requests, with the real screens.
class BattleReorganiseTest : public BattleTaskTest<ExclScreenTest> {
protected:
    void SetUp() override
    {
        BattleTaskTest<ExclScreenTest>::SetUp();
        data.WriteBytes("SG000.zpak", BuildExclScreenArchive(ExclTestSharedPictures(),
                                                             {{"fc.png", FlatPicture(8, 8, 0xFFFFFFFF).Png()}})
                                          .main.bytes);
        first = &Member(player, 0);
        second = &Member(player, 1);
        Member(enemy, 0);
        window.stays = true;
    }
    bool Frame() override
    {
        Step();
        return true;
    }
    // The window's request once the battle has opened it, the enemy attacking.
    void Open(const PartyInfoWndRequest& request)
    {
        window.requests = {request};
        ASSERT_EQ(Make(enemy, player), S_OK);
        ASSERT_TRUE(FramesUntil([&] { return window.requests.empty(); }));
    }
    bool WaitEnded() const
    {
        return std::find(window.calls.begin(), window.calls.end(), "WaitEnd") != window.calls.end();
    }

    CSLGCharacter* first = nullptr;
    CSLGCharacter* second = nullptr;
    CExclScreenCall call;
};

TEST_F(BattleReorganiseTest, AScreenRequestFadesOutOpensTheScreenAndComesBackToTheWindow)
{
    call.PushCharaInfo(first);
    Open({PARTY_WND_REQUEST_SCREEN, &call, 5});
    EXPECT_EQ(battleTask->Function(), BattleState_ScreenFadeOut);
    ASSERT_TRUE(Frame());
    CBattle* const battle = Battle();
    EXPECT_EQ(battleTask->Function(), BattleState_WaitScreenFadeOut);
    EXPECT_EQ(battleTask->FollowUp(), BattleState_WaitPartyInfoWnd);
    ASSERT_NE(battle->fadeTask, nullptr);
    EXPECT_EQ(battle->fadeTask->DrPrio(), battleTask->DrPrio() + 10);
    EXPECT_EQ(call.kind, EXCL_SCREEN_SKILL);
    EXPECT_NE(call.mode & EXCL_MODE_RESTRICT_EQUIP, 0);
    EXPECT_EQ(call.activeSlotCallback, BattleOnSkillChosen);
    EXPECT_EQ(call.activeSlotData, battle);

    ASSERT_TRUE(FramesUntil([&] { return battle->screenTask != nullptr; }, 60));
    EXPECT_FALSE(battle->windowTask->IsVisible());
    EXPECT_EQ(Calls("SurrenderRelease"), 1u);
    EXPECT_EQ(battle->fadeTask, nullptr);

    // A skill chosen on the screen is the flow's and the animation control's at once.
    call.activeSlotCallback(call.activeSlotData, 0, 2);
    EXPECT_EQ(anime.calls.back(), (BattleControlCall{"SelectSkill", {1, 0, 2}}));

    // The screen's texture messages reach the window; another task's do not.
    window.calls.clear();
    for (CTaskInfo* const sender : {battle->screenTask, parent}) {
        for (const DWORD code : {EXCL_MSG_OPENED, EXCL_MSG_FADE_DONE}) {
            TaskRequest request{sender, code, nullptr};
            EXPECT_EQ(battleTask->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request)), 0);
        }
    }
    EXPECT_EQ(window.calls, (std::vector<std::string>{"SurrenderRelease", "SurrenderRestore", "UpdatePartyInfo"}));

    EndTask(battle->screenTask);
    ASSERT_TRUE(FramesUntil([&] { return WaitEnded(); }, 60));
    EXPECT_TRUE(battle->windowTask->IsVisible());
    EXPECT_EQ(Calls("SurrenderRestore"), 1u);
    EXPECT_EQ(battle->fadeTask, nullptr);
    EXPECT_EQ(battleTask->Function(), BattleState_WaitPartyInfoWnd);
}

TEST_F(BattleReorganiseTest, ASkillPanelRequestShowsTheSelectedSkillOfTheClickedCharactersRow)
{
    Give(*second, 2, FlowSkill(3));
    call.PushCharaInfo(first);
    call.PushCharaInfo(second);
    // Index 3, the extra character, is past this list's end: the last one, with row 2.
    call.current = 3;
    Open({PARTY_WND_REQUEST_SKILL_PANEL, &call, 5});
    CBattle* const battle = Battle();
    EXPECT_EQ(battleTask->Function(), BattleState_WaitSkillPanel);
    const CBattleSkillShowWork* const panel = FindTaskWork<CBattleSkillShowWork>(battle->screenTask);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->character, second);
    EXPECT_EQ(panel->entry, &second->godBeast.slots[2][0]);
    EXPECT_EQ(battle->screenTask->DrPrio(), battle->windowTask->DrPrio() + 1);
    EXPECT_EQ(battle->screenTask->MvPrio(), BATTLE_SKILL_SHOW_MV_PRIO);

    EndTask(battle->screenTask);
    ASSERT_TRUE(FramesUntil([&] { return WaitEnded(); }, 10));
    EXPECT_EQ(battleTask->Function(), BattleState_WaitPartyInfoWnd);
}

}  // namespace
