#pragma once
// The zoom: whole pictures enlarged or shrunk about the screen centre while
// fading. Mode 0 shrinks the new picture to its size under the fading old
// one, 1 grows the old one as it fades, 2 zooms the old one in and then the
// new one out, 3 shrinks the new one while the old one grows and fades.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTWork_Trans_Zoom : public CTWork_TransitionBase {
public:
    // The mode in the low 12 bits (4 and above are 0), the curve in bits 12
    // to 15: 0x1000 the fifth power, 0x2000 the fifth root, others linear.
    // Duration 10 to 30000 ms, factor -50 to 50; the fields then hold the
    // values of the first instant.
    void Start(DWORD duration, DWORD modeAndCurve, float factor);
    void Advance(CTaskInfo* task, DWORD step);
    void Draw();

    float Scale() const { return m_scale; }
    LONG Alpha() const { return m_alpha; }
    float SecondScale() const { return m_secondScale; }

private:
    // The mode's values at the elapsed time.
    void Measure();
    // Modes 0, 1 and 3: the curve over the progress, run backwards when reversed.
    void Step(bool reversed, bool withSecondScale);
    // Mode 2: the old picture zooming in to half time, the new one out after it.
    void StepInOut();
    float Curve(float progress) const;

    DWORD m_duration = 10;
    DWORD m_elapsed = 0;
    float m_factor = 0;
    float m_scale = 0;
    LONG m_alpha = 0;
    float m_secondScale = 0;
    DWORD m_curve = 0;
    DWORD m_mode = 0;
};

// The part of the rectangle about its centre that fills it when enlarged by the scales.
RECT CalcZoomSourceRect(const RECT& rect, float scaleX, float scaleY);

HRESULT TMakeTrans_Zoom(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD modeAndCurve, float factor,
                        DWORD drPrio);
