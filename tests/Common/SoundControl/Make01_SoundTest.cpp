/*
 * Checks how InitSound and ShutdownSound behave when the platform fails at different stages, when
 * the silent sound is missing, and when it plays. The tests run against a null output and a
 * platform layer whose faults and codec count can be set. Results are read from SoundAvailable,
 * the device state and the recorded message boxes and reports. InitSound answers true even when
 * sound is unavailable, so the game can go on without it.
 */
#include "Common/SoundControl/Make01_Sound.h"

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Media/MediaTesting.h"
#include "fixtures/SoundPackWriter.h"
#include "support/DataFolder.h"
#include "support/MessageBoxRecorder.h"
#include "support/ReportRecorder.h"
#include "support/SoundTestDevice.h"

namespace {

class Make01SoundTest : public ::testing::Test {
protected:
    void SetUp() override { DSoundUseNullOutput(true); }
    void TearDown() override
    {
        // Sound is shut down while the null output is still in place. The faults and the codec
        // count belong to the whole process, so they are put back for the next test, even when an
        // ASSERT left this one early.
        ShutdownSound();
        DSoundUseNullOutput(false);
        DSoundClearFaults();
        MediaSetCodecCount(1);
    }

    RecordingWindow window;
    DataFolder data;
};

TEST_F(Make01SoundTest, EachPlatformFailureGivesItsReasonOnceAndTheGameRunsOn)
{
    // The device remains only in the last case, where DirectSound was created and the primary
    // buffer failed after it. The other three fail before a device exists.
    const struct {
        const char* reason;
        std::function<void()> arrange;
        bool deviceMade;
    } cases[] = {
        {"ＷＡＶＥデバイスがありません", [] { DSoundFailOutput(true); }, false},
        {"オーディオ圧縮（ADPCM コーデック）がインストールされていない", [] { MediaSetCodecCount(0); }, false},
        {"DirectSound の初期化に失敗しました",
         [] { DSoundFailCall(DSoundCall::DirectSoundCreate, 0, DSERR_NODRIVER); }, false},
        {"ＤＳプライマリーの作成に失敗しました",
         [] { DSoundFailCall(DSoundCall::CreateSoundBuffer, 0, DSERR_OUTOFMEMORY); }, true},
    };
    for (const auto& c : cases) {
        // New recorders for each case keep the counts at one message and one report per failure.
        const MessageBoxRecorder boxes;
        const ReportRecorder reports;
        c.arrange();
        EXPECT_TRUE(InitSound(window.handle)) << c.reason;
        EXPECT_EQ(SoundAvailable, 0) << c.reason;
        EXPECT_EQ(CDS2::HasDevice(), c.deviceMade) << c.reason;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.reason;
        EXPECT_EQ(boxes.boxes[0].text, std::string("下記の理由により音の再生を行いません。\n") + c.reason + "。");
        EXPECT_EQ(boxes.boxes[0].type & MB_ICONINFORMATION, MB_ICONINFORMATION);
        EXPECT_EQ(reports.Count(std::string("下記の理由により音の再生を行いません。\n") + c.reason), 1u);
        ShutdownSound();
        EXPECT_FALSE(CDS2::HasDevice()) << c.reason;
        EXPECT_EQ(SoundAvailable, 0);
        DSoundClearFaults();
        MediaSetCodecCount(1);
    }
}

TEST_F(Make01SoundTest, WithoutTheSilentPackSoundIsAvailableAndOnlyTheOpenIsWarnedOf)
{
    const ReportRecorder reports;
    const MessageBoxRecorder boxes;
    EXPECT_TRUE(InitSound(window.handle));
    EXPECT_EQ(SoundAvailable, 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(reports.Count("警告: 無音を開くことが出来ません。\n", REPORT_INFO), 1u);
    // Once the open has failed, playing is not reported as a second failure, and sound still
    // counts as available.
    EXPECT_EQ(reports.Count("警告: 無音を再生できません。\n", REPORT_INFO), 0u);
    EXPECT_EQ(reports.Count("サウンドの再生が可能です。", REPORT_INFO), 1u);
    EXPECT_EQ(reports.Count("Wave out devices : num=1", REPORT_INFO), 1u);
    EXPECT_EQ(reports.Count("ACM driver : num=1", REPORT_INFO), 1u);
}

TEST_F(Make01SoundTest, TheSilentStreamLoopsUntilShutdownStopsIt)
{
    // The pack must be in the folder before InitSound, which opens it and starts the loop.
    WriteSoundPack(data.Host("silent.bin"), {{EncodeTone({44100, 2, 88200, 0.0, 0.0})}});
    const ReportRecorder reports;
    EXPECT_TRUE(InitSound(window.handle));
    EXPECT_EQ(SoundAvailable, 1);
    EXPECT_TRUE(SilentPlayer.IsThreadRunning());
    EXPECT_TRUE(SilentPlayer.LoopFlag());
    EXPECT_EQ(reports.Count("警告"), 0u);
    ShutdownSound();
    // Shutdown has to end the player's thread and release its buffer as well as the device.
    EXPECT_FALSE(SilentPlayer.IsThreadRunning());
    EXPECT_FALSE(SilentPlayer.HasBuffer());
    EXPECT_FALSE(CDS2::HasDevice());
}

}  // namespace
