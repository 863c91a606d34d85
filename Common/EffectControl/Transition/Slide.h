#pragma once
// The slides: the new picture moved in over the standing old one (slide-in),
// or the old picture moved away uncovering the new one (slide-out), in one of
// eight directions.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_Slide : public CTWork_TransitionBase {
public:
    // Direction by its low three bits: 0 up, then clockwise in steps of 45 degrees.
    void Start(DWORD duration, DWORD direction);
    void Advance(CTaskInfo* task, DWORD step);
    // The new picture from the work texture moved in over the old one.
    void DrawIn(CTexture* old) const;
    // The old picture moved away.
    void DrawOut(CTexture* old) const;

    LONG CurrentX() const { return m_currentX; }
    LONG CurrentY() const { return m_currentY; }
    LONG EndX() const { return m_endX; }
    LONG EndY() const { return m_endY; }

private:
    DWORD m_duration = 1;
    DWORD m_elapsed = 0;
    LONG m_endX = 0;
    LONG m_endY = 0;
    LONG m_currentX = 0;
    LONG m_currentY = 0;
};

HRESULT TMakeTrans_SlideIn(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD drPrio);
HRESULT TMakeTrans_SlideOut(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD drPrio);
