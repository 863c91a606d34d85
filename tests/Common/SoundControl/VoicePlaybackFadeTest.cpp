/*
 * Follows how the BGM is lowered while voices are registered and raised again afterwards.
 * VoicePlaybackFadeTick moves BgmLowerAmount up or down by the step it is given, within 0 and the
 * lowering time, and DuckBgmVolume turns that amount into a level. Most tests call these directly
 * with chosen steps; the last one measures the samples that come out of a playing BGM.
 */
#include "Common/SoundControl/VoicePlaybackFade.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/SoundSceneTest.h"

namespace {

using namespace AdvSound;

class VoicePlaybackFadeTest : public SoundSceneTest {
protected:
    void SetUp() override
    {
        SoundSceneTest::SetUp();
        g_SystemInf.SetBgmFadeOnVoice(true);
        g_SystemInf.SetBgmFadeTime(500);
        g_SystemInf.SetVolume(0, 200);
        g_SystemInf.SetVolume(4, 100);
    }
};

TEST_F(VoicePlaybackFadeTest, TheBgmLevelSlidesDownOverTheLoweringTimeAndStays)
{
    ASSERT_TRUE(AddVoicePlaybackFade(7 * 100000 + 1));
    // An id can be registered only once; the second attempt is refused with a warning.
    EXPECT_FALSE(AddVoicePlaybackFade(7 * 100000 + 1));
    EXPECT_EQ(reports.Count("warning", REPORT_WARNING), 1u);
    const struct {
        DWORD step;
        int level;
    } steps[] = {{0, 200}, {250, 139}, {250, 78}, {300, 78}};
    for (const auto& s : steps) {
        ASSERT_TRUE(VoicePlaybackFadeTick(s.step));
        EXPECT_EQ(DuckBgmVolume(200), s.level) << s.step;
    }
}

TEST_F(VoicePlaybackFadeTest, ANewLoweringTimeRescalesTheAmount)
{
    AddVoicePlaybackFade(1);
    VoicePlaybackFadeTick(0);
    VoicePlaybackFadeTick(250);
    EXPECT_EQ(BgmLowerAmount, 250);
    g_SystemInf.SetBgmFadeTime(1000);
    VoicePlaybackFadeTick(0);
    // The amount is scaled along with the length, 250 of 500 becoming 500 of 1000, so the level
    // stays at 139 instead of jumping.
    EXPECT_EQ(BgmLowerAmount, 500);
    EXPECT_EQ(BgmLowerLength, 1000);
    EXPECT_EQ(DuckBgmVolume(200), 139);
}

TEST_F(VoicePlaybackFadeTest, RegisteredEntriesHoldTheMusicDownUntilTheyMayDrop)
{
    // No voice object plays: a registered entry still holds, one that may drop goes at once.
    AddVoicePlaybackFade(3);
    VoicePlaybackFadeTick(0);
    VoicePlaybackFadeTick(500);
    EXPECT_EQ(BgmLowerAmount, 500);
    VoicePlaybackFadeTick(100);
    EXPECT_EQ(BgmLowerAmount, 500);
    ASSERT_TRUE(SetVoicePlaybackFadeState(3, VPFVS_DROP_WHEN_DONE));
    EXPECT_FALSE(SetVoicePlaybackFadeState(4, VPFVS_DROP_WHEN_DONE));
    VoicePlaybackFadeTick(200);
    // The entry is dropped and the music starts to rise within the same tick: 500 - 200 = 300.
    EXPECT_EQ(BgmLowerAmount, 300);
    EXPECT_EQ(VoicePlaybackFadeList.First(), VoicePlaybackFadeList.End());
}

TEST_F(VoicePlaybackFadeTest, WithTheSwitchOffTheAmountMovesButTheLevelStays)
{
    g_SystemInf.SetBgmFadeOnVoice(false);
    AddVoicePlaybackFade(3);
    VoicePlaybackFadeTick(0);
    VoicePlaybackFadeTick(250);
    EXPECT_EQ(BgmLowerAmount, 250);
    EXPECT_EQ(DuckBgmVolume(200), 200);
    g_SystemInf.SetVoiceEnabled(false);
    EXPECT_TRUE(AddVoicePlaybackFade(9));
    // With voices off, adding reports success but registers nothing, so there is no entry whose
    // state could be set.
    EXPECT_FALSE(SetVoicePlaybackFadeState(9, VPFVS_DROP_WHEN_DONE));
}

TEST_F(VoicePlaybackFadeTest, VoiceIdsSplitIntoSpeakerAndNumber)
{
    EXPECT_EQ(VoiceIdToCharacter(7 * 100000 + 123), 7u);
    EXPECT_EQ(VoiceIdToNumber(7 * 100000 + 123), 123u);
}

// Sums in double, since the squares of a few loud samples would already overflow an int. The block
// must not be empty, because the sum is divided by its size.
double Rms(const std::vector<SHORT>& samples)
{
    double sum = 0;
    for (const SHORT sample : samples)
        sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST_F(VoicePlaybackFadeTest, ABgmDuckedUnderAVoiceSoundsAtTheLoweredLevel)
{
    WriteSoundPack(data.Host("BM0000.bin"), {{EncodeTone({44100, 2, 132300, 441.0, 0.5})}});
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
    CSndObject* const bgm = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1));
    ASSERT_NE(bgm, nullptr);
    // DirectSound attenuation is in hundredths of a decibel, so the amplitude factor is 10 to the
    // power of a / 2000.
    const auto gainOf = [](LONG attenuation) { return std::pow(10.0, attenuation / 2000.0); };
    ASSERT_TRUE(DSoundAdvance(4410));
    // Throws away the first tenth of a second, so that each later capture holds only samples
    // played at one level.
    DSoundTakeCapture();
    // A tenth of a second at the set level, a tenth at the lowered one: both within the pre-filled ring.
    ASSERT_TRUE(DSoundAdvance(4410));
    const double full = Rms(DSoundTakeCapture());

    ASSERT_TRUE(AddVoicePlaybackFade(1));
    VoicePlaybackFadeTick(0);
    VoicePlaybackFadeTick(250);
    // The tick itself passes the new level to the playing BGM; no frame runs in between.
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(139));
    VoicePlaybackFadeTick(250);
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(78));
    ASSERT_TRUE(DSoundAdvance(4410));
    const double lowered = Rms(DSoundTakeCapture());
    const double expected = gainOf(VolumeToDecibels(78)) / gainOf(VolumeToDecibels(200));
    EXPECT_NEAR(lowered / full, expected, expected * 0.02);

    RemoveVoicePlaybackFade(1);
    // One step of the full 500 ms brings the amount back to 0, and with it the original loudness.
    VoicePlaybackFadeTick(500);
    ASSERT_TRUE(DSoundAdvance(4410));
    EXPECT_NEAR(Rms(DSoundTakeCapture()) / full, 1.0, 0.02);
}

}  // namespace
