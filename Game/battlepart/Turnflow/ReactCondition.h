#pragma once
// Whether a battle character may react: the skill's conditions on the
// trigger, on the targets and on the character itself.

#include "Game/battlepart/Turnflow/TargetList.h"

// "アフタ条件": 0 always, 1 some target, 2 some target at or below the after
// argument's percentage of its maximum hit points.
bool CountConditionPasses(const CSkillInfo& skill, const CTargetList& targets);
// "ブート 2" on the trigger's bound skill; a missing trigger passes.
bool ActorConditionPasses(const CSkillInfo& skill, const CFlowChar* trigger);
// "ブート 1": 0 any, 1 the trigger on the candidate's side, 2 on the other; a missing trigger passes.
bool SideConditionPasses(const CSkillInfo& skill, const CFlowChar* trigger, const CFlowChar& candidate);
// True arms the candidate (state 1).
bool CanReact(const CFlowChar* trigger, CFlowChar* candidate, int timing, const CFlowSide& own,
              const CFlowSide& other);
