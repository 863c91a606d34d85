/*
 * Plays and stops sounds through the script commands, then inspects the CSndObject behind each
 * one, its player and its task. A test first writes the sound packs it needs, then issues a
 * command whose first argument is 1 to play or 0 to stop, and looks the object up by kind and
 * number in GlobalSoundManager. Frames runs the tasks that fade and delete objects, while
 * DSoundAdvance consumes samples, so a test sets how far each has gone. An object pointer may be
 * used only until the frame that deletes its object. The later tests aim at narrow moments: a play
 * while a stop is still completing, and an action in the very frame a task ends.
 */
#include "Common/SoundControl/SoundObjectScript.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "Platform/Kernel/KernelFaults.h"
#include "support/SoundSceneTest.h"

namespace {

using namespace AdvSound;

class SoundObjectScriptTest : public SoundSceneTest {};

TEST_F(SoundObjectScriptTest, ReplayingABgmWithoutLoopStopsAndRestartsIt)
{
    // Script numbers count from 1 and pack entries from 0, so BGM 3 is the entry at index 2. The
    // empty entries before it make a wrong index fail to play.
    WritePack("BM0000.bin", {{}, {}, {44100, 2, 132300, 330.0, 0.5}});
    ASSERT_EQ(BgmCommand(1, 3, true, 0, 256), S_OK);
    CSndObject* const bgm = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 3));
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(bgm->IsLoop());
    EXPECT_TRUE(bgm->Player().IsThreadRunning());
    EXPECT_STREQ(bgm->GetDescription(), (data.Host("BM0000.bin") + "(2)").c_str());
    EXPECT_EQ(bgm->GetLabel(), "BGM-2");

    ASSERT_EQ(BgmCommand(1, 3, false, 0, 256), S_OK);
    // The same pointer comes back: the second play reuses the object and changes its loop setting
    // instead of creating another one.
    EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 3)), bgm);
    EXPECT_FALSE(bgm->IsLoop());
    EXPECT_TRUE(bgm->Player().IsThreadRunning());
    EXPECT_FALSE(bgm->Player().LoopFlag());
}

TEST_F(SoundObjectScriptTest, ASoundEffectNumberNamesItsPackAndEntry)
{
    // The low byte of 0x105 is 5, which is index 4, the one entry with sound. The byte above it
    // picks pack 1.
    WritePack("K0001.bin", {{}, {}, {}, {}, {44100, 1, 8000, 880.0, 0.5}});
    ASSERT_EQ(SeCommand(1, 0x105, false, 0, 256), S_OK);
    CSndObject* const se = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_SE, 0x105));
    ASSERT_NE(se, nullptr);
    EXPECT_STREQ(se->GetDescription(), (data.Host("K0001.bin") + "(1)").c_str());
    EXPECT_TRUE(se->Player().IsWholeStream());
    // 8000 mono samples of 2 bytes make 16000 bytes, so the buffer holds the entire effect.
    EXPECT_EQ(se->Player().BufferSize(), 16000u);
}

TEST_F(SoundObjectScriptTest, AVoiceOfASpeakerSwitchedOffRunsSilent)
{
    WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 20000, 440.0, 0.5})}});
    g_SystemInf.SetCharacterVoiceEnabled(5, false);
    ASSERT_EQ(VoiceCommand(1, 1, 5, false, 0), S_OK);
    CSndObject* const voice = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 1));
    ASSERT_NE(voice, nullptr);
    // The voice is started as usual and only its level is forced to the minimum, so its object and
    // thread behave like those of an audible one.
    EXPECT_TRUE(voice->Player().IsThreadRunning());
    EXPECT_EQ(voice->GetAttenuation(), DSBVOLUME_MIN);
}

TEST_F(SoundObjectScriptTest, AFadeReachesHalfwayAtHalfTimeAndIsDeletedAtItsEnd)
{
    WritePack("BM0000.bin", {{44100, 2, 132300, 330.0, 0.5}});
    ASSERT_EQ(BgmCommand(1, 1, true, 1000, 256), S_OK);
    CSndObject* const bgm = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1));
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->GetVolume(), 0);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 3);
    // A task added during a frame runs from the next one on.
    Frames(1);
    // A frame counts as 100 ms here, so five frames are half of the 1000 ms fade and 256 * 500 /
    // 1000 gives 128. On the 0 to 255 scale that is 255 * 128 / 256, cut to 127.
    Frames(5);
    EXPECT_EQ(bgm->GetVolume(), 128);
    EXPECT_EQ(bgm->GetAttenuation(), VolumeToDecibels(127));
    Frames(5);
    EXPECT_EQ(bgm->GetVolume(), 256);
    EXPECT_EQ(bgm->FindModule(SOUND_FADE_KEY), nullptr);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 2);
    EXPECT_TRUE(IsBgmPlaying(1));
}

TEST_F(SoundObjectScriptTest, AStopFadeAnswersThreeUntilTheSoundIsGone)
{
    WritePack("BM0000.bin", {{44100, 2, 132300, 330.0, 0.5}});
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
    Frames(1);
    // A stop answers 1, not S_OK. With a time of 300 ms the object lives on for its fade: state 3
    // still holds after two frames, and the sound has gone by the fifth.
    ASSERT_EQ(BgmCommand(0, 1, false, 300, 0), 1);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 3);
    Frames(2);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 3);
    Frames(3);
    EXPECT_EQ(GetSoundState(1, SOUND_KIND_BGM), 0);
    EXPECT_EQ(GetSoundState(0, SOUND_KIND_BGM), 1);
}

TEST_F(SoundObjectScriptTest, AFinishedVoiceIsGoneTheNextFrame)
{
    WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 4410, 440.0, 0.5})}});
    ASSERT_EQ(VoiceCommand(1, 1, 0, false, 0), S_OK);
    CSndObject* const voice = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 1));
    ASSERT_NE(voice, nullptr);
    Frames(1);
    EXPECT_NE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 1)), nullptr);
    // 4410 samples are the whole voice. Its thread ends in real time, so the loop below waits for
    // that, at most ten seconds, before a frame can clear the object away. After that frame the
    // voice pointer must not be used.
    ASSERT_TRUE(DSoundAdvance(4410));
    const DWORD start = GetTickCount();
    while (voice->Player().IsThreadRunning() && GetTickCount() - start < 10000)
        Sleep(1);
    Frames(1);
    EXPECT_EQ(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 1)), nullptr);
    EXPECT_FALSE(IsVoicePlaying(1));
}

TEST_F(SoundObjectScriptTest, ABgmThatDoesNotOpenShowsTwoBoxesOnceAndSwitchesBgmOff)
{
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_FALSE);
    const std::string description = data.Host("BM0000.bin") + "(0)";
    ASSERT_EQ(exitBoxes.size(), 2u);
    EXPECT_EQ(exitBoxes[0], "ファイル \"" + description + "\" を開けませんでした。\n");
    EXPECT_EQ(exitBoxes[1], "BGM をミュートにします。\n");
    EXPECT_FALSE(g_SystemInf.IsBgmEnabled());
    EXPECT_NE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1)), nullptr);
    // BGM is switched off by now, so the same command succeeds silently and adds no further boxes.
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
    Frames(2);
    EXPECT_EQ(exitBoxes.size(), 2u);
    EXPECT_NE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1)), nullptr);
}

// The box names the pack as the system spells its path, not in the game's own spelling.
TEST_F(SoundObjectScriptTest, ATruncatedBgmPackIsNamedAsTheSystemSpellsItAndMutesTheBgm)
{
    WritePack("BM0000.bin", std::vector<ToneDescription>(17, {44100, 1, 400, 440.0, 0.5}));
    std::vector<BYTE> pack = data.ReadBytes("BM0000.bin");
    // Half of the file no longer reaches the last of 17 equal tones, which is BGM 17 at index 16,
    // the number shown in the box.
    pack.resize(pack.size() / 2);
    data.WriteBytes("BM0000.bin", pack);
    ASSERT_EQ(BgmCommand(1, 17, true, 0, 256), S_FALSE);
    ASSERT_EQ(exitBoxes.size(), 2u);
    EXPECT_EQ(exitBoxes[0], "ファイル \"" + data.Host("BM0000.bin") + "(16)\" を開けませんでした。\n");
    EXPECT_EQ(exitBoxes[0].find('\\'), std::string::npos);
    EXPECT_EQ(exitBoxes[1], "BGM をミュートにします。\n");
    EXPECT_FALSE(g_SystemInf.IsBgmEnabled());
}

TEST_F(SoundObjectScriptTest, AMissingEffectPackFailsAtOpen)
{
    ASSERT_EQ(SeCommand(1, 1, false, 0, 256), S_FALSE);
    ASSERT_EQ(exitBoxes.size(), 2u);
    EXPECT_NE(exitBoxes[0].find("を開けませんでした。"), std::string::npos);
    EXPECT_FALSE(g_SystemInf.IsSeEnabled());
}

TEST_F(SoundObjectScriptTest, CommandsRefuseBadNumbersAndMissingObjects)
{
    EXPECT_EQ(SoundCommand(1, 0, 0, false, 0, 256, SOUND_KIND_SE), E_INVALIDARG);
    EXPECT_EQ(SoundCommand(2, -1, 0, false, 0, 256, SOUND_KIND_SE), E_INVALIDARG);
    EXPECT_EQ(SoundCommand(3, 1, 0, false, 0, 256, SOUND_KIND_SE), E_INVALIDARG);
    EXPECT_EQ(SoundCommand(2, 4, 0, false, 0, 100, SOUND_KIND_SE), S_FALSE);
    // 16777219 is 0x01000003: the top byte carries the kind and the rest the number counted from
    // zero, so 4 appears as 3.
    EXPECT_EQ(reports.Count("SoundObject 16777219 は存在していません。コマンドを無視します。"), 1u);
    // Stopping a sound that does not exist is no error and gives the usual answer of a stop.
    EXPECT_EQ(SoundCommand(0, 4, 0, false, 0, 0, SOUND_KIND_SE), 1);
}

TEST_F(SoundObjectScriptTest, StopOtherVoicesSparesOneVoiceAndTouchesNoOtherKind)
{
    WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 20000, 440.0, 0.5})},
                                           {EncodeTone({44100, 1, 20000, 550.0, 0.5})}});
    WritePack("BM0000.bin", {{44100, 2, 132300, 330.0, 0.5}, {44100, 2, 132300, 330.0, 0.5}});
    ASSERT_EQ(VoiceCommand(1, 1, 0, false, 0), S_OK);
    ASSERT_EQ(VoiceCommand(1, 2, 0, false, 0), S_OK);
    ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
    ASSERT_EQ(StopOtherVoices(2, 0), S_OK);
    // No frame has run since the stop, so the stopped voice still has its object and can be asked
    // directly.
    EXPECT_FALSE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 1))->IsPlayRequested());
    EXPECT_TRUE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_VOICE, 2))->IsPlayRequested());
    EXPECT_TRUE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1))->IsPlayRequested());
    ASSERT_EQ(StopOtherVoices(1, 0), S_OK);
    EXPECT_TRUE(GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1))->IsPlayRequested());
}

// Stopped with its stop notification held back, a player is on its way out
// until a play waits for it; without a wait the play comes back first.
HRESULT StopAndPlayAgain(const std::function<HRESULT(int action)>& command)
{
    DSoundHoldStopNotifications(true);
    const HRESULT stopped = command(0);
    // Taken after the stop and before the helper thread starts, so a higher count later means that
    // the play below has blocked.
    const DWORD blocked = KernelBlockedThreads();
    std::atomic<bool> returned{false};
    // Lets the held notifications go once the play is seen waiting. The returned flag is the other
    // way out, for a play that comes back without waiting; without it this loop would spin
    // forever.
    std::thread release([&] {
        while (!returned && KernelBlockedThreads() <= blocked)
            std::this_thread::yield();
        DSoundHoldStopNotifications(false);
    });
    const HRESULT played = command(1);
    returned = true;
    release.join();
    // Checked only after the join, because leaving earlier would destroy a thread that is still
    // joinable and end the process.
    return stopped == 1 ? played : E_FAIL;
}

TEST_F(SoundObjectScriptTest, ASoundStoppedAndPlayedAgainInOneFramePlays)
{
    WritePack("BM0000.bin", {{44100, 2, 132300, 330.0, 0.5}});
    WritePack("K0001.bin", {{}, {}, {}, {}, {44100, 1, 8000, 880.0, 0.5}});
    struct Case {
        DWORD id;
        std::function<HRESULT(int action)> command;
    };
    const Case cases[] = {
        {MakeSoundId(SOUND_KIND_BGM, 1), [](int action) { return BgmCommand(action, 1, true, 0, 256); }},
        {MakeSoundId(SOUND_KIND_SE, 0x105), [](int action) { return SeCommand(action, 0x105, false, 0, 256); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(c.command(1), S_OK);
        CSndObject* const object = GlobalSoundManager.FindObject(c.id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(StopAndPlayAgain(c.command), S_OK);
        EXPECT_TRUE(object->IsPlayRequested());
        EXPECT_TRUE(object->Player().IsPlaying());
        EXPECT_TRUE(object->Player().IsThreadRunning());
    }
}

// A task after the sound objects' own in the frame a stopped BGM's task ends.
class SoundObjectTaskEndTest : public SoundObjectScriptTest {
protected:
    void SetUp() override
    {
        SoundObjectScriptTest::SetUp();
        WritePack("BM0000.bin", {{44100, 2, 132300, 330.0, 0.5}});
        ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK);
        Frames(1);
    }
    void InTheEndingFrame(std::function<void()> action)
    {
        // Added before the stop and given one frame, since a new task first runs in the following
        // one. From then on it looks at the BGM's task each frame and acts in the first frame that
        // finds it inactive.
        CTaskInfo* const late = MakeTask("late", 50, 0);
        const CSndObject* const bgm = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1));
        Work(late)->onMove = [this, action, late, bgm](CTaskInfo*) {
            if (!IsTaskActive(bgm->Task())) {
                action();
                // Ending the task here keeps the callback from running again and reading bgm,
                // which the action may just have deleted.
                EndTask(late);
                acted = true;
            }
            return 0;
        };
        Frames(1);
        ASSERT_FALSE(acted);
        ASSERT_EQ(BgmCommand(0, 1, false, 0, 256), 1);
    }
    bool acted = false;
};

TEST_F(SoundObjectTaskEndTest, ABgmPlayedAgainAsItsTaskEndsKeepsPlaying)
{
    InTheEndingFrame([] { ASSERT_EQ(BgmCommand(1, 1, true, 0, 256), S_OK); });
    Frames(3);
    // Without this check the test would also pass if the action had never run.
    ASSERT_TRUE(acted);
    CSndObject* const bgm = GlobalSoundManager.FindObject(MakeSoundId(SOUND_KIND_BGM, 1));
    ASSERT_NE(bgm, nullptr);
    EXPECT_TRUE(IsBgmPlaying(1));
    EXPECT_TRUE(IsTaskActive(bgm->Task()));
}

TEST_F(SoundObjectTaskEndTest, ObjectsDeletedAsAStoppedOnesTaskEndsLeaveTheTaskNothing)
{
    InTheEndingFrame([] { GlobalSoundManager.DeleteAllObjects(); });
    Frames(2);
    ASSERT_TRUE(acted);
    // Deleting the objects while a task is ending must leave that task nothing to delete a second
    // time, hence no errors either.
    EXPECT_EQ(GlobalSoundManager.ObjectCount(), 0u);
    EXPECT_EQ(reports.Count("error"), 0u);
}

}  // namespace
