#pragma once
// A blink of a dialog's element: "on" and "off" phases in turn, starting and
// ending with "on", stepped by the frame's elapsed time.

#include "Platform/Win32Types.h"

class BlinkTimer {
public:
    static constexpr DWORD ENDED = 0x1;
    static constexpr DWORD PHASE_ENDED = 0x2;
    static constexpr DWORD ON = 0x4;

    // `count` blinks: 2 x count - 1 phases. A count of 0 leaves the timer idle and answers false.
    bool Start(LONG offTime, LONG onTime, UINT count);
    // At most one phase ends per step; the time past its end is not carried into the next.
    DWORD Step(LONG elapsed);
    // The next step reports the end.
    void EndNow() { m_phasesLeft = 0; }

private:
    LONG m_offTime = 0;
    LONG m_onTime = 0;
    ULONGLONG m_phasesLeft = 0;
    LONG m_timeLeft = 0;
    bool m_on = false;
};
