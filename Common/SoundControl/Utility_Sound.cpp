/*
 * Prepares a volume track bar whose page step of 51 is a fifth of the 255 range.
 */
#include "Common/SoundControl/Utility_Sound.h"

#include "Platform/Dialog/Controls.h"
#include "Platform/Window/Window.h"

void InitVolumeTrackbar(HWND trackbar)
{
    SendMessageA(trackbar, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageA(trackbar, TBM_SETRANGEMAX, FALSE, 255);
    SendMessageA(trackbar, TBM_SETPAGESIZE, 0, 51);
    SendMessageA(trackbar, TBM_SETTICFREQ, 43, 0);
}
