/*
 * Plays one guarded attack through the turn flow, then replays its recorded action on a second
 * cast that is still in the starting state, and expects equal hit points, mana and defence. The
 * second cast is begun but not stepped, and CActionReplay reaches its characters through copies of
 * its built sides. Another test replays a handwritten record to show which mark lets a target
 * entry change hit points.
 */
#include <gtest/gtest.h>

#include "Game/battlepart/Turnflow/ActionReplay.h"
#include "support/FlowCast.h"

namespace {

constexpr int kA = 0;
constexpr int kB = 1;

// Side A's slot 1 hits side B's guard, which counters; the skill gives the
// actor mana before it and takes mana from the target.
void GuardedScene(FlowCast& cast)
{
    cast.Member(kA, 0).stats[0] = 400;
    CSkillInfo hit = FlowSkill(1, SKILL_TARGET_OTHER_SIDE | SKILL_TARGET_EVERY_SLOT | 0x3);
    hit.materialPower = 100;
    hit.ally.battleMana = 5;
    // The sign does not count towards the length: a stored modifier takes -2 as a duration of 2.
    hit.opponent.duration = -2;
    hit.opponent.battleMana = -3;
    hit.opponent.combat[1] = -100;
    cast.Give(kA, 0, 0, hit);
    cast.Member(kB, 0, 300, 300).stats[1] = 200;
    cast.Member(kB, 1, 500, 500).stats[1] = 300;
    CSkillInfo guard = FlowSkill(2);
    guard.materialPower = 100;
    guard.counterPercent = 10;
    cast.Give(kB, 1, 1, guard);
}

TEST(ActionReplayTest, ReplayOnSnapshotsGivesTheFlowsValues)
{
    FlowCast played;
    GuardedScene(played);
    CTimingflow& flow = played.Begin();
    FlowCast snapshot;
    GuardedScene(snapshot);
    snapshot.Begin();
    for (FlowCast* cast : {&played, &snapshot}) {
        // Both casts get the same mana after Begin. The values keep clear of the limits 0 and 99,
        // so 20 + 5 and 10 - 3 show up in full.
        cast->At(kA, 0).SetBattleMana(20);
        cast->At(kB, 0).SetBattleMana(10);
    }

    flow.FirstRole();

    int replayed = 0;
    for (int i = 0; i < flow.ActionCount(); ++i) {
        const FlowAction& action = flow.Actions()[i];
        if (action.kind != FLOW_ACTION_RESOLVED)
            continue;
        // A record holds 1 for side A and 0 for side B, the reverse of kA and kB, and counts roles
        // from one while the cast counts slots from zero.
        CFlowChar& actor = snapshot.At(action.actorSide ? kA : kB, action.actorRole - 1);
        const CSkillInfo* const defending = action.guard ? snapshot.At(kB, 1).Skill() : nullptr;
        CFlowSide first = snapshot.flow->BuiltSide(kA);
        CFlowSide second = snapshot.flow->BuiltSide(kB);
        CActionReplay replay;
        replay.Set(&action, &actor, defending, &first, &second);
        replay.Replay();
        ++replayed;
    }
    // Without this count, a flow that recorded nothing would leave the loop idle.
    ASSERT_EQ(replayed, 1);
    for (int side : {kA, kB})
        for (int role = 0; role < 2; ++role) {
            if (!played.flow->BuiltSide(side).slots[role])
                continue;
            EXPECT_EQ(snapshot.At(side, role).GetHP(), played.At(side, role).GetHP()) << side << role;
            EXPECT_EQ(snapshot.At(side, role).GetBattleMana(), played.At(side, role).GetBattleMana())
                << side << role;
            EXPECT_EQ(snapshot.At(side, role).GetStat1(), played.At(side, role).GetStat1()) << side << role;
        }
    EXPECT_LT(played.At(kB, 0).GetHP(), 300) << "the scene deals damage";
}

TEST(ActionReplayTest, OnlyEntriesWithTheAmountMarkChangeHitPoints)
{
    for (const DWORD marks : {DWORD{0}, FLOW_MARK_AMOUNT}) {
        FlowCast cast;
        cast.Member(kA, 0);
        cast.Give(kA, 0, 0, FlowSkill(1));
        cast.Member(kB, 2);
        cast.Begin();
        FlowAction action;
        action.kind = FLOW_ACTION_RESOLVED;
        action.actorSide = 1;
        action.actorRole = 1;
        action.targetCount = 1;
        // The entry names role 3, which is slot 2 of the cast, and an amount of 40, so a marked
        // entry leaves 100 - 40 = 60.
        action.targets[0] = {marks, 3, 40, 0, 0, 0};
        CFlowSide first = cast.flow->BuiltSide(kA);
        CFlowSide second = cast.flow->BuiltSide(kB);
        CActionReplay replay;
        replay.Set(&action, &cast.At(kA, 0), nullptr, &first, &second);
        replay.Replay();
        EXPECT_EQ(cast.At(kB, 2).GetHP(), marks ? 60 : 100) << marks;
    }
}

}  // namespace
