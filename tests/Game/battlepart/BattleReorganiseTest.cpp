/*
 * Opens the unit information window inside a running battle and plays the window's part by hand.
 * Send passes a request to the battle task through Notify and parks the window in state 24. The
 * tests then follow the task's state functions and child tasks until the window leaves that state,
 * which WaitEnded detects. Requests that open a screen or panel change the state function, while a
 * role swap is finished inside Notify.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/scrpart/BattleSkillShow.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/battlepart/Turnflow/TimingflowTask.h"
#include "support/BattleTaskTest.h"
#include "support/ExclScreenTest.h"

namespace {

// The unit information window the battle opens, and its requests, with the real screens.
class BattleReorganiseTest : public BattleTaskTest<ExclScreenTest> {
protected:
    // The base set-up comes first because the lines after it use its `data`, `player` and `enemy`.
    // The player gets two characters so that a swap has two to exchange.
    void SetUp() override
    {
        BattleTaskTest<ExclScreenTest>::SetUp();
        data.WriteBytes("SG000.zpak", BuildExclScreenArchive(ExclTestSharedPictures(),
                                                             {{"fc.png", FlatPicture(8, 8, 0xFFFFFFFF).Png()}})
                                          .main.bytes);
        first = &Member(player, 0);
        second = &Member(player, 1);
        Member(enemy, 0);
    }
    // Reports success whatever Step did, so a test about a failing frame has to call
    // Controller().Run() itself, as the last one does.
    bool Frame() override
    {
        Step();
        return true;
    }
    // Looked up afresh on each call and null while there is no battle or no window work, so
    // waiting conditions test the pointer before reading through it.
    CTWork_PartyInfoWnd* Window()
    {
        CBattle* const battle = Battle();
        CTWork_PartyInfoWnd* work = nullptr;
        return battle && SUCCEEDED(GetPartyInfoWndWork(battle->windowTask, &work)) ? work : nullptr;
    }
    // The battle with its window taking input, the enemy attacking.
    void OpenWindow(CSLGUnit* const a, CSLGUnit* const b, const int turnLimit = FLOW_TURN_NO_LIMIT)
    {
        ASSERT_EQ(Make(a, b, turnLimit), S_OK);
        ASSERT_TRUE(FramesUntil([&] { return Window() && Window()->state == 10; }));
    }
    // The window's request as it sends it, the window waiting for the answer's end.
    int Send(const DWORD kind, void* const argument, const LPARAM second)
    {
        // The request is a member because the battle answers by writing into it: a test can read
        // `second` after Notify has returned.
        request = {Battle()->windowTask, kind, argument, second};
        const int taken = battleTask->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
        // The window did not send this request itself, so its waiting state is set by hand.
        // Without it WaitEnded would be true at once.
        Window()->state = 24;
        return taken;
    }
    bool WaitEnded() { return Window() && Window()->state != 24; }

    TaskRequest request{};
    CSLGCharacter* first = nullptr;
    CSLGCharacter* second = nullptr;
    CExclScreenCall call;
};

// Follows the whole chain: fade-out, screen open with the window hidden, screen ended, window
// visible again. FollowUp already names the state to come back to while the fade is still running.
TEST_F(BattleReorganiseTest, AScreenRequestFadesOutOpensTheScreenAndComesBackToTheWindow)
{
    call.PushCharaInfo(first);
    OpenWindow(enemy, player);
    EXPECT_EQ(Send(PARTY_WND_REQUEST_SCREEN, &call, E_FAIL), 1);
    // E_FAIL went in, so the 0 can only have been written by the battle.
    EXPECT_EQ(request.second, 0);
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

    // The fade takes a number of frames, so the screen is waited for with a limit of 60. The fade
    // task must be gone by the time the screen exists.
    ASSERT_TRUE(FramesUntil([&] { return battle->screenTask != nullptr; }, 60));
    EXPECT_FALSE(battle->windowTask->IsVisible());
    EXPECT_EQ(battle->fadeTask, nullptr);

    // A skill chosen on the screen is the flow's and the animation control's at once.
    call.activeSlotCallback(call.activeSlotData, 0, 2);
    // The callback's 0 and 2 arrive as the last two numbers of the recorded call.
    EXPECT_EQ(anime.calls.back(), (BattleControlCall{"SelectSkill", {1, 0, 2}}));

    // The screen's texture messages reach the window; another task's do not.
    for (CTaskInfo* const sender : {parent, battle->screenTask}) {
        // The parent goes first: its message must leave `surrendered` false, and the same message
        // from the screen task then sets it.
        TaskRequest opened{sender, EXCL_MSG_OPENED, nullptr};
        EXPECT_EQ(battleTask->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&opened)), 0);
        EXPECT_EQ(Window()->surrendered, sender != parent);
    }
    TaskRequest done{battle->screenTask, EXCL_MSG_FADE_DONE, nullptr};
    EXPECT_EQ(battleTask->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&done)), 0);
    EXPECT_FALSE(Window()->surrendered);
    EXPECT_EQ(Window()->state, 24) << "a waiting window rebuilds at once";

    // Ending the screen task is what starts the way back. The battle notices it in a later frame,
    // hence the wait.
    EndTask(battle->screenTask);
    ASSERT_TRUE(FramesUntil([&] { return WaitEnded(); }, 60));
    EXPECT_TRUE(battle->windowTask->IsVisible());
    EXPECT_EQ(battle->fadeTask, nullptr);
    EXPECT_EQ(battleTask->Function(), BattleState_WaitPartyInfoWnd);
}

TEST_F(BattleReorganiseTest, ASkillPanelRequestShowsTheSelectedSkillOfTheClickedCharactersRow)
{
    // Only row 2 of the second character is filled here, and its first column is the entry the
    // panel must point to.
    Give(*second, 2, FlowSkill(3));
    call.PushCharaInfo(first);
    call.PushCharaInfo(second);
    // Index 3, the extra character, is past this list's end: the last one, with row 2.
    call.current = 3;
    OpenWindow(enemy, player);
    EXPECT_EQ(Send(PARTY_WND_REQUEST_SKILL_PANEL, &call, E_FAIL), 1);
    CBattle* const battle = Battle();
    EXPECT_EQ(battleTask->Function(), BattleState_WaitSkillPanel);
    const CBattleSkillShowWork* const panel = FindTaskWork<CBattleSkillShowWork>(battle->screenTask);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->character, second);
    EXPECT_EQ(panel->entry, &second->godBeast.slots[2][0]);
    EXPECT_EQ(battle->screenTask->DrPrio(), battle->windowTask->DrPrio() + 1);
    EXPECT_EQ(battle->screenTask->MvPrio(), BATTLE_SKILL_SHOW_MV_PRIO);

    EndTask(battle->screenTask);
    // The panel opens and closes without a fade, so 10 frames are enough where the screen was
    // given 60.
    ASSERT_TRUE(FramesUntil([&] { return WaitEnded(); }, 10));
    EXPECT_EQ(battleTask->Function(), BattleState_WaitPartyInfoWnd);
}

TEST_F(BattleReorganiseTest, TheWindowShowsBothSidesOfTheFlowWithTheTurn)
{
    // The player is unit A here, so the flow's first side is the window's party 0. The limit of 5
    // turns shows up again as party 1's counter.
    OpenWindow(player, enemy, 5);
    CFlowChar* own[FLOW_SIDE_SLOTS] = {};
    CFlowChar* other[FLOW_SIDE_SLOTS] = {};
    ASSERT_EQ(TCtrlTimingflow_GetSide(Battle()->flowTask, true, nullptr, own), S_OK);
    ASSERT_EQ(TCtrlTimingflow_GetSide(Battle()->flowTask, false, nullptr, other), S_OK);
    const CTWork_PartyInfoWnd& window = *Window();
    EXPECT_EQ(window.mode, PARTY_WND_MODE_BATTLE);
    // Pointers are compared: the window must show the flow's own characters.
    EXPECT_EQ(window.Party(0).characters[0], own[0]);
    EXPECT_EQ(window.Party(0).characters[1], own[1]);
    EXPECT_EQ(window.Party(1).characters[0], other[0]);
    EXPECT_EQ(window.Party(1).counter, 5);
    EXPECT_EQ(window.turnCount, 3);
    EXPECT_EQ(window.firstIsPlayer, 1);
    EXPECT_EQ(window.singleButton, 1);
    EXPECT_EQ(Battle()->windowTask->DrPrio(), BATTLE_ANIME_DR_PRIO + 3);
}

TEST_F(BattleReorganiseTest, ARoleSwapChangesTheUnitTheFlowAndTheAnimationAtOnce)
{
    OpenWindow(enemy, player);
    // The answer is 0, where the requests that open something answer 1: the swap is complete when
    // Notify returns and leaves no state to wait for.
    EXPECT_EQ(Send(PARTY_WND_REQUEST_SWAP, nullptr, 1), 0);
    EXPECT_EQ(player->GetChara(0), second);
    EXPECT_EQ(player->GetChara(1), first);
    CFlowChar* side[FLOW_SIDE_SLOTS] = {};
    ASSERT_EQ(TCtrlTimingflow_GetSide(Battle()->flowTask, false, nullptr, side), S_OK);
    EXPECT_EQ(side[0]->GetId(), second->GetId());
    EXPECT_NE(std::find(anime.calls.begin(), anime.calls.end(), BattleControlCall{"SwapRoles", {1, 1, 0}}),
              anime.calls.end());
    EXPECT_EQ(battleTask->Function(), BattleState_WaitPartyInfoWnd) << "the chain is left as it is";

    // Only the window is heard.
    TaskRequest foreign{parent, PARTY_WND_REQUEST_SWAP, nullptr, 1};
    EXPECT_EQ(battleTask->Notify(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&foreign)), 0);
    EXPECT_EQ(player->GetChara(0), second);

    // The decide button ends the window and the turn goes on.
    Window()->state = 10;
    const size_t turnEnds = Calls("TurnEnd");
    DecideWindow();
    EXPECT_TRUE(FramesUntil([&] { return Calls("TurnEnd") > turnEnds; }));
}

TEST_F(BattleReorganiseTest, AWindowWhosePicturesCannotBeLoadedEndsTheFrameWithTheExitError)
{
    // An archive without entries replaces the window's pictures. OpenWindow is not used, since it
    // would wait for a window that never comes.
    BuildZpak({}).Write(data.Host(SLG_WINDOW_ARCHIVE));
    ASSERT_EQ(Make(enemy, player), S_OK);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        // Waiting for the worker before each frame keeps the loading result from depending on
        // thread timing. The loop stops at the first frame that Run reports as failed, or after
        // 200.
        g_ThreadWorker.WaitJob(0xFFFFFFFF);
        ended = !Controller().Run();
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(Battle()->windowTask, nullptr);
}

}  // namespace
