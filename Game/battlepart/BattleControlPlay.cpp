/*
 * Plays the queued actions as a chain of states, one step function behind each. A step returns
 * S_OK to wait for the next frame or passes on through Go, which runs the following step at once;
 * StepNextAction loads a queue entry into work.action, and the later steps fill and read that
 * record until the chain comes back for the next entry. HitEvents enters from outside the chain
 * while an effect runs, and leaves hitPending for StepWaitEffect. A slot holds two sets of values:
 * its chara has the outcome as soon as the action is resolved, its record is what the screen shows
 * and catches up hit by hit. Role changes use a short chain of their own: fade out, apply, fade
 * in.
 */
#include <algorithm>

#include "Game/battlepart/BattleCockpit.h"
#include "Game/battlepart/BattleControlStates.h"
#include "Game/battlepart/BattleEffectFile.h"
#include "Game/battlepart/BattleMessage.h"
#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/StoryExScrRead.h"
#include "Game/battlepart/Turnflow/ActionReplay.h"
#include "Game/battlepart/Turnflow/SkillEffects.h"
#include "Game/battlepart/Turnflow/TargetList.h"
#include "Platform/Window/MessageBox.h"

namespace {

// The steps of the states, in play order.
HRESULT StepNextAction(CTWork_BattleAnimeControl& work);
// Declared ahead because the chain is a cycle: StepNextAction leads to StepBeginAction, and
// StepAfterAction leads back to StepNextAction.
HRESULT StepBeginAction(CTWork_BattleAnimeControl& work);
HRESULT StepStartEffect(CTWork_BattleAnimeControl& work);
HRESULT StepWaitEffect(CTWork_BattleAnimeControl& work);
HRESULT StepHit(CTWork_BattleAnimeControl& work);
HRESULT StepReactions(CTWork_BattleAnimeControl& work);
HRESULT StepWaitDeaths(CTWork_BattleAnimeControl& work);
HRESULT StepEndAction(CTWork_BattleAnimeControl& work);
HRESULT StepAfterAction(CTWork_BattleAnimeControl& work);
HRESULT StepPause(CTWork_BattleAnimeControl& work);
HRESULT StepFinish(CTWork_BattleAnimeControl& work);
HRESULT StepRoleFadeOut(CTWork_BattleAnimeControl& work);
HRESULT StepRoleApply(CTWork_BattleAnimeControl& work);
HRESULT StepRoleFadeIn(CTWork_BattleAnimeControl& work);

// Skill flags the playback reads.
constexpr DWORD kSkillSetup = 0x20;
// Makes SetTargets read the record's vanish entry as one more target.
constexpr DWORD kSkillExtraTarget = 0x10;
constexpr DWORD kSkillRevives = 0x80000;
// Either bit is enough for play mode 3, so a reviving skill gets it as well.
constexpr DWORD kSkillSignedPopups = 0x4 | 0x80000;
constexpr int kSkillTypeAttack = 1;
constexpr int kSkillTypeGuard = 2;
constexpr int kSkillTypeMagic = 3;
// The role slot that pays for and performs a defence, on whichever side it is looked up.
constexpr int kGuardRole = 1;
constexpr int kTimingDefended = 2;
// Root objects are linked in this slot order, so that nearer places draw later.
constexpr int kRelinkOrder[] = {6, 2, 4, 0, 5, 1};
constexpr int kCameraFrames = 15;
constexpr float kDeathDistance = 600.0f;
// Used instead of kDeathDistance when characters fall on both sides at once.
constexpr float kBothSidesDistance = 750.0f;
constexpr LONG kSideWideEffectX = 121;
// Added for side 1 only: side 0's effect stands at x 121, side 1's at 121 + 558 = 679.
constexpr LONG kSideWideEffectSpan = 558;
constexpr LONG kSideWideEffectY = 423;
constexpr float kSideWideEffectKey = -100.0f;
// Where a further target's reaction stands against the first, by role slot, on slot side 0.
constexpr float kReactionOffsets[FLOW_ROLE_SLOTS][3] = {{0, 0, 0}, {-82, 0, 69}, {-104, 0, -69}};

// SideOf and RoleOf undo slot = side * BATTLE_SLOT_SIDE_SPAN + role, the numbering used for
// work.slots.
int SideOf(const int slot)
{
    return slot / BATTLE_SLOT_SIDE_SPAN;
}

int RoleOf(const int slot)
{
    return slot % BATTLE_SLOT_SIDE_SPAN;
}

bool IsSideWide(const int slot)
{
    return RoleOf(slot) == BATTLE_SIDE_WIDE_ROLE;
}

// The cockpit's row of a slot: role slots 0 to 2, -1 for the side-wide slot.
int RowOf(const int slot)
{
    return IsSideWide(slot) ? -1 : RoleOf(slot);
}

// Reads the side's own table, not the play slot. The result can be null, so StepBeginAction tests
// it before the later steps rely on it.
CFlowChar* RoleCharacter(const CTWork_BattleAnimeControl& work, const int side, const int role)
{
    return work.Side(side).slots[role];
}

LPCSTR SkillName(const CSkillInfo* const skill)
{
    return skill ? skill->name : nullptr;
}

// Turns the colour, counted from 1, into a kind counted from 0: colour 3 gives 2, colours 1 and 0
// both give 0. The clamp comes before the cast because -1 would become a huge UINT.
UINT SkillKind(const CSkillInfo& skill)
{
    return static_cast<UINT>(std::max(skill.colour - 1, 0));
}

D3DXVECTOR3 AnchorPosition(const CBattlePlaySlot& slot)
{
    const int anchor = slot.GetAnchorObjectIndex();
    // The anchor object of the loaded effect comes first, then the slot's root, then the origin.
    // The position is read from the world matrix, so a root that was just moved needs a tree
    // update first.
    if (anchor >= 0 && g_EsoShared.objects)
        return g_EsoShared.objects[anchor].Matrix().GetWorldPos();
    return slot.GetRoot() ? slot.GetRoot()->Matrix().GetWorldPos() : D3DXVECTOR3{0, 0, 0};
}

// Content the playback lives with: logged where it happened, the show goes on.
void Tolerate(const SourceLocation& where, const HRESULT hr)
{
    if (FAILED(hr))
        ReportErrorHResult(where, hr);
}

// The next state, and its step at once in the same frame.
HRESULT Go(CTWork_BattleAnimeControl& work, const BattleAnimeState state,
           HRESULT (*const step)(CTWork_BattleAnimeControl&))
{
    // The state is set before the step runs, because the step may itself go on to a later state
    // and that must be the one left standing. Several steps can nest in one frame: a guard's group
    // start runs from StepNextAction through StepStartEffect and StepEndAction back to
    // StepNextAction without a wait if no message is busy.
    work.EnterState(state);
    return step(work);
}

void RelinkSlots(CTWork_BattleAnimeControl& work)
{
    // Without a shared root there is nothing to link to. Slots 3 and 7 are not in the order and
    // keep their link.
    if (!g_EsoShared.root)
        return;
    for (const int index : kRelinkOrder)
        if (CTest3DObject* const root = work.slots[index].GetRoot())
            root->SetBaseObject(g_EsoShared.root, 0, true);
}

// The slot's motion at its place; a dying character's death, anyone else's wait.
HRESULT PlayMotion(CBattlePlaySlot& slot, const int role, const LPCSTR motion)
{
    // The motion is loaded first and its textures after it; a failure of either is returned,
    // unlike the cockpit and message calls, which go through Tolerate.
    if (const HRESULT hr = slot.LoadMotion(motion, role); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = slot.LoadTextures(false, false, nullptr); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The nesting of groups: entering one keeps the slots as they were, leaving it brings them back.
void StepHistory(CTWork_BattleAnimeControl& work, const int depth)
{
    // Depths beyond the last history row share that row, and an unchanged depth does nothing.
    // Going from depth 0 to 1 saves the slots in history[0]; coming back to 0 restores them from
    // the same row.
    const int row = std::clamp(depth, 0, BATTLE_HISTORY_ROWS - 1);
    if (row > work.historyDepth) {
        // The row of the depth being left: coming back to it restores it.
        BattleHistoryRow& saved = work.history[work.historyDepth];
        for (int i = 0; i < BATTLE_PLAY_SLOTS; ++i) {
            CBattlePlaySlot& slot = work.slots[i];
            saved.alphaTarget[i] = slot.alphaTarget;
            saved.involved[i] = slot.involved;
            // Saved first, dimmed after, so that the row keeps the full values. Characters of the
            // action being left stay on stage as the enclosing group, at the lower alpha.
            if (slot.involved == BATTLE_INVOLVED_NOW) {
                slot.involved = BATTLE_INVOLVED_GROUP;
                slot.alphaTarget = BATTLE_ALPHA_ENCLOSING;
            }
        }
        saved.actor = work.actorSlot;
    } else if (row < work.historyDepth) {
        const BattleHistoryRow& saved = work.history[row];
        for (int i = 0; i < BATTLE_PLAY_SLOTS; ++i) {
            work.slots[i].alphaTarget = saved.alphaTarget[i];
            work.slots[i].involved = saved.involved[i];
        }
        // The group's own actor is current again, which BeginGroupEnd relies on when it clears
        // that actor's display.
        work.actorSlot = saved.actor;
    }
    work.historyDepth = row;
}

// Once a turn a character pays its skill's gauge from what it shows and from its copy.
void PayGauge(CBattlePlaySlot& slot, const int cost)
{
    // gaugePaid makes a group start and its resolved entry charge once between them;
    // StepAfterAction lowers it after the resolved entry.
    if (slot.gaugePaid || !slot.chara)
        return;
    slot.gaugePaid = true;
    // The shown value and the character's value are charged separately, since they can differ
    // during playback. Each stops at 0: a mana of 30 with a cost of 50 leaves 0.
    slot.record.mana = std::max(slot.record.mana - cost, 0);
    slot.chara->SetBattleMana(std::max(slot.chara->GetBattleMana() - cost, 0));
}

// Applies a resolved entry to the characters in one go, before anything is shown. The order
// counts: the guard pays, the gauges are noted, then the record is replayed.
HRESULT ResolveAction(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    const FlowAction& record = action.entry.record;
    CFlowChar* const actor = RoleCharacter(work, action.side, action.role);
    work.sideActor = actor;
    work.sideDefending = action.defending;
    if (action.defending) {
        // The guard pays once per action, whoever it defends.
        int cost = action.defending->cost;
        for (int i = 0; i < record.targetCount; ++i) {
            const int side = work.SlotSideOf(static_cast<int>(record.targets[i].marks & FLOW_MARK_SIDE_A));
            CBattlePlaySlot& guard = work.Slot(side, kGuardRole);
            // A guard that has paid is passed over, so several targets on one side charge it once.
            // Only the character's value drops here; the shown gauge follows at the first hit.
            if (guard.gaugePaid || !guard.chara)
                continue;
            guard.chara->SetBattleMana(std::max(guard.chara->GetBattleMana() - cost, 0));
            guard.gaugePaid = true;
            // The full cost is taken once; another unpaid guard reached later in the loop pays 0
            // but is still marked as paid.
            cost = 0;
        }
    }
    // Taken after the guard's payment and before the replay, so the value holds the cost but not
    // what the replay does to the gauge. TargetHit shows it for the guard.
    for (CBattlePlaySlot& slot : work.slots)
        if (slot.chara)
            slot.pendingGauge = slot.chara->GetBattleMana();
    CFlowSide& own = work.sides.OwnSide(*actor);
    CFlowSide& other = work.sides.OtherSide(*actor);
    CActionReplay replay;
    // The two sides go in by a fixed order, not as own and other: the acting side comes first when
    // actorSide is non-zero and second when it is 0.
    replay.Set(&record, actor, action.defending, record.actorSide != 0 ? &own : &other,
               record.actorSide != 0 ? &other : &own);
    replay.Replay();
    // A setup skill used from a character slot calls in the side-wide slot, which starts with the
    // caller's shown values. It returns before the field attributes, so those stay as they were.
    if ((action.skill->flags & kSkillSetup) && action.role < BATTLE_SIDE_WIDE_ROLE) {
        work.sides.CallIn(*actor);
        work.Slot(action.side, BATTLE_SIDE_WIDE_ROLE).record = work.slots[action.slot].record;
        action.setup = true;
        return S_OK;
    }
    work.fieldAttributes.ApplyBefore(*action.skill, action.defending);
    work.fieldAttributes.ApplyAction(*action.skill, action.defending);
    return S_OK;
}

void AddTarget(CTWork_BattleAnimeControl& work, const FlowTargetEntry& entry)
{
    BattleCurrentAction& action = work.action;
    const int side = work.SlotSideOf(static_cast<int>(entry.marks & FLOW_MARK_SIDE_A));
    // Entries count roles from 1, slots from 0: role 2 becomes slot role 1, and role 0 is clamped
    // to 0. On an all-rounder's side the targets all fall on role 0.
    const int role = work.allRounder[side] ? 0 : std::clamp(entry.role - 1, 0, FLOW_ROLE_SLOTS - 1);
    // There is no bound check here. SetTargets adds up to FLOW_ACTION_TARGETS entries and then
    // perhaps the extra one, so the array needs room for one more than that.
    BattleActionTarget& target = action.targets[action.targetCount++];
    target = BattleActionTarget{};
    target.slot = side * BATTLE_SLOT_SIDE_SPAN + role;
    target.marks = entry.marks;
    // The numbers count only when their mark is set; otherwise the target carries 0, whatever the
    // entry holds.
    target.amount = (entry.marks & FLOW_MARK_AMOUNT) ? entry.amount : 0;
    target.reverse = (entry.marks & FLOW_MARK_REVERSED) ? entry.reverse : 0;
    // Summed over the targets, because ActorHit shows the actor one popup for the lot.
    action.counterTotal += entry.counter;
    // One bit for each side and role: with three role slots, side 1 role 2 sets bit 1 * 3 + 2 = 5.
    action.targetMask |= 1u << (side * FLOW_ROLE_SLOTS + role);
    if (entry.marks & FLOW_MARK_AMOUNT)
        action.amountTarget = true;
    work.slots[target.slot].alphaTarget = BATTLE_ALPHA_OPAQUE;
}

// A group start shows whom its skill aims at now, on the copies as the enclosed actions left them.
void RetargetGroupStart(CTWork_BattleAnimeControl& work, CFlowChar& actor)
{
    // This is the copy of the entry in work.action, so the queue keeps its recorded targets.
    FlowAction& record = work.action.entry.record;
    const CSkillInfo& skill = *work.action.skill;
    CTargetList selected;
    // Cleared before the search, so a failing Build leaves the group start without targets instead
    // of with the recorded ones.
    record.targetCount = 0;
    if (selected.Build((skill.flags & SKILL_FLAG_REVIVE) != 0, skill.opponent.target, work.sides.OwnSide(actor),
                       work.sides.OtherSide(actor)) != 0)
        return;
    const int count = std::min(selected.Count(), FLOW_ACTION_TARGETS);
    for (int i = 0; i < count; ++i) {
        // Only side and role are filled in. With no amount mark, these targets get no popup and do
        // not raise amountTarget.
        record.targets[i] = FlowTargetEntry{};
        record.targets[i].marks = selected[i]->IsSideA() ? FLOW_MARK_SIDE_A : 0;
        record.targets[i].role = selected[i]->Role();
    }
    record.targetCount = static_cast<BYTE>(count);
}

void SetTargets(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    const FlowAction& record = action.entry.record;
    action.paidHP = record.paidHP;
    const bool called = (action.skill->flags & kSkillSetup) != 0;
    // The group start of a setup skill shows its actor alone.
    if (action.groupStart && called)
        return;
    const int count = std::min<int>(record.targetCount, FLOW_ACTION_TARGETS);
    for (int i = 0; i < count; ++i)
        AddTarget(work, record.targets[i]);
    if (!(action.skill->flags & kSkillExtraTarget) || called || action.setup)
        return;
    // The extra entry names one more target, or marks one already there.
    const FlowTargetEntry& extra = record.vanish;
    // The extra entry is placed by the same rule as AddTarget, all-rounder included, so that the
    // comparison below finds a target that is already in the list.
    const int side = work.SlotSideOf(static_cast<int>(extra.marks & FLOW_MARK_SIDE_A));
    const int slot = side * BATTLE_SLOT_SIDE_SPAN + (work.allRounder[side] ? 0 : std::clamp(extra.role - 1, 0, 2));
    for (int i = 0; i < action.targetCount; ++i)
        if (action.targets[i].slot == slot) {
            action.targets[i].marks |= kSkillSetup;
            return;
        }
    AddTarget(work, extra);
    // Set even if the extra entry has no amount mark, so the action plays as one that takes an
    // amount.
    action.amountTarget = true;
}

// The order of the tests decides: a guarded attack with an amount is mode 2, not 1, while guarded
// magic falls through to the later tests. PrepareReaction gives modes 1 and 4 the damage motion,
// lets mode 2 choose for each target, and gives modes 0 and 3 no reaction.
int PlayModeOf(const BattleCurrentAction& action)
{
    if (action.groupStart || action.setup)
        return 0;
    if (action.entry.record.guard && action.skill->type != kSkillTypeMagic)
        return 2;
    if (action.skill->flags & kSkillSignedPopups)
        return 3;
    if (action.amountTarget)
        return 1;
    return action.targetCount > 0 ? 4 : 0;
}

// Closes a group: its actor gets back the involvement and alpha saved for this depth and its
// cockpit display is cleared. StepHistory must have run for the entry, since it restores
// actorSlot. Without an actor only the pause follows.
HRESULT BeginGroupEnd(CTWork_BattleAnimeControl& work)
{
    const int row = std::clamp(work.action.entry.depth, 0, BATTLE_HISTORY_ROWS - 1);
    const int actor = work.actorSlot;
    if (actor >= 0) {
        work.slots[actor].involved = work.history[row].involved[actor];
        work.slots[actor].alphaTarget = work.history[row].alphaTarget[actor];
        const UINT side = static_cast<UINT>(SideOf(actor));
        Tolerate(SRC_LOC, TCtrlBattleCockpit_SelectSlot(work.cockpitTask, side, -1));
        Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowSkill(work.cockpitTask, side, nullptr, 0));
        Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowTiming(work.cockpitTask, side, -1));
    }
    return Go(work, BattleAnime_Pause, StepPause);
}

HRESULT StepBeginAction(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    const FlowAction& record = action.entry.record;
    // Comes before everything else because it may change actorSlot and the slots' alpha, which the
    // group end and the targets below build on.
    StepHistory(work, action.entry.depth);
    action.side = work.SlotSideOf(record.actorSide);
    // Counted from 1 in the record, so actor role 1 is slot role 0. The upper limit lets the
    // side-wide role through, and an all-rounder keeps that role too.
    action.role = std::clamp(record.actorRole - 1, 0, BATTLE_SIDE_WIDE_ROLE);
    if (work.allRounder[action.side] && action.role != BATTLE_SIDE_WIDE_ROLE)
        action.role = 0;
    action.playedRole = action.role;
    action.slot = action.side * BATTLE_SLOT_SIDE_SPAN + action.role;
    // A group end leaves here: it needs no skill of its own and goes straight to the pause.
    if (record.kind == FLOW_ACTION_FAILED)
        return BeginGroupEnd(work);

    CFlowChar* const actor = RoleCharacter(work, action.side, action.role);
    action.skill = actor ? actor->Skill() : nullptr;
    // Later steps use action.skill without a test, so an actor without a skill ends the action
    // here. The same holds for the guard's skill when the record is guarded.
    if (!action.skill)
        return ReportError(SRC_LOC, E_FAIL);
    if (record.guard) {
        const CFlowChar* const guard = RoleCharacter(work, 1 - action.side, kGuardRole);
        action.defending = guard ? guard->Skill() : nullptr;
        if (!action.defending)
            return ReportError(SRC_LOC, E_FAIL);
    }
    CBattlePlaySlot& slot = work.slots[action.slot];
    // The side-wide slot pays no gauge and has no row to select.
    if (action.role < BATTLE_SIDE_WIDE_ROLE) {
        PayGauge(slot, action.skill->cost);
        Tolerate(SRC_LOC, TCtrlBattleCockpit_SelectSlot(work.cockpitTask, static_cast<UINT>(action.side), action.role));
    }
    action.groupStart = record.kind == FLOW_ACTION_START;
    // Only resolved entries change the characters; a group start merely shows what is coming.
    if (record.kind == FLOW_ACTION_RESOLVED)
        if (const HRESULT hr = ResolveAction(work); FAILED(hr))
            return hr;
    // Has to come before SetTargets, which reads the list written here.
    if (action.groupStart && !(action.skill->flags & kSkillSetup))
        RetargetGroupStart(work, *actor);
    SetTargets(work);
    // GetHP already gives the outcome, so a character is marked as dying here while its shown hit
    // points are still to fall.
    for (int i = 0; i < action.targetCount; ++i)
        if (const CBattlePlaySlot& target = work.slots[action.targets[i].slot]; target.chara && target.chara->GetHP() < 1)
            work.slots[action.targets[i].slot].dying = true;
    if (slot.chara && slot.chara->GetHP() < 1)
        slot.dying = true;
    action.playMode = PlayModeOf(action);
    action.compositionMode = action.skill->type == kSkillTypeAttack  ? 1
                             : action.skill->type == kSkillTypeMagic ? 2
                                                                     : 0;
    return Go(work, BattleAnime_StartEffect, StepStartEffect);
}

void SplitHits(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    // Read from the actor's loaded effect, so LoadActorEffect must come first. The cap keeps the
    // count within the step arrays.
    action.stepCount = std::min(GetEsoCtrlTotalTime(&work.slots[action.slot]), BATTLE_HIT_STEPS);
    // With no steps HitEvents passes -1 as the index, and StepWaitEffect sets the shown hit points
    // at the end.
    if (action.stepCount < 1) {
        action.stepCount = 0;
        return;
    }
    const auto split = [&action, &work](const int index) {
        const CBattlePlaySlot& slot = work.slots[index];
        if (!slot.chara)
            return;
        // Positive for a loss, negative for healing. From 100 shown to 70 in 4 steps: 30 / 4 = 7
        // for each step, and the last takes 7 + 2 = 9, so the sum is again 30.
        const int change = slot.record.hp - slot.chara->GetHP();
        int* const steps = action.steps[index];
        std::fill(steps, steps + BATTLE_HIT_STEPS, 0);
        std::fill(steps, steps + action.stepCount, change / action.stepCount);
        steps[action.stepCount - 1] += change % action.stepCount;
    };
    for (int i = 0; i < action.targetCount; ++i)
        split(action.targets[i].slot);
    // If the actor is also a target its steps are simply written again with the same numbers, not
    // doubled.
    split(action.slot);
}

HRESULT PrepareReaction(CTWork_BattleAnimeControl& work, BattleActionTarget& target)
{
    const BattleCurrentAction& action = work.action;
    LPCSTR motion = nullptr;
    target.reactionMode = 0;
    if (action.playMode == 1 || action.playMode == 4) {
        motion = BATTLE_MOTION_DAMAGE;
        target.reactionMode = 1;
    } else if (action.playMode == 2) {
        // Under a guard each target is judged by its own mark: defended ones play the guard's
        // animation, the others the damage motion.
        const bool defended = (target.marks & FLOW_MARK_DEFENDED) && action.defending;
        motion = defended ? action.defending->animation : BATTLE_MOTION_DAMAGE;
        target.reactionMode = defended ? 2 : 1;
    }
    const CBattlePlaySlot& slot = work.slots[target.slot];
    // The reaction path stays empty then, and ShowReaction leaves such a target as it is.
    if (!motion || !slot.chara)
        return S_OK;
    char path[BATTLE_PATH_SIZE];
    if (const HRESULT hr = BattleAnime_EffectFileName(slot.chara->GetSubName(), motion, path, sizeof path, true);
        FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Read once ahead so that the hit finds the reaction's pictures in the pool, owned by the target.
    CTestESOPlay reader(slot.GetPlayerId());
    if (const HRESULT hr = BattleAnime_LoadEffect(path, &reader); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = reader.LoadTextures(false, false, nullptr); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Set only after both loads worked, so a path that is not empty has been read through once.
    target.reaction = path;
    return S_OK;
}

int FirstTargetRole(const BattleCurrentAction& action)
{
    // Side-wide targets count as role 0 here, the same as having no target.
    if (action.targetCount == 0 || IsSideWide(action.targets[0].slot))
        return 0;
    return RoleOf(action.targets[0].slot);
}

HRESULT LoadActorEffect(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    CBattlePlaySlot& slot = work.slots[action.slot];
    const CFlowChar* const actor = RoleCharacter(work, action.side, action.role);
    char path[BATTLE_PATH_SIZE];
    // The actor needs no test: StepBeginAction took the skill from it. A setup uses one fixed
    // motion, everything else the skill's own animation.
    const HRESULT named = action.setup ? BattleAnime_EffectFileName(actor->GetSubName(), BATTLE_MOTION_SETUP, path,
                                                                    sizeof path, false)
                                       : BattleAnime_EffectFileName(actor->GetSubName(), action.skill->animation,
                                                                    path, sizeof path, true);
    if (FAILED(named))
        return ReportErrorHResult(SRC_LOC, named);
    // The slot's old objects go before the new effect is loaded into the same slot.
    slot.ResetObjects();
    if (const HRESULT hr = BattleAnime_LoadEffect(path, &slot); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    slot.effectFile = path;
    slot.waitMotion = false;
    // Its hit markers count while a target takes an amount.
    slot.SetVariant(action.amountTarget ? 1 : 0);
    // Side-wide actors, and actors that already showed their opening in the group start, begin at
    // marker 1.
    if (IsSideWide(action.slot) || action.playedBefore)
        slot.JumpToMarker(1);
    if (const HRESULT hr = slot.LoadTextures(false, false, nullptr); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BattleCompositionChoice choice;
    choice.mode = action.compositionMode;
    choice.playedRole = action.playedRole;
    choice.targetRole = FirstTargetRole(action);
    choice.area = (action.skill->flags & BATTLE_AREA_SKILL_FLAGS) != 0;
    choice.setup = action.setup;
    choice.attribute = action.skill->colour;
    choice.skillId = action.skill->globalId;
    // Done last because it chooses among the entries of the file just loaded. slot.mirror is
    // passed along here; ReactionOffset and ShowReaction read it later.
    BattleAnime_ChooseCompositions(slot.Entries(), choice, slot.mirror);
    return S_OK;
}

void Involve(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    work.slots[action.slot].SetPlaying(true);
    // Only characters of the action before are cleared. Slots held for an enclosing group keep
    // their own mark and so escape the fade below.
    for (CBattlePlaySlot& slot : work.slots)
        if (slot.chara && slot.involved == BATTLE_INVOLVED_NOW)
            slot.involved = 0;
    RelinkSlots(work);
    const auto involve = [&work](const int index) {
        work.slots[index].involved = BATTLE_INVOLVED_NOW;
        work.slots[index].alphaTarget = BATTLE_ALPHA_OPAQUE;
    };
    involve(action.slot);
    for (int i = 0; i < action.targetCount; ++i)
        involve(action.targets[i].slot);
    // Only the characters of the current action stay: the others fade out, an enclosing group's stay half seen.
    if (work.playIndex == 0)
        for (CBattlePlaySlot& slot : work.slots)
            if (slot.involved == 0)
                slot.alphaTarget = 0;
}

HRESULT StepStartEffect(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    CBattlePlaySlot& slot = work.slots[action.slot];
    const UINT side = static_cast<UINT>(action.side);
    const bool sideWide = IsSideWide(action.slot);
    // Read before played is raised. A group start thus sees false and plays the opening, and its
    // resolved entry sees true and starts past it.
    action.playedBefore = slot.played;
    slot.played = true;
    if (sideWide)
        Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowRzSkill(work.cockpitTask, side, nullptr, 0));
    Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowSkill(work.cockpitTask, side, action.skill->name, SkillKind(*action.skill)));
    Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowTiming(work.cockpitTask, side, action.entry.timing));
    // A guard's group start shows name and timing in the cockpit but loads no effect.
    if (action.groupStart && action.skill->type == kSkillTypeGuard)
        return Go(work, BattleAnime_EndAction, StepEndAction);

    if (const HRESULT hr = LoadActorEffect(work); FAILED(hr))
        return hr;
    Involve(work);
    const bool resolved = action.entry.record.kind == FLOW_ACTION_RESOLVED;
    // LoadActorEffect has run by now, which SplitHits needs. Reactions are prepared only for
    // targets across from the actor; those on its own side keep their present motion.
    if (resolved) {
        SplitHits(work);
        for (int i = 0; i < action.targetCount; ++i)
            if (SideOf(action.targets[i].slot) != action.side)
                if (const HRESULT hr = PrepareReaction(work, action.targets[i]); FAILED(hr))
                    return hr;
    }
    if (!sideWide && slot.chara) {
        if (!action.playedBefore)
            Tolerate(SRC_LOC, TCtrlChild_BattleMessage_SkillStart(work.messageTask, slot.chara->GetSubName(),
                                                                  action.skill, &slot.wordsPosition));
        else
            Tolerate(SRC_LOC, TCtrlChild_BattleMessage_SkillWords(work.messageTask, slot.chara->GetSubName(),
                                                                  action.skill, slot.wordsPosition));
    }
    action.running = true;
    // Entered without running the step, so the effect gets a frame before StepWaitEffect asks
    // whether it is over. It precedes the cockpit call because that call's result is returned.
    work.EnterState(BattleAnime_WaitEffect);
    if (sideWide)
        return TCtrlBattleCockpit_SkillEffectAt(work.cockpitTask, side, action.skill,
                                                kSideWideEffectX + (action.side == 1 ? kSideWideEffectSpan : 0),
                                                kSideWideEffectY, kSideWideEffectKey, 1);
    return TCtrlBattleCockpit_SkillEffect(work.cockpitTask, side, action.skill, AnchorPosition(slot),
                                          action.setup ? 1 : 0);
}

// A further target's reaction stands off the first by its role slot, facing as its side and the mirror say.
D3DXVECTOR3 ReactionOffset(const CTWork_BattleAnimeControl& work, const BattleActionTarget& target)
{
    const BattleActionTarget* const first = work.action.targets;
    // Compared by address, so callers must pass an element of action.targets and not a copy.
    if (&target == first)
        return {0, 0, 0};
    const float* const place = kReactionOffsets[RoleOf(target.slot) % FLOW_ROLE_SLOTS];
    D3DXVECTOR3 offset{place[0], place[1], place[2]};
    // The two flips cancel out: role 1 is at x -82 on side 0, at 82 on side 1, and at -82 again on
    // side 1 when the actor is mirrored.
    if (SideOf(target.slot) == 1)
        offset.x = -offset.x;
    if (work.slots[work.action.slot].mirror)
        offset.x = -offset.x;
    return offset;
}

HRESULT ShowReaction(CTWork_BattleAnimeControl& work, const BattleActionTarget& target)
{
    CBattlePlaySlot& slot = work.slots[target.slot];
    if (target.reaction.empty())
        return S_OK;
    // Taken before ResetObjects, because the position comes from the objects that the reset
    // clears.
    const D3DXVECTOR3 anchor = AnchorPosition(slot);
    const D3DXVECTOR3 offset = ReactionOffset(work, target);
    slot.ResetObjects();
    if (const HRESULT hr = BattleAnime_LoadEffect(target.reaction.c_str(), &slot); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    slot.effectFile = target.reaction;
    slot.waitMotion = false;
    for (EsoFileData& part : slot.Entries())
        BattleAnime_SelectComposition(part, BATTLE_POSITION_COMPOSITIONS[RoleOf(target.slot) % FLOW_ROLE_SLOTS]);
    if (CTest3DObject* const root = slot.GetRoot()) {
        if (g_EsoShared.root)
            root->SetBaseObject(g_EsoShared.root, 0, true);
        root->Matrix().SetPosition(anchor.x + offset.x, anchor.y + offset.y, anchor.z + offset.z);
        if (work.slots[work.action.slot].mirror)
            root->Matrix().SetScale(-1, 1, 1);
        // The hit's popups read the place now, before the frame's own tree update.
        CTest3DObject::UpdateTree(g_EsoShared.root ? g_EsoShared.root : root);
    }
    slot.SetPlaying(true);
    // Set at once, without a fade, so that the reaction is fully visible at the hit.
    slot.SetAlphaNow(BATTLE_ALPHA_OPAQUE);
    if (const HRESULT hr = slot.LoadTextures(false, false, nullptr); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void MoveShown(CBattlePlaySlot& slot, const int step)
{
    // A negative step heals. The result stays between 0 and maxHP: 5 left and a step of 7 gives 0.
    // The inner max keeps the upper limit from falling below the lower, which std::clamp does not
    // allow.
    slot.record.hp = std::clamp(slot.record.hp - step, 0, std::max(slot.record.maxHP, 0));
}

HRESULT TargetHit(CTWork_BattleAnimeControl& work, BattleActionTarget& target, const int index)
{
    const BattleCurrentAction& action = work.action;
    if (!work.slots[target.slot].chara && !IsSideWide(target.slot)) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONEXCLAMATION,
                              "「pTargetChara->m_pFChara == NULL」です。\n\nオフェンスとディフェンスの参照ミスと思われるので反転します。");
        // Moves the target to the same role on the other side. The change is made in
        // action.targets, so later hits and StepReactions use the new slot.
        target.slot = (target.slot + BATTLE_SLOT_SIDE_SPAN) % BATTLE_PLAY_SLOTS;
    }
    CBattlePlaySlot& slot = work.slots[target.slot];
    const UINT side = static_cast<UINT>(SideOf(target.slot));
    // The test for 0 or more matters: with stepCount 0 the index is -1 and would equal stepCount -
    // 1.
    const bool last = index >= 0 && index == action.stepCount - 1;
    // The reaction starts at the first hit. In play mode 2 it starts over at each counted hit.
    if ((index == 0 || (action.playMode == 2 && index >= 0)) && SideOf(target.slot) != action.side) {
        Tolerate(SRC_LOC, TCtrlBattleCockpit_BlinkSlot(work.cockpitTask, side, RowOf(target.slot)));
        if (target.reactionMode == 2 && index == 0) {
            Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowSkill(work.cockpitTask, side, SkillName(action.defending),
                                                           SkillKind(*action.defending)));
            Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowTiming(work.cockpitTask, side, kTimingDefended));
        }
        if (const HRESULT hr = ShowReaction(work, target); FAILED(hr))
            return hr;
    }
    // The character is up again from the first hit, so Speak and StepReactions no longer treat it
    // as dying.
    if ((action.skill->flags & kSkillRevives) && index == 0) {
        slot.dying = false;
        Tolerate(SRC_LOC, TCtrlBattleCockpit_SetDown(work.cockpitTask, side, RowOf(target.slot), 0));
    }
    if (!IsSideWide(target.slot) && index >= 0 && (target.marks & FLOW_MARK_AMOUNT)) {
        // The popup shows the whole amount once, at the last counted hit, while the shown hit
        // points move a part at each hit.
        if (last)
            Tolerate(SRC_LOC, TCtrlBattleCockpit_HitPointPopup(
                                  work.cockpitTask, side, target.amount, action.playMode == 3 ? 1 : 0, 0,
                                  target.reverse, (target.marks & FLOW_MARK_REVERSED) ? 1 : 0, 0, AnchorPosition(slot)));
        MoveShown(slot, action.steps[target.slot][index]);
    }
    if (index == 0 && action.defending) {
        CBattlePlaySlot& guard = work.Slot(SideOf(target.slot), kGuardRole);
        // -1 marks the value as shown, so a second target with the same guard does not write it
        // again.
        if (guard.pendingGauge >= 0) {
            guard.record.mana = guard.pendingGauge;
            guard.pendingGauge = -1;
        }
    }
    return S_OK;
}

HRESULT ActorHit(CTWork_BattleAnimeControl& work, const int index)
{
    const BattleCurrentAction& action = work.action;
    CBattlePlaySlot& slot = work.slots[action.slot];
    const UINT side = static_cast<UINT>(action.side);
    // The actor's hit points move only if a target countered; the index test keeps -1 out of the
    // array.
    if (action.counterTotal != 0 && index >= 0)
        MoveShown(slot, action.steps[action.slot][index]);
    if (index == 0)
        Tolerate(SRC_LOC, TCtrlBattleCockpit_BlinkSlot(work.cockpitTask, side, action.role));
    if (index >= 0 && index == action.stepCount - 1)
        Tolerate(SRC_LOC, TCtrlBattleCockpit_HitPointPopup(work.cockpitTask, side, action.counterTotal, 0, 1, 0, 0,
                                                           action.paidHP, AnchorPosition(slot)));
    if (index == 0 && slot.chara) {
        // The skill's cost left the shown mana in StepBeginAction, so the difference is what the
        // replay did to it: from 40 to 25 is passed on as -15.
        const int before = slot.record.mana;
        slot.record.mana = slot.chara->GetBattleMana();
        Tolerate(SRC_LOC, TCtrlBattleCockpit_StatusEffects(work.cockpitTask, side, 0, action.skill, action.defending,
                                                           0, slot.record.mana - before, AnchorPosition(slot)));
    }
    return S_OK;
}

void Speak(CTWork_BattleAnimeControl& work)
{
    const BattleCurrentAction& action = work.action;
    // One line is spoken for the action. A dying character comes first, searched from the highest
    // slot down; otherwise the first target with a character reacts.
    for (int i = BATTLE_PLAY_SLOTS - 1; i >= 0; --i)
        if (work.slots[i].dying && work.slots[i].chara) {
            Tolerate(SRC_LOC, TCtrlChild_BattleMessage_Death(work.messageTask, work.slots[i].chara->GetSubName()));
            return;
        }
    for (int i = 0; i < action.targetCount; ++i) {
        const CBattlePlaySlot& target = work.slots[action.targets[i].slot];
        if (IsSideWide(action.targets[i].slot) || !target.chara)
            continue;
        Tolerate(SRC_LOC, TCtrlChild_BattleMessage_Reaction(work.messageTask, target.chara->GetSubName(),
                                                            SideOf(action.targets[i].slot) == action.side,
                                                            action.compositionMode,
                                                            static_cast<int>(action.targets[0].marks)));
        return;
    }
}

HRESULT StepNextAction(CTWork_BattleAnimeControl& work)
{
    // Waits before the counter moves, so a busy message delays an entry but does not skip one.
    if (TCtrlChild_BattleMessage_IsBusy(work.messageTask))
        return S_OK;
    for (CBattlePlaySlot& slot : work.slots)
        slot.ReleaseTextures();
    // Play starts this at -1, so the first entry is 0. With 3 entries the fourth pass reaches 3
    // and finishes; an empty queue finishes on the first pass.
    ++work.playIndex;
    if (work.playIndex >= work.queueCount) {
        work.action = BattleCurrentAction{};
        return Go(work, BattleAnime_Finish, StepFinish);
    }
    const BattleQueueEntry& entry = work.queue[work.playIndex];
    // A group end works on the actor its group started with.
    if (entry.record.kind != FLOW_ACTION_FAILED)
        work.action = BattleCurrentAction{};
    work.action.entry = entry;
    // Hits are counted from 0 within each entry, because HitEvents uses the count as an index into
    // the steps.
    work.hitCounter = 0;
    return Go(work, BattleAnime_BeginAction, StepBeginAction);
}

HRESULT StepWaitEffect(CTWork_BattleAnimeControl& work)
{
    BattleCurrentAction& action = work.action;
    CBattlePlaySlot& slot = work.slots[action.slot];
    // Raised by HitEvents. The effect is held only if a message is still running; StepHit releases
    // it when the message ends.
    if (action.hitPending) {
        action.hitPending = false;
        if (TCtrlChild_BattleMessage_IsBusy(work.messageTask))
            BattleAnime_SetPaused(slot, true);
        return Go(work, BattleAnime_Hit, StepHit);
    }
    // Either condition ends the wait: the effect has run out, or StepHit stopped the player for a
    // group start.
    if (!slot.IsAllDone() && slot.IsPlaying())
        return S_OK;
    // Brings the shown hit points to the outcome, also when the effect gave fewer hits than there
    // were steps.
    for (CBattlePlaySlot& each : work.slots)
        if (each.chara)
            each.record.hp = each.chara->GetHP();
    return Go(work, BattleAnime_Reactions, StepReactions);
}

HRESULT StepHit(CTWork_BattleAnimeControl& work)
{
    const BattleCurrentAction& action = work.action;
    CBattlePlaySlot& slot = work.slots[action.slot];
    if (TCtrlChild_BattleMessage_IsBusy(work.messageTask))
        return S_OK;
    // Undoes the hold from StepWaitEffect; if the effect was not held this changes nothing.
    BattleAnime_SetPaused(slot, false);
    if (action.groupStart) {
        // A group start shows its actor up to the first hit; its reactions follow as entries of their own.
        BattleAnime_SetPaused(slot, true);
        // A stopped player is what lets StepWaitEffect go on although the effect has not reached
        // its end.
        slot.SetPlaying(false);
    } else if (!IsSideWide(action.slot) && slot.chara) {
        Tolerate(SRC_LOC, TCtrlChild_BattleMessage_SkillWords(work.messageTask, slot.chara->GetSubName(),
                                                              action.skill, slot.wordsPosition));
    }
    return Go(work, BattleAnime_WaitEffect, StepWaitEffect);
}

HRESULT StepReactions(CTWork_BattleAnimeControl& work)
{
    const BattleCurrentAction& action = work.action;
    float lowest = 0;
    float highest = 0;
    D3DXVECTOR3 first{0, 0, 0};
    int dying = 0;
    bool sideDying[2] = {};
    // Gives one slot its motion after the hit, death or wait, and gathers for the dying ones what
    // the camera move needs.
    const auto afterHit = [&](const int index) -> HRESULT {
        CBattlePlaySlot& slot = work.slots[index];
        // A character shown down before has nothing left to play.
        if (!slot.chara || IsSideWide(index) || slot.dyingShown)
            return S_OK;
        if (slot.dying) {
            if (const HRESULT hr = PlayMotion(slot, RoleOf(index), BATTLE_MOTION_DEATH); FAILED(hr))
                return hr;
            const D3DXVECTOR3 at = AnchorPosition(slot);
            // The first death sets both ends, later ones widen them. Deaths at x -100 and 40 put
            // the camera at (-100 + 40) / 2 = -30.
            lowest = dying == 0 ? at.x : std::min(lowest, at.x);
            highest = dying == 0 ? at.x : std::max(highest, at.x);
            if (dying == 0)
                first = at;
            ++dying;
            sideDying[SideOf(index)] = true;
            return S_OK;
        }
        return PlayMotion(slot, RoleOf(index), BATTLE_MOTION_WAIT);
    };
    if (!action.groupStart) {
        for (int i = 0; i < action.targetCount; ++i)
            if (const HRESULT hr = afterHit(action.targets[i].slot); FAILED(hr))
                return hr;
        // The actor comes after its targets, and may itself be dying from a counter or from hit
        // points it paid.
        if (const HRESULT hr = afterHit(action.slot); FAILED(hr))
            return hr;
    }
    if (dying == 0)
        return Go(work, BattleAnime_EndAction, StepEndAction);
    // With deaths on both sides the camera goes to the middle of the stage and further back, at
    // the height of the first one found.
    if (sideDying[0] && sideDying[1])
        StartEsoCameraMove(0, first.y, 0, kBothSidesDistance, kCameraFrames);
    else
        StartEsoCameraMove((lowest + highest) / 2, first.y, first.z, kDeathDistance, kCameraFrames);
    // The step is left for the next frame, so the death motions have started before StepWaitDeaths
    // asks whether they are done.
    work.EnterState(BattleAnime_WaitDeaths);
    return S_OK;
}

HRESULT StepWaitDeaths(CTWork_BattleAnimeControl& work)
{
    bool running = false;
    for (int i = 0; i < BATTLE_PLAY_SLOTS; ++i) {
        CBattlePlaySlot& slot = work.slots[i];
        if (!slot.dying || slot.dyingShown)
            continue;
        // Characters are put down one by one as their motions end; one that still runs keeps the
        // state waiting but not the others.
        if (!slot.IsAllDone()) {
            running = true;
            continue;
        }
        slot.ResetObjects();
        slot.FileRelease();
        slot.effectFile.clear();
        // Keeps this step and StepReactions from handling the character again.
        slot.dyingShown = true;
        slot.dead = true;
        Tolerate(SRC_LOC, TCtrlBattleCockpit_SetDown(work.cockpitTask, static_cast<UINT>(SideOf(i)), RowOf(i), 1));
    }
    // The fallen, their message and the camera move must all be finished before the action ends.
    if (running || TCtrlChild_BattleMessage_IsBusy(work.messageTask) || g_EsoCamera.move.active)
        return S_OK;
    return Go(work, BattleAnime_EndAction, StepEndAction);
}

HRESULT StepEndAction(CTWork_BattleAnimeControl& work)
{
    if (TCtrlChild_BattleMessage_IsBusy(work.messageTask))
        return S_OK;
    // Lowered only after the message, so the action counts as running while its words are on show.
    work.action.running = false;
    // Whatever the effect did to the global root ends with the action.
    if (g_EsoShared.root)
        g_EsoShared.root->Matrix().Reset();
    return Go(work, BattleAnime_AfterAction, StepAfterAction);
}

HRESULT StepAfterAction(CTWork_BattleAnimeControl& work)
{
    const BattleCurrentAction& action = work.action;
    CBattlePlaySlot& actor = work.slots[action.slot];
    // Remembered for StepHistory, which saves it on entering a group, and for BeginGroupEnd.
    work.actorSlot = action.slot;
    // After its resolved entry an actor can pay and play its opening again. A guard keeps both
    // flags, so it is not charged a second time here.
    if (action.entry.record.kind == FLOW_ACTION_RESOLVED && action.role != kGuardRole)
        actor.gaugePaid = actor.played = false;
    Tolerate(SRC_LOC, TCtrlBattleCockpit_SelectSlot(work.cockpitTask, 0, -1));
    // Skill name and timing stay on show for a group start, since the entries inside the group
    // come next.
    if (action.groupStart)
        return Go(work, BattleAnime_NextAction, StepNextAction);
    for (UINT side = 0; side < 2; ++side) {
        Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowSkill(work.cockpitTask, side, nullptr, 0));
        Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowTiming(work.cockpitTask, side, -1));
    }
    if (action.setup)
        Tolerate(SRC_LOC, TCtrlBattleCockpit_ShowRzSkill(work.cockpitTask, static_cast<UINT>(action.side),
                                                         action.skill->name, SkillKind(*action.skill)));
    // After the last entry the characters that had faded out come back, and a pause follows before
    // StepNextAction finds the end of the queue.
    if (work.playIndex == work.queueCount - 1) {
        for (CBattlePlaySlot& slot : work.slots)
            if (slot.chara && slot.involved != BATTLE_INVOLVED_NOW)
                slot.alphaTarget = BATTLE_ALPHA_OPAQUE;
        return Go(work, BattleAnime_Pause, StepPause);
    }
    // An actor still marked for this action fades out now; one held for an enclosing group stays.
    if (actor.involved == BATTLE_INVOLVED_NOW) {
        actor.involved = 0;
        actor.alphaTarget = 0;
    }
    // action refers to work.action, which StepNextAction clears, so nothing may be read through it
    // after this call.
    return Go(work, BattleAnime_NextAction, StepNextAction);
}

HRESULT StepPause(CTWork_BattleAnimeControl& work)
{
    // The call that starts the pause counts too. If BATTLE_PAUSE_FRAMES were 30, 29 calls would
    // wait and the 30th would go on.
    if (work.action.pauseFrames < BATTLE_PAUSE_FRAMES - 1) {
        ++work.action.pauseFrames;
        return S_OK;
    }
    work.action.pauseFrames = 0;
    // Clears the group marks as well, so the next action starts with no slot held on stage.
    for (CBattlePlaySlot& slot : work.slots)
        slot.involved = 0;
    work.EnterState(BattleAnime_NextAction);
    return S_OK;
}

HRESULT StepFinish(CTWork_BattleAnimeControl& work)
{
    for (int i = 0; i < BATTLE_PLAY_SLOTS; ++i) {
        CBattlePlaySlot& slot = work.slots[i];
        // The side-wide slots fade out, the role slots come back in full.
        slot.alphaTarget = IsSideWide(i) ? 0 : BATTLE_ALPHA_OPAQUE;
        if (!slot.chara)
            continue;
        // Brings the shown values to the outcome once more, this time with the gauge, whatever the
        // hits have shown.
        slot.record.hp = slot.chara->GetHP();
        slot.record.mana = slot.chara->GetBattleMana();
    }
    // The next Play starts outside any group, even if the queue ended inside one.
    work.historyDepth = 0;
    BattleAnime_SetDone(work);
    return S_OK;
}

bool RoleSlotsFaded(CTWork_BattleAnimeControl& work)
{
    // Asks only whether the slots have reached their target alpha, so the same test serves the
    // fade out and the fade in.
    for (int role = 0; role < FLOW_ROLE_SLOTS; ++role)
        if (!work.Slot(work.roleChange.side, role).AlphaReached())
            return false;
    return true;
}

HRESULT StepRoleFadeOut(CTWork_BattleAnimeControl& work)
{
    // Only roles that change fade: with numbers {1, 0, 2} slots 0 and 1 go and slot 2 stays in
    // view.
    for (int role = 0; role < FLOW_ROLE_SLOTS; ++role)
        if (work.roleChange.numbers[role] != role)
            work.Slot(work.roleChange.side, role).alphaTarget = 0;
    work.EnterState(BattleAnime_RoleApply);
    return S_OK;
}

HRESULT StepRoleApply(CTWork_BattleAnimeControl& work)
{
    // The change waits until the slots have faded, so the characters are not seen switching
    // places.
    if (!RoleSlotsFaded(work))
        return S_OK;
    if (const HRESULT hr = work.ApplyRoleChange(); FAILED(hr))
        return hr;
    // Set for all roles; those that did not change are already there and do not hold up the fade
    // in.
    for (int role = 0; role < FLOW_ROLE_SLOTS; ++role)
        work.Slot(work.roleChange.side, role).alphaTarget = BATTLE_ALPHA_OPAQUE;
    work.EnterState(BattleAnime_RoleFadeIn);
    return S_OK;
}

HRESULT StepRoleFadeIn(CTWork_BattleAnimeControl& work)
{
    if (RoleSlotsFaded(work))
        BattleAnime_SetDone(work);
    return S_OK;
}

}  // namespace

void BattleAnime_SetPaused(CTestESOPlay& player, const bool paused)
{
    // The player can only be toggled, and the toggle returns the new state. To make sure that a
    // running player is not paused, the first toggle gives true, which is not wanted, and the
    // second turns it back.
    if (player.TogglePause() != paused)
        player.TogglePause();
}

HRESULT CTWork_BattleAnimeControl::HitEvents()
{
    const int counted = hitCounter++;
    // With stepCount 3 the hits get 0, 1 and 2, and any further hit gets -1, which still marks a
    // hit but moves no values.
    const int index = counted < action.stepCount ? counted : -1;
    action.hitPending = true;
    for (int i = 0; i < action.targetCount; ++i)
        if (const HRESULT hr = TargetHit(*this, action.targets[i], index); FAILED(hr))
            return hr;
    // The side-wide slot has no row, shown hit points or gauge to update as an actor.
    if (!IsSideWide(action.slot))
        if (const HRESULT hr = ActorHit(*this, index); FAILED(hr))
            return hr;
    // Speaks after the targets were handled, because TargetHit may have moved a target or taken
    // back a death.
    if (!action.spoke) {
        action.spoke = true;
        Speak(*this);
    }
    return S_OK;
}


// The state functions are thin: each hands its step to RunBattleAnimeState together with its own
// source location.
int* BattleAnime_BeginAction(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepBeginAction);
}

int* BattleAnime_StartEffect(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepStartEffect);
}









void BattleAnime_SetDone(CTWork_BattleAnimeControl& work)
{
    // Ends the queue playback and the role change alike. The caller sees done through IsDone, and
    // the task rests in the idle state.
    work.done = true;
    work.EnterState(BattleAnime_Idle);
}

int* BattleAnime_NextAction(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepNextAction);
}

int* BattleAnime_WaitEffect(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepWaitEffect);
}

int* BattleAnime_Hit(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepHit);
}

int* BattleAnime_Reactions(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepReactions);
}

int* BattleAnime_WaitDeaths(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepWaitDeaths);
}

int* BattleAnime_EndAction(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepEndAction);
}

int* BattleAnime_AfterAction(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepAfterAction);
}

int* BattleAnime_Pause(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepPause);
}

int* BattleAnime_Finish(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepFinish);
}

// First state of a role change. The steps read work.roleChange, so its side and numbers must be
// filled in before this state is entered.
int* BattleAnime_RoleFadeOut(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepRoleFadeOut);
}

int* BattleAnime_RoleApply(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepRoleApply);
}

int* BattleAnime_RoleFadeIn(int* const result, CTaskInfo* const task)
{
    return RunBattleAnimeState(result, task, SRC_LOC, StepRoleFadeIn);
}
