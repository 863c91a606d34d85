/*
 * Counts down alternating phases: Start loads the first one and Step spends elapsed time on it.
 */
#include "Common/Utilitys/BlinkTimer.h"

bool BlinkTimer::Start(LONG offTime, LONG onTime, UINT count)
{
    m_offTime = offTime;
    m_onTime = onTime;
    // Three blinks give 5 phases, on-off-on-off-on; the 64-bit product cannot wrap for a large
    // count.
    m_phasesLeft = count == 0 ? 0 : 2 * static_cast<ULONGLONG>(count) - 1;
    m_on = true;
    m_timeLeft = onTime;
    return count != 0;
}

DWORD BlinkTimer::Step(LONG elapsed)
{
    if (m_phasesLeft == 0)
        return ENDED;
    m_timeLeft -= elapsed;
    if (m_timeLeft > 0)
        return m_on ? ON : 0;
    if (--m_phasesLeft == 0)
        return ENDED | PHASE_ENDED;
    m_on = !m_on;
    m_timeLeft = m_on ? m_onTime : m_offTime;
    return PHASE_ENDED | (m_on ? ON : 0);
}
