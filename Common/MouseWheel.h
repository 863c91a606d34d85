#pragma once
// The mouse-wheel bookkeeping: wheel messages are counted in whole notches for
// the frame that sees them; a part of a notch is carried over for a while.

#include "Platform/Win32Types.h"

// Wheel delta per notch (start-up and the settings sheet set it).
void SetWheelStep(int step);
// Frame time after which a carried part of a notch is dropped.
void SetWheelCarryTimeout(DWORD milliseconds);

// A WM_MOUSEWHEEL's wParam. A second message in one frame replaces the first's count.
void OnMouseWheel(WPARAM wParam);
// At the end of every frame: the carry ages by the frame's time step and the notches are cleared.
void EndWheelFrame(DWORD timeStep);

// Whole notches of the current frame, positive away from the user; every
// script command reads them, so the read is inline.
extern int g_wheelNotches;
inline int GetWheelNotches()
{
    return g_wheelNotches;
}
// The system's wheel scroll-lines value read at the last wheel message; 1 when it could not be read.
UINT GetWheelScrollLines();
