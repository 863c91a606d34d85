#pragma once
// What tests can change in the multimedia counts. The game never calls this.

#include "Platform/Win32Types.h"

// The codec count acmMetrics answers from now on (1 by default).
void MediaSetCodecCount(DWORD count);
