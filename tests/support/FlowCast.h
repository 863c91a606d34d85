#pragma once
// Two strategy units of three characters each for rule-engine tests, with
// skills of the test's own, and the timing flow built from them.

#include <deque>
#include <memory>

#include "Game/battlepart/Turnflow/Timingflow.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

// A skill of the type with the timing that its role acts at, aimed at the
// other side's slots of the role bits.
inline CSkillInfo FlowSkill(int type, int target = SKILL_TARGET_OTHER_SIDE | 0x7)
{
    CSkillInfo skill;
    skill.type = type;
    skill.timing = type == 1 ? 2 : type == 2 ? 1 : 4;
    skill.level = 1;
    skill.boot1 = 0;
    skill.opponent.target = target;
    return skill;
}

class FlowCast {
public:
    // Unit u's character in role slot r (from 0).
    CSLGCharacter& Member(int u, int r, int hp = 100, int maxHP = 100)
    {
        CSLGCharacter& character = charas[u * 3 + r];
        character.id = static_cast<DWORD>(u * 3 + r + 1);
        character.hp = hp;
        character.maxHP = maxHP;
        character.godBeast.id = 1;
        units[u].slots[r] = &character;
        return character;
    }
    // The skill in row `row`, column 0, with the uses, selected.
    CSkillInfo& Give(int u, int r, int row, const CSkillInfo& skill, int uses = 5)
    {
        CSkillInfo& kept = skills.emplace_back(skill);
        CSLGCharacter& character = charas[u * 3 + r];
        character.godBeast.slots[row][0].skill = &kept;
        character.godBeast.slots[row][0].uses = uses;
        character.godBeast.selectedColumns[row] = 0;
        return kept;
    }
    // The flow of unit 0 against unit 1.
    CTimingflow& Begin(int turnLimit = FLOW_TURN_NO_LIMIT)
    {
        param.turnLimit = static_cast<BYTE>(turnLimit);
        flow = std::make_unique<CTimingflow>();
        flow->Begin(param, units[0], units[1]);
        return *flow;
    }
    // Battle character of built side s in role slot r (from 0).
    CFlowChar& At(int s, int r) { return *flow->BuiltSide(s).slots[r]; }

    CSLGCharacter charas[6];
    CSLGUnit units[2];
    std::deque<CSkillInfo> skills;
    BattleParam param{};
    std::unique_ptr<CTimingflow> flow;
};
