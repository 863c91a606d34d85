/*
 * Answers queries for the number of wave output devices, 0 or 1 by probing the sound output, and
 * for the codec count, an atomic that starts at 1 and can be replaced.
 */
#include <atomic>

#include "Platform/DSound/SoundOutput.h"
#include "Platform/Media/Media.h"
#include "Platform/Media/MediaTesting.h"

namespace {

std::atomic<DWORD> g_codecCount{1};

}  // namespace

UINT waveOutGetNumDevs()
{
    return CanOpenSoundOutput() ? 1 : 0;
}

MMRESULT acmMetrics(HACMOBJ object, UINT metric, LPVOID out)
{
    if (object)
        return MMSYSERR_INVALHANDLE;
    if (!out)
        return MMSYSERR_INVALPARAM;
    if (metric != ACM_METRIC_COUNT_CODECS)
        return MMSYSERR_NOTSUPPORTED;
    *static_cast<DWORD*>(out) = g_codecCount;
    return MMSYSERR_NOERROR;
}

void MediaSetCodecCount(DWORD count)
{
    g_codecCount = count;
}
