#pragma once
// Battle characters for tests: characters with a god beast whose slots hold
// skills of the test's own, each with its status record and battle character.

#include <deque>

#include "Game/battlepart/Turnflow/FlowChar.h"

// A skill of the type with the timing that its role uses.
inline CSkillInfo RoleSkill(int type, int cost = 0)
{
    CSkillInfo skill;
    skill.type = type;
    skill.timing = type == 1 ? 2 : type == 2 ? 3 : 4;
    skill.cost = cost;
    skill.level = 1;
    return skill;
}

// A type 2 skill with the values the role-change AI compares.
inline CSkillInfo ValuedSkill(int cost, int material = 0, int force = 0, DWORD flags = 0)
{
    CSkillInfo skill = RoleSkill(2, cost);
    skill.materialPower = material;
    skill.forcePower = force;
    skill.flags = flags;
    return skill;
}

class BattleCast {
public:
    static constexpr int kCount = 8;

    // Character i standing at hp of maxHP, with a god beast and no skills.
    CCharaInfo& Chara(int i, int hp = 100, int maxHP = 100)
    {
        CCharaInfo& character = charas[i];
        character.id = static_cast<DWORD>(i + 1);
        character.hp = hp;
        character.maxHP = maxHP;
        character.godBeast.id = 1;
        return character;
    }
    // Puts a copy of the skill into slot (row, column) with the uses and selects that column.
    CSkillInfo& Give(int i, int row, int column, const CSkillInfo& skill, int uses = 5)
    {
        CSkillInfo& kept = skills.emplace_back(skill);
        GodBeastSkillSlot& slot = charas[i].godBeast.slots[row][column];
        slot.skill = &kept;
        slot.uses = uses;
        charas[i].godBeast.selectedColumns[row] = column;
        return kept;
    }
    // Battle character i in the role on its own status record.
    CFlowChar& Bind(int i, int role, CFlowSide* sideSlots = nullptr, int rowSelector = 1)
    {
        statuses[i].Bind(&charas[i]);
        flows[i].Bind(sideSlots, &statuses[i], role, rowSelector);
        return flows[i];
    }
    // Characters first, first + 1, first + 2 in roles 1, 2, 3 of a side.
    CFlowSide Side(int first, bool firstSide)
    {
        CFlowSide side;
        for (int role = 1; role <= 3; ++role) {
            side.slots[role - 1] = &Bind(first + role - 1, role);
            side.slots[role - 1]->SetFirstSide(firstSide);
        }
        return side;
    }
    // Character i alone in all three roles of the side, on one status record.
    void AllRounder(CFlowSide& side, int i, bool firstSide)
    {
        statuses[i].Bind(&charas[i]);
        side.allRounder = true;
        for (int role = 1; role <= 3; ++role) {
            CFlowChar& flow = flows[i + role - 1];
            flow.Bind(&side, &statuses[i], role, 1);
            flow.SetFirstSide(firstSide);
            side.slots[role - 1] = &flow;
        }
    }

    CCharaInfo charas[kCount];
    CBattleStatus statuses[kCount];
    CFlowChar flows[kCount];
    std::deque<CSkillInfo> skills;
};
