/*
 * Checks COV, which plays one Ogg Vorbis stream out of a pack, either decoded whole into its
 * buffer or through a ring that a player thread refills block by block. A test writes a pack,
 * opens and plays it, moves the simulated playback with DSoundAdvance, and compares the captured
 * output with what vorbisfile reads from the same stream. The capture is 16-bit stereo even for
 * mono streams. Because the thread runs on its own time, its progress is waited for with
 * Eventually or WaitForThread before it is checked.
 */
#include "Lib/dx/OV.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "fixtures/SoundPackWriter.h"
#include "support/ReportRecorder.h"
#include "support/SoundTestDevice.h"
#include "support/TempFolder.h"

namespace {

// The ring holds 88200 frames, two seconds at 44100 Hz, so one block is a tenth of it.
constexpr DWORD kBlockFrames = 8820;

// Waits for a state the player thread reaches; false after ten seconds.
template <class Condition>
bool Eventually(Condition condition)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // The unsigned difference stays right when the tick count wraps round to 0.
        if (GetTickCount() - start > 10000)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class OVTest : public SoundTestDevice {
protected:
    // A pack of the streams, and its path in the game's form.
    std::string Pack(const std::vector<SoundPackEntry>& entries, const SoundPackDamage& damage = {})
    {
        WritePack(entries, damage);
        return folder.Game("pack.bin");
    }
    void WritePack(const std::vector<SoundPackEntry>& entries, const SoundPackDamage& damage = {})
    {
        WriteSoundPack(folder.Host("pack.bin"), entries, damage);
    }
    // The decoder's own reading of a stream, from a sample on.
    std::vector<SHORT> Reference(const std::vector<BYTE>& stream, ogg_int64_t from = 0)
    {
        const std::string path = folder.Host("reference.ogg");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the decoder opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        OggVorbis_File decoder;
        EXPECT_EQ(ov_fopen(path.c_str(), &decoder), 0);
        if (from > 0) {
            // The seek counts frames, not interleaved values: 44100 is one second in, for mono and
            // stereo alike.
            EXPECT_EQ(ov_pcm_seek(&decoder, from), 0);
        }
        std::vector<SHORT> samples;
        char chunk[4096];
        int section = 0;
        long got;
        // Reads signed 16-bit little-endian samples; the result is in bytes, 0 at the end and
        // negative on an error, and both end the loop.
        while ((got = ov_read(&decoder, chunk, sizeof chunk, 0, 2, 1, &section)) > 0)
            samples.insert(samples.end(), reinterpret_cast<SHORT*>(chunk), reinterpret_cast<SHORT*>(chunk + got));
        ov_clear(&decoder);
        return samples;
    }
    // Plays block by block, letting the thread take each notification before the next.
    void PlayBlocks(COV& player, DWORD blocks)
    {
        for (DWORD block = 0; block < blocks; ++block) {
            // Taken before the advance; read afterwards, it could already include the new block
            // and the wait below would run out. A thread that has ended also satisfies the wait,
            // as it may count no further block.
            const DWORD played = player.BlocksPlayed();
            ASSERT_TRUE(DSoundAdvance(kBlockFrames));
            ASSERT_TRUE(Eventually([&] { return player.BlocksPlayed() > played || !player.IsThreadRunning(); }));
        }
    }

    TempFolder folder;
};

TEST_F(OVTest, ARingStreamPlaysWhatTheDecoderReadsAndEndsWithinOneBlockAfterItsLastSample)
{
    const ToneDescription tone{44100, 2, 92610, 440.0, 0.5};
    const std::vector<BYTE> stream = EncodeTone(tone);
    COV player;
    ASSERT_EQ(player.Open(Pack({{stream}}).c_str(), 0), 0);
    EXPECT_FALSE(player.IsWholeStream());
    EXPECT_EQ(player.BufferSize(), 352800u);
    ASSERT_EQ(player.Play(), 0);

    // 92610 frames end in the eleventh block; the player stops at its end.
    const DWORD blocks = 11;
    PlayBlocks(player, blocks - 1);
    EXPECT_TRUE(player.IsThreadRunning());
    PlayBlocks(player, 1);
    ASSERT_TRUE(Eventually([&] { return !player.IsThreadRunning(); }));
    EXPECT_FALSE(player.HasBuffer());

    const std::vector<SHORT> reference = Reference(stream);
    ASSERT_EQ(reference.size(), 92610u * 2);
    const std::vector<SHORT> played = DSoundTakeCapture();
    ASSERT_EQ(played.size(), blocks * kBlockFrames * 2);
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(played[i], reference[i]) << i;
    for (size_t i = reference.size(); i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << i;
}

// The stream ends after 12.5 blocks. Twenty blocks are 176400 frames, which leaves 66150 after the
// restart, exactly the stretch from frame 44100 to the end at 110250. Each mono frame is compared
// with the left channel of the capture.
TEST_F(OVTest, ALoopingRingStreamRestartsAtItsLoopStart)
{
    const std::vector<BYTE> stream = EncodeTone({44100, 1, 110250, 300.0, 0.5});
    COV player;
    player.SetLoopRequest(TRUE);
    ASSERT_EQ(player.Open(Pack({{stream, 44100}}).c_str(), 0), 0);
    ASSERT_EQ(player.Play(), 0);
    PlayBlocks(player, 20);
    EXPECT_TRUE(player.IsThreadRunning());

    const std::vector<SHORT> first = Reference(stream);
    const std::vector<SHORT> again = Reference(stream, 44100);
    const std::vector<SHORT> played = DSoundTakeCapture();
    for (size_t frame = 0; frame < 110250; ++frame)
        ASSERT_EQ(played[frame * 2], first[frame]) << frame;
    for (size_t frame = 0; frame < 20 * kBlockFrames - 110250; ++frame)
        ASSERT_EQ(played[(110250 + frame) * 2], again[frame]) << frame;

    ASSERT_TRUE(player.Stop());
    // The buffer is checked only once the thread has ended, so the check cannot race with it.
    player.WaitForThread();
    EXPECT_FALSE(player.HasBuffer());
    const ReportRecorder reports;
    EXPECT_EQ(player.Play(), -1);
    EXPECT_EQ(reports.Count("COV::Play( m_lpdsb == NULL || m_lpdsn == NULL )\n"), 1u);
}

TEST_F(OVTest, ALoopingWholeStreamRestartsAtTheStart)
{
    const std::vector<BYTE> stream = EncodeTone({44100, 2, 30000, 500.0, 0.4});
    COV player;
    player.SetLoopRequest(TRUE);
    ASSERT_EQ(player.Open(Pack({{stream}}).c_str(), 0), 0);
    EXPECT_TRUE(player.IsWholeStream());
    EXPECT_EQ(player.BufferSize(), 120000u);
    ASSERT_EQ(player.Play(), 0);
    // 70000 frames are two full rounds of 30000 and a third of the next. The comparison below
    // covers 80000 samples, or 40000 frames, and so crosses the first restart at sample 60000.
    ASSERT_TRUE(DSoundAdvance(70000));
    const std::vector<SHORT> played = DSoundTakeCapture();
    const std::vector<SHORT> reference = Reference(stream);
    ASSERT_EQ(reference.size(), 60000u);
    ASSERT_EQ(played.size(), 140000u);
    for (size_t i = 0; i < 80000; ++i)
        ASSERT_EQ(played[i], reference[i % 60000]) << i;
    ASSERT_TRUE(player.Stop());
    player.WaitForThread();
    EXPECT_FALSE(player.HasBuffer());
}

// The limit itself belongs to the ring. In mono the two buffers differ by a single sample, 176400
// bytes against 176398, so IsWholeStream is what really tells the two ways apart.
TEST_F(OVTest, TwoSecondsOfSamplesUseTheRingAndOneFewerIsDecodedWhole)
{
    for (const DWORD frames : {88200u, 88199u}) {
        COV player;
        ASSERT_EQ(player.Open(Pack({{EncodeTone({44100, 1, frames, 440.0, 0.5})}}).c_str(), 0), 0) << frames;
        EXPECT_EQ(player.IsWholeStream(), frames < 88200) << frames;
        EXPECT_EQ(player.BufferSize(), frames < 88200 ? frames * 2 : 176400u) << frames;
        player.Release();
    }
}

TEST_F(OVTest, AOnceWholeStreamReleasesItselfAtItsEnd)
{
    COV player;
    ASSERT_EQ(player.Open(Pack({{EncodeTone({44100, 1, 5000, 440.0, 0.5})}}).c_str(), 0), 0);
    ASSERT_EQ(player.Play(), 0);
    // Exactly the length of the stream; the thread then lets go of the buffer without a call to
    // Stop.
    ASSERT_TRUE(DSoundAdvance(5000));
    ASSERT_TRUE(Eventually([&] { return !player.IsThreadRunning(); }));
    EXPECT_FALSE(player.HasBuffer());
}

TEST_F(OVTest, BadPacksAndStreamsAreRefusedHoldingNothing)
{
    const std::vector<BYTE> tone = EncodeTone({44100, 2, 10000, 440.0, 0.5});
    const std::vector<BYTE> slow = EncodeTone({22050, 2, 10000, 440.0, 0.5});
    const std::vector<BYTE> garbage(3000, 0x5A);
    // Each case breaks one thing. Among the edges, two entries allow the indices 0 and 1, so 2 is
    // refused, and a stream of 10000 frames can restart at 9999 at the latest, so 10000 is
    // refused.
    const struct {
        const char* name;
        std::vector<SoundPackEntry> entries;
        SoundPackDamage damage;
        DWORD index;
    } cases[] = {
        {"version 2", {{tone}}, {2, {}}, 0},
        {"index at the count", {{tone}, {tone}}, {}, 2},
        {"not a stream", {{garbage}}, {}, 0},
        {"table shorter than one entry", {{tone}}, {std::nullopt, {{0, 1, 3}}}, 0},
        {"table of 16 bytes", {{tone}}, {std::nullopt, {{0, 1, 16}}}, 0},
        {"window past the end", {{tone}}, {std::nullopt, {{0, 0, 100000}}}, 0},
        {"loop start at the total", {{tone, 10000}}, {}, 0},
        {"22050 Hz", {{slow}}, {}, 0},
    };
    for (const auto& c : cases) {
        COV player;
        player.SetLoopRequest(TRUE);
        EXPECT_EQ(player.Open(Pack(c.entries, c.damage).c_str(), c.index), -1) << c.name;
        EXPECT_FALSE(player.HasBuffer()) << c.name;
    }
    COV missing;
    EXPECT_EQ(missing.Open(folder.Game("none.bin").c_str(), 0), -1);
}

// Only the ending matters here; the samples are not compared, since damaged pages may cost some of
// them.
TEST_F(OVTest, AStreamWithDamagedPagesStillEnds)
{
    std::vector<BYTE> stream = EncodeTone({44100, 2, 220500, 440.0, 0.5});
    // XOR with a value other than 0 changes each of the 64 bytes in the middle of the stream.
    for (size_t i = stream.size() / 2; i < stream.size() / 2 + 64; ++i)
        stream[i] ^= 0xA5;
    COV player;
    ASSERT_EQ(player.Open(Pack({{stream}}).c_str(), 0), 0);
    ASSERT_FALSE(player.IsWholeStream());
    ASSERT_EQ(player.Play(), 0);
    // The undamaged stream would last 25 blocks; the limit of 40 keeps a player that never ends
    // from hanging the test.
    for (int block = 0; block < 40 && player.IsThreadRunning(); ++block)
        PlayBlocks(player, 1);
    EXPECT_TRUE(Eventually([&] { return !player.IsThreadRunning(); }));
}

}  // namespace
