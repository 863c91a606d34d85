/*
 * Checks COVStatic, which decodes a whole Ogg Vorbis stream into one sound buffer, and COVlist,
 * which plays copies of such a player in turn. In the handle tests the file position set by OpenAt
 * marks where the stream begins, and the size given to OpenHandle marks where it ends. A list is
 * filled in a fixed order: Alloc, open player 0, DuplicateFirst. DSoundAdvance then moves playback
 * by a number of frames, so that cursors can be compared exactly.
 */
#include "Lib/dx/OVStatic.h"

#include <gtest/gtest.h>

#include "fixtures/SoundPackWriter.h"
#include "support/SoundTestDevice.h"
#include "support/TempFolder.h"

namespace {

class OVStaticTest : public SoundTestDevice {
protected:
    // The bytes in a file of the folder, opened for reading at `at`.
    HANDLE OpenAt(const std::vector<BYTE>& bytes, LONG at)
    {
        folder.WriteBytes("file.bin", bytes);
        const HANDLE file = CreateFileA(folder.Game("file.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed open is only
        // noted here.
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        SetFilePointer(file, at, nullptr, FILE_BEGIN);
        return file;
    }
    static DWORD Cursor(const CWave2& wave)
    {
        DWORD play = 0;
        wave.Buffer()->GetCurrentPosition(&play, nullptr);
        return play;
    }

    TempFolder folder;
};

TEST_F(OVStaticTest, AHandleWindowDecodesOnlyTheStreamInsideIt)
{
    // A second stream right after the window would chain to the first if it were read.
    const std::vector<BYTE> stream = EncodeTone({44100, 2, 20000, 440.0, 0.5});
    const std::vector<BYTE> next = EncodeTone({44100, 2, 30000, 660.0, 0.5});
    std::vector<BYTE> bytes(1000, 0x33);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    bytes.insert(bytes.end(), next.begin(), next.end());
    const HANDLE file = OpenAt(bytes, 1000);
    COVStatic player;
    ASSERT_EQ(player.OpenHandle(file, static_cast<DWORD>(stream.size()), TRUE), 0);
    // 20000 frames of two 16-bit channels are 80000 bytes; running on into the second stream would
    // add its 30000 frames.
    EXPECT_EQ(player.BufferSize(), 80000u);
    EXPECT_TRUE(CloseHandle(file));
    player.Release();
}

TEST_F(OVStaticTest, TheKeepFlagDecidesWhetherTheHandleIsClosedAfterSuccessAndFailure)
{
    const std::vector<BYTE> stream = EncodeTone({44100, 1, 5000, 440.0, 0.5});
    const std::vector<BYTE> garbage(2000, 0x5A);
    for (const bool good : {true, false}) {
        for (const BOOL keep : {TRUE, FALSE}) {
            const std::vector<BYTE>& bytes = good ? stream : garbage;
            const HANDLE file = OpenAt(bytes, 0);
            COVStatic player;
            EXPECT_EQ(player.OpenHandle(file, static_cast<DWORD>(bytes.size()), keep), good ? 0 : -1);
            // CloseHandle fails on a handle the player has already closed, so its result tells who
            // closed it. The flag holds for the refused garbage as well.
            EXPECT_EQ(CloseHandle(file) != FALSE, keep != FALSE) << good << keep;
            player.Release();
        }
    }
}

TEST_F(OVStaticTest, PlayNextLoopsTwoPlayersInTurn)
{
    const std::vector<BYTE> stream = EncodeTone({44100, 2, 10000, 440.0, 0.5});
    folder.WriteBytes("se.ogg", stream);
    COVlist list;
    ASSERT_TRUE(list.Alloc(2));
    ASSERT_EQ(list.Player(0).OpenFile(folder.Game("se.ogg").c_str()), 0);
    ASSERT_TRUE(list.DuplicateFirst());
    ASSERT_TRUE(list.PlayNext(-200, TRUE));
    ASSERT_TRUE(DSoundAdvance(100));
    ASSERT_TRUE(list.PlayNext(-200, TRUE));
    ASSERT_TRUE(DSoundAdvance(15000));
    EXPECT_TRUE(list.Player(0).IsPlaying());
    EXPECT_TRUE(list.Player(1).IsPlaying());
    // Player 0 started 100 frames before player 1 and has run 15100 frames of a looping 10000,
    // which leaves it at 5100. The cursor counts bytes, four for each stereo frame.
    EXPECT_EQ(Cursor(list.Player(0)), 5100u * 4);
    // The third call comes round to player 0 and starts it again from 0, while player 1 keeps its
    // place at 5000.
    ASSERT_TRUE(list.PlayNext(-200, TRUE));
    EXPECT_EQ(Cursor(list.Player(0)), 0u);
    EXPECT_EQ(Cursor(list.Player(1)), 5000u * 4);
    EXPECT_TRUE(list.Player(0).IsPlaying());
}

TEST_F(OVStaticTest, AFailedDuplicateEmptiesTheListWhichThenPlaysNothing)
{
    folder.WriteBytes("se.ogg", EncodeTone({44100, 2, 10000, 440.0, 0.5}));
    COVlist list;
    EXPECT_EQ(list.PlayNext(0, FALSE), 1);
    ASSERT_TRUE(list.Alloc(3));
    ASSERT_EQ(list.Player(0).OpenFile(folder.Game("se.ogg").c_str()), 0);
    DSoundFailCall(DSoundCall::DuplicateSoundBuffer, 1, DSERR_OUTOFMEMORY);
    // Player 0 had opened well, yet it goes too: one failed copy leaves a count of 0. PlayNext and
    // StopAll return 1 on an empty list, so their result does not prove that a sound was played.
    EXPECT_EQ(list.DuplicateFirst(), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.PlayNext(0, FALSE), 1);
    EXPECT_EQ(list.StopAll(), 1);
}

}  // namespace
