#pragma once
// The lowering of the background music while voices play.

#include "Platform/Win32Types.h"

// Once per frame before the tasks run, with the frame's time step. Answers
// false only when the volumes could not be refreshed.
bool VoicePlaybackFadeTick(DWORD elapsed);
