#pragma once
// The dissolve: in the first half the new picture is added onto the old one
// with rising weight, in the second the old one's added weight falls away.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_Dissolve : public CTWork_TransitionBase {
public:
    void Start(DWORD duration);
    void Advance(CTaskInfo* task, DWORD step);
    void Draw();

    // Weight 0 to 255 of the picture added.
    DWORD Level() const { return m_level; }
    bool IsFirstHalf() const { return m_firstHalf != 0; }

private:
    DWORD m_duration = 1;
    DWORD m_elapsed = 0;
    DWORD m_level = 0;
    DWORD m_half = 0;
    BYTE m_firstHalf = 1;
};

// Duration 1 to 30000 ms.
HRESULT TMakeTrans_Dissolve(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD drPrio);
