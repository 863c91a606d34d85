/*
 * Checks the screen that closes a mission: the choice of the MVP, the reward credited by rank, the
 * timed rows and numbers, skips, fast forward and fade-out, and the music around the jingle. The
 * fixture writes generated data, fills the globals g_SLGCtrl and g_SLGUnitCtrl, and makes the
 * screen into slot, which is null again once the task has ended. Frames then run one at a time on
 * a test clock, while the tests read the task's work through Screen() and Element(). Fighters and
 * IT have to be set before the make, since the make itself picks the MVP and credits the reward.
 */
#include "Game/missionresult/MissionResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/SoundControl/Make01_Sound.h"
#include "Game/missionresult/MissionResultRank.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "fixtures/ArtifactSceneWriter.h"
#include "fixtures/MissionResultWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/MapEffectTest.h"
#include "support/SoundSceneTest.h"

namespace {

constexpr int kMission = 4;
constexpr int kRewards[4] = {500, 300, 100, 0};

// A character of the player's party: its number and its three battle counters (the third: opponents downed).
struct Fighter {
    DWORD number;
    int counters[3];
};

// The screen over generated data: the rank table of mission 4 with the limits 100, 200, 300, the picture
// set, the map's sound effects and, with sound, a BGM pack and the sound-effect pack of the jingle.
class MissionResultTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        g_SLGCtrl.Reset();
        g_SLGUnitCtrl.Clear();
        WriteData(MissionResultPictureSet());
        std::vector<ZpakContent> sounds;
        for (const auto& [name, bytes] : MapSoundEffectContents())
            sounds.push_back({name, bytes});
        BuildZpak(sounds).Write(data.Host("SSE.arc"));
        // The mission's enemy parties are not installed: their failure is not the screen's.
        g_SLGCtrl.SetMissionID(kMission);
        // Clears the error that SetMissionID left behind, so that a later NoFatalError() speaks
        // for the screen alone.
        ShowExitError(nullptr);
        exitBoxes.clear();
    }
    void TearDown() override
    {
        // The sound manager goes before the base class and the null device after it, so the device
        // outlives everything the base class tears down.
        if (withSound)
            GlobalSoundManager.Release();
        MapEffectTest::TearDown();
        if (withSound)
            StopNullSound();
        g_SLGUnitCtrl.Clear();
        g_SLGCtrl.Reset();
    }
    void WriteData(const std::vector<BYTE>& pictures) const
    {
        const MissionRankRow row{kMission, {100, 200, 300}, {kRewards[0], kRewards[1], kRewards[2], kRewards[3]}};
        // The same table fills all three places of the archive, so whichever one is read holds the
        // row of mission 4.
        const std::vector<BYTE> table = MissionRankTable({row}).Content();
        data.WriteBytes(MISSION_RESULT_ARCHIVE, MissionResultArchive({table, table, table}, pictures));
    }
    void StartSound()
    {
        withSound = true;
        const ToneDescription tone{44100, 1, 44100, 330.0, 0.5};
        std::vector<SoundPackEntry> entries(40, SoundPackEntry{EncodeTone(tone)});
        WriteSoundPack(data.Host("BM0000.bin"), entries);
        // The second pack is sized so that the jingle's index is its last entry.
        entries.resize(MISSION_RESULT_JINGLE + 1);
        WriteSoundPack(data.Host("k0000.bin"), entries);
        StartNullSound(Controller(), window, voices);
    }
    static void AddFighters(const std::vector<Fighter>& fighters)
    {
        for (const Fighter& f : fighters) {
            // All fighters share one name; only the number in id tells them apart. The fixture
            // keeps no pointer, and g_SLGUnitCtrl.Clear() empties the party again.
            CSLGCharacter* const c = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, "fighter");
            c->id = f.number;
            std::copy(std::begin(f.counters), std::end(f.counters), c->missionCounters);
        }
    }
    HRESULT Make(int* mvp) { return TMakeMissionResult(parent, &slot, 1, mvp); }
    // Made with one MVP of number 3 (counters 7, 8, 9) and shown: the frames up to the first drawn one.
    void MakeShown()
    {
        AddFighters({{3, {7, 8, 9}}});
        int mvp = 0;
        ASSERT_EQ(Make(&mvp), S_OK);
        ASSERT_EQ(mvp, 3);
        for (int i = 0; i < 5 && !slot->IsVisible(); ++i)
            Step();
        ASSERT_TRUE(slot->IsVisible());
    }
    // One frame with the actions held (newly held ones count as pressed).
    void Step(DWORD held = 0)
    {
        // The clock and the pad are set before the input is sampled, and the input before the
        // tasks run, so the frame sees this step's actions. EndFrame comes last to close the
        // frame's input.
        uif_test::g_clock += kStep;
        uif_test::HoldPadActions(pad, held, READER_FAST_FORWARD_ACTION);
        g_InputPlus.Update(true, false, kStep);
        RunFrames();
        g_InputPlus.EndFrame();
    }
    // A press: held for one frame, released in the next.
    void Press(DWORD action)
    {
        Step(action);
        Step();
    }
    // Frames until the presentation's time has passed the point, or the task is gone.
    void StepUntilElapsed(LONG ms)
    {
        // slot is tested before Screen(), which reads through it. The limit of 2000 frames ends
        // the loop when the task neither advances nor goes away.
        for (int i = 0; i < 2000 && slot && Screen().elapsed <= ms; ++i)
            Step();
    }
    // Frames until the task is gone; false when it stays.
    bool StepUntilGone(DWORD held = 0)
    {
        for (int i = 0; i < 2000 && slot; ++i)
            Step(held);
        return slot == nullptr;
    }
    // Valid only while slot holds a task; tests that may have ended the screen check slot first.
    CWork_MissionResult& Screen() const { return *static_cast<CWork_MissionResult*>(slot->Work()); }
    CWork_MissionResultSub& Element(int e) const { return Screen().elementWorks[e]; }
    // The alpha lies above the low 16 bits and the shift drops the fraction: 255 << 16 gives 255,
    // while anything just below it already gives 254.
    static int AlphaOf(const SLGRamp& ramp) { return ramp.value >> 16; }

    DataFolder data;
    CTaskInfo* slot = nullptr;
    // Set by StartSound and read by TearDown, which releases the sound only when it was started.
    bool withSound = false;
    RecordingWindow window;
    TempFolder voices;
};

// Fighter 1 has 50 in both other counters but downed nobody, so there is no MVP and no screen. The
// music plays on, and only the reward is left of the whole presentation.
TEST_F(MissionResultTest, WithoutAFighterNothingIsShownButTheRewardIsCredited)
{
    StartSound();
    ASSERT_EQ(BgmCommand(1, 3, true, 0, 256), S_OK);
    AddFighters({{1, {50, 50, 0}}, {2, {0, 0, 0}}});
    // 150 is past the first limit, 100, but within the second, 200, so the second reward of 300 is
    // due.
    g_SLGCtrl.SetIT(150, 150);
    const int pool = g_SLGCtrl.manaPool;
    // Starts at -1 so that the 0 expected below must have been written by the make.
    int mvp = -1;
    ASSERT_EQ(Make(&mvp), S_OK);
    EXPECT_EQ(mvp, 0);
    EXPECT_EQ(g_SLGCtrl.manaPool, pool + kRewards[1]);
    const auto quads = QuadsOf(3);
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(GetSoundState(3, AdvSound::SOUND_KIND_BGM), 2);
    EXPECT_FALSE(IsSePlaying(MISSION_RESULT_JINGLE));
    EXPECT_TRUE(NoFatalError());
}

TEST_F(MissionResultTest, TheMvpHasTheMostOpponentsDownedTiesToTheSmallerNumber)
{
    const struct {
        std::vector<Fighter> fighters;
        int mvp;
        int face;
        int plate;
    } cases[] = {
        {{{5, {1, 2, 3}}, {2, {4, 5, 3}}, {9, {0, 0, 1}}}, 2, 4, 23},
        {{{14, {1, 1, 1}}}, 14, 16, 35},
        {{{47, {1, 1, 2}}, {1, {1, 1, 1}}}, 47, 17, 36},
        {{{51, {0, 0, 6}}}, 51, 21, 40},
    };
    for (const auto& c : cases) {
        g_SLGUnitCtrl.Clear();
        AddFighters(c.fighters);
        int mvp = 0;
        ASSERT_EQ(Make(&mvp), S_OK);
        EXPECT_EQ(mvp, c.mvp);
        const CWork_MissionResult& screen = Screen();
        EXPECT_EQ(screen.pictures.Element(3).picture, c.face) << c.mvp;
        EXPECT_EQ(screen.pictures.Element(4).picture, c.plate) << c.mvp;
        for (const Fighter& f : c.fighters) {
            if (static_cast<int>(f.number) != c.mvp)
                continue;
            // The MVP's three counters sit in every other value slot, hence the step of 2.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(screen.values[MR_VALUE_MVP_FIRST + 2 * i], f.counters[i]) << c.mvp;
        }
        // The slot must be empty before the next case, because a make into an occupied slot keeps
        // the screen that is there.
        ASSERT_TRUE(StepUntilGone(READER_FAST_FORWARD_ACTION));
    }
    EXPECT_TRUE(NoFatalError());
}

TEST_F(MissionResultTest, AnMvpWithoutAFaceStopsTheMakingWithTheFaceIdMessage)
{
    // 15 and 46 border the gap between the two ranges of faces, 52 is the first number past the
    // upper one, and 60 lies well beyond it.
    for (const DWORD number : {15u, 46u, 52u, 60u}) {
        g_SLGUnitCtrl.Clear();
        AddFighters({{number, {1, 1, 1}}});
        int mvp = 0;
        EXPECT_EQ(Make(&mvp), E_FAIL) << number;
        EXPECT_EQ(reports.Count("[faceID = " + std::to_string(number) + "]"), 1u);
        EXPECT_FALSE(NoFatalError());
        // A failed make may leave a task in the slot; it has to end before the next number is
        // tried.
        StepUntilGone();
    }
}

TEST_F(MissionResultTest, AMissingOrDamagedPictureSetIsFatal)
{
    AddFighters({{3, {1, 1, 1}}});
    // The rank tables stay intact and only the picture set is empty, so the failure comes from the
    // textures.
    WriteData({});
    int mvp = 0;
    EXPECT_TRUE(FAILED(Make(&mvp)));
    EXPECT_EQ(reports.Count("CWork_MissionResult::LoadTexture() に失敗"), 1u);
    EXPECT_FALSE(NoFatalError());
    StepUntilGone();

    std::vector<BYTE> damaged = MissionResultPictureSet();
    damaged.resize(damaged.size() / 2);
    WriteData(damaged);
    EXPECT_TRUE(FAILED(Make(&mvp)));
    EXPECT_FALSE(NoFatalError());
}

TEST_F(MissionResultTest, ASecondMakeOfTheShownScreenCreditsNothing)
{
    AddFighters({{3, {1, 1, 1}}});
    // An IT of 10 is within the first limit and earns 500. The pool must grow by that once, not by
    // 1000 after two makes.
    g_SLGCtrl.SetIT(10, 10);
    const int pool = g_SLGCtrl.manaPool;
    int mvp = 0;
    ASSERT_EQ(Make(&mvp), S_OK);
    CTaskInfo* const made = slot;
    // Reset to show that the second make reports the MVP again although it makes nothing.
    mvp = 0;
    ASSERT_EQ(Make(&mvp), S_OK);
    EXPECT_EQ(slot, made);
    EXPECT_EQ(mvp, 3);
    EXPECT_EQ(g_SLGCtrl.manaPool, pool + kRewards[0]);
}

TEST_F(MissionResultTest, TheValuesComeFromTheStrategyControlWithTheRewardInTheMana)
{
    g_SLGCtrl.captureCount = 6;
    g_SLGCtrl.gatheredMana = 1000;
    g_SLGCtrl.defeatCount = 4;
    // The first figure decides: 250 lies between 200 and 300, which gives rank index 2 and a
    // reward of 100. The 900 would be past every limit and earn nothing.
    g_SLGCtrl.SetIT(250, 900);
    MakeShown();
    const int* values = Screen().values;
    EXPECT_EQ(values[MR_VALUE_PLACES], 6);
    EXPECT_EQ(values[MR_VALUE_MANA], 1000 + kRewards[2]);
    EXPECT_EQ(values[MR_VALUE_REMOVED], 4);
    EXPECT_EQ(values[MR_VALUE_IT], 250);
    EXPECT_EQ(values[MR_VALUE_RANK], 2);
    EXPECT_EQ(values[0] + values[1] + values[2] + values[19] + values[20], 0);
}

TEST_F(MissionResultTest, TheScheduleStartsRowsInTimeAndNumbersCountLinearly)
{
    g_SLGCtrl.captureCount = 100;
    MakeShown();
    StepUntilElapsed(2200);
    ASSERT_TRUE(Screen().elements[3].IsActive());
    EXPECT_FALSE(Screen().elements[4].IsActive());
    const LONG started = Screen().elapsed;
    // At 20 ms a frame this is eleven frames, after which the count to 100 should be about
    // halfway. One frame is worth some 4.5, so the tolerance of 5 allows for a single frame of
    // difference.
    while (Screen().elapsed - started < 220)
        Step();
    EXPECT_NEAR(Element(3).count.value, 50.0f, 5.0f);

    // With frames of 20 ms this stops between 5981 and 6000, and the next call one frame later.
    // Elements 10 and 11 must therefore appear within that one frame, at full alpha and without a
    // fade.
    StepUntilElapsed(5980);
    EXPECT_FALSE(Screen().elements[10].IsActive());
    EXPECT_FALSE(Screen().elements[11].IsActive());
    StepUntilElapsed(6000);
    for (const int e : {10, 11}) {
        EXPECT_TRUE(Screen().elements[e].IsVisible()) << e;
        EXPECT_EQ(AlphaOf(Element(e).pictureAlpha), 255) << e;
    }
    EXPECT_TRUE(NoFatalError());
}

TEST_F(MissionResultTest, RankTwoShowsItsMarkAtTheRankBox)
{
    // 200 lies exactly on the second limit of the rank table.
    g_SLGCtrl.SetIT(200, 200);
    MakeShown();
    StepUntilElapsed(6000);
    Step();
    EXPECT_EQ(Element(11).drawKind, MR_DRAW_PICTURE | MR_DRAW_RANK);
    const RECT mark = MissionRankMark(Element(11).value);
    EXPECT_EQ(mark.left, 163);
    EXPECT_EQ(mark.top, 100);
    EXPECT_EQ(mark.right, 213);
    EXPECT_EQ(mark.bottom, 134);
    bool found = false;
    // Corners 0 and 3 are opposite each other, so their difference is the size. The position may
    // be off by half a pixel, whereas the size must match almost exactly.
    for (const auto& quad : QuadsOf(1))
        found |= std::fabs(quad[0].x - 453.0f) <= 0.5f && std::fabs(quad[0].y - 238.0f) <= 0.5f &&
                 std::fabs(quad[3].x - quad[0].x - 50.0f) < 0.01f && std::fabs(quad[3].y - quad[0].y - 34.0f) < 0.01f;
    EXPECT_TRUE(found) << "the 50 x 34 mark at (453, 238)";
}

TEST_F(MissionResultTest, TheNumbersAreDrawnInTheirDigitSetsAndAMakeWithoutParentIsRefused)
{
    g_SLGCtrl.captureCount = 42;
    g_SLGCtrl.gatheredMana = 1000;
    g_SLGCtrl.defeatCount = 7;
    MakeShown();
    // The click skips the schedule, so the numbers are drawn with their final digits instead of
    // partway through the count.
    Press(TSU_ACTION_LEFT_CLICK);
    size_t digitsA = 0;
    size_t digitsB = 0;
    for (const auto& quad : QuadsOf(1)) {
        const float width = quad[3].x - quad[0].x;
        const float height = quad[3].y - quad[0].y;
        digitsA += width == 18.0f && height == 26.0f ? 1 : 0;
        digitsB += width == 18.0f && height == 24.0f ? 1 : 0;
    }
    // The mana shows 1500 because an IT of 0 earns the first reward, 500, on top of the 1000
    // gathered.
    EXPECT_EQ(digitsA, 2u + 4u + 1u + 1u) << "42, 1500, 7 and 0 IT steps";
    EXPECT_EQ(digitsB, 3u) << "the MVP's 7, 8 and 9";

    // A slot of its own, since the fixture's slot still holds the screen shown above.
    CTaskInfo* other = nullptr;
    int mvp = 0;
    EXPECT_EQ(TMakeMissionResult(nullptr, &other, 1, &mvp), E_INVALIDARG);
    EXPECT_EQ(other, nullptr);
    EXPECT_FALSE(NoFatalError());
}

TEST_F(MissionResultTest, TheFadeOutSlidesTheSlidElementsInAgainAndASkipEndsIt)
{
    MakeShown();
    // The first click only completes the entrance; the next press, made when everything rests,
    // starts the fade-out.
    Press(TSU_ACTION_LEFT_CLICK);
    ASSERT_TRUE(Screen().AllFinished());
    for (int e = 0; e < MISSION_RESULT_ELEMENTS; ++e)
        EXPECT_EQ(AlphaOf(Element(e).pictureAlpha), 255) << e;
    Press(TSU_ACTION_RIGHT_CLICK);
    Step();
    // One move of the fade-out: the slid elements have left their rest.
    EXPECT_LT(Element(0).offsetY.value, -40.0f);
    // Each slid element has its own direction: 0 moves vertically, 19 to the right, 13, 15 and 17
    // to the left. Element 3 does not slide and only fades.
    EXPECT_GT(Element(19).offsetX.value, 20.0f);
    for (const int e : {13, 15, 17})
        EXPECT_LT(Element(e).offsetX.value, -15.0f) << e;
    EXPECT_EQ(Element(3).offsetX.value, 0.0f);
    EXPECT_LT(AlphaOf(Element(0).pictureAlpha), 255);
    EXPECT_FALSE(Screen().AllFinished());

    // A click during the fade-out jumps to its end, where the alphas are 0 and the offsets are
    // back at 0. The slide thus starts away from the rest position and runs towards it.
    Step(TSU_ACTION_LEFT_CLICK);
    for (int e = 0; e < MISSION_RESULT_ELEMENTS; ++e) {
        EXPECT_EQ(AlphaOf(Element(e).pictureAlpha), 0) << e;
        EXPECT_EQ(Element(e).offsetX.value, 0.0f) << e;
    }
    EXPECT_TRUE(Screen().AllFinished());
    Step();
    EXPECT_EQ(slot, nullptr) << "gone in the next frame";
    EXPECT_TRUE(NoFatalError());
}

TEST_F(MissionResultTest, TheMusicStopsForTheJingleAndPlaysAgainAfterTheScreen)
{
    StartSound();
    ASSERT_EQ(BgmCommand(1, 3, true, 0, 256), S_OK);
    Step();
    ASSERT_EQ(GetSoundState(3, AdvSound::SOUND_KIND_BGM), 2);
    MakeShown();
    EXPECT_NE(GetSoundState(3, AdvSound::SOUND_KIND_BGM), 2);
    EXPECT_TRUE(IsSePlaying(MISSION_RESULT_JINGLE));
    // The record is indexed from 0, so BGM 3 is entry 2. Entries set here are the ones that play
    // again with the fade-out.
    EXPECT_TRUE(Screen().bgmWasPlaying[2]);
    EXPECT_FALSE(Screen().bgmWasPlaying[0]);
    StepUntilElapsed(900);
    EXPECT_TRUE(Screen().sounds[3].Player(0).IsPlaying()) << "the window's sound with element 0";

    Press(TSU_ACTION_LEFT_CLICK);
    EXPECT_FALSE(IsSePlaying(MISSION_RESULT_JINGLE)) << "a skip stops the jingle";
    // The skip starts all remaining elements at once, so their sound is suppressed on each voice
    // and a single skip sound is heard in its place.
    int silent = 0;
    for (int i = 0; i < MISSION_RESULT_VOICES; ++i)
        silent += Screen().sounds[2].Player(i).IsPlaying() ? 0 : 1;
    EXPECT_EQ(silent, MISSION_RESULT_VOICES) << "the elements started by the skip are silent";
    EXPECT_TRUE(Screen().sounds[MISSION_RESULT_SKIP_SOUND].Player(0).IsPlaying());
    Press(TSU_ACTION_DECIDE);
    EXPECT_TRUE(IsBgmPlaying(3)) << "back with the fade-out";
    EXPECT_TRUE(StepUntilGone());
    EXPECT_EQ(GetSoundState(3, AdvSound::SOUND_KIND_BGM), 2);
    EXPECT_TRUE(NoFatalError());
}

// With fast forward held from the first frame the jingle is left out, so the music is never
// interrupted and never recorded for a restart. The end of the screen then stops it for good,
// unlike in the test before.
TEST_F(MissionResultTest, FastForwardFromTheStartKeepsTheMusicAndEndsWithAStopOfEveryBgm)
{
    StartSound();
    ASSERT_EQ(BgmCommand(1, 3, true, 0, 256), S_OK);
    AddFighters({{3, {1, 1, 1}}});
    int mvp = 0;
    ASSERT_EQ(Make(&mvp), S_OK);
    bool musicKept = true;
    bool jingle = false;
    int frames = 0;
    // endWait.remaining becomes nonzero when the schedule is done, so frames counts the
    // presentation without its closing pause.
    for (; frames < 2000 && slot && !Screen().endWait.remaining; ++frames) {
        Step(READER_FAST_FORWARD_ACTION);
        musicKept &= GetSoundState(3, AdvSound::SOUND_KIND_BGM) == 2;
        jingle |= IsSePlaying(MISSION_RESULT_JINGLE);
    }
    EXPECT_TRUE(musicKept);
    EXPECT_FALSE(jingle);
    // 6000 ms of schedule at five times 20 ms a frame, and the frames of the start.
    EXPECT_LE(frames, 6000 / (5 * static_cast<int>(kStep)) + 8);
    EXPECT_TRUE(StepUntilGone(READER_FAST_FORWARD_ACTION));
    EXPECT_NE(GetSoundState(3, AdvSound::SOUND_KIND_BGM), 2) << "nothing was recorded as playing";
    EXPECT_TRUE(NoFatalError());
}

TEST_F(MissionResultTest, WithoutASoundDeviceThePresentationRunsTheSame)
{
    MakeShown();
    EXPECT_EQ(Screen().sounds[0].Count(), 0);
    StepUntilElapsed(6000);
    Step();
    ASSERT_TRUE(Screen().AllFinished()) << "rows 19 and 20 rest in the frame after their start";
    EXPECT_EQ(Screen().endWait.remaining, MISSION_RESULT_END_WAIT_MS);
    // The pause: 10 s of frames, then the fade-out starts at the elements' next move.
    const int pause = MISSION_RESULT_END_WAIT_MS / static_cast<int>(kStep);
    // At 20 ms a frame the pause lasts 500 frames: 499 in this loop and one after it, when the
    // alpha still aims at 255. Only the following frame turns the target to 0.
    for (int i = 0; i < pause - 1; ++i)
        Step();
    Step();
    EXPECT_EQ(Element(0).pictureAlpha.target, 255);
    Step();
    EXPECT_EQ(Element(0).pictureAlpha.target, 0);
    EXPECT_TRUE(StepUntilGone());
    EXPECT_TRUE(NoFatalError());
}

}  // namespace
