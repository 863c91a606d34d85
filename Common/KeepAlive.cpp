/*
 * Counts frame time down to the next keep-alive; a new press in front fires at once and restarts
 * the period.
 */
#include "Common/KeepAlive.h"

bool CKeepAlive::Step(DWORD rawStep, bool inFront, DWORD held, DWORD pressed)
{
    m_countDown -= static_cast<LONG>(rawStep);
    if (!inFront || (held | pressed) == 0) {
        if (m_countDown <= 0)
            m_countDown = 0;
        return false;
    }
    if (m_countDown > 0 && pressed == 0)
        return false;
    m_countDown = PERIOD;
    return true;
}
