/*
 * Decides whether a character may answer a trigger at a given timing, and arms it when it may.
 * CanReact tests the candidate's own state first, then the trigger conditions, and last builds a
 * target list for the count condition. Arming is the one change made to the candidate here, and it
 * comes after each test has passed.
 */
#include "Game/battlepart/Turnflow/ReactCondition.h"

namespace {

// These two bits equal SKILL_FLAG_REVIVE and SKILL_FLAG_VANISH in SkillEffects.h, so a change
// there has to be repeated here.
constexpr DWORD kReviveFlag = 0x80000;
constexpr DWORD kActorFlag = 0x10;

bool HasCalledCharacter(const CFlowSide& side)
{
    const CFlowChar* const called = side.slots[FLOW_ROLE_CALLED - 1];
    return called && called->Status();
}

bool PaysHitPoints(const CSkillInfo& skill, const CFlowChar& candidate)
{
    // The cost must leave at least 1 hit point: 30 percent of 250 is 75, so 75 hit points fail and
    // 76 pass. The product is widened so that a large maximum cannot overflow.
    return skill.damageHP <= 0 ||
           static_cast<long long>(skill.damageHP) * candidate.GetMaxHP() / 100 < candidate.GetHP();
}

bool TargetsPass(const CSkillInfo& skill, const CFlowChar* trigger, int timing, const CFlowSide& own,
                 const CFlowSide& other)
{
    CTargetList targets;
    const int code = ReactionTargetCode(skill, timing, trigger);
    // Without a target code the list stays empty, so only afterCondition 0 can still pass.
    if (code != TARGET_CODE_NONE && targets.Build((skill.flags & kReviveFlag) != 0, code, own, other) != 0)
        return false;
    return CountConditionPasses(skill, targets);
}

}  // namespace

bool CountConditionPasses(const CSkillInfo& skill, const CTargetList& targets)
{
    switch (skill.afterCondition) {
    case 0:
        return true;
    case 1:
        return targets.Count() > 0;
    case 2:
        for (int i = 0; i < targets.Count(); ++i)
            if (static_cast<long long>(targets[i]->GetMaxHP()) * skill.afterArgument / 100 >= targets[i]->GetHP())
                return true;
        return false;
    default:
        return false;
    }
}

bool ActorConditionPasses(const CSkillInfo& skill, const CFlowChar* trigger)
{
    if (!trigger || skill.boot2 == 0)
        return true;
    // A trigger without a skill fails here, whereas a missing trigger has already passed.
    const CSkillInfo* const bound = trigger->Skill();
    if (!bound)
        return false;
    const bool called = trigger->Role() == FLOW_ROLE_CALLED;
    const bool third = bound->type == 3;
    switch (skill.boot2) {
    case 1:
    case 2:
    case 3:
        return bound->type == skill.boot2;
    case 4:
        return third && bound->timing == 4 && !called;
    case 5:
        return third && (bound->flags & SKILL_FLAG_HEAL);
    case 6:
        return third && bound->timing == 1;
    case 7:
        return third && called;
    case 8:
        return third && (bound->flags & kActorFlag);
    case 9:
        return third && (bound->flags & kActorFlag) && !called;
    default:
        return false;
    }
}

bool SideConditionPasses(const CSkillInfo& skill, const CFlowChar* trigger, const CFlowChar& candidate)
{
    if (!trigger)
        return true;
    const bool sameSide = trigger->IsFirstSide() == candidate.IsFirstSide();
    switch (skill.boot1) {
    case 0:
        return true;
    case 1:
        return sameSide;
    case 2:
        return !sameSide;
    default:
        return false;
    }
}

bool CanReact(const CFlowChar* trigger, CFlowChar* candidate, int timing, const CFlowSide& own,
              const CFlowSide& other)
{
    if (!candidate || candidate->GetHP() <= 0 || candidate->CannotAct(true, true) || !candidate->UsableSlot())
        return false;
    // The skill is dereferenced without a null test, so the UsableSlot check has to stay ahead of
    // it.
    const CSkillInfo& skill = *candidate->Skill();
    if (candidate->Timing() != timing || candidate->TurnWait() != 0 || !PaysHitPoints(skill, *candidate))
        return false;
    const bool called = candidate->Role() == FLOW_ROLE_CALLED;
    if (!candidate->IsSetup() || called) {
        if (!ActorConditionPasses(skill, trigger) || !SideConditionPasses(skill, trigger, *candidate) ||
            !TargetsPass(skill, trigger, timing, own, other))
            return false;
    }
    // A setup character outside the called role skips the three conditions above, but is refused
    // while its side already has a called character with a status.
    if (candidate->IsSetup() && !called && HasCalledCharacter(own))
        return false;
    candidate->SetState(FLOW_STATE_ARMED);
    return true;
}
