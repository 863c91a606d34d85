/*
 * Turns each frame's mouse position and button masks into drags and double clicks. Update either
 * starts a new press, which wipes the state of the one before, or follows the press under way and
 * resets once its buttons are neither held nor released. Releases are compared with the time and
 * place of the last click, which Reset leaves alone so that a double click can span two presses.
 */
#include "Game/slgpart/SlgMouse.h"

#include <algorithm>
#include <cstdlib>

#include "Lib/app/InputPlus.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"

namespace {

constexpr DWORD kDoubleClickTimeLimit = 1000;

DWORD ButtonMask(const CInputPlus& input, bool (CInputPlus::*const test)(BYTE) const)
{
    return ((input.*test)(VK_LBUTTON) ? SLG_MOUSE_LEFT : 0) | ((input.*test)(VK_RBUTTON) ? SLG_MOUSE_RIGHT : 0);
}

}  // namespace

SlgMouseInput ReadSlgMouseInput(const CInputPlus& input, const DWORD now)
{
    return SlgMouseInput{input.GetMouseX(),
                         input.GetMouseY(),
                         ButtonMask(input, &CInputPlus::IsKeyPressed),
                         ButtonMask(input, &CInputPlus::IsKeyHeld),
                         ButtonMask(input, &CInputPlus::IsKeyReleased),
                         now};
}

// The system's metrics are read once, here, so later changes to the settings are not seen. A
// double-click time above 1000 ms is cut to 1000.
CWork_SlgMouse::CWork_SlgMouse()
    : m_dragX(GetSystemMetrics(SM_CXDRAG)),
      m_dragY(GetSystemMetrics(SM_CYDRAG)),
      m_doubleClickTime(std::min<DWORD>(GetDoubleClickTime(), kDoubleClickTimeLimit)),
      m_doubleClickWidth(GetSystemMetrics(SM_CXDOUBLECLK)),
      m_doubleClickHeight(GetSystemMetrics(SM_CYDOUBLECLK))
{
}

void CWork_SlgMouse::Reset()
{
    m_pressX = m_pressY = 0;
    m_deltaX = m_deltaY = 0;
    m_previousX = m_previousY = 0;
    m_pressed = 0;
    m_leftDrag = m_rightDrag = m_dragStarted = 0;
    m_leftDoubleClick = m_rightDoubleClick = 0;
}

void CWork_SlgMouse::Update(const SlgMouseInput& input)
{
    // Saved before TrackDrag changes the delta, so that GetDrag can give both this frame's offset
    // and the last one's.
    m_previousX = m_deltaX;
    m_previousY = m_deltaY;
    const DWORD buttons = SLG_MOUSE_LEFT | SLG_MOUSE_RIGHT;
    // A press of either button starts over, even while the other is held, and ends the update: a
    // release in the same frame is not counted as a click.
    if (input.down & buttons) {
        StartPress(input);
        return;
    }
    // The frame of the release still belongs to the press, so the last movement reaches the drag;
    // the frame after it resets.
    if (m_pressed & (input.held | input.released)) {
        TrackDrag(input);
    } else {
        Reset();
    }
    if (input.released & buttons)
        CountClick(input);
    ExpireDoubleClicks(input.now);
}

void CWork_SlgMouse::StartPress(const SlgMouseInput& input)
{
    Reset();
    m_pressX = input.x;
    m_pressY = input.y;
    m_pressed = input.down & (SLG_MOUSE_LEFT | SLG_MOUSE_RIGHT);
}

void CWork_SlgMouse::TrackDrag(const SlgMouseInput& input)
{
    // The distance must exceed the metric: with 4, a move of 4 is no drag and a move of 5 starts
    // one.
    if (!m_dragStarted && (std::labs(input.x - m_pressX) > m_dragX || std::labs(input.y - m_pressY) > m_dragY)) {
        if (m_pressed & SLG_MOUSE_LEFT)
            m_leftDrag = 1;
        else
            m_rightDrag = 1;
        // The origin moves to where the drag began, so the delta starts at 0 instead of jumping.
        // Pressed at x = 100 and started at 106, the drag gives 4 at x = 110.
        m_pressX = input.x;
        m_pressY = input.y;
        m_dragStarted = 1;
    }
    if (m_dragStarted) {
        m_deltaX = input.x - m_pressX;
        m_deltaY = input.y - m_pressY;
    }
}

void CWork_SlgMouse::CountClick(const SlgMouseInput& input)
{
    const bool left = (input.released & SLG_MOUSE_LEFT) != 0;
    DWORD& lastClick = left ? m_lastLeftClick : m_lastRightClick;
    // The unsigned difference stays right when the millisecond counter wraps. Each button has its
    // own last time, but both share one last position.
    if (input.now - lastClick <= m_doubleClickTime && IsNearLastClick(input))
        (left ? m_leftDoubleClick : m_rightDoubleClick) = 1;
    lastClick = input.now;
    m_lastClickX = input.x;
    m_lastClickY = input.y;
}

void CWork_SlgMouse::ExpireDoubleClicks(const DWORD now)
{
    if (now - m_lastLeftClick > m_doubleClickTime)
        m_leftDoubleClick = 0;
    if (now - m_lastRightClick > m_doubleClickTime)
        m_rightDoubleClick = 0;
}

bool CWork_SlgMouse::IsNearLastClick(const SlgMouseInput& input) const
{
    // One unsigned comparison tests both ends, as a negative offset becomes a huge number. With
    // width 4 and a last click at 100, x = 98 gives 0 and 101 gives 3, both inside; 102 gives 4
    // and 97 wraps, both outside.
    const auto dx = static_cast<DWORD>(m_doubleClickWidth / 2 - m_lastClickX + input.x);
    const auto dy = static_cast<DWORD>(m_doubleClickHeight / 2 - m_lastClickY + input.y);
    return dx < static_cast<DWORD>(m_doubleClickWidth) && dy < static_cast<DWORD>(m_doubleClickHeight);
}

void CWork_SlgMouse::GetDrag(POINT* const delta, POINT* const previous) const
{
    const bool dragging = m_leftDrag || m_rightDrag;
    if (delta)
        *delta = dragging ? POINT{m_deltaX, m_deltaY} : POINT{0, 0};
    if (previous)
        *previous = dragging ? POINT{m_previousX, m_previousY} : POINT{0, 0};
}
