#pragma once
// The wipe: a straight edge at any angle swept across the screen, the new
// picture behind it, the old one ahead, and between them a soft band in which
// the old picture's opacity rises from nothing to full.

#include "Common/EffectControl/Transition/TransitionBase.h"

class CTexture;

class CTWork_Trans_Wipe : public CTWork_TransitionBase {
public:
    static constexpr DWORD MAX_EDGE_WIDTH = 1000;

    // The angle in radians (0 sweeps to the right, pi/2 downward); the edge
    // width in pixels is limited to 1000.
    void Start(DWORD duration, float angle, DWORD edgeWidth);
    // The sweep's start, direction and length for the screen's extent along the angle.
    void SetupGeometry(float angle, float edgeWidth);
    void Step(CTaskInfo* task, DWORD step);
    // The old picture in place, opaque ahead of the band and fading across it.
    void Draw(CTexture* old) const;

    float Position() const { return m_position; }
    float OriginX() const { return m_originX; }
    float OriginY() const { return m_originY; }
    float DirectionX() const { return m_directionX; }
    float DirectionY() const { return m_directionY; }
    float CrossX() const { return m_crossX; }
    float CrossY() const { return m_crossY; }
    float Length() const { return m_length; }
    float Span() const { return m_span; }
    float EdgeWidth() const { return m_edgeWidth; }

private:
    float m_position = 0;
    float m_angle = 0;
    float m_originX = 0;
    float m_originY = 0;
    float m_directionX = 1;
    float m_directionY = 0;
    float m_crossX = 0;
    float m_crossY = 0;
    float m_length = 0;
    float m_span = 0;
    float m_edgeWidth = 0;
    DWORD m_duration = 1;
    DWORD m_elapsed = 0;
};

HRESULT TMakeTrans_Wipe(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, float angle, DWORD edgeWidth,
                        DWORD drPrio);
