#pragma once
// The keep-alive of the display: while the player uses the game in front
// (with a game pad too, which the host does not count as activity), the
// display is kept awake once a second and at every new press.

#include "Platform/Win32Types.h"

class CKeepAlive {
public:
    static constexpr LONG PERIOD = 1000;

    // One frame: its raw step, whether the window is in front and the input
    // actions held and newly pressed. Answers whether to keep the display awake now.
    bool Step(DWORD rawStep, bool inFront, DWORD held, DWORD pressed);

private:
    LONG m_countDown = 0;
};
