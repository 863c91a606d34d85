#pragma once
// Keeping the display awake: the host's screen saver (and display sleep) is
// held off for a while after each call, as input from the person would.

#include "Platform/Win32Types.h"

// Holds the screen saver off for this long from now (the message clock); a
// later call extends the hold. Once it runs out the screen saver is allowed again.
void HoldOffScreenSaver(DWORD milliseconds);
bool IsScreenSaverHeldOff();
// The message calls of the video thread let a hold that ran out go.
void ReleaseExpiredScreenSaverHold();

using EXECUTION_STATE = DWORD;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001;
constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002;
constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000u;
// With ES_CONTINUOUS the state lasts until the next continuous call: the
// display required keeps the screen saver off throughout. Answers the previous state.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags);
