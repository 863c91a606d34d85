/*
 * Covers the system sounds, which are loaded once from k0000.bin into StaticSeLists, one list of
 * players per entry. A request only stores a number in SystemSoundRequest;
 * PlayRequestedSystemSound later plays it and sets the variable back to -1. Both are globals, so
 * the fixture resets them after each test.
 */
#include "Common/SoundControl/StaticSe.h"

#include <gtest/gtest.h>

#include "Common/SoundControl/Utility_Sound.h"
#include "Platform/Dialog/Controls.h"
#include "support/SoundSceneTest.h"

namespace {

class StaticSeTest : public SoundSceneTest {
protected:
    void TearDown() override
    {
        ReleaseStaticSe();
        SystemSoundRequest = -1;
        SoundSceneTest::TearDown();
    }
    void Load(int entries)
    {
        std::vector<ToneDescription> tones;
        for (int i = 0; i < entries; ++i)
            tones.push_back({44100, 1, 8820, 400.0 + 100 * i, 0.5});
        WritePack("k0000.bin", tones);
        ASSERT_TRUE(LoadStaticSe());
    }
    // The play position is in bytes, so 16-bit mono samples count double.
    static DWORD Cursor(CWave2& player)
    {
        DWORD play = 0;
        player.Buffer()->GetCurrentPosition(&play, nullptr);
        return play;
    }
};

TEST_F(StaticSeTest, OnlyTheFirstRequestOfAFramePlays)
{
    Load(5);
    EXPECT_TRUE(RequestSystemSound(1));
    // Accepted but without effect, since request 1 is still waiting. Number 5 lies outside 0 to 4
    // and is refused with an error.
    EXPECT_TRUE(RequestSystemSound(2));
    EXPECT_FALSE(RequestSystemSound(5));
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_EQ(SystemSoundRequest, 1);
    EXPECT_TRUE(PlayRequestedSystemSound());
    EXPECT_EQ(SystemSoundRequest, -1);
    EXPECT_TRUE(StaticSeLists[1].IsFirstPlaying());
    EXPECT_FALSE(StaticSeLists[2].IsFirstPlaying());
    LONG volume = 0;
    ASSERT_EQ(StaticSeLists[1].Player(0).Buffer()->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, VolumeToDecibels(255));
    StopSystemSound(-1);
    EXPECT_FALSE(StaticSeLists[1].IsFirstPlaying());
}

TEST_F(StaticSeTest, SwitchedOffARequestIsTakenWithoutSound)
{
    Load(5);
    g_SystemInf.SetSystemSeEnabled(false);
    RequestSystemSound(0);
    EXPECT_TRUE(PlayRequestedSystemSound());
    // The request is cleared although nothing sounds; left in place, it would block the next one.
    EXPECT_EQ(SystemSoundRequest, -1);
    EXPECT_FALSE(StaticSeLists[0].IsFirstPlaying());
}

TEST_F(StaticSeTest, FourDecidesInFourFramesRestartTheFirstPlayer)
{
    Load(5);
    for (int frame = 0; frame < 4; ++frame) {
        RequestSystemSound(1);
        PlayRequestedSystemSound();
        ASSERT_TRUE(DSoundAdvance(100));
    }
    CWavelistOV& decide = StaticSeLists[1];
    // The list has three players used in turn, so the fourth request comes back to player 0 and
    // rewinds it: 100 samples, not 400. Player 1 has run for three frames and player 2 for two.
    EXPECT_EQ(Cursor(decide.Player(0)), 100u * 2);
    EXPECT_EQ(Cursor(decide.Player(1)), 300u * 2);
    EXPECT_EQ(Cursor(decide.Player(2)), 200u * 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(decide.Player(i).IsPlaying()) << i;
}

TEST_F(StaticSeTest, AMissingEntryLeavesItsListEmptyAndTheOthersWorking)
{
    Load(3);
    EXPECT_EQ(reports.Count("load failed : static se 3"), 1u);
    EXPECT_EQ(reports.Count("load failed : static se 4"), 1u);
    EXPECT_EQ(StaticSeLists[3].Count(), 0);
    // An empty list has nothing to play, yet playing or stopping it is harmless and the play still
    // reports success.
    EXPECT_TRUE(PlaySystemSound(3));
    StopSystemSound(4);
    EXPECT_TRUE(PlaySystemSound(0));
    EXPECT_TRUE(StaticSeLists[0].IsFirstPlaying());
}

TEST_F(StaticSeTest, AVolumeTrackbarTakesTheLevelScale)
{
    HWND const trackbar = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD, 0, 0, 100, 20, window.handle, nullptr,
                                          nullptr, nullptr);
    ASSERT_NE(trackbar, nullptr);
    InitVolumeTrackbar(trackbar);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), 255);
    // A page is a fifth of the range, so five page steps cross it from 0 to 255.
    EXPECT_EQ(SendMessageA(trackbar, TBM_GETPAGESIZE, 0, 0), 51);
    DestroyWindow(trackbar);
}

}  // namespace
