/*
 * Plays a one-second sine through the regular output instead of the null one, so playback has to
 * progress without DSoundAdvance. The test fills a mono buffer, registers a stop event, plays once
 * and waits for that event to report the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/DSound/DSound.h"
#include "Platform/Kernel/Kernel.h"
#include "support/SoundTestDevice.h"

namespace {

TEST(SdlOutputTest, AOneSecondToneEndsWithItsStopNotification)
{
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(reinterpret_cast<HWND>(&device), DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format = PcmFormat(1);
    // At two bytes per mono frame, 88200 bytes are 44100 frames, exactly one second.
    DSBUFFERDESC desc{DSBUFFERDESC_SIZE, DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME, 88200, 0, &format, {}};
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    LPVOID part = nullptr;
    DWORD bytes = 0;
    // The lock covers the buffer from its start and cannot wrap, so the second region's pointers
    // may be null.
    ASSERT_EQ(buffer->Lock(0, 88200, &part, &bytes, nullptr, nullptr, 0), DS_OK);
    for (DWORD i = 0; i < 44100; ++i) {
        const auto sample = static_cast<SHORT>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
        std::memcpy(static_cast<BYTE*>(part) + i * 2, &sample, 2);
    }
    ASSERT_EQ(buffer->Unlock(part, bytes, nullptr, 0), DS_OK);
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<LPVOID*>(&notify)), DS_OK);
    const HANDLE stopped = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const DSBPOSITIONNOTIFY stop{DSBPN_OFFSETSTOP, stopped};
    ASSERT_EQ(notify->SetNotificationPositions(1, &stop), DS_OK);

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // The generous limit of 20 seconds leaves room for a slow output to start.
    EXPECT_EQ(WaitForSingleObject(stopped, 20000), WAIT_OBJECT_0);
    DWORD status = 1;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);

    notify->Release();
    buffer->Release();
    device->Release();
    CloseHandle(stopped);
}

}  // namespace
