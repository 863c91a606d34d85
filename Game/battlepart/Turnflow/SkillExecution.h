#pragma once
// One battle character executes the skill bound to its role: the reactions
// before it, the guard, the effects on each target and on the sides.

#include "Game/battlepart/Turnflow/Timingflow.h"

// The timing every execution reacts at.
constexpr int FLOW_TIMING_REACTION = 1;
constexpr int FLOW_MODE_REACTION = 0;
constexpr int FLOW_MODE_FIRST_ROLE = 1;
constexpr int FLOW_MODE_THIRD_ROLE = 2;

void ExecuteSkill(CTimingflow& flow, CFlowChar& actor, int timing, int mode);
// Whether the other side's guard may step in for the skill.
bool CanDefend(int mode, const CFlowChar* defender, const CSkillInfo& skill);
// The guard protects against the skill's colour: false when the carry blocks
// it; cancelled when the carry had the colour before it lost the skill's own flags.
bool ProtectCheck(CTimingflow& flow, const CSkillInfo& skill, bool& cancelled);
