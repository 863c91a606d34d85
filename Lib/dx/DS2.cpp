/*
 * Creates the process's DirectSound device and makes sound buffers from it. CreateDevice comes
 * first: CreateBuffer refuses to run without a device, and it enters the lock that CreateDevice
 * sets up. ReleaseDevice deletes that lock, so no buffer may still be in creation when it is
 * called. Failed HRESULTs are reported through CheckHr on the way.
 */
#include "Lib/dx/DS2.h"

#include "Lib/app/Report.h"
#include "Lib/dx/OggRead.h"
#include "Platform/Media/Media.h"

IDirectSound* CDS2::s_device = nullptr;
CRITICAL_SECTION CDS2::s_deviceLock;
bool CDS2::s_deviceLockReady = false;

BOOL CDS2::CreateDevice(HWND window)
{
    // A second call keeps the existing device and ignores its window argument.
    if (s_device)
        return 1;
    IDirectSound* device = nullptr;
    if (FAILED(CheckHr(DirectSoundCreate(nullptr, &device, nullptr))))
        return 0;
    if (FAILED(CheckHr(device->SetCooperativeLevel(window, DSSCL_PRIORITY)))) {
        // s_device is still null here, so a later call starts afresh.
        device->Release();
        return 0;
    }
    s_device = device;
    InitializeCriticalSection(&s_deviceLock);
    s_deviceLockReady = true;
    return 1;
}

void CDS2::ReleaseDevice()
{
    if (s_device) {
        s_device->Release();
        s_device = nullptr;
    }
    if (s_deviceLockReady) {
        DeleteCriticalSection(&s_deviceLock);
        s_deviceLockReady = false;
    }
}

BOOL CDS2::CreateBuffer(IDirectSoundBuffer** out, DWORD bytes, WAVEFORMATEX* format, DWORD flags)
{
    if (!s_device)
        return ReportError(SRC_LOC, 0);
    DSBUFFERDESC desc{};
    desc.dwSize = DSBUFFERDESC_SIZE;
    desc.dwFlags = flags;
    if (!(flags & DSBCAPS_PRIMARYBUFFER))
        desc.dwFlags |= DSBCAPS_GLOBALFOCUS | DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    EnterCriticalSection(&s_deviceLock);
    const HRESULT hr = s_device->CreateSoundBuffer(&desc, out, nullptr);
    LeaveCriticalSection(&s_deviceLock);
    return SUCCEEDED(CheckHr(hr)) ? 1 : 0;
}

BOOL CDS2::SetPrimaryFormat(IDirectSoundBuffer* primary)
{
    if (!primary)
        return ReportError(SRC_LOC, 0);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = SOUND_RATE;
    // Two channels of 2 bytes make a 4-byte frame, so one second takes 44,100 * 4 = 176,400 bytes.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = SOUND_RATE * format.nBlockAlign;
    format.wBitsPerSample = 16;
    return SUCCEEDED(CheckHr(primary->SetFormat(&format))) ? 1 : 0;
}

HRESULT CDS2::CheckHr(HRESULT hr)
{
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

UINT CountAcmCodecs()
{
    DWORD count = 0;
    if (acmMetrics(nullptr, ACM_METRIC_COUNT_CODECS, &count) != MMSYSERR_NOERROR)
        return 0;
    return count;
}
