#pragma once
// The mosaic transition: the old picture pixelated into ever larger blocks up
// to half time, then the new one shown in the largest blocks and sharpened.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_Mosaic : public CTWork_TransitionBase {
public:
    void Start(DWORD duration);
    void Step(CTaskInfo* task, DWORD step);
    void Draw();

    DWORD Block() const { return m_block; }

private:
    DWORD m_duration = 10;
    DWORD m_elapsed = 0;
    DWORD m_half = 5;
    LONG m_maxBlock = 100;
    LONG m_block = 1;
};

// Duration 10 to 30000 ms.
HRESULT TMakeTrans_Mosaic(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD drPrio);
