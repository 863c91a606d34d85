/*
 * Runs the script's sound commands for BGM, sound effects, voice, the sound stack and the waits
 * against small generated sound packs on a null output. Start parks the script on a yield,
 * CommandFrame then runs the commands, and the tests read the outcome from the sound manager, the
 * voice fade list, the stack and the script's current handler. Some tests also mix 100 ms of
 * output and measure its peak, to show that a sound really reaches the mixer or falls silent.
 * Sounds change over frames, so the number of frames between the checks is part of what is tested.
 */
#include "Game/AdvPart/ScriptHandlers/AdvSoundCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "fixtures/SoundPackWriter.h"
#include "support/AdventureScriptTest.h"
#include "support/SoundSceneTest.h"

namespace {

using namespace AdvSound;

// Marks a view without a fade. It cannot be mistaken for a real fade time, since the commands
// limit those to 30000.
constexpr DWORD kNoFade = 0xFFFFFFFF;

// What a sound object shows of a command: its volume (where a fade runs, the
// fade's start), loop, and the fade.
struct SoundView {
    // The defaults describe a missing object, so an empty pair of braces in a case table means
    // that no such sound may exist.
    bool exists = false;
    bool playing = false;
    LONG volume = 0;
    bool loop = false;
    DWORD fadeTime = kNoFade;
    LONG fadeEnd = 0;
    bool fadeStops = false;
};

SoundView ViewOf(DWORD kind, int number)
{
    SoundView view;
    const CSndObject* const object = GlobalSoundManager.FindObject(MakeSoundId(kind, number));
    if (!object)
        return view;
    view.exists = true;
    view.playing = object->IsPlayRequested();
    view.volume = object->GetVolume();
    view.loop = object->IsLoop();
    // The module is found by key and checked by type; without a fade the pointer is null and the
    // view keeps kNoFade.
    if (const auto* const fade = dynamic_cast<const CSndModule_FX_Fade*>(object->FindModule(SOUND_FADE_KEY))) {
        view.volume = fade->begin;
        view.fadeTime = fade->time;
        view.fadeEnd = fade->end;
        view.fadeStops = (fade->options & CSndModule_FX_Fade::OPTION_STOP) != 0;
    }
    return view;
}

// The adventure with BGM 1 to 40, sound effects 1 and 2 and voice 1 on the
// null output; the script's commands run in the first frame after the start.
class AdvSoundCommandsTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        SetAppFolder(AppFolder::CdVoice, voices.Game("").c_str());
        SwitchEverySoundOn();
        g_SystemInf.SetBgmFadeOnVoice(true);
        // The list is global, so entries left by a voice would show up in the next test. It is
        // emptied here and again in TearDown.
        VoicePlaybackFadeList.RemoveAll();
        // Static, so the tone is encoded once for all tests and shared by the forty BGM entries
        // and sound effect 2. Effect 1 has only 4410 samples, a tenth of that, which is why the
        // wait tests rely on effect 2.
        static const std::vector<BYTE> tone = EncodeTone({44100, 2, 44100, 330.0, 0.5});
        WriteSoundPack(data.Host("BM0000.bin"), std::vector<SoundPackEntry>(40, SoundPackEntry{tone}));
        WriteSoundPack(data.Host("K0000.bin"), {{EncodeTone({44100, 1, 4410, 880.0, 0.5})}, {tone}});
        WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 44100, 500.0, 0.5})}});
    }
    void TearDown() override
    {
        VoicePlaybackFadeList.RemoveAll();
        AdventureScriptTest::TearDown();
        SetAppFolder(AppFolder::CdVoice, "");
    }

    // The commands after a yield, then a long wait.
    void Start(const std::string& commands)
    {
        ASSERT_TRUE(Play("103\n" + commands));
    }
    // The frame of the commands, with the fast-forward action held or not.
    void CommandFrame(DWORD held = 0)
    {
        Frame(held);
        // A report of this form means that the game has ended, so later checks would mislead. The
        // ASSERT leaves only this helper, not the calling test, hence the added message.
        ASSERT_TRUE(reports.Count("type=3, code=") == 0) << "the game ended";
    }
    // The loudest sample of the next 100 ms mixed.
    static int Loudest()
    {
        // Discards what was captured earlier, so that the peak comes only from the samples mixed
        // by the next call.
        DSoundTakeCapture();
        EXPECT_TRUE(DSoundAdvance(4410));
        int loudest = 0;
        for (const SHORT sample : DSoundTakeCapture())
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        return loudest;
    }

    TempFolder voices;
};

// One command, the input held during its frame and the expected view of sound number 1. The member
// before prepares a sound for commands that need one already playing.
struct PlayCase {
    // Run a frame before the command.
    const char* before;
    const char* command;
    DWORD held;
    DWORD kind;
    SoundView expected;
};

class AdvSoundPlayTest : public AdvSoundCommandsTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AdvSoundPlayTest, LimitsTimeAndVolumeAndSkipsFades)
{
    const PlayCase& c = GetParam();
    // Two yields make two frames: the first runs the preparation, which may be empty, and the
    // second the command itself with the held input.
    Start(std::string(c.before) + "103\n" + c.command + "\n");
    CommandFrame();
    CommandFrame(c.held);
    const SoundView view = ViewOf(c.kind, 1);
    EXPECT_TRUE(ReachedMarker());
    // When both sides agree that the sound is gone, there is nothing left to compare.
    ASSERT_EQ(view.exists, c.expected.exists);
    if (!view.exists)
        return;
    EXPECT_EQ(view.playing, c.expected.playing);
    EXPECT_EQ(view.volume, c.expected.volume);
    EXPECT_EQ(view.loop, c.expected.loop);
    EXPECT_EQ(view.fadeTime, c.expected.fadeTime);
    EXPECT_EQ(view.fadeEnd, c.expected.fadeEnd);
    EXPECT_EQ(view.fadeStops, c.expected.fadeStops);
}

constexpr DWORD kFastForward = tray_test::kFastForward;
// Number 1 at half volume, looping.
constexpr char kBgmBefore[] = "85 1 0 128\n";
constexpr char kSeBefore[] = "89 1 0 128 1\n";

// The expected fields follow SoundView; while a fade runs, the volume is its start. For example,
// 40000 and 300 are limited to 30000 and 256, starting from 0. A change to volume -5 fades to 0
// but does not stop the sound, unlike command 86.
INSTANTIATE_TEST_SUITE_P(
    Commands, AdvSoundPlayTest,
    ::testing::Values(
        // A negative time is the longest; fast-forward makes it instant.
        PlayCase{"", "85 1 -1 256", 0, SOUND_KIND_BGM, {true, true, 0, true, 30000, 256, false}},
        PlayCase{"", "85 1 -1 256", kFastForward, SOUND_KIND_BGM, {true, true, 256, true, kNoFade, 0, false}},
        PlayCase{"", "85 1 40000 300", 0, SOUND_KIND_BGM, {true, true, 0, true, 30000, 256, false}},
        PlayCase{kBgmBefore, "86 1 500", 0, SOUND_KIND_BGM, {true, true, 128, true, 500, 0, true}},
        // Stopped at once, the object is gone at the frame's end.
        PlayCase{kBgmBefore, "86 0 -1", kFastForward, SOUND_KIND_BGM, {}},
        PlayCase{kBgmBefore, "88 1 -1 -5", 0, SOUND_KIND_BGM, {true, true, 128, true, 30000, 0, false}},
        PlayCase{kBgmBefore, "88 1 1000 999", kFastForward, SOUND_KIND_BGM,
                 {true, true, 256, true, kNoFade, 0, false}},
        PlayCase{"", "89 1 -1 200 1", 0, SOUND_KIND_SE, {true, true, 0, true, 30000, 200, false}},
        // The stop of a sound effect is never made instant.
        PlayCase{kSeBefore, "90 1 400", kFastForward, SOUND_KIND_SE, {true, true, 128, true, 400, 0, true}},
        PlayCase{kSeBefore, "91 1 300 64", 0, SOUND_KIND_SE, {true, true, 128, true, 300, 64, false}}));

TEST_F(AdvSoundCommandsTest, BgmChangeFadesInTheNewNumberAndOutEveryOtherUpToThirtyNine)
{
    // An old number of 0 means every other BGM. 1 and 4 fade out and stop in the time in which 5
    // fades in, while 40 lies beyond the range covered and keeps its full volume without a fade.
    Start("85 1 0 256\n85 4 0 256\n85 40 0 256\n87 0 5 1000\n");
    CommandFrame();
    EXPECT_EQ(ViewOf(SOUND_KIND_BGM, 5).fadeTime, 1000u);
    EXPECT_EQ(ViewOf(SOUND_KIND_BGM, 5).fadeEnd, 256);
    for (const int number : {1, 4}) {
        const SoundView view = ViewOf(SOUND_KIND_BGM, number);
        EXPECT_TRUE(view.fadeStops) << number;
        EXPECT_EQ(view.fadeTime, 1000u) << number;
    }
    EXPECT_EQ(ViewOf(SOUND_KIND_BGM, 40).fadeTime, kNoFade);
    EXPECT_EQ(ViewOf(SOUND_KIND_BGM, 40).volume, 256);
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvSoundCommandsTest, BgmChangeWithANegativeTimeStopsTheOldNumberAtOnce)
{
    // A negative time means at once here, whereas command 85 takes it as the longest fade.
    Start("85 2 0 256\n85 3 0 256\n87 2 3 -3\n");
    CommandFrame();
    EXPECT_FALSE(IsBgmPlaying(2));
    EXPECT_TRUE(IsBgmPlaying(3));
    EXPECT_EQ(ViewOf(SOUND_KIND_BGM, 3).volume, 256);
}

TEST_F(AdvSoundCommandsTest, PlayedSoundsReachTheMixer)
{
    Start("85 1 0 256\n");
    CommandFrame();
    EXPECT_GT(Loudest(), 5000) << "the BGM";
    // Stops the BGM through the function directly, not through the script. The frame after it lets
    // the stop take effect before the output is measured.
    ASSERT_TRUE(SUCCEEDED(BgmCommand(0, 0, false, 0, 256)));
    Frame();
    EXPECT_LT(Loudest(), 100) << "stopped";
}

TEST_F(AdvSoundCommandsTest, InSkipModeOnlyLoopingSoundEffectsStartAndAtOnce)
{
    // Three sounds meet skip mode: a one-shot effect, a looping one and a voice. Only the looping
    // one may start, and its fade of 1000 is dropped so that it has full volume at once.
    Start("89 1 1000 256 0\n89 2 1000 256 1\n92 100001\n");
    SkipModeFlag = 1;
    CommandFrame();
    EXPECT_FALSE(ViewOf(SOUND_KIND_SE, 1).exists);
    const SoundView looping = ViewOf(SOUND_KIND_SE, 2);
    EXPECT_TRUE(looping.exists);
    EXPECT_EQ(looping.volume, 256);
    EXPECT_EQ(looping.fadeTime, kNoFade);
    EXPECT_FALSE(IsVoicePlaying(0));
    // The voice must leave no entry in the fade list either, as nothing would play to end it.
    EXPECT_EQ(VoicePlaybackFadeList.First(), VoicePlaybackFadeList.End());
    EXPECT_GT(Loudest(), 5000);
}

TEST_F(AdvSoundCommandsTest, AOneShotSoundEffectAndAVoicePlayOutsideSkipMode)
{
    Start("89 1 0 256 0\n92 100001\n");
    CommandFrame();
    EXPECT_TRUE(IsSePlaying(1));
    EXPECT_FALSE(ViewOf(SOUND_KIND_SE, 1).loop);
    EXPECT_TRUE(IsVoicePlaying(1));
    // Asserted before the entry is read, since the end position must not be dereferenced. The key
    // is the full number 100001 from the script, although the voice plays as number 1.
    ASSERT_NE(VoicePlaybackFadeList.First(), VoicePlaybackFadeList.End());
    EXPECT_EQ(VoicePlaybackFadeList.First()->Key(), 100001u);
    EXPECT_EQ(VoicePlaybackFadeList.First()->Value(), VPFVS_DROP_WHEN_DONE);
    EXPECT_GT(Loudest(), 5000);
}

// The next command's items are never read as the BGM's missing volume.
TEST_F(AdvSoundCommandsTest, ABgmPlayWithoutItsVolumeIsDamagedData)
{
    Start("85 1 0\n");
    uif_test::g_clock += step;
    EXPECT_FALSE(g_TaskController->Run());
    EXPECT_EQ(reports.Count("type=3, code=0x8007049c"), 1u);
    EXPECT_FALSE(IsBgmPlaying(1));
}

TEST_F(AdvSoundCommandsTest, SoundEffectNumberZeroEndsTheGame)
{
    // Zero is not a valid effect number when starting one. The error is fatal: Run returns false,
    // E_FAIL is reported and the marker is never reached.
    Start("89 0 0 256 0\n");
    uif_test::g_clock += step;
    EXPECT_FALSE(g_TaskController->Run());
    EXPECT_EQ(reports.Count("ＳＥの番号には１以上の値を指定してください。"), 1u);
    EXPECT_EQ(reports.Count("type=3, code=0x80004005"), 1u);
    EXPECT_FALSE(ReachedMarker());
}

TEST_F(AdvSoundCommandsTest, TheStackHoldsTenStatesAndBothEndsAreReportedAndPassed)
{
    // Eleven pushes against ten places give one report of a full stack, and eleven pops of ten
    // states give one of an empty stack. Neither stops the script.
    std::string commands = "85 1 0 256\n103\n";
    for (int i = 0; i < 11; ++i)
        commands += "94\n";
    // The stopped BGM is gone in the next frame.
    commands += "86 0 0\n103\n";
    for (int i = 0; i < 11; ++i)
        commands += "95 0 1\n";
    Start(commands);
    CommandFrame();
    CommandFrame();
    // After the second frame the pushes and the stop have run, but not yet the pops, so the depth
    // shows the limit itself.
    EXPECT_EQ(g_SoundStack.Depth(), 10u);
    EXPECT_FALSE(IsBgmPlaying(1));
    CommandFrame();
    EXPECT_EQ(reports.Count("サウンドスタックが満杯です。これ以上サウンドを退避することはできません。"), 1u);
    EXPECT_EQ(reports.Count("サウンドスタックが空です。これ以上サウンドを戻すことはできません。"), 1u);
    EXPECT_EQ(g_SoundStack.Depth(), 0u);
    EXPECT_TRUE(IsBgmPlaying(1)) << "popped back";
    EXPECT_TRUE(ReachedMarker());
}

// A BGM stopped in the frame of the pop, or the frame before, is still registered
// until its task ends it; the pop brings the stored one back all the same.
class AdvSoundPopAfterStopTest : public AdvSoundCommandsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AdvSoundPopAfterStopTest, TheStoredBgmPlaysAgain)
{
    // The parameter goes between stop and pop: empty puts both in one frame, a yield puts the pop
    // in the next. Three frames are enough for either listing.
    Start(std::string("85 1 0 256\n94\n86 0 0\n") + GetParam() + "95 0 1\n");
    for (int i = 0; i < 3; ++i)
        CommandFrame();
    EXPECT_TRUE(ReachedMarker());
    EXPECT_TRUE(IsBgmPlaying(1));
}

INSTANTIATE_TEST_SUITE_P(Frames, AdvSoundPopAfterStopTest, ::testing::Values("", "103\n"));

TEST_F(AdvSoundCommandsTest, TheStackClearLeavesNothingToPop)
{
    // Two states are pushed and cleared, so the pop must find the stack empty; the report shows
    // this and the script still goes on.
    Start("94\n94\n96\n95 0 1\n");
    CommandFrame();
    EXPECT_EQ(g_SoundStack.Depth(), 0u);
    EXPECT_EQ(reports.Count("サウンドスタックが空です。これ以上サウンドを戻すことはできません。"), 1u);
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvSoundCommandsTest, SeWaitHoldsWhileASoundEffectPlaysAndPassesWithoutOne)
{
    // The assignment to global 2 between the two waits is a tracer: it stays 0 in the frame of the
    // first wait and becomes 1 once the script has moved on. The second wait then has effect 2 to
    // wait for.
    Start("105\n33 v:2 1\n89 2 0 256 0\n105\n");
    CommandFrame();
    // The first wait ended in its frame; the command after it runs in the next.
    EXPECT_NE(CurrentHandler(), AdvPart::SeWaitStep);
    EXPECT_EQ(Global(2), 0);
    EXPECT_FALSE(Adventure()->IsWaitIconForced());
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Global(2), 1);
    // Three frames after the first, the script is still in the wait, which forces the wait icon
    // for as long as it holds.
    EXPECT_EQ(CurrentHandler(), AdvPart::SeWaitStep);
    EXPECT_TRUE(Adventure()->IsWaitIconForced());
    EXPECT_TRUE(IsSePlaying(2));
}

// The two ways to cut a wait short, skip mode or a click, each tried without the other.
struct SeWaitCase {
    bool skipMode;
    DWORD press;
};

class AdvSeWaitEndTest : public AdvSoundCommandsTest, public ::testing::WithParamInterface<SeWaitCase> {};

TEST_P(AdvSeWaitEndTest, StopsTheSoundEffectsAndCompletesInTheNextFrame)
{
    Start("89 2 0 256 0\n89 1 0 256 1\n105\n");
    CommandFrame();
    // Number 0 asks for any sound effect. One of the two here loops, so the wait could not end
    // without stopping it.
    ASSERT_TRUE(IsSePlaying(0));
    SkipModeFlag = GetParam().skipMode;
    Frame(GetParam().press);
    EXPECT_FALSE(IsSePlaying(0));
    // The frame that stops the sounds still belongs to the wait; its handler is gone one frame
    // later, and the marker is checked after another.
    EXPECT_EQ(CurrentHandler(), AdvPart::SeWaitStep);
    Frame();
    EXPECT_NE(CurrentHandler(), AdvPart::SeWaitStep);
    EXPECT_FALSE(Adventure()->IsWaitIconForced());
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

INSTANTIATE_TEST_SUITE_P(Ends, AdvSeWaitEndTest,
                         ::testing::Values(SeWaitCase{true, 0}, SeWaitCase{false, uif_test::kLeftClick}));

TEST_F(AdvSoundCommandsTest, VoiceWaitLetsAClickCutTheVoice)
{
    Start("92 100001\n106\n");
    CommandFrame();
    for (int i = 0; i < 3; ++i)
        Frame();
    // The voice still plays after three frames without input, so its end below is the work of the
    // click.
    EXPECT_TRUE(IsVoicePlaying(1));
    EXPECT_EQ(CurrentHandler(), AdvPart::VoiceWaitStep);
    Frame(uif_test::kLeftClick);
    EXPECT_FALSE(IsVoicePlaying(0));
    Frame();
    EXPECT_NE(CurrentHandler(), AdvPart::VoiceWaitStep);
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvSoundCommandsTest, VoiceStopEndsTheVoicesSoTheVoiceWaitPasses)
{
    // The voice is started and stopped in one frame, so command 106 finds nothing to wait for and
    // the marker follows one frame later without a click.
    Start("92 100001\n93\n106\n");
    CommandFrame();
    EXPECT_FALSE(IsVoicePlaying(0));
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

}  // namespace
