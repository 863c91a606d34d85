/*
 * Turns a skill's target code into a list of characters. Build empties the list, reads the code's
 * bits from the widest choice to the narrowest and lets the helpers append through Add. Matches
 * filters each candidate by whether living or fallen characters are wanted. ReactionTargetCode
 * runs before Build and can replace the code with one that Build rejects.
 */
#include "Game/battlepart/Turnflow/TargetList.h"

#include <climits>

namespace {

constexpr int kEverybody = 0x10000;
constexpr int kByHitPoints = 0x4000;
constexpr int kLowestRatio = 0x8000;
constexpr int kAllRoles = 0x7;
constexpr long long kFullRatio = 1000;

long long HitPointsOrHighest(const CFlowChar* character)
{
    return character ? character->GetHP() : LLONG_MAX;
}

}  // namespace

int CTargetList::Build(bool wantFallen, int target, const CFlowSide& own, const CFlowSide& other)
{
    m_count = 0;
    m_wantFallen = wantFallen;
    // TARGET_CODE_NONE has the top bit set, so it is negative and must be caught before the bit
    // tests below.
    if (target < 0)
        return -1;
    if (target & kEverybody) {
        AddMatching(own, kAllRoles);
        AddMatching(other, kAllRoles);
    } else {
        const CFlowSide& side = target & SKILL_TARGET_OTHER_SIDE ? other : own;
        // The bits are tested in order of precedence: slot bits together with the every-slot bit
        // take each match, while slot bits alone take only the first match in slot order.
        if (target & SKILL_TARGET_EVERY_SLOT)
            AddMatching(side, target & kAllRoles);
        else if (target & kByHitPoints)
            (target & kLowestRatio) ? AddLowestRatio(side) : AddByHitPoints(side);
        else
            for (int slot = 0; slot < FLOW_ROLE_SLOTS && m_count == 0; ++slot)
                if (target & (1 << slot) && Matches(side.slots[slot]))
                    Add(side.slots[slot]);
    }
    return m_count > 0 ? 0 : -1;
}

bool CTargetList::Matches(const CFlowChar* character) const
{
    if (!character || !character->Status())
        return false;
    return m_wantFallen ? character->GetHP() <= 0 : character->GetHP() > 0;
}

void CTargetList::AddMatching(const CFlowSide& side, int roles)
{
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot) {
        if (!(roles & (1 << slot)) || !Matches(side.slots[slot]))
            continue;
        Add(side.slots[slot]);
        // The slots of a one-character side share one status record, so going on would hit the
        // same character again.
        if (side.allRounder)
            return;
    }
}

void CTargetList::AddLowestRatio(const CFlowSide& side)
{
    CFlowChar* lowest = nullptr;
    // The ratio is in thousandths and must fall below 1000, so unhurt characters are never chosen
    // and Build may return -1. 50 of 200 hit points gives 250. A tie keeps the earlier slot.
    long long lowestRatio = kFullRatio;
    for (int slot = 0; slot < FLOW_ROLE_SLOTS; ++slot) {
        CFlowChar* const character = side.slots[slot];
        if (!Matches(character) || character->GetMaxHP() == 0)
            continue;
        const long long ratio = static_cast<long long>(character->GetHP()) * kFullRatio / character->GetMaxHP();
        if (ratio < lowestRatio) {
            lowest = character;
            lowestRatio = ratio;
        }
    }
    if (lowest)
        Add(lowest);
}

void CTargetList::AddByHitPoints(const CFlowSide& side)
{
    // Slot index 1 has precedence whatever its hit points; the other two follow, lower first. An
    // empty slot counts as highest, and a tie puts index 2 before index 0.
    const bool firstLower = HitPointsOrHighest(side.slots[0]) < HitPointsOrHighest(side.slots[2]);
    CFlowChar* const order[FLOW_ROLE_SLOTS] = {side.slots[1], side.slots[firstLower ? 0 : 2],
                                               side.slots[firstLower ? 2 : 0]};
    for (CFlowChar* const character : order)
        if (Matches(character)) {
            Add(character);
            return;
        }
}

void CTargetList::Add(CFlowChar* character)
{
    if (m_count < kCapacity)
        m_targets[m_count++] = character;
}

int ReactionTargetCode(const CSkillInfo& skill, int timing, const CFlowChar* trigger)
{
    const int target = skill.opponent.target;
    if (skill.timing == 1 && timing == 1 && (target & SKILL_TARGET_NONE_AGAINST_ROLE4) && trigger &&
        trigger->Role() == FLOW_ROLE_CALLED)
        return TARGET_CODE_NONE;
    return target;
}
