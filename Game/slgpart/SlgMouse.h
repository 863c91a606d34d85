#pragma once
// The strategy screen's mouse tracker: drags with either button and double
// clicks, from one frame's button masks.

#include "Platform/Win32Types.h"

class CInputPlus;

constexpr DWORD SLG_MOUSE_LEFT = 1;
constexpr DWORD SLG_MOUSE_RIGHT = 2;

// One frame of the mouse: bits SLG_MOUSE_LEFT and SLG_MOUSE_RIGHT of the three masks.
struct SlgMouseInput {
    LONG x;
    LONG y;
    DWORD down;  // went down this frame
    DWORD held;
    DWORD released;  // this frame
    DWORD now;  // ms
};

SlgMouseInput ReadSlgMouseInput(const CInputPlus& input, DWORD now);

class CWork_SlgMouse {
public:
    CWork_SlgMouse();

    // The press, the drag and the double clicks; the metrics and the click history stay.
    void Reset();
    void Update(const SlgMouseInput& input);
    bool IsNearLastClick(const SlgMouseInput& input) const;
    // (0, 0) unless a drag runs.
    void GetDrag(POINT* delta, POINT* previous) const;

    bool IsLeftDrag() const { return m_leftDrag != 0; }
    bool IsRightDrag() const { return m_rightDrag != 0; }
    bool IsLeftDoubleClick() const { return m_leftDoubleClick != 0; }
    bool IsRightDoubleClick() const { return m_rightDoubleClick != 0; }

private:
    void StartPress(const SlgMouseInput& input);
    void TrackDrag(const SlgMouseInput& input);
    void CountClick(const SlgMouseInput& input);
    void ExpireDoubleClicks(DWORD now);

    LONG m_dragX;
    LONG m_dragY;
    LONG m_pressX = 0;
    LONG m_pressY = 0;
    LONG m_deltaX = 0;
    LONG m_deltaY = 0;
    LONG m_previousX = 0;
    LONG m_previousY = 0;
    DWORD m_pressed = 0;
    DWORD m_leftDrag = 0;
    DWORD m_rightDrag = 0;
    DWORD m_dragStarted = 0;
    DWORD m_doubleClickTime;
    LONG m_doubleClickWidth;
    LONG m_doubleClickHeight;
    LONG m_lastClickX = 0;
    LONG m_lastClickY = 0;
    DWORD m_lastLeftClick = 0;
    DWORD m_lastRightClick = 0;
    DWORD m_leftDoubleClick = 0;
    DWORD m_rightDoubleClick = 0;
};
