#pragma once
// The state kept with the slot saves' description: the play time.

#include "Platform/Win32Types.h"

// The play time stops at 999 hours.
constexpr ULONGLONG PLAY_TIME_LIMIT = 3596400000ull;

// Set by the adventure part while it runs: every frame then counts as play time.
extern bool g_PlayTimeCounting;

// Adds to the play time, clamped to the limit; answers the new total.
ULONGLONG AddPlayTime(DWORD milliseconds);

// Forgets the automatic saves' ring position and situation.
void ResetAutoSaveState();
