#pragma once
// The multimedia counts of the sound start-up, under their Windows names and values.

#include "Platform/Win32Types.h"

using MMRESULT = UINT;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// 1 when the audio output opens, else 0.
UINT waveOutGetNumDevs();

struct HACMOBJ__;
using HACMOBJ = HACMOBJ__*;
constexpr UINT ACM_METRIC_COUNT_CODECS = 2;
// Only the codec count of the whole system (a null object): the Ogg Vorbis
// decoder linked in is the one codec.
MMRESULT acmMetrics(HACMOBJ object, UINT metric, LPVOID out);
