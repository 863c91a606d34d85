#pragma once
// How script commands and waits see the reader: the inputs that advance the
// text, the held fast-forward, the wheel (when the settings let it advance
// text), the skip and auto modes and the one-frame skip request.

#include "Common/MouseWheel.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Win32Types.h"

// Input-action sets.
constexpr DWORD READER_ADVANCE_ACTIONS = 0x1E383;
constexpr DWORD READER_ANY_ACTIONS = 0x963FB;
constexpr DWORD READER_SHOW_NOW_ACTIONS = 0x81;
constexpr DWORD READER_FAST_FORWARD_ACTION = 0x1000;
// Left click, right click, decide and cancel: the presses that cut a screen's show short.
constexpr DWORD READER_SKIP_ACTIONS = 0x1 | 0x2 | 0x80 | 0x100;

// The wheel moved (with the wheel setting on), fast-forward is held, or an advance action was pressed.
bool IsAdvanceInputPressed();
// The same with the wider set of actions.
bool IsAnyAdvanceInput();
// Text is to appear at once: the wheel toward the reader (setting on),
// fast-forward held, a left click or 決定, the skip mode or a skip request.
bool IsTextFastForward();
bool IsSkipping();
bool IsFastForwardHeld();
// A skip action newly pressed, or fast-forward held.
bool IsSkipInput();
// An advance input sets the skip request; answers the request.
bool PollWaitSkip();
// What every command does first: CancelAutoModesOnInput, then PollWaitSkip.
// Without a wheel notch, fast-forward or advance action it only answers the
// request, inline, as most commands see no input.
bool PollCommandSkipOnInput();
inline bool PollCommandSkip()
{
    if (GetWheelNotches() != 0 || (g_InputPlus.GetActionHeld() & READER_FAST_FORWARD_ACTION) != 0 ||
        (g_InputPlus.GetActionPressed() & READER_ADVANCE_ACTIONS) != 0)
        return PollCommandSkipOnInput();
    return IsSkipRequested();
}
// On an advance input, CancelAutoModes.
void CancelAutoModesOnInput();
// Ends the auto mode and the skip mode where the settings say a click ends them.
void CancelAutoModes();
