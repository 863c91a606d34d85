#pragma once
// Plays one resolved action again on the animation's snapshot characters,
// so that what the screen shows changes when the animation shows it.

#include "Game/battlepart/Turnflow/FlowAction.h"
#include "Game/battlepart/Turnflow/FlowChar.h"

class CActionReplay {
public:
    void Clear() { *this = CActionReplay{}; }
    // The guard's skill when one took part; the first side holds the
    // targets marked as on side A.
    void Set(const FlowAction* action, CFlowChar* actor, const CSkillInfo* defending, CFlowSide* first,
             CFlowSide* second);
    void Replay() const;

private:
    CFlowSide& OwnSide() const { return m_actor->IsSideA() ? *m_first : *m_second; }
    CFlowSide& OtherSide() const { return m_actor->IsSideA() ? *m_second : *m_first; }
    CFlowChar* TargetOf(const FlowTargetEntry& entry) const;

    const FlowAction* m_action = nullptr;
    CFlowChar* m_actor = nullptr;
    const CSkillInfo* m_defending = nullptr;
    CFlowSide* m_first = nullptr;
    CFlowSide* m_second = nullptr;
};
