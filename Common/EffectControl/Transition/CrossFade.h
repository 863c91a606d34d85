#pragma once
// The cross-fade: the captured old picture laid over the new one, fading out linearly.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_CrossFade : public CTWork_TransitionBase {
public:
    void Start(DWORD duration);
    void Advance(CTaskInfo* task, DWORD step);
    void Draw();

    // Progress from 0 to 256.
    DWORD Level() const { return m_level; }
    DWORD Elapsed() const { return m_elapsed; }

private:
    DWORD m_level = 0;
    DWORD m_duration = 1;
    DWORD m_elapsed = 0;
};

// Duration 1 to 30000 ms.
HRESULT TMakeTrans_CrossFade(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD drPrio);
