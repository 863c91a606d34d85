/*
 * Applies what a skill does to characters and sides: timed modifiers, mana, uses, field attributes
 * and damage. Durations split the work in two: effects of 0 or less are added in a before phase,
 * and the after phase removes those of 0 and adds the positive ones. The caller must therefore run
 * the before function, then the damage, then the matching after function with the same sources.
 * Removal takes whatever is newest, so an extra modifier added between the phases would be removed
 * in place of the intended one. DamageContext carries the counter total from one target to the
 * next.
 */
#include "Game/battlepart/Turnflow/SkillEffects.h"

#include <algorithm>

#include "Lib/app/SaturatedInt.h"

namespace {

// Bit n stands for role n + 1, so 0x2 is role 2, kept in slots[1].
constexpr DWORD kAllRoles = 0x7;
constexpr DWORD kGuardRole = 0x2;
constexpr int kSkillTypeGuard = 2;
// The character's mission counters the battle adds to.
constexpr int kCounterDealt = 0;
constexpr int kCounterBlocked = 1;
constexpr int kCounterDowned = 2;

// The characters of a side that field attributes reach: slot 1 alone on an all-rounder side.
int FieldSlots(const CFlowSide& side)
{
    return side.allRounder ? 1 : FLOW_ROLE_SLOTS;
}

void AddFieldModifiers(CFlowSide& side, const CSkillInfo& skill)
{
    if (skill.GetFieldAttributes()) {
        int deltas[BATTLE_DELTA_COUNT] = {};
        // The field values are written behind the combat entries, which stay 0, so a field effect
        // changes no combat value.
        skill.GetFieldAttributes(deltas + BATTLE_COMBAT_COUNT);
        for (int slot = 0; slot < FieldSlots(side); ++slot)
            if (CFlowChar* const member = side.slots[slot])
                member->Status()->AddModifier(deltas, DurationOf(skill.opponent));
    }
    if (skill.fieldClearMask == 0)
        return;
    for (int slot = 0; slot < FieldSlots(side); ++slot)
        if (CFlowChar* const member = side.slots[slot])
            member->Status()->ClearNewestColours(skill.fieldClearMask);
}

// Mana is given at once and has no removal step in RemoveNewestEffect, unlike the two modifiers.
void OpponentEffect(CFlowChar& target, const CSkillInfo& skill)
{
    target.Status()->AddSkillModifier(SkillGroup::Opponent, skill);
    target.AddRateModifier(SkillGroup::Opponent, skill);
    target.AddMana(skill.opponent.battleMana);
    target.Status()->ClearValues(skill.opponent.clearMask);
}

// Status and rate modifiers are added in pairs by AllyEffect and OpponentEffect, so they have to
// be removed in pairs too.
void RemoveNewestEffect(CFlowChar& target)
{
    target.Status()->RemoveNewest();
    target.RemoveNewestRate();
}

}  // namespace

DWORD DefenceMask(const CSkillInfo& defenderSkill, const CFlowSide& other)
{
    return other.allRounder || (defenderSkill.opponent.target & SKILL_TARGET_EVERY_SLOT) ? kAllRoles : kGuardRole;
}

bool IsCovered(const CFlowChar& target, DWORD mask)
{
    // The role test keeps the shift count in range. With mask 0x2, role 2 gives 1 << 1 = 2 and is
    // covered, while role 1 gives 1 and is not. A mask of 0 covers nobody, which ExecuteSkill uses
    // when there is no guard.
    return !target.IsSideA() && target.Role() >= 1 && target.Role() <= FLOW_ROLE_SLOTS &&
           (mask & (1u << (target.Role() - 1)));
}

// The ally clear mask is not applied here, so each caller clears the values itself right after
// this call.
void AllyEffect(CFlowChar& target, const CSkillInfo& skill)
{
    target.Status()->AddSkillModifier(SkillGroup::Ally, skill);
    target.AddRateModifier(SkillGroup::Ally, skill);
    if (skill.type == kSkillTypeGuard && target.HasAnyFlag(CHARA_FLAG_ALL_ROUNDER))
        target.AddMana(skill.ally.battleMana);
    else
        target.SetBattleMana(target.GetBattleMana() + skill.ally.battleMana);
}

void BeforeEffects(CFlowChar& target, const CSkillInfo* opponentSource, const CSkillInfo* allySource)
{
    if (opponentSource && opponentSource->opponent.duration <= 0)
        OpponentEffect(target, *opponentSource);
    if (allySource && allySource->ally.duration <= 0) {
        AllyEffect(target, *allySource);
        target.Status()->ClearValues(allySource->ally.clearMask);
    }
}

// A negative duration matches no branch, so an effect added by BeforeEffects is left in place.
void AfterEffects(CFlowChar& target, const CSkillInfo* opponentSource, const CSkillInfo* allySource)
{
    if (allySource) {
        if (allySource->ally.duration > 0) {
            AllyEffect(target, *allySource);
            target.Status()->ClearValues(allySource->ally.clearMask);
        } else if (allySource->ally.duration == 0) {
            RemoveNewestEffect(target);
        }
    }
    if (opponentSource) {
        if (opponentSource->opponent.duration > 0)
            OpponentEffect(target, *opponentSource);
        else if (opponentSource->opponent.duration == 0)
            RemoveNewestEffect(target);
    }
}

void AdjustUses(CFlowChar& character, const CSkillInfo* allySource, const CSkillInfo* opponentSource, int n)
{
    if (!character.SkillSlot())
        return;
    // The opponent part counts once per n and the ally part once: ally 1, opponent -1 and n 3 give
    // 1 - 3 = -2. The sum is formed in 64 bits and then saturated.
    const long long change = (allySource ? allySource->ally.skillUses : 0) +
                             static_cast<long long>(n) * (opponentSource ? opponentSource->opponent.skillUses : 0);
    character.AddUses(SaturatedInt(change));
}

void ManaLink(CFlowChar& actor, const CTargetList& targets, FlowTargetEntry* entries)
{
    const CSkillInfo* const skill = actor.Skill();
    if (!skill || !(skill->flags & SKILL_FLAG_MANA_LINK))
        return;
    // An all-rounder as first target takes both shares itself, so the count of living targets is
    // not needed.
    const bool pair = targets.Count() > 0 && targets[0]->HasAnyFlag(CHARA_FLAG_ALL_ROUNDER);
    int k = 2;
    if (!pair) {
        k = 0;
        for (int i = 0; i < std::min(targets.Count(), 2); ++i)
            if (targets[i]->GetHP() > 0)
                ++k;
    }
    const int mana = actor.GetBattleMana();
    // The second share takes the odd point: 5 mana becomes 2 and 3 for two receivers, or 5 and 0
    // for one.
    const int shares[2] = {k == 1 ? mana : mana / 2, k == 2 ? mana - mana / 2 : 0};
    // Cleared before the shares go out, so an actor among its own targets keeps what it receives.
    // With no living target the mana is simply spent.
    actor.SetBattleMana(0);
    if (pair) {
        targets[0]->AddManaPair(shares[0], shares[1]);
        // A fixed 1 is recorded for a pair, not an amount.
        entries[0].share = 1;
        return;
    }
    for (int i = 0; i < k; ++i) {
        if (targets[i]->GetHP() > 0)
            targets[i]->SetBattleMana(targets[i]->GetBattleMana() + shares[i]);
        entries[i].share = shares[i];
    }
}

void FieldBefore(CFlowSide& side, const CSkillInfo& skill, const CSkillInfo* guardSkill)
{
    // guardSkill may be null and is then skipped; the skill's own field effect goes in first.
    for (const CSkillInfo* const source : {&skill, guardSkill})
        if (source && source->opponent.duration <= 0)
            AddFieldModifiers(side, *source);
}

void FieldAfter(const CSkillInfo& skill, CFlowSide& side)
{
    if (skill.opponent.duration > 0) {
        AddFieldModifiers(side, skill);
        return;
    }
    // AddFieldModifiers adds a modifier only for a skill with field attributes, so without them
    // the newest modifier belongs to something else and must stay.
    if (skill.opponent.duration < 0 || !skill.GetFieldAttributes())
        return;
    for (int slot = 0; slot < FieldSlots(side); ++slot)
        if (CFlowChar* const member = side.slots[slot])
            member->Status()->RemoveNewest();
}

void RemoveSetup(CFlowSide& side)
{
    CFlowChar* const called = side.slots[FLOW_ROLE_CALLED - 1];
    if (!called)
        return;
    CChain* node = called;
    // The walk starts at the called character and ends on returning to it, so that character goes
    // down too. It relies on the chain being closed.
    do {
        static_cast<CFlowChar*>(node->User())->SetState(FLOW_STATE_DOWN);
        node = node->Next();
    } while (node != called);
}

// Works out attack and defence for both kinds, applies the reversal and then the damage, and fills
// the target's entry and the mission counters. Without a guard skill both defences are 0.
void Damage(CFlowChar& target, DamageContext& context, FlowTargetEntry& entry, CFlowChar& actor,
            const CSkillInfo& skill, const CSkillInfo* guardSkill)
{
    if (skill.materialPower <= 0 && skill.forcePower <= 0)
        return;
    const CBattleStatus& attacker = *actor.Status();
    const int hp = target.GetHP();
    const long long am = (skill.flags & SKILL_FLAG_BY_HP_MATERIAL) ? attacker.MaterialAttackByHP(skill, hp, true)
                                                                   : attacker.MaterialAttack(skill, true);
    const long long af = (skill.flags & SKILL_FLAG_BY_HP_FORCE) ? attacker.ForceAttackByHP(skill, hp, true)
                                                                : attacker.ForceAttack(skill, true);
    const long long dm = guardSkill ? target.Status()->MaterialDefence(*guardSkill, true) : 0;
    const long long df = guardSkill ? target.Status()->ForceDefence(*guardSkill, true) : 0;
    // Each kind is floored at 0 by itself, so surplus defence against one does not lower the
    // other: force 100 against 150 and material 200 against 50 give 0 + 150 = 150.
    const long long full = std::max(0LL, af - df) + std::max(0LL, am - dm);
    const long long damage = (attacker.Status() & BATTLE_STATUS_DAMAGE_HALVED) ? full / 2 : full;
    // Compared with the total before halving, so the halved status alone does not count as a
    // reduction.
    bool unreduced = am + af == full;
    int reverse = 0;
    if (guardSkill) {
        if (context.reversePercent > 0) {
            entry.marks |= FLOW_MARK_REVERSED;
            // Adding 50 rounds to the nearest point: 25 percent of 250 is 62.5 and becomes 63. The
            // entry stores it negative, because positive amounts there mean hit points lost.
            reverse = SaturatedInt((context.reversePercent * (am + af) + 50) / 100);
            entry.reverse = -reverse;
            unreduced = false;
        }
        if (guardSkill->counterPercent > 0 && skill.type == 1) {
            const int counter = SaturatedInt(((am + af) * guardSkill->counterPercent + 50) / 100);
            entry.counter = counter;
            // Only summed here; PayHitPoints takes the total from the actor once every target has
            // been handled.
            context.counterSum = SaturatedInt(static_cast<long long>(context.counterSum) + counter);
        }
    }
    if (context.roleAction && unreduced)
        entry.marks |= FLOW_MARK_UNREDUCED;
    // The reversed points are added before the damage, so they can keep the target standing, and
    // the value of before includes them.
    target.AddHP(reverse, false);
    entry.marks |= FLOW_MARK_AMOUNT;
    entry.amount = SaturatedInt(damage);
    const int before = target.GetHP();
    CCharaInfo& actorCopy = *attacker.Character();
    if (!target.AddHP(-entry.amount, false)) {
        target.SetState(FLOW_STATE_DOWN);
        ++actorCopy.missionCounters[kCounterDowned];
    }
    if (damage <= 0)
        return;
    CCharaInfo& targetCopy = *target.Status()->Character();
    // Capped at the hit points the target had, so 300 damage on 120 hit points counts as 120.
    actorCopy.missionCounters[kCounterDealt] =
        SaturatedInt(actorCopy.missionCounters[kCounterDealt] + std::min<long long>(damage, before));
    // Counts only defence that met an attack: material 200 against 50 and force 100 against 150
    // add 50 + 100 = 150.
    targetCopy.missionCounters[kCounterBlocked] =
        SaturatedInt(targetCopy.missionCounters[kCounterBlocked] + std::min(am, dm) + std::min(af, df));
}
