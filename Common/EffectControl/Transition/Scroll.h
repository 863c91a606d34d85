#pragma once
// The scroll: the old picture pushed out on one side while the new one follows
// it in from the other, both moving together.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_Scroll : public CTWork_TransitionBase {
public:
    // Direction 0 up, 1 right, 2 down, 3 left (its low two bits); the distance
    // is limited to the screen's extent in that direction.
    void Start(DWORD duration, DWORD direction, DWORD distance);
    void Advance(CTaskInfo* task, DWORD step);
    void Draw();

    DWORD Direction() const { return m_direction; }
    DWORD Distance() const { return m_distance; }

private:
    DWORD m_direction = 0;
    DWORD m_distance = 0;
    DWORD m_duration = 1;
    DWORD m_elapsed = 0;
};

HRESULT TMakeTrans_Scroll(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD distance,
                          DWORD drPrio);
