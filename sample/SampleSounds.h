#pragma once
// Sounds of the sample installation synthesised from code: interleaved stereo
// samples at 44,100 Hz for the Ogg Vorbis writer of the fixtures.

#include <vector>

#include "Platform/Win32Types.h"

constexpr DWORD kSampleRate = 44100;
constexpr WORD kSampleChannels = 2;

std::vector<float> SilenceSamples(double seconds);
// A bell-like tone at `frequency` with its octave, fading out over `seconds`.
std::vector<float> ChimeSamples(double frequency, double seconds);
// The notes (hertz) one after another, each `noteSeconds` long with a soft
// attack and release, over a quiet drone of the first note an octave down.
std::vector<float> MelodySamples(const std::vector<double>& notes, double noteSeconds);
