/*
 * Stores a slider's range, position and step sizes and answers the TBM_ messages for them. Changes
 * of range or position end in SetPosition, which keeps the position within the range. Scroll plays
 * a user's drag: it moves the thumb, then tells the parent through scroll messages and a custom
 * draw notification.
 */
#include "Platform/Dialog/TrackbarControl.h"

#include <algorithm>
#include <utility>

LRESULT TrackbarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LONG value = static_cast<LONG>(lParam);
    switch (message) {
    case TBM_GETPOS:
        return m_position;
    case TBM_SETPOS:
        SetPosition(value);
        return 0;
    case TBM_GETRANGEMIN:
        return m_min;
    case TBM_GETRANGEMAX:
        return m_max;
    case TBM_SETRANGE:
        // Both ends come as signed 16-bit halves of lParam; the cast to SHORT turns a low word of
        // 0xFFF6 into -10 instead of 65526.
        m_min = static_cast<SHORT>(LOWORD(lParam));
        m_max = static_cast<SHORT>(HIWORD(lParam));
        SetPosition(m_position);
        return 0;
    case TBM_SETRANGEMIN:
        m_min = value;
        SetPosition(m_position);
        return 0;
    case TBM_SETRANGEMAX:
        m_max = value;
        SetPosition(m_position);
        return 0;
    case TBM_SETPAGESIZE:
        return std::exchange(m_pageSize, value);
    case TBM_GETPAGESIZE:
        return m_pageSize;
    case TBM_SETLINESIZE:
        return std::exchange(m_lineSize, value);
    case TBM_GETLINESIZE:
        return m_lineSize;
    case TBM_SETTICFREQ:
        m_ticFrequency = static_cast<LONG>(wParam);
        Changed();
        return 0;
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

bool TrackbarControl::Scroll(int position)
{
    if (!Usable())
        return false;
    // The parent may destroy the trackbar while it handles a message, so the handle is kept in a
    // local and tested before the object is used again.
    const HWND self = Window();
    SetPosition(position);
    SendScroll(TB_THUMBTRACK);
    if (!IsWindow(self))
        return true;
    SendScroll(TB_ENDTRACK);
    if (!IsWindow(self))
        return true;
    // The thumb is drawn again at its new place, which a parent sees as custom draw.
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = CDDS_PREPAINT;
    GetClientRect(self, &draw.rc);
    Notify(&draw.hdr, NM_CUSTOMDRAW);
    return true;
}

void TrackbarControl::SetPosition(LONG position)
{
    // std::clamp needs low <= high, but a new minimum can arrive before its maximum: 200 with a
    // maximum of 100 clamps to 200..200.
    m_position = std::clamp(position, m_min, std::max(m_min, m_max));
    Changed();
}

void TrackbarControl::SendScroll(WORD code) const
{
    const UINT message = (Style() & TBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
    // The high word carries just 16 bits of the position; TB_ENDTRACK sends 0 there, and the
    // parent can read the position with TBM_GETPOS.
    SendMessageA(Parent(), message, MAKEWPARAM(code, code == TB_THUMBTRACK ? m_position : 0),
                 reinterpret_cast<LPARAM>(Window()));
}
