/*
 * Runs one character's skill from its start record to its last after effect. ExecuteSkill charges
 * the cost, lets others react, finds the targets, lets the guard defend, and then applies effects,
 * amounts and payments. Reactions and the guard's defence call ExecuteSkill again, so states, hit
 * points and targets can change during those calls and are checked or rebuilt afterwards. The
 * actor's ring tells a reacting character which one it answers. The flow holds the protect and
 * reverse carries, which outlive a single call.
 */
#include "Game/battlepart/Turnflow/SkillExecution.h"

#include "Game/battlepart/Turnflow/SkillEffects.h"
#include "Lib/app/SaturatedInt.h"

namespace {

constexpr int kSkillTypeGuard = 2;
constexpr int kSlotGuard = 1;
constexpr int kColourCount = 5;

// The character the actor reacts to; the actor itself when it is not reacting.
CFlowChar* TriggerOf(CFlowChar& actor)
{
    return actor.IsLinked() ? static_cast<CFlowChar*>(actor.Next()->User()) : &actor;
}

int AimedCode(const CFlowChar& actor, const CSkillInfo& skill, int timing, const CFlowChar* trigger)
{
    return trigger != &actor ? ReactionTargetCode(skill, timing, trigger) : skill.opponent.target;
}

void BuildTargets(CTimingflow& flow, CFlowChar& actor, int code, CTargetList& targets)
{
    // Emptied first, so a rebuild keeps nothing from the earlier list; a negative code leaves it
    // empty.
    targets = CTargetList{};
    if (code >= 0)
        targets.Build((actor.Skill()->flags & SKILL_FLAG_REVIVE) != 0, code, flow.OwnSide(actor),
                      flow.OtherSide(actor));
}

// Reactions of other characters to the actor, each placed in the actor's ring.
void ReactBefore(CTimingflow& flow, CFlowChar& actor, int timing)
{
    while (CFlowChar* const reacting = flow.FindReaction(timing, &actor, &flow.OtherSide(actor), &flow.OwnSide(actor))) {
        actor.LinkNode(reacting, TRUE);
        // The depth is raised only around the nested run, and the two calls must stay paired ahead
        // of the exits below.
        flow.RaiseDepth();
        ExecuteSkill(flow, *reacting, timing, FLOW_MODE_REACTION);
        flow.LowerDepth();
        if (actor.CannotAct(false, false))
            return;
        if (actor.IsSetup())
            continue;
        // The reaction may have changed the character this actor is itself answering. If the aim
        // no longer gives a valid code, the actor goes down instead of carrying on.
        if (actor.IsLinked() && AimedCode(actor, *actor.Skill(), timing, TriggerOf(actor)) < 0) {
            actor.SetState(FLOW_STATE_DOWN);
            return;
        }
    }
}

struct DefendOutcome {
    bool cancelled = false;
    const CSkillInfo* guardSkill = nullptr;
};

// Runs the guard's own skill, then checks whether the attack can still go on. Without a usable
// guard afterwards the attack proceeds undefended; it is cancelled if the actor can no longer act
// for a reason other than lost hit points, or if no target is left.
DefendOutcome Defend(CTimingflow& flow, CFlowChar& actor, CFlowChar& defender, int code, CTargetList& targets)
{
    DefendOutcome outcome;
    defender.SetState(FLOW_STATE_ARMED);
    ExecuteSkill(flow, defender, FLOW_TIMING_REACTION, FLOW_MODE_REACTION);
    if (!defender.CannotAct(false, false) && defender.GetHP() > 0)
        outcome.guardSkill = defender.Skill();
    // An actor with no hit points left still completes its attack, even though it may be unable to
    // act.
    const bool fallen = actor.GetHP() <= 0;
    if (!actor.CannotAct(false, false) || fallen) {
        BuildTargets(flow, actor, code, targets);
        if (targets.Count() > 0) {
            if (outcome.guardSkill) {
                flow.Append(FLOW_ACTION_DEFENDS, &defender);
                // The carries are loaded on the first defence only. A later defence by the same
                // guard works with what earlier attacks have left in them.
                if (!defender.HasDefended()) {
                    defender.SetDefended(true);
                    flow.ProtectCarry() = outcome.guardSkill->flags & SKILL_FLAG_PROTECT_ANY;
                    flow.ReverseCarry() = outcome.guardSkill->reversePercent;
                }
            }
            return outcome;
        }
        actor.SetState(FLOW_STATE_DOWN);
    }
    flow.Append(FLOW_ACTION_FAILED, &defender);
    flow.Append(FLOW_ACTION_FAILED, &actor);
    outcome.cancelled = true;
    return outcome;
}

bool ShouldVanishFail(const CSkillInfo& skill, const CFlowChar& trigger)
{
    const CSkillInfo* const triggerSkill = trigger.Skill();
    const int level = triggerSkill ? triggerSkill->level : 0;
    // A target level of 3 reaches a skill of level 3 but not of level 4. A trigger without a skill
    // counts as level 0.
    return trigger.IsSetup() || (triggerSkill && (triggerSkill->flags & SKILL_FLAG_VANISH_PROOF)) ||
           skill.targetLevel < level;
}

// The amount of one target: a mana burst, a heal or the damage of the skill.
void ApplyAmount(CFlowChar& target, DamageContext& damage, FlowTargetEntry& entry, CFlowChar& actor,
                 const CSkillInfo& skill, const CSkillInfo* guardSkill)
{
    // The burst is taken from current hit points and the heal below from the maximum. Neither
    // looks at the guard skill, and with no force power both fall through to Damage.
    if ((skill.flags & SKILL_FLAG_MANA_BURST) && skill.forcePower > 0) {
        entry.amount = CBattleStatus::Percent(skill, target.GetHP());
        entry.marks |= FLOW_MARK_AMOUNT;
        if (!target.AddHP(-entry.amount, false))
            target.SetState(FLOW_STATE_DOWN);
    } else if ((skill.flags & (SKILL_FLAG_HEAL | SKILL_FLAG_REVIVE)) && skill.forcePower > 0) {
        const int heal = CBattleStatus::Percent(skill, target.GetMaxHP());
        // Negative, since entries record lost hit points as positive.
        entry.amount = -heal;
        entry.marks |= FLOW_MARK_AMOUNT;
        target.AddHP(heal, false);
    } else {
        Damage(target, damage, entry, actor, skill, guardSkill);
    }
}

void PayHitPoints(CFlowChar& actor, const CSkillInfo& skill, int counterSum, FlowAction& record)
{
    if (skill.damageHP != 0) {
        // The same truncated percentage that PaysHitPoints tests: 10 percent of 505 costs 50. A
        // negative damageHP gives hit points back.
        const int cost = SaturatedInt(static_cast<long long>(skill.damageHP) * actor.GetMaxHP() / 100);
        record.paidHP = cost;
        actor.AddHP(-cost, false);
        if (actor.GetHP() <= 0) {
            actor.SetState(FLOW_STATE_DOWN);
            // An actor felled by its own cost takes no counter damage on top.
            return;
        }
    }
    if (counterSum > 0)
        actor.AddHP(-counterSum, true);
}

}  // namespace

bool CanDefend(int mode, const CFlowChar* defender, const CSkillInfo& skill)
{
    if (mode == 0 || !(skill.opponent.target & SKILL_TARGET_OTHER_SIDE) ||
        (skill.flags & (SKILL_FLAG_ANTI_DEFENCE | SKILL_FLAG_MANA_BURST)))
        return false;
    if (!defender || defender->GetHP() <= 0 || !defender->UsableSlot() ||
        defender->CannotAct(true, !defender->HasDefended()))
        return false;
    // A guard with any protect flag may answer skills that do no damage, heals included. Other
    // guards need an attack with some power.
    if (defender->Skill()->flags & SKILL_FLAG_PROTECT_ANY)
        return true;
    return (skill.materialPower > 0 || skill.forcePower > 0) &&
           !(skill.flags & (SKILL_FLAG_HEAL | SKILL_FLAG_REVIVE));
}

bool ProtectCheck(CTimingflow& flow, const CSkillInfo& skill, bool& cancelled)
{
    // Only the five colours have a protect bit; any other colour is never blocked.
    const DWORD bit = skill.colour >= 1 && skill.colour <= kColourCount ? SKILL_FLAG_PROTECT_WHITE << (skill.colour - 1)
                                                                        : 0;
    // A reference into the flow, so bits removed here stay removed for later attacks.
    DWORD& carry = flow.ProtectCarry();
    cancelled = (carry & bit) != 0;
    // The attacking skill's own protect flags strip the guard's. If its colour was protected but
    // is stripped here, cancelled is true and the result false: the skill goes through and its
    // targets are only marked.
    carry &= ~(skill.flags & SKILL_FLAG_PROTECT_ANY);
    return (carry & bit) != 0;
}

void ExecuteSkill(CTimingflow& flow, CFlowChar& actor, int timing, int mode)
{
    const CSkillInfo& skill = *actor.Skill();
    flow.Append(FLOW_ACTION_START, &actor);
    // A guard that has already defended runs again without paying mana or a use a second time.
    if (!actor.HasDefended()) {
        actor.SetBattleMana(actor.GetBattleMana() - skill.cost);
        actor.AddUses(-1);
    }
    if (!(skill.flags & SKILL_FLAG_NO_INTERRUPTION) && !actor.IsSetup())
        ReactBefore(flow, actor, timing);
    // Taken before Unlink, which would lose the link to the character being answered.
    CFlowChar* const trigger = TriggerOf(actor);
    actor.Unlink();
    if (actor.CannotAct(false, false)) {
        flow.Append(FLOW_ACTION_FAILED, &actor);
        return;
    }
    // A guard skill has no targets of its own. Defend reads the guard's state after this return
    // and carries on with the attack.
    if (skill.type == kSkillTypeGuard)
        return;
    if (actor.IsSetup()) {
        flow.Append(FLOW_ACTION_RESOLVED, &actor);
        actor.SetState(FLOW_STATE_ACTED);
        flow.CallIn(actor);
        return;
    }
    const int code = AimedCode(actor, skill, timing, trigger);
    CTargetList targets;
    BuildTargets(flow, actor, code, targets);
    if (targets.Count() == 0) {
        actor.SetState(FLOW_STATE_DOWN);
        flow.Append(FLOW_ACTION_FAILED, &actor);
        return;
    }

    CFlowSide& own = flow.OwnSide(actor);
    CFlowSide& other = flow.OtherSide(actor);
    CFlowChar* const defender = other.slots[kSlotGuard];
    DWORD covered = 0;
    const CSkillInfo* guardSkill = nullptr;
    if (CanDefend(mode, defender, skill)) {
        const DWORD mask = DefenceMask(*defender->Skill(), other);
        bool anyCovered = false;
        // One covered target on the other side is enough to bring in the guard, which then runs
        // once for the whole attack.
        for (int i = 0; i < targets.Count(); ++i)
            anyCovered = anyCovered || (targets[i]->IsFirstSide() != actor.IsFirstSide() && IsCovered(*targets[i], mask));
        if (anyCovered) {
            const DefendOutcome outcome = Defend(flow, actor, *defender, code, targets);
            if (outcome.cancelled)
                return;
            guardSkill = outcome.guardSkill;
            // Left at 0 when the guard fell or was stopped, so every later IsCovered test fails
            // and no target counts as defended.
            covered = guardSkill ? mask : 0;
        }
    }

    actor.SetState(FLOW_STATE_ACTED);
    bool cancelled = false;
    // Called only with a standing guard, so an undefended skill strips nothing from the protect
    // carry.
    const bool blocked = guardSkill && ProtectCheck(flow, skill, cancelled);
    if (skill.flags & SKILL_FLAG_NO_REVERSE)
        flow.ReverseCarry() = 0;
    DamageContext damage;
    damage.reversePercent = flow.ReverseCarry();
    damage.roleAction = mode > 0;

    const bool vanish = (skill.flags & SKILL_FLAG_VANISH) != 0;
    if (vanish && ShouldVanishFail(skill, *trigger)) {
        flow.Append(FLOW_ACTION_FAILED, &actor);
        // The mana and the use are already spent, but no effect, hit point cost or pool change
        // follows.
        return;
    }
    FlowAction& record = flow.Append(FLOW_ACTION_RESOLVED, &actor);
    record.guard = guardSkill ? 1 : 0;

    FieldBefore(own, skill, guardSkill);
    FieldBefore(other, skill, guardSkill);
    if (skill.ally.duration <= 0) {
        AllyEffect(actor, skill);
        actor.Status()->ClearValues(skill.ally.clearMask);
    }
    // The guard's opponent effect reaches the actor once per covered target, so two covered
    // targets apply it twice. The loop near the end runs over the same targets and must keep the
    // same test to finish each one.
    for (int i = 0; i < targets.Count(); ++i)
        if (IsCovered(*targets[i], covered))
            BeforeEffects(actor, guardSkill, nullptr);
    if (vanish && (trigger->Role() == 3 || trigger->Role() == FLOW_ROLE_CALLED)) {
        trigger->SetState(FLOW_STATE_VANISHED);
        record.vanish.marks = FLOW_VANISH_MARK + (trigger->IsSideA() ? 1 : 0);
        record.vanish.role = trigger->Role();
    }

    record.targetCount = static_cast<BYTE>(targets.Count());
    for (int i = 0; i < targets.Count(); ++i) {
        CFlowChar& target = *targets[i];
        // Entry i belongs to target i, an order ManaLink relies on when it records shares.
        FlowTargetEntry& entry = record.targets[i];
        entry.marks = target.IsSideA() ? FLOW_MARK_SIDE_A : 0;
        entry.role = target.Role();
        const CSkillInfo* const defending = IsCovered(target, covered) ? guardSkill : nullptr;
        if (defending)
            entry.marks |= FLOW_MARK_DEFENDED;
        if (blocked) {
            entry.marks |= FLOW_MARK_BLOCKED;
            // A blocked target keeps its marked entry but gets no effects or amount. The actor's
            // costs and own effects below still apply.
            continue;
        }
        if (cancelled)
            entry.marks |= FLOW_MARK_CANCELLED;
        // Effects of duration 0 or less are in place while the amount is worked out, and positive
        // ones start only after it.
        BeforeEffects(target, &skill, defending);
        AdjustUses(target, defending, &skill, 1);
        ApplyAmount(target, damage, entry, actor, skill, defending);
        AfterEffects(target, &skill, defending);
    }

    // Must follow the target loop, since counterSum is complete only then.
    PayHitPoints(actor, skill, damage.counterSum, record);
    // Comes after the damage, so a target felled by this skill receives no mana.
    ManaLink(actor, targets, record.targets);
    if (skill.flags & SKILL_FLAG_REMOVE_OWN_SETUP)
        RemoveSetup(own);
    if (skill.flags & SKILL_FLAG_REMOVE_OTHER_SETUP)
        RemoveSetup(other);
    flow.OtherRecord(actor).ipChange += skill.opponent.poolIP;
    flow.OwnRecord(actor).ipChange += skill.ally.poolIP;
    AdjustUses(actor, &skill, guardSkill, targets.Count());
    for (int i = 0; i < targets.Count(); ++i)
        if (IsCovered(*targets[i], covered))
            AfterEffects(actor, guardSkill, nullptr);
    // The second half of the ally effect begun before the target loop: duration 0 is removed now
    // and a positive one is added.
    AfterEffects(actor, nullptr, &skill);
    if (guardSkill)
        FieldAfter(*guardSkill, own);
    FieldAfter(skill, own);
    if (guardSkill)
        FieldAfter(*guardSkill, other);
    FieldAfter(skill, other);
}
