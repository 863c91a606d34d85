#pragma once
// The sound settings' helpers for dialogs.

#include "Platform/Win32Types.h"

// A volume track bar on the 0..255 scale of VolumeToDecibels.
void InitVolumeTrackbar(HWND trackbar);
