#pragma once
// A task tree with the sound of the game on the null output: GlobalSoundManager
// live on the test's controller with its banks and kinds, a data folder and a
// voice folder for the packs, every sound switched on at full volume.

#include "Common/AppFolders.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Platform/DSound/DSoundTesting.h"
#include "fixtures/SoundPackWriter.h"
#include "support/DataFolder.h"
#include "support/RecordingWindow.h"
#include "support/TaskTreeTest.h"

// Every kind and every speaker's voice on at full volume; the BGM is not lowered under voices.
inline void SwitchEverySoundOn()
{
    for (UINT bit = 0; bit < 5; ++bit)
        g_SystemInf.SetSoundFlag(bit, bit != 4);
    for (UINT type = 0; type < 5; ++type)
        g_SystemInf.SetVolume(type, 255);
    for (UINT speaker = 0; speaker < 19; ++speaker) {
        g_SystemInf.SetCharacterVoiceEnabled(speaker, true);
        g_SystemInf.SetCharacterVolume(speaker, 255);
    }
}

// The game's sound on the null output under the controller, voices read from the folder, every sound on.
inline void StartNullSound(CTaskController& controller, const RecordingWindow& window, const TempFolder& voices)
{
    SetAppFolder(AppFolder::CdVoice, voices.Game("").c_str());
    SwitchEverySoundOn();
    DSoundUseNullOutput(true);
    ASSERT_TRUE(InitSound(window.handle));
    ASSERT_EQ(SoundAvailable, 1);
    ASSERT_EQ(GlobalSoundManager.Initialize(&controller, true), S_OK);
    ASSERT_TRUE(RegisterSoundBanks(&GlobalSoundManager));
    ASSERT_TRUE(RegisterSoundTypes(&GlobalSoundManager));
    VoicePlaybackFadeList.RemoveAll();
}
// Once the sound manager is released.
inline void StopNullSound()
{
    ShutdownSound();
    DSoundUseNullOutput(false);
    DSoundClearFaults();
    SetAppFolder(AppFolder::CdVoice, "");
    VoicePlaybackFadeList.RemoveAll();
}

class SoundSceneTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        StartNullSound(Controller(), window, voices);
        BgmLowerAmount = 0;
        BgmLowerLength = 0;
    }
    void TearDown() override
    {
        GlobalSoundManager.Release();
        TaskTreeTest::TearDown();
        StopNullSound();
    }

    // A pack of tones in the data folder.
    void WritePack(const std::string& name, const std::vector<ToneDescription>& tones)
    {
        std::vector<SoundPackEntry> entries;
        for (const ToneDescription& tone : tones)
            entries.push_back({EncodeTone(tone)});
        WriteSoundPack(data.Host(name), entries);
    }
    // Frames of the task tree, each advancing the sounds by `step` milliseconds.
    void Frames(int count, DWORD step = 100)
    {
        for (int i = 0; i < count; ++i) {
            g_FrameTimer.timeStep = step;
            ASSERT_TRUE(Controller().Run());
        }
    }

    RecordingWindow window;
    DataFolder data;
    TempFolder voices;
};
