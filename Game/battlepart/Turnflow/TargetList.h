#pragma once
// The characters a skill's target code hits.

#include "Game/battlepart/Turnflow/FlowChar.h"

// What a timing 1 skill aimed away from called-in characters becomes against
// one: a code that selects nobody.
constexpr int TARGET_CODE_NONE = static_cast<int>(0x80000000u);

class CTargetList {
public:
    static constexpr int kCapacity = 8;

    // Fills the list from the code: 0, or -1 when it selects nobody. With
    // wantFallen only characters at 0 hit points or less match.
    int Build(bool wantFallen, int target, const CFlowSide& own, const CFlowSide& other);

    int Count() const { return m_count; }
    CFlowChar* operator[](int i) const { return m_targets[i]; }
    bool WantsFallen() const { return m_wantFallen; }
    // Appends a character, for a list taken from resolved records; past the capacity it is dropped.
    void Add(CFlowChar* character);

private:
    bool Matches(const CFlowChar* character) const;
    // Slots among `roles` (bits 0..2) in slot order; a one-character side gives its first only.
    void AddMatching(const CFlowSide& side, int roles);
    void AddLowestRatio(const CFlowSide& side);
    void AddByHitPoints(const CFlowSide& side);

    CFlowChar* m_targets[kCapacity] = {};
    int m_count = 0;
    bool m_wantFallen = false;
};

// The code a reacting skill aims with at timing a against the trigger.
int ReactionTargetCode(const CSkillInfo& skill, int timing, const CFlowChar* trigger);
