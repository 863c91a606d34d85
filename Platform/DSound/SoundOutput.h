#pragma once
// Where the mixer's sums go: SDL2 audio, or the null output whose clock a test
// steps (chosen through DSoundTesting.h).

#include <memory>

#include "Platform/DSound/SoundMixer.h"

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
};

// Null when no output opens.
std::unique_ptr<SoundOutput> OpenSoundOutput(const std::shared_ptr<SoundMixer>& mixer);
// Whether an output would open now.
bool CanOpenSoundOutput();
