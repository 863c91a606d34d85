#pragma once
// What tests can ask of the sound layer besides DirectSound itself: a null
// output whose clock they step, and faults. The game never calls these.

#include <vector>

#include "Platform/DSound/DSound.h"

// Devices made while this is on mix into a null output that only moves when stepped.
void DSoundUseNullOutput(bool use);
// Mixes `frames` frames on the null output of the newest device into its
// capture and sets the events of the notifications passed; false without one.
bool DSoundAdvance(DWORD frames);
// Takes the interleaved stereo samples captured so far.
std::vector<SHORT> DSoundTakeCapture();

// While held, a stopped buffer's stop notifications wait; releasing the hold
// sets them, as DirectSound's own thread does a moment after a stop.
void DSoundHoldStopNotifications(bool hold);

// No output opens: waveOutGetNumDevs answers 0 and DirectSoundCreate fails.
void DSoundFailOutput(bool fail);

enum class DSoundCall {
    DirectSoundCreate,
    CreateSoundBuffer,
    DuplicateSoundBuffer,
};
// After `skip` more successful calls of this kind, the next one fails with hr.
void DSoundFailCall(DSoundCall call, UINT skip, HRESULT hr);
void DSoundClearFaults();
