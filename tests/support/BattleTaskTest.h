#pragma once
// The battle task under the real task controller: a player unit and an
// enemy unit of the unit control, the animation control recording what it
// is given, the unit information window's pictures in "gd.arc", and frames
// run until the battle's creator would read a result, the window decided at
// once whenever it asks.

#include <deque>
#include <string>
#include <vector>

#include "Common/UserInterface/UIFItem.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/battlepart/Battle.h"
#include "Game/battlepart/BattleControl.h"
#include "Game/battlepart/BattleStates.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "support/FlowCast.h"
#include "support/PartyInfoWndPictures.h"

template <class Base>
class BattleTaskTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        SetBattleControlTestHook(&anime);
        SetBattleDeveloperFlags(0);
        ASSERT_TRUE(Base::control.InitRoot());
        BuildZpak(PartyInfoWndPictures()).Write(Base::data.Host(SLG_WINDOW_ARCHIVE));
        player = MakeUnit("p", false);
        enemy = MakeUnit("e", true);
    }
    void TearDown() override
    {
        SetBattleDeveloperFlags(0);
        SetBattleControlTestHook(nullptr);
        Base::TearDown();
        g_SLGUnitCtrl.Clear();
    }
    static CSLGUnit* MakeUnit(const char* name, const bool isEnemy)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(name, isEnemy, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit),
                  S_OK);
        return unit;
    }
    // A character of the unit control in the unit's role slot.
    CSLGCharacter& Member(CSLGUnit* unit, const UINT slot, const int hp = 100)
    {
        CSLGCharacter* const character = g_SLGUnitCtrl.AddChara(unit->IsEnemy(), new CSLGCharacter, nullptr);
        character->id = static_cast<DWORD>(unit->IsEnemy() ? 10 + slot : 1 + slot);
        character->hp = hp;
        character->maxHP = 100;
        character->godBeast.id = 1;
        EXPECT_EQ(unit->SetChara(character, slot), S_OK);
        return *character;
    }
    // The skill into row `row`, column 0, selected.
    CSkillInfo& Give(CSLGCharacter& character, const int row, const CSkillInfo& skill)
    {
        CSkillInfo& kept = skills.emplace_back(skill);
        character.godBeast.slots[row][0].skill = &kept;
        character.godBeast.slots[row][0].uses = 5;
        character.godBeast.selectedColumns[row] = 0;
        return kept;
    }
    HRESULT Make(CSLGUnit* unitA, CSLGUnit* unitB, const int turnLimit = FLOW_TURN_NO_LIMIT)
    {
        param.turnLimit = static_cast<BYTE>(turnLimit);
        return TMakeBattle_Common(&battleTask, &param, unitA, unitB);
    }
    CBattle* Battle() { return battleTask ? BattleWorkOf(battleTask) : nullptr; }
    // Frames, each followed by the creator's poll, until a result or the limit; 0 without one.
    int Fight(const int limit = 400)
    {
        for (int i = 0; i < limit && battleTask; ++i) {
            if (!Frame())
                return 0;
            if (const int result = TCtrlChild_Battle_CheckResult(battleTask))
                return result;
        }
        return 0;
    }
    // Frames until the condition holds; false at the limit.
    template <class Condition>
    bool FramesUntil(Condition condition, const int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            if (!Frame())
                return false;
        }
        return condition();
    }
    virtual bool Frame()
    {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        DecideWindow();
        return Base::Controller().Run();
    }
    // The window's decide button, when the window takes input.
    void DecideWindow()
    {
        CBattle* const battle = Battle();
        CTWork_PartyInfoWnd* window = nullptr;
        if (!battle || FAILED(GetPartyInfoWndWork(battle->windowTask, &window)) || window->state != 10)
            return;
        GsUIF::ItemNotifyInfo decide{GsUIF::NT_DECIDE, window->buttons[PARTY_WND_DECIDE].item, 0, 0};
        window->root->SendEvent(GsUIF::EV_NOTIFY, &decide);
    }
    // The animation control's calls of that name.
    size_t Calls(const std::string& name) const
    {
        size_t count = 0;
        for (const BattleControlCall& call : anime.calls)
            count += call.name == name ? 1 : 0;
        return count;
    }
    // What each timing handed over: "t" for a list played at timing t, "-" for nothing to play.
    std::vector<std::string> Timings() const
    {
        std::vector<std::string> timings;
        for (const BattleControlCall& call : anime.calls) {
            if (call.name == "SetActions")
                timings.push_back(std::to_string(call.args[0]));
            else if (call.name == "Skip")
                timings.emplace_back("-");
        }
        return timings;
    }

    BattleControlTestHook anime;
    BattleParam param{};
    CSLGUnit* player = nullptr;
    CSLGUnit* enemy = nullptr;
    std::deque<CSkillInfo> skills;
    CTaskInfo* battleTask = nullptr;
};
