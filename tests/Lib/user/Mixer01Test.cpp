/*
 * Checks how CMixerHandy objects share the mixer, how a volume reaches the channels and the mixed
 * samples, and how mixer result codes are put into the log. Init claims a line for one handle and
 * Close gives it back. The scanned lines are common to all handles and go away when the last one
 * closes.
 */
#include "Lib/user/Mixer01.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/ReportRecorder.h"
#include "support/SoundTestDevice.h"

namespace {

class Mixer01Test : public SoundTestDevice {
protected:
    void TearDown() override
    {
        // The gains are the process's: every test leaves them whole.
        CMixerHandy restore;
        if (restore.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0))
            restore.SetVolume(65535);
        restore.Close();
        // The base class comes last, after the mixer has been used and closed.
        SoundTestDevice::TearDown();
    }
};

TEST_F(Mixer01Test, TypeZeroOnlyKeepsTheMixerOpen)
{
    const ReportRecorder reports;
    CMixerHandy handle;
    // Type 0 claims no line: Init succeeds and the lines are scanned, but there is no volume to
    // read or write.
    ASSERT_TRUE(handle.Init(0, 0));
    EXPECT_TRUE(CMixerHandy::HasScannedLines());
    DWORD value = 0;
    EXPECT_FALSE(handle.GetVolume(&value));
    EXPECT_FALSE(handle.SetVolume(1));
    EXPECT_TRUE(handle.Close());
    EXPECT_FALSE(handle.Close());
    EXPECT_FALSE(CMixerHandy::HasScannedLines());
    EXPECT_FALSE(handle.Init(0, 1));
    // Four calls above return FALSE, yet three reports are expected, so one of these failures is
    // not reported as an error.
    EXPECT_EQ(reports.Count("error"), 3u);
}

TEST_F(Mixer01Test, TheOneWaveOutSourceServesOneHandleAtATime)
{
    const ReportRecorder reports;
    CMixerHandy first;
    CMixerHandy second;
    ASSERT_TRUE(first.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0));
    // While first holds the line the request fails with a report that the wanted type does not
    // exist; after first.Close() the same request succeeds.
    EXPECT_FALSE(second.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0));
    EXPECT_EQ(reports.Count("CMixerHandy::Init( 目的のタイプがありません )\n", REPORT_INFO), 1u);
    EXPECT_FALSE(second.Init(MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER, 0));
    EXPECT_TRUE(first.Close());
    ASSERT_TRUE(second.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0));
    CMixerHandy speakers;
    EXPECT_TRUE(speakers.Init(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0));
    second.Close();
    // The handle on the speakers is still open and keeps the scanned lines alive.
    EXPECT_TRUE(CMixerHandy::HasScannedLines());
    speakers.Close();
    EXPECT_FALSE(CMixerHandy::HasScannedLines());
}

TEST_F(Mixer01Test, SetVolumeWritesEveryChannelAndLowersTheMixedOutput)
{
    CMixerHandy wave;
    ASSERT_TRUE(wave.Init(MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, 0));
    ASSERT_TRUE(wave.SetVolume(30000));
    DWORD value = 0;
    ASSERT_TRUE(wave.GetVolume(&value));
    EXPECT_EQ(value, 30000u);

    // Both channels through the mixer API itself.
    HMIXER mixer = nullptr;
    ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
    MIXERCONTROLDETAILS_UNSIGNED values[2] = {};
    // Asks for control 4 with two channels and 4 bytes for each channel's value.
    MIXERCONTROLDETAILS details{MIXERCONTROLDETAILS_SIZE, 4, 2, {}, 4, values};
    ASSERT_EQ(mixerGetControlDetailsA(mixer, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
    EXPECT_EQ(values[0].dwValue, 30000u);
    EXPECT_EQ(values[1].dwValue, 30000u);
    // No control has this id, so the same request must now fail.
    details.dwControlID = 99;
    EXPECT_EQ(mixerGetControlDetailsA(mixer, &details, MIXER_OBJECTF_HMIXER), MIXERR_INVALCONTROL);
    EXPECT_EQ(mixerGetControlDetailsA(nullptr, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
    EXPECT_EQ(mixerClose(mixer), MMSYSERR_INVALHANDLE);

    IDirectSoundBuffer* buffer = nullptr;
    WAVEFORMATEX format = PcmFormat(2);
    // 400 bytes hold the 200 samples written below, which are 100 stereo frames.
    ASSERT_TRUE(CDS2::CreateBuffer(&buffer, 400, &format, DSBCAPS_CTRLVOLUME));
    LPVOID part = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(buffer->Lock(0, 400, &part, &bytes, nullptr, nullptr, 0), DS_OK);
    const std::vector<SHORT> samples(200, 20000);
    std::memcpy(part, samples.data(), bytes);
    buffer->Unlock(part, bytes, nullptr, 0);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    ASSERT_TRUE(DSoundAdvance(1));
    const std::vector<SHORT> mixed = DSoundTakeCapture();
    ASSERT_EQ(mixed.size(), 2u);
    // The volume scales samples linearly: 20000 * 30000 / 65535 is about 9155.
    EXPECT_NEAR(mixed[0], 20000.0 * 30000 / 65535, 1.0);
    EXPECT_NEAR(mixed[1], 20000.0 * 30000 / 65535, 1.0);
    buffer->Release();
}

TEST_F(Mixer01Test, MmResultsAreLoggedWithTheirTexts)
{
    const ReportRecorder reports;
    EXPECT_EQ(MmResultText(MIXERR_INVALLINE, "GetVolume"), MIXERR_INVALLINE);
    EXPECT_EQ(reports.Count("GetVolume( オーディオライン参照は無効です。 )\n"), 1u);
    // A code without a known text is logged in hex, 99 being 0x63, and is still returned
    // unchanged. MMSYSERR_NOERROR logs nothing, which leaves two reports in total.
    EXPECT_EQ(MmResultText(99, nullptr), 99u);
    EXPECT_EQ(reports.Count("MMRESULT = 0x00000063\n"), 1u);
    EXPECT_EQ(MmResultText(MMSYSERR_NOERROR, "quiet"), MMSYSERR_NOERROR);
    EXPECT_EQ(reports.All().size(), 2u);
}

}  // namespace
