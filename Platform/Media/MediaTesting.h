#pragma once
// What tests can change in the multimedia counts and ask of the movie graphs.
// The game never calls these.

#include <vector>

#include "Platform/Media/MovieDecoder.h"
#include "Platform/Win32Types.h"

// The codec count acmMetrics answers from now on (1 by default).
void MediaSetCodecCount(DWORD count);

// Graphs made while this is on follow a clock that only moves when stepped
// (when they have no sound; with sound the mixer's output is the clock).
void MediaUseSteppedClock(bool use);
// Moves the stepped clock on by `hundredNs` units of 100 ns.
void MediaAdvanceClock(LONGLONG hundredNs);
// How many times event waits have looked at their graph for an event: a wait
// that spins shows in it.
DWORD MediaEventLooks();
// Waits until every graph's streaming thread has filled its queues or reached
// the end; false when that takes longer than `msTimeout`.
bool MediaWaitForDecoders(DWORD msTimeout);

struct MediaShownFrame {
    LONG width = 0;
    LONG height = 0;
    // X8R8G8B8, rows top down: the frame scaled into the window rectangle.
    MoviePixels pixels;
    // The frame's presentation time (100 ns units); -1 before any frame was shown.
    LONGLONG time = -1;
};
// The frame the newest graph's video window showed last.
MediaShownFrame MediaLastShownFrame();
