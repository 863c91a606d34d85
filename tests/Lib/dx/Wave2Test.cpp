/*
 * Drives CWave2 and CWavelist on the sound test device, where a test advances the mixing by a
 * number of frames and then reads play cursors or captured samples. TestWave builds the source
 * sound, player 0 of a list duplicates it, and DuplicateFirst spreads that buffer to the other
 * players. Cursors count bytes, so one 16-bit stereo frame moves them by 4.
 */
#include "Lib/dx/Wave2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/ReportRecorder.h"
#include "support/SoundTestDevice.h"

namespace {

// A player whose buffer holds `frames` stereo frames of one value.
class TestWave : public CWave2 {
public:
    // Sets m_bufferSize before CreateBuffer, which is handed nothing but the format. A frame is
    // two 16-bit samples, so 100 frames make 400 bytes and the vector below holds 200 samples, the
    // same 400 bytes.
    bool Make(DWORD frames, SHORT value = 1000)
    {
        m_bufferSize = frames * 4;
        WAVEFORMATEX format = PcmFormat(2);
        if (!CreateBuffer(&format))
            return false;
        LPVOID part = nullptr;
        DWORD bytes = 0;
        if (FAILED(m_lpdsb->Lock(0, m_bufferSize, &part, &bytes, nullptr, nullptr, 0)))
            return false;
        const std::vector<SHORT> samples(frames * 2, value);
        std::memcpy(part, samples.data(), bytes);
        m_lpdsb->Unlock(part, bytes, nullptr, 0);
        return true;
    }
};

DWORD Cursor(const CWave2& wave)
{
    DWORD play = 0;
    wave.Buffer()->GetCurrentPosition(&play, nullptr);
    return play;
}

using Wave2Test = SoundTestDevice;

TEST_F(Wave2Test, VolumeAndPanRefuseOutOfRangeValuesUnchanged)
{
    CWave2 empty;
    // Without a buffer the setters still answer 1, the same value as success, while Play answers
    // -1.
    EXPECT_EQ(empty.SetVolume(0), 1);
    EXPECT_EQ(empty.SetPan(0), 1);
    EXPECT_EQ(empty.Play(FALSE), -1);
    EXPECT_FALSE(empty.IsPlaying());

    TestWave wave;
    ASSERT_TRUE(wave.Make(100));
    // This -300 must outlive the refused values after it: 10^(-300/2000) is 0.70795, so the right
    // sample comes out near 708. Full right pan silences the left one.
    ASSERT_EQ(wave.SetVolume(-300), 1);
    EXPECT_EQ(wave.SetVolume(1), 0);
    EXPECT_EQ(wave.SetVolume(-10001), 0);
    EXPECT_EQ(wave.SetPan(10001), 0);
    ASSERT_EQ(wave.SetPan(10000), 1);
    ASSERT_EQ(wave.Play(TRUE), 0);
    EXPECT_TRUE(wave.IsPlaying());
    ASSERT_TRUE(DSoundAdvance(2));
    const std::vector<SHORT> mixed = DSoundTakeCapture();
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0], 0);
    EXPECT_NEAR(mixed[1], 1000 * 0.70795, 1.0);
    wave.Release();
}

TEST_F(Wave2Test, VolumeToDecibelsFollowsTheLogLaw)
{
    // The expected values fit 4000 * log10(level / 255) cut toward zero: 128 gives -1197.3 and 254
    // gives -6.8. Levels outside 0 to 255 take the value of the nearer end.
    const struct {
        int level;
        LONG hundredths;
    } cases[] = {{-5, -10000}, {0, -10000}, {1, -9626}, {128, -1197}, {254, -6}, {255, 0}, {300, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VolumeToDecibels(c.level), c.hundredths) << c.level;
}

TEST_F(Wave2Test, PlayNextOnOnePlayingPlayerLeavesIt)
{
    TestWave sound;
    ASSERT_TRUE(sound.Make(1000));
    CWavelist list;
    ASSERT_TRUE(list.Alloc(1));
    ASSERT_TRUE(list.Player(0).DuplicateFrom(sound));
    ASSERT_TRUE(list.PlayNext(0));
    ASSERT_TRUE(DSoundAdvance(100));
    ASSERT_TRUE(list.PlayNext(0));
    // 100 frames at 4 bytes each; a restart would have put the cursor back to 0.
    EXPECT_EQ(Cursor(list.Player(0)), 400u);
    EXPECT_TRUE(list.IsFirstPlaying());
    list.Free();
    sound.Release();
}

TEST_F(Wave2Test, PlayNextTakesThePlayersInTurnAndRestartsTheOldest)
{
    TestWave sound;
    ASSERT_TRUE(sound.Make(1000));
    CWavelist list;
    ASSERT_TRUE(list.Alloc(3));
    ASSERT_TRUE(list.Player(0).DuplicateFrom(sound));
    ASSERT_TRUE(list.DuplicateFirst());
    // The starts lie 10 frames apart, so after the loop player 0 has run 30 frames (120 bytes) and
    // player 1 has run 20 (80 bytes). The fourth PlayNext wraps round to player 0 and rewinds it
    // while it is still playing.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(list.PlayNext(-100));
        ASSERT_TRUE(DSoundAdvance(10));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(list.Player(i).IsPlaying()) << i;
    EXPECT_EQ(Cursor(list.Player(0)), 120u);
    ASSERT_TRUE(list.PlayNext(-100));
    EXPECT_EQ(Cursor(list.Player(0)), 0u);
    EXPECT_EQ(Cursor(list.Player(1)), 80u);
    ASSERT_TRUE(DSoundAdvance(1000));
    EXPECT_FALSE(list.IsFirstPlaying());
    list.Free();
    sound.Release();
}

TEST_F(Wave2Test, AFailedDuplicateReleasesTheDuplicatesMadeAndKeepsPlayerZero)
{
    const ReportRecorder reports;
    TestWave sound;
    ASSERT_TRUE(sound.Make(100));
    CWavelist list;
    ASSERT_TRUE(list.Alloc(4));
    ASSERT_TRUE(list.Player(0).DuplicateFrom(sound));
    DSoundFailCall(DSoundCall::DuplicateSoundBuffer, 1, DSERR_OUTOFMEMORY);
    EXPECT_EQ(list.DuplicateFirst(), 0);
    EXPECT_TRUE(list.Player(0).HasBuffer());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(list.Player(i).HasBuffer()) << i;
    // DSERR_OUTOFMEMORY has the value 0x8007000E, which the report prints as hr.
    EXPECT_EQ(reports.Count("hr=0x8007000e"), 1u);
    list.Free();
    sound.Release();
}

TEST_F(Wave2Test, AListWithoutPlayersTouchesNothing)
{
    CWavelist list;
    // Alloc reports 0 for an empty list, yet the calls below count having nothing to do as
    // success.
    EXPECT_EQ(list.Alloc(0), 0);
    EXPECT_EQ(list.PlayNext(0), 1);
    EXPECT_EQ(list.StopAll(), 1);
    EXPECT_EQ(list.DuplicateFirst(), 1);
    EXPECT_FALSE(list.IsFirstPlaying());
}

TEST_F(Wave2Test, AFailedBufferLeavesNoBufferAndNoNotify)
{
    const ReportRecorder reports;
    DSoundFailCall(DSoundCall::CreateSoundBuffer, 0, DSERR_OUTOFMEMORY);
    TestWave wave;
    EXPECT_FALSE(wave.Make(100));
    EXPECT_FALSE(wave.HasBuffer());
    EXPECT_FALSE(wave.HasNotify());
    EXPECT_EQ(reports.Count("error : hr=0x8007000e"), 1u);
}

}  // namespace
