/*
 * Checks the DirectSound layer through its COM interfaces without playing to an audio device. The
 * fixture switches on the null output, creates one device per test and hands out buffers and
 * events. A test fills a buffer, plays it and moves time by hand with DSoundAdvance, counted in
 * frames at 44100 Hz. It then reads the mixed samples with DSoundTakeCapture or polls the
 * notification events. A stereo frame is four bytes, so byte cursors move four for each frame.
 * Tests release their own buffers, and the fixture closes the events and releases the device
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/DSound/DSound.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/DSound/SoundMixer.h"
#include "Platform/Kernel/Kernel.h"
#include "support/SoundTestDevice.h"

namespace {

constexpr DWORD kCaps = DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_GETCURRENTPOSITION2;

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The null output has to be on before the device is created, because every test expects
        // time to move only when DSoundAdvance is called.
        DSoundUseNullOutput(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        // The address of the member serves as a non-null window handle; the fixture creates no
        // window.
        ASSERT_EQ(device->SetCooperativeLevel(reinterpret_cast<HWND>(&device), DSSCL_PRIORITY), DS_OK);
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so the device may still be null
    // here.
    void TearDown() override
    {
        for (HANDLE event : events)
            CloseHandle(event);
        if (device)
            device->Release();
        // The output switch and the faults live outside the fixture, so they are put back for
        // whichever test runs next in the process.
        DSoundUseNullOutput(false);
        DSoundClearFaults();
    }

    // The caller owns the returned buffer and must release it before the test ends. The
    // description points at the local format, which only has to last for the call. On failure the
    // expectation is recorded and null comes back.
    IDirectSoundBuffer* MakeBuffer(DWORD bytes, WORD channels = 2)
    {
        WAVEFORMATEX format = PcmFormat(channels);
        DSBUFFERDESC desc{DSBUFFERDESC_SIZE, kCaps, bytes, 0, &format, {}};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        return buffer;
    }
    // Makes an auto-reset event that starts unsignalled. The fixture keeps the handle and closes
    // it in TearDown, so tests must not close it themselves.
    HANDLE NewEvent()
    {
        events.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
        return events.back();
    }
    // QueryInterface adds a reference, so the caller has to release the returned interface as well
    // as the buffer.
    static IDirectSoundNotify* NotifyOf(IDirectSoundBuffer* buffer)
    {
        IDirectSoundNotify* notify = nullptr;
        EXPECT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<LPVOID*>(&notify)), DS_OK);
        return notify;
    }
    // Polls with a zero timeout. The events reset themselves when a wait succeeds, so a true
    // result also consumes the signal, and the next call reports only what happened since.
    static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
    // Overwrites the whole buffer, so the sample count must match its size exactly: 2000 samples
    // for 4000 bytes. The assertions inside return from this helper only, not from the calling
    // test.
    static void Fill(IDirectSoundBuffer* buffer, const std::vector<SHORT>& samples)
    {
        LPVOID part1 = nullptr;
        LPVOID part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        // DSBLOCK_ENTIREBUFFER makes Lock ignore the size argument, which is why zero is passed.
        // Starting at offset 0, the range cannot wrap, so all bytes land in the first region.
        ASSERT_EQ(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER), DS_OK);
        ASSERT_EQ(bytes1, samples.size() * 2);
        std::memcpy(part1, samples.data(), bytes1);
        ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    }

    IDirectSound* device = nullptr;
    std::vector<HANDLE> events;
};

TEST_F(DirectSoundTest, LockReturnsTwoRegionsAcrossTheEndAndRefusesOutsideTheBuffer)
{
    IDirectSoundBuffer* const buffer = MakeBuffer(4000);
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // The range 3000 to 5000 passes the end at 4000 by 1000 bytes, so it splits into 1000 bytes at
    // offset 3000 and 1000 at offset 0.
    ASSERT_EQ(buffer->Lock(3000, 2000, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 1000u);
    EXPECT_EQ(bytes2, 1000u);
    // A distance of 3000 shows that the second region is the start of the same storage and not a
    // separate block.
    EXPECT_EQ(static_cast<BYTE*>(part1) - static_cast<BYTE*>(part2), 3000);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);

    // Both second-region variables still hold values from the wrapped lock, so the checks below
    // also prove that Lock clears them when nothing wraps.
    ASSERT_EQ(buffer->Lock(0, 1000, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 1000u);
    EXPECT_EQ(part2, nullptr);
    EXPECT_EQ(bytes2, 0u);
    // An offset equal to the buffer size is already outside, and a length four bytes over the size
    // is refused rather than wrapped onto itself.
    EXPECT_EQ(buffer->Lock(4000, 4, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 4004, &part1, &bytes1, &part2, &bytes2, 0), DSERR_INVALIDPARAM);
    buffer->Release();
}

TEST_F(DirectSoundTest, OnlySixteenBitPcmAt44100HzWithTheGamesRecordSize)
{
    WAVEFORMATEX format = PcmFormat(2);
    // The description keeps a pointer to the format, so each later change to the format is seen by
    // the next creation call without touching the description.
    DSBUFFERDESC desc{DSBUFFERDESC_SIZE, kCaps, 4000, 0, &format, {}};
    IDirectSoundBuffer* buffer = nullptr;
    format.nSamplesPerSec = 22050;
    // The byte rate is changed along with the sample rate, so the record stays consistent and the
    // rate alone is the reason for the refusal.
    format.nAvgBytesPerSec = 22050 * 4;
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    format = PcmFormat(3);
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    format = PcmFormat(2);
    // The structure's own sizeof is refused here; callers have to state DSBUFFERDESC_SIZE.
    desc.dwSize = sizeof(DSBUFFERDESC);
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);

    // A primary buffer is described with no size and no format. Its format is set afterwards, and
    // mono is refused there although secondary buffers may be mono.
    DSBUFFERDESC primaryDesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, {}};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX mono = PcmFormat(1);
    EXPECT_EQ(primary->SetFormat(&mono), DSERR_BADFORMAT);
    primary->Release();
}

TEST_F(DirectSoundTest, LoopingPlayPassesEachOffsetInOrderAcrossTheWrap)
{
    // Ten blocks of 100 stereo frames; the last notification is the buffer's last byte.
    IDirectSoundBuffer* const buffer = MakeBuffer(4000);
    IDirectSoundNotify* const notify = NotifyOf(buffer);
    std::vector<DSBPOSITIONNOTIFY> positions;
    // Blocks 1 to 9 sit at 400, 800 and so on up to 3600. Block 10 would give 4000, which is
    // outside the buffer, so it uses 3999.
    for (DWORD block = 1; block <= 10; ++block)
        positions.push_back({block == 10 ? 3999 : block * 400, NewEvent()});
    ASSERT_EQ(notify->SetNotificationPositions(static_cast<DWORD>(positions.size()), positions.data()), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Positions cannot be replaced while the buffer plays, not even by an empty list.
    EXPECT_EQ(notify->SetNotificationPositions(0, nullptr), DSERR_INVALIDCALL);

    for (int lap = 0; lap < 2; ++lap) {
        for (size_t block = 0; block < positions.size(); ++block) {
            // One hundred frames move the cursor by 400 bytes, so each step reaches exactly one
            // offset. The tenth step goes from 3600 through 3999 and wraps to 0, and the second
            // lap repeats the pattern.
            ASSERT_TRUE(DSoundAdvance(100));
            // Every event is polled at every step, so a signal that comes early, late or twice
            // fails as surely as a missing one.
            for (size_t other = 0; other < positions.size(); ++other)
                EXPECT_EQ(Signalled(positions[other].hEventNotify), other == block) << lap << " " << block;
        }
    }
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    notify->Release();
    buffer->Release();
}

TEST_F(DirectSoundTest, StopEventOnStopAtTheEndOfAOncePlayAndOnReleaseWhilePlaying)
{
    IDirectSoundBuffer* const buffer = MakeBuffer(4000);
    IDirectSoundNotify* const notify = NotifyOf(buffer);
    const HANDLE stopped = NewEvent();
    const DSBPOSITIONNOTIFY stop{DSBPN_OFFSETSTOP, stopped};
    ASSERT_EQ(notify->SetNotificationPositions(1, &stop), DS_OK);

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // The buffer holds 1000 frames. After 999 it is still playing, and the single frame that
    // follows ends it and signals the stop event.
    ASSERT_TRUE(DSoundAdvance(999));
    EXPECT_FALSE(Signalled(stopped));
    ASSERT_TRUE(DSoundAdvance(1));
    EXPECT_TRUE(Signalled(stopped));
    // Starting from a nonzero value proves that GetStatus really wrote the zero.
    DWORD status = 1;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);

    ASSERT_EQ(buffer->SetCurrentPosition(400), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Fifty frames from byte 400 add 200 bytes, so the cursor must stand at 600 and keep that
    // position after Stop.
    ASSERT_TRUE(DSoundAdvance(50));
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_TRUE(Signalled(stopped));
    DWORD play = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    EXPECT_EQ(play, 600u);

    // The check after Stop consumed the earlier signal, so the last expectation can only be met by
    // releasing the buffer while it plays.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    notify->Release();
    buffer->Release();
    EXPECT_TRUE(Signalled(stopped));
}

TEST_F(DirectSoundTest, StopWakesAThreadWaitingOnBothEvents)
{
    IDirectSoundBuffer* const buffer = MakeBuffer(4000);
    IDirectSoundNotify* const notify = NotifyOf(buffer);
    const HANDLE waits[2] = {NewEvent(), NewEvent()};
    const DSBPOSITIONNOTIFY positions[2] = {{400, waits[0]}, {DSBPN_OFFSETSTOP, waits[1]}};
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD woken = WAIT_FAILED;
    // The thread may begin waiting before or after Stop. An auto-reset event stays signalled until
    // a wait takes it, so both orders end with index 1. Time is not advanced, so the position
    // event at 400 stays silent.
    std::thread waiter([&] { woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE); });
    ASSERT_EQ(buffer->Stop(), DS_OK);
    waiter.join();
    EXPECT_EQ(woken, WAIT_OBJECT_0 + 1);
    notify->Release();
    buffer->Release();
}

TEST_F(DirectSoundTest, DuplicatesShareSamplesAndKeepTheirOwnCursorVolumeAndPan)
{
    IDirectSoundBuffer* const original = MakeBuffer(4000);
    ASSERT_EQ(original->SetVolume(-600), DS_OK);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), DS_OK);
    LONG value = 0;
    ASSERT_EQ(copy->GetVolume(&value), DS_OK);
    EXPECT_EQ(value, -600);

    // The samples are written after duplication, so hearing them through the copy proves shared
    // storage and not a snapshot. The copy did take over the volume of -600 at creation.
    Fill(original, std::vector<SHORT>(2000, 1000));
    ASSERT_EQ(copy->SetVolume(0), DS_OK);
    ASSERT_EQ(copy->SetPan(DSBPAN_RIGHT), DS_OK);
    ASSERT_EQ(copy->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Ten frames give 20 interleaved samples and move the copy's cursor to byte 40. Panned fully
    // right, the left channel is silent and the right keeps the full 1000.
    ASSERT_TRUE(DSoundAdvance(10));
    const std::vector<SHORT> mixed = DSoundTakeCapture();
    ASSERT_EQ(mixed.size(), 20u);
    EXPECT_EQ(mixed[0], 0);
    EXPECT_EQ(mixed[1], 1000);

    DWORD copyCursor = 0;
    DWORD originalCursor = 1;
    ASSERT_EQ(copy->GetCurrentPosition(&copyCursor, nullptr), DS_OK);
    ASSERT_EQ(original->GetCurrentPosition(&originalCursor, nullptr), DS_OK);
    EXPECT_EQ(copyCursor, 40u);
    EXPECT_EQ(originalCursor, 0u);
    ASSERT_EQ(original->GetVolume(&value), DS_OK);
    EXPECT_EQ(value, -600);
    ASSERT_EQ(original->GetPan(&value), DS_OK);
    EXPECT_EQ(value, 0);
    copy->Release();
    original->Release();
}

TEST_F(DirectSoundTest, MixedOutputFollowsTheGainLawWithinOneStep)
{
    IDirectSoundBuffer* const stereo = MakeBuffer(4000);
    // Mono frames take two bytes, so 2000 bytes last the same 1000 frames as the stereo buffer's
    // 4000.
    IDirectSoundBuffer* const mono = MakeBuffer(2000, 1);
    std::vector<SHORT> stereoSamples(2000);
    std::vector<SHORT> monoSamples(1000);
    for (size_t i = 0; i < monoSamples.size(); ++i) {
        stereoSamples[i * 2] = static_cast<SHORT>(20000 * std::sin(i * 0.05));
        stereoSamples[i * 2 + 1] = static_cast<SHORT>(-15000 * std::sin(i * 0.03));
        monoSamples[i] = static_cast<SHORT>(25000 * std::cos(i * 0.07));
    }
    Fill(stereo, stereoSamples);
    Fill(mono, monoSamples);
    ASSERT_EQ(stereo->SetVolume(-600), DS_OK);
    ASSERT_EQ(stereo->SetPan(-1500), DS_OK);
    ASSERT_EQ(mono->SetVolume(-250), DS_OK);
    ASSERT_EQ(mono->SetPan(3000), DS_OK);
    // Volume may not rise above 0 and pan may not pass 10000. The mix below still expects -250 and
    // 3000, so a refused value must leave the setting alone.
    EXPECT_EQ(mono->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(mono->SetPan(10001), DSERR_INVALIDPARAM);
    ASSERT_EQ(stereo->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(mono->Play(0, 0, 0), DS_OK);
    ASSERT_TRUE(DSoundAdvance(1200));
    const std::vector<SHORT> mixed = DSoundTakeCapture();
    ASSERT_EQ(mixed.size(), 2400u);

    // Volume and pan are hundredths of a decibel, so -600 becomes a factor of about 0.501.
    const auto gain = [](double hundredths) { return std::pow(10.0, hundredths / 2000.0); };
    for (size_t i = 0; i < 1200; ++i) {
        double left = 0;
        double right = 0;
        // Both buffers end after 1000 frames, and the last 200 must be silence. A negative pan
        // only lowers the right channel and a positive one only the left.
        if (i < 1000) {
            left += stereoSamples[i * 2] * gain(-600) + monoSamples[i] * gain(-250) * gain(-3000);
            right += stereoSamples[i * 2 + 1] * gain(-600) * gain(-1500) + monoSamples[i] * gain(-250);
        }
        ASSERT_NEAR(mixed[i * 2], std::clamp(left, -32768.0, 32767.0), 1.0) << i;
        ASSERT_NEAR(mixed[i * 2 + 1], std::clamp(right, -32768.0, 32767.0), 1.0) << i;
    }
    mono->Release();
    stereo->Release();
}

TEST_F(DirectSoundTest, SumsSaturateAtSixteenBits)
{
    IDirectSoundBuffer* const first = MakeBuffer(400);
    IDirectSoundBuffer* const second = MakeBuffer(400);
    Fill(first, std::vector<SHORT>(200, 30000));
    Fill(second, std::vector<SHORT>(200, 30000));
    ASSERT_EQ(first->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(second->Play(0, 0, 0), DS_OK);
    // One frame is enough: 30000 plus 30000 is 60000, which must clip to 32767 and not wrap to a
    // negative sample.
    ASSERT_TRUE(DSoundAdvance(1));
    EXPECT_EQ(DSoundTakeCapture(), (std::vector<SHORT>{32767, 32767}));
    second->Release();
    first->Release();
}

// Sums halfway between two integers go to the even one, as lrint does, and both ends saturate.
TEST_F(DirectSoundTest, SumsRoundHalfToEvenAndSaturateBothWays)
{
    // Master gain outlives the test, so the destructor puts it back to 1.0 even when an assertion
    // returns early.
    struct MasterGain {
        MasterGain() { SetMixerGain(MixerGainTarget::Master, 1.5f, 1.5f); }
        ~MasterGain() { SetMixerGain(MixerGainTarget::Master, 1.0f, 1.0f); }
    } gain;
    IDirectSoundBuffer* const buffer = MakeBuffer(20);
    // Ten samples fill the 20 bytes, or five stereo frames. At gain 1.5, 1 becomes 1.5 and rounds
    // to 2, while 3 becomes 4.5 and rounds to 4. The sample 21845 becomes 32767.5, rounds to 32768
    // and then saturates at 32767; -21845 reaches -32768 exactly.
    Fill(buffer, {1, 3, -1, -3, 5, 7, 30000, -30000, 21845, -21845});
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    ASSERT_TRUE(DSoundAdvance(5));
    EXPECT_EQ(DSoundTakeCapture(), (std::vector<SHORT>{2, 4, -2, -4, 8, 10, 32767, -32768, 32767, -32768}));
    buffer->Release();
}

}  // namespace
