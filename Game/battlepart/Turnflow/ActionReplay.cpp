/*
 * Applies an already resolved action to bound characters in a fixed sequence: field effects and
 * the actor's own effects, then each target, then what the actor pays, and field effects again.
 * Set stores bare pointers, so the action, the actor and both sides must outlive the Replay calls.
 * Hit-point amounts come from the action record, not from a new calculation.
 */
#include "Game/battlepart/Turnflow/ActionReplay.h"

#include "Game/battlepart/Turnflow/SkillEffects.h"

void CActionReplay::Set(const FlowAction* action, CFlowChar* actor, const CSkillInfo* defending, CFlowSide* first,
                        CFlowSide* second)
{
    m_action = action;
    m_actor = actor;
    m_defending = defending;
    m_first = first;
    m_second = second;
}

CFlowChar* CActionReplay::TargetOf(const FlowTargetEntry& entry) const
{
    // Roles count from 1, so role 4 reads slots[3]. An empty slot also yields null, which both
    // loops in Replay check for.
    if (entry.role < 1 || entry.role > FLOW_SIDE_SLOTS)
        return nullptr;
    const CFlowSide& side = (entry.marks & FLOW_MARK_SIDE_A) ? *m_first : *m_second;
    return side.slots[entry.role - 1];
}

void CActionReplay::Replay() const
{
    if (!m_action || !m_actor || !m_actor->Skill() || !m_first || !m_second)
        return;
    const CSkillInfo& skill = *m_actor->Skill();
    const FlowAction& action = *m_action;
    CTargetList targets;
    FlowTargetEntry entries[FLOW_ACTION_TARGETS] = {};
    for (int i = 0; i < action.targetCount && i < FLOW_ACTION_TARGETS; ++i)
        if (CFlowChar* const target = TargetOf(action.targets[i]))
            targets.Add(target);
    // Counts defended entries even when they are blocked or have no character; the guard's effects
    // on the actor run once for each.
    const int covered = [&action] {
        int count = 0;
        for (int i = 0; i < action.targetCount && i < FLOW_ACTION_TARGETS; ++i)
            count += (action.targets[i].marks & FLOW_MARK_DEFENDED) ? 1 : 0;
        return count;
    }();
    const CSkillInfo* const guard = m_defending;

    FieldBefore(OwnSide(), skill, guard);
    FieldBefore(OtherSide(), skill, guard);
    if (skill.ally.duration <= 0) {
        AllyEffect(*m_actor, skill);
        m_actor->Status()->ClearValues(skill.ally.clearMask);
    }
    for (int i = 0; guard && i < covered; ++i)
        BeforeEffects(*m_actor, guard, nullptr);

    int counterSum = 0;
    for (int i = 0; i < action.targetCount && i < FLOW_ACTION_TARGETS; ++i) {
        const FlowTargetEntry& entry = action.targets[i];
        CFlowChar* const target = TargetOf(entry);
        if (!target || (entry.marks & FLOW_MARK_BLOCKED))
            continue;
        const CSkillInfo* const defending = (entry.marks & FLOW_MARK_DEFENDED) ? guard : nullptr;
        BeforeEffects(*target, &skill, defending);
        AdjustUses(*target, defending, &skill, 1);
        // The sign flips here: an amount of 30 takes 30 points, and -30 gives 30 back.
        if (entry.marks & FLOW_MARK_AMOUNT)
            target->AddHP(-entry.amount, false);
        // Blocked entries never get this far, so their counter is left out. The sum reaches the
        // actor in one step after the loop.
        counterSum += entry.counter;
        AfterEffects(*target, &skill, defending);
    }

    m_actor->AddHP(-action.paidHP, false);
    if (counterSum > 0)
        m_actor->AddHP(-counterSum, true);
    ManaLink(*m_actor, targets, entries);
    if (skill.flags & SKILL_FLAG_REMOVE_OWN_SETUP)
        RemoveSetup(OwnSide());
    if (skill.flags & SKILL_FLAG_REMOVE_OTHER_SETUP)
        RemoveSetup(OtherSide());
    AdjustUses(*m_actor, &skill, guard, targets.Count());
    for (int i = 0; guard && i < covered; ++i)
        AfterEffects(*m_actor, guard, nullptr);
    AfterEffects(*m_actor, nullptr, &skill);
    // On each side the guard's skill goes before the actor's, the same order as in
    // CFieldAttributeList::ApplyAction.
    if (guard)
        FieldAfter(*guard, OwnSide());
    FieldAfter(skill, OwnSide());
    if (guard)
        FieldAfter(*guard, OtherSide());
    FieldAfter(skill, OtherSide());
}
