/*
 * Plays small generated movies through the movie task and checks when the task and the global
 * player come and go. Time comes from a stepped clock, so a movie moves on when a test advances it
 * and not with real time. The usual round is to wait for the decoders, advance the clock by one
 * movie frame and run a task frame. The task clears the variable movie when it goes, which is how
 * the tests notice its end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Common/SoundControl/Make01_Sound.h"
#include "Common/Tasks/Movie.h"
#include "Lib/user/DShowRender.h"
#include "Platform/Media/MediaTesting.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Window/VirtualKeys.h"
#include "fixtures/MovieWriter.h"
#include "support/DataFolder.h"
#include "support/TaskTreeTest.h"

namespace {

// The length of one movie frame on the stepped clock, in the same unit as the time of the last
// shown frame.
constexpr LONGLONG kFrame = 400000;

class MovieTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        MediaUseSteppedClock(true);
        SoundAvailable = FALSE;
    }
    void TearDown() override
    {
        CloseMovie();
        // The clock setting outlives the fixture object, so it is put back for the tests that
        // follow.
        MediaUseSteppedClock(false);
        TaskTreeTest::TearDown();
    }

    // Frames until the movie task is gone, the clock stepped one movie frame each; -1 when it stays.
    int FramesUntilEnded(int limit = 60)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            // Decoding runs beside the test. Without this wait the clock could pass a frame that
            // isn't decoded yet, and the count would vary from run to run.
            MediaWaitForDecoders(5000);
            MediaAdvanceClock(kFrame);
            RunFrames();
            if (!movie)
                return frame;
        }
        return -1;
    }

    DataFolder folder;
    CTaskInfo* movie = nullptr;
};

TEST_F(MovieTest, MovieSevenPlaysFromTheDataFolderToItsEndAndClosesThePlayer)
{
    ASSERT_TRUE(WriteMovie(folder.Host("mv0007.bin"), MovieSpec{.frames = 6, .sound = false}));
    ASSERT_EQ(TMakeMovie(&movie, Root(), 7, false), S_OK);
    // A task added between frames runs from the next one on.
    RunFrames(2);
    ASSERT_NE(g_MoviePlayer, nullptr);
    EXPECT_TRUE(IsMoviePlaying());
    // Six movie frames plus a few task frames to start and to close; 6 to 10 are accepted.
    EXPECT_NEAR(FramesUntilEnded(), 8, 2);
    EXPECT_EQ(g_MoviePlayer, nullptr);
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(MovieTest, AnAdvanceInputEndsOnlyASkippableMovie)
{
    ASSERT_TRUE(WriteMovie(folder.Host("mv0001.bin"), MovieSpec{.sound = false}));
    for (const bool skippable : {true, false}) {
        SCOPED_TRACE(skippable);
        ASSERT_EQ(TMakeMovie(&movie, Root(), 1, skippable), S_OK);
        RunFrames(2);
        ASSERT_TRUE(IsMoviePlaying());
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClientSize(800, 600);
        // A key press reaches the tasks through the input object: the key is assigned, pressed and
        // then taken over by EndFrame and Update before the task frame runs.
        g_InputPlus.AssignKeyCode(0x80, 0, VK_RETURN);
        g_InputPlus.OnKeyDown(VK_RETURN);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
        RunFrames();
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
        g_InputPlus.ClearAssignments();
        EXPECT_EQ(IsMoviePlaying(), !skippable);
        // The player is closed in the frame that sees the key, but the task may need further
        // frames to go.
        RunFrames(2);
        EXPECT_EQ(movie == nullptr, skippable);
        EXPECT_EQ(g_MoviePlayer == nullptr, skippable);
        // Cleans up after the movie that can't be skipped and is still playing. After the
        // skippable one movie is null, which EndTask ignores.
        CloseMovie();
        EndTask(movie);
        RunFrames();
    }
}

TEST_F(MovieTest, MoviesThatCannotBeOpenedAreAnnouncedAndSkipped)
{
    // Three ways to fail: number 1 has no file, number 2 is not a movie, and number 3 is a
    // container without video.
    std::ofstream(folder.Host("mv0002.bin"), std::ios::binary) << std::string(5000, '\x5A') << "random-ish";
    ASSERT_TRUE(WriteMovie(folder.Host("mv0003.bin"), MovieSpec{.container = MovieContainer::Avi, .video = false}));
    for (const UINT number : {1u, 2u, 3u}) {
        SCOPED_TRACE(number);
        // Emptied each round, so that the single message below belongs to this movie.
        exitBoxes.clear();
        ASSERT_EQ(TMakeMovie(&movie, Root(), number, true), S_OK);
        EXPECT_EQ(FramesUntilEnded(4), 3);
        ASSERT_EQ(exitBoxes.size(), 1u);
        EXPECT_EQ(exitBoxes[0], "ムービーファイルを開くことができませんでした。スキップします。");
        EXPECT_EQ(g_MoviePlayer, nullptr);
    }
}

TEST_F(MovieTest, FocusStopsAndRunsItAndASwitchResumesAtTheSamePosition)
{
    ASSERT_TRUE(WriteMovie(folder.Host("mv0001.bin"), MovieSpec{.sound = false}));
    ASSERT_EQ(TMakeMovie(&movie, Root(), 1, false), S_OK);
    for (int i = 0; i < 8; ++i) {
        MediaWaitForDecoders(5000);
        MediaAdvanceClock(kFrame);
        RunFrames();
    }
    StopMovieIfPlaying();
    EXPECT_FALSE(IsMoviePlaying());
    // Ten frames pass while the movie is stopped. Had they counted, the position checked below
    // would lie near 17 frames and not near 7.
    MediaAdvanceClock(10 * kFrame);
    PlayMovieIfStopped();
    EXPECT_TRUE(IsMoviePlaying());
    MediaWaitForDecoders(5000);
    RunFrames();
    const LONGLONG beforeSwitch = MediaLastShownFrame().time;
    EXPECT_NEAR(static_cast<double>(beforeSwitch), 7 * kFrame, kFrame);

    SuspendMovie();
    // The same trial for a suspended movie: the ten frames must not show up after resuming, so the
    // position may differ by two frames at most.
    MediaAdvanceClock(10 * kFrame);
    EXPECT_EQ(ResumeMovie(), S_OK);
    EXPECT_TRUE(IsMoviePlaying());
    MediaWaitForDecoders(5000);
    MediaAdvanceClock(kFrame);
    RunFrames();
    EXPECT_NEAR(static_cast<double>(MediaLastShownFrame().time), static_cast<double>(beforeSwitch), 2 * kFrame);
    // Without audio the volume is not the player's to set.
    EXPECT_EQ(g_MoviePlayer->SetVolume(0), S_FALSE);
}

TEST_F(MovieTest, EndingTheTaskFromOutsideClosesThePlayer)
{
    ASSERT_TRUE(WriteMovie(folder.Host("mv0001.bin"), MovieSpec{.sound = false}));
    ASSERT_EQ(TMakeMovie(&movie, Root(), 1, false), S_OK);
    RunFrames(2);
    ASSERT_TRUE(IsMoviePlaying());
    EndTask(movie);
    // EndTask just marks the task. This frame releases it, and the release closes the player.
    RunFrames();
    EXPECT_EQ(g_MoviePlayer, nullptr);
}

}  // namespace
