#pragma once
// The battlefield's colour balance as skills change it: entries in the order
// they were added, and their sums held within -99..99 after each addition.

#include <list>

#include "Game/battlepart/Turnflow/BattleStatus.h"

constexpr int FIELD_ATTRIBUTE_LIMIT = 99;

class CFieldAttributeList {
public:
    struct Entry {
        int duration = 0;
        int values[BATTLE_COLOUR_COUNT] = {};
    };

    void Clear();
    void Sum();
    void AddValues(const int (&values)[BATTLE_COLOUR_COUNT], int duration);
    void AddFromSkill(const CSkillInfo& skill);
    // Bits 0..4 of the skill's field-attribute clear mask cancel value i in every entry.
    void ClearByMask(const CSkillInfo& skill);
    void RemoveNewest();
    void Expire();

    // The phases of an action: after it, before it, and the whole action.
    void ApplyAfter(const CSkillInfo& skill);
    void ApplyBefore(const CSkillInfo& skill, const CSkillInfo* defending);
    void ApplyAction(const CSkillInfo& skill, const CSkillInfo* defending);

    int Count() const { return static_cast<int>(m_entries.size()); }
    const std::list<Entry>& Entries() const { return m_entries; }
    // White, blue, red, green, black.
    int SumOf(int n) const { return m_sums[n]; }

private:
    void ApplyBeforeOne(const CSkillInfo& skill);

    std::list<Entry> m_entries;
    int m_sums[BATTLE_COLOUR_COUNT] = {};
};
