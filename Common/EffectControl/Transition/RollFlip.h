#pragma once
// The roll-flip: a picture turned like a card about the screen's vertical or
// horizontal centre line, in perspective. Either the old picture turns away
// from lying flat to edge-on, uncovering the new one, or the new picture turns
// in from edge-on to flat over the old one.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_RollFlip : public CTWork_TransitionBase {
public:
    // Mode 0 the new picture turns in about the vertical line, 1 about the
    // horizontal one, 2 the old picture turns away about the vertical line, 3
    // about the horizontal one; 4 and above are 0.
    void Start(DWORD duration, DWORD mode);
    void Step(CTaskInfo* task, DWORD step);
    void Draw();

    bool VerticalAxis() const { return m_verticalAxis != 0; }
    bool RollIn() const { return m_rollIn != 0; }
    float Angle() const { return m_angle; }

private:
    DWORD m_duration = 1;
    DWORD m_elapsed = 0;
    BYTE m_verticalAxis = 1;
    BYTE m_rollIn = 1;
    // 0 to pi/2.
    float m_angle = 0;
};

HRESULT TMakeTrans_RollFlip(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD mode, DWORD drPrio);
