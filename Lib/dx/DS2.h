#pragma once
// The one DirectSound device of the process and the factory of its buffers.

#include "Platform/DSound/DSound.h"
#include "Platform/Kernel/Kernel.h"

class CDS2 {
public:
    // 1 when the device exists or was made (cooperative level DSSCL_PRIORITY), 0 on failure.
    static BOOL CreateDevice(HWND window);
    static void ReleaseDevice();
    // Secondary buffers get DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCSOFTWARE added. 1, or 0 reported.
    static BOOL CreateBuffer(IDirectSoundBuffer** out, DWORD bytes, WAVEFORMATEX* format, DWORD flags);
    // 16-bit stereo PCM at 44,100 Hz on the primary buffer. 1, or 0 reported.
    static BOOL SetPrimaryFormat(IDirectSoundBuffer* primary);
    // Reports a failed HRESULT; returns it unchanged.
    static HRESULT CheckHr(HRESULT hr);
    static bool HasDevice() { return s_device != nullptr; }

protected:
    static IDirectSound* s_device;
    // Serialises buffer creation and duplication.
    static CRITICAL_SECTION s_deviceLock;
    static bool s_deviceLockReady;
};

// The audio compression codecs installed.
UINT CountAcmCodecs();
