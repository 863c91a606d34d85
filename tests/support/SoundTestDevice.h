#pragma once
// The process's DirectSound device on the null output, for a test that steps
// its clock; faults are dropped and the device released afterwards.

#include <gtest/gtest.h>

#include "Lib/dx/DS2.h"
#include "Platform/DSound/DSoundTesting.h"
#include "RecordingWindow.h"

inline WAVEFORMATEX PcmFormat(WORD channels)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = 44100u * format.nBlockAlign;
    return format;
}

class SoundTestDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        DSoundUseNullOutput(true);
        ASSERT_TRUE(CDS2::CreateDevice(window.handle));
    }
    void TearDown() override
    {
        CDS2::ReleaseDevice();
        DSoundUseNullOutput(false);
        DSoundClearFaults();
    }

    RecordingWindow window;
};
