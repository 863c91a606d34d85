#pragma once
// The decoder's read as both Ogg players use it, bounded: a damaged page is
// skipped, but a stream that keeps failing is given up.

#include <vorbis/vorbisfile.h>

#include "Platform/DSound/DSound.h"

// The output rate; streams at any other rate are refused.
constexpr DWORD SOUND_RATE = 44100;

// Damaged pages in a row before a stream is given up.
constexpr int OGG_ERROR_RUN_LIMIT = 32;

// Up to `bytes` bytes of signed 16-bit little-endian samples: the count read,
// 0 at the end of the stream, -1 (reported) when it keeps failing.
long ReadOggPcm(OggVorbis_File& decoder, BYTE* into, int bytes);

// 16-bit PCM of the stream's channels at the output rate; false (reported)
// for a stream at another rate, whose sound would play at the wrong pitch.
bool ReadOggOutputFormat(OggVorbis_File& decoder, WAVEFORMATEX* format);
