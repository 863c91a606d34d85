/*
 * Plays short listings of numbered script commands through a running adventure and checks the
 * screen effects they start, frame by frame. A test hands its listing to Start, which parks the
 * script on a yield, so switches such as skip mode can be set before the first Frame runs the
 * commands. Results are read from the adventure's effect slots, its remembered records of lasting
 * effects, the collected reports and the marker behind the listing. Parameterised suites cover the
 * rules shared by several effects; the single tests after them cover argument limits, draw
 * priorities and how each effect ends.
 */
#include "Game/AdvPart/ScriptHandlers/AdvScreenEffectCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/EffectControl/ScreenEffect/EsoEffect.h"
#include "Common/EffectControl/ScreenEffect/Flash.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/ScreenEffect/Surprise.h"
#include "Common/InitialTask.h"
#include "Game/battlepart/EsoPlayer.h"
#include "fixtures/EsoWriter.h"
#include "support/AdventureScriptTest.h"

namespace {

using namespace AdvPart;
using Slot = CTaskInfo* AdventureEffectSlots::*;

// Passed to Frame as the input of that frame; it ends a one-shot effect the script is waiting for.
constexpr DWORD kAdvance = uif_test::kDecide;
// Layer bits expected in a draw priority when the command has no layer argument or gives layer 0.
// Layer 2 gives 0x04000000 instead, and layer 1 adds no bits, as the cases below show.
constexpr DWORD kFilterLayer = 0x06000000;

// "fx.eso" of the effect folder: "出力" for a second, "other" for three frames.
std::vector<BYTE> EffectFile()
{
    using namespace EsoCommands;
    // Both compositions get the same single group, so they differ only in name and length. The
    // tests tell by the name which one was selected.
    EsoSourceFile file;
    for (const auto& [name, length] : {std::pair{"出力", 1.0f}, std::pair{"other", 0.1f}}) {
        EsoSetupSource setup;
        setup.frameRate = 30;
        EsoSourceComposition composition;
        composition.name = name;
        composition.length = length;
        composition.groups.push_back({ObjectSetup(0, 0, 0, setup), Visibility(0, 0, 0, true)});
        file.compositions.push_back(composition);
    }
    return BuildEso(file);
}

// Adds the screen work texture, an effect file and slot access to the script fixture. Slots are
// passed as pointers to members, so one helper or one table column can serve every kind of effect.
class AdvScreenEffectCommandsTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        // The switch is global, and some tests turn it off, so each test begins by putting it on.
        g_SystemInf.SetScreenEffectEnabled(true);
        data.WriteFile("ef/fx.eso", std::string());
        data.WriteBytes("ef/fx.eso", EffectFile());
    }
    void TearDown() override
    {
        // An advance during an effect raises the skip request, which is global state. Left
        // standing, it would cut short the effects of the next test.
        SetSkipRequested(false);
        AdventureScriptTest::TearDown();
        // Released only after the base class has torn down, the reverse of the order in SetUp.
        ReleaseScreenWorkTexture();
    }

    // The game runs up to a one-frame yield; the next frame runs the listing,
    // then the marker.
    void Start(const std::string& listing) { ASSERT_TRUE(Play("103\n" + listing + "\n")); }
    // Reads the slot afresh at each call, so the result follows the adventure as frames run. An
    // empty slot gives null.
    CTaskInfo* Effect(const Slot slot) { return Adventure()->Effects().*slot; }
    bool Running(const Slot slot) { return IsTaskActive(Effect(slot)); }
    template <class T>
    T* Work(const Slot slot)
    {
        // EXPECT is used because a fatal ASSERT needs a function returning void. The pointer
        // starts as null, so a failed lookup does not hand back an uninitialised value.
        T* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(Effect(slot), &work), S_OK);
        return work;
    }
    // The frame (from 1) in which the script reached the marker, or 0.
    int FramesUntilReached(int limit)
    {
        // A frame is run before the first look, so a marker that was already reached still counts
        // as frame 1. That leaves 0 free to mean that the limit ran out.
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (ReachedMarker())
                return frame;
        }
        return 0;
    }
};

// ---- the gates ----

struct GatedCase {
    const char* listing;
    Slot slot;
    bool sameFrame;  // completes in the frame it runs
};

// One-shot forms only: a time above 0 for 108 and 118, a swing count other than -1 for 115 and
// 116, a loop flag of 0 for 121. The vibration commands let the script go on in the same frame
// when gated; the others cost it one frame.
const GatedCase kGatedCases[] = {
    {"108 500 150 4 2", &AdventureEffectSlots::vibration, true},
    {"109 0 0 500 150 4 2 0 0 0", &AdventureEffectSlots::vibration, true},
    {"111 0xFFFFFF", &AdventureEffectSlots::flash, false},
    {"112 0 0 0 100 0 1 1 128 0xFFFFFF", &AdventureEffectSlots::flash, false},
    {"113 300 1", &AdventureEffectSlots::surprise, false},
    {"115 4 4 100 2 0 1", &AdventureEffectSlots::shake, false},
    {"116 0 0 4 4 100 -1 1 1", &AdventureEffectSlots::shake, false},
    {"118 500 0 400 300 0xFFFFFF 0 0", &AdventureEffectSlots::focusLines, false},
    {"119 0 0 500 400 300 50 2 500 20 80 1 3 200 0xFFFFFF 128 0", &AdventureEffectSlots::focusLines, false},
    {"121 \"fx\" 0", &AdventureEffectSlots::effectAnimation, false},
};

// Either gate alone must be enough, so a test closes one and leaves the other open.
enum class Gate { EffectsOff, SkipMode };

// Combine pairs each of the ten listings with both gates, which makes twenty tests.
class GatedEffectTest : public AdvScreenEffectCommandsTest,
                        public ::testing::WithParamInterface<std::tuple<GatedCase, Gate>> {};

TEST_P(GatedEffectTest, CompletesWithoutTheEffect)
{
    const auto& [c, gate] = GetParam();
    // The gate is closed after Start and before Frame: the script is then still parked on its
    // yield, so the effect command is the first thing to meet the gate.
    Start(c.listing);
    if (gate == Gate::EffectsOff)
        g_SystemInf.SetScreenEffectEnabled(false);
    else
        SkipModeFlag = 1;
    Frame();
    EXPECT_EQ(Effect(c.slot), nullptr);
    // The check works both ways: a command with sameFrame false must not have let the script pass
    // yet. The second frame then has to bring every case to the marker.
    EXPECT_EQ(ReachedMarker(), c.sameFrame);
    Frame();
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(Effect(c.slot), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Commands, GatedEffectTest,
                         ::testing::Combine(::testing::ValuesIn(kGatedCases),
                                            ::testing::Values(Gate::EffectsOff, Gate::SkipMode)));

// The lasting forms and the looping animation start through the gates and go on in the same frame.
// The remembered records of the lasting effects, in this order.
enum Remembered { kVibration, kShake, kFocusLines, kSmoothing, kNone };

// Besides the slot, a case names the one record that must become active. kNone stands for an
// effect that runs without leaving a record.
struct LastingCase {
    const char* listing;
    Slot slot;
    Remembered remembered;
};

// The same commands as in the gated table turn lasting through one argument: time 0 for 108 and
// 118, count -1 followed by 0 for 115, loop flag 1 for 121. The looping animation lasts too, but
// none of the four records is set for it.
const LastingCase kLastingCases[] = {
    {"108 0 150 4 2", &AdventureEffectSlots::vibration, kVibration},
    {"115 4 4 100 -1 0 1", &AdventureEffectSlots::shake, kShake},
    {"118 0 0 400 300 0xFFFFFF 0 0", &AdventureEffectSlots::focusLines, kFocusLines},
    {"121 \"fx\" 1", &AdventureEffectSlots::effectAnimation, kNone},
    {"268 0 0 0", &AdventureEffectSlots::smoothing, kSmoothing},
    {"269 0 0 0 3 2 200", &AdventureEffectSlots::smoothing, kSmoothing},
};

class LastingEffectTest : public AdvScreenEffectCommandsTest,
                          public ::testing::WithParamInterface<LastingCase> {};

// Closes both gates together, the hardest case, and expects the effect to start and the script to
// reach its marker in the same frame.
TEST_P(LastingEffectTest, StartsEvenWithEffectsOffWhileSkipping)
{
    const LastingCase& c = GetParam();
    Start(c.listing);
    g_SystemInf.SetScreenEffectEnabled(false);
    SkipModeFlag = 1;
    Frame();
    EXPECT_TRUE(Running(c.slot));
    EXPECT_TRUE(ReachedMarker());
    CTWork_Adventure* const adventure = Adventure();
    // The order must match the Remembered enumerators, because the loop below uses one index for
    // both. Adding a record means extending the two together, ahead of kNone.
    const bool active[] = {adventure->RememberedVibration().active, adventure->RememberedShake().active,
                           adventure->RememberedFocusLines().active, adventure->RememberedSmoothing().active};
    // Checks that the expected record is active and also that the other three are not. With kNone
    // no index matches, so all four must be inactive.
    for (int record = kVibration; record < kNone; ++record)
        EXPECT_EQ(active[record], record == c.remembered) << "record " << record;
    // A further frame shows that the closed gates do not take the running effect away again.
    Frame();
    EXPECT_TRUE(Running(c.slot));
}

INSTANTIATE_TEST_SUITE_P(Commands, LastingEffectTest, ::testing::ValuesIn(kLastingCases));

TEST_F(AdvScreenEffectCommandsTest, ALastingVibrationWithEffectsOffIsNotDrawn)
{
    Start("108 0 150 4 2");
    g_SystemInf.SetScreenEffectEnabled(false);
    Frame();
    // The task exists and runs with effects off; only its drawing is suppressed. That is why the
    // lasting form may pass the gate at all.
    EXPECT_TRUE(Work<CTaskWork_VibrateB>(&AdventureEffectSlots::vibration)->IsHidden());
    EXPECT_TRUE(IsScreenEffectHidden(true));
}

// ---- the waits ----

struct OneShotCase {
    const char* listing;
    Slot slot;
};

// The lengths are chosen to outlast the few frames of the test, so an effect that is gone after
// the advance was ended by it and did not run out.
const OneShotCase kOneShotCases[] = {
    {"108 3000 150 4 2", &AdventureEffectSlots::vibration},
    {"112 0 0 0 3000 0 1 1 128 0xFFFFFF", &AdventureEffectSlots::flash},
    {"113 3000 1", &AdventureEffectSlots::surprise},
    {"115 4 4 100 20 0 1", &AdventureEffectSlots::shake},
    {"118 3000 0 400 300 0xFFFFFF 0 0", &AdventureEffectSlots::focusLines},
    {"121 \"fx\" 0", &AdventureEffectSlots::effectAnimation},
};

class OneShotEffectTest : public AdvScreenEffectCommandsTest, public ::testing::WithParamInterface<OneShotCase> {};

// Frames one and two show the first effect holding the script, the third carries the advance that
// ends it, and at most three more must bring the script past the second copy.
TEST_P(OneShotEffectTest, AdvanceEndsItAndLetsTheNextOnePass)
{
    const OneShotCase& c = GetParam();
    // The same effect twice: the second meets the skip request the advance raised.
    Start(std::string(c.listing) + "\n" + c.listing);
    Frame();
    Frame();
    ASSERT_TRUE(Running(c.slot));
    EXPECT_FALSE(ReachedMarker());
    Frame(kAdvance);
    EXPECT_FALSE(Running(c.slot));
    // The second copy has the same long duration, so reaching the marker within three frames is
    // only possible if it was passed over.
    EXPECT_NE(FramesUntilReached(3), 0);
    EXPECT_FALSE(Running(c.slot));
}

INSTANTIATE_TEST_SUITE_P(Commands, OneShotEffectTest, ::testing::ValuesIn(kOneShotCases));

TEST_F(AdvScreenEffectCommandsTest, AFinishedEffectCompletesItsCommand)
{
    const struct {
        const char* listing;
        Slot slot;
        int lag;  // frames from the effect's end to the next command: the wait sees the end a frame later
    } cases[] = {
        {"108 100 150 4 2", &AdventureEffectSlots::vibration, 1},
        {"113 200 1", &AdventureEffectSlots::surprise, 2},
        {"115 4 4 100 1 1 0", &AdventureEffectSlots::shake, 2},
    };
    // The marker is compared with the frame in which the slot stopped running, not with a fixed
    // number, so the test does not depend on how many frames an effect's time takes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listing);
        Start(c.listing);
        int ended = 0;
        int reached = 0;
        for (int frame = 1; frame <= 60 && !reached; ++frame) {
            Frame();
            // Only the first frame without a running task is kept. If the effect never ends within
            // 60 frames, ended stays 0 and the check below fails.
            if (!ended && !Running(c.slot))
                ended = frame;
            if (ReachedMarker())
                reached = frame;
        }
        // More than 1 proves that the effect was still running after its first frame, so a command
        // that was simply passed over cannot satisfy the test.
        EXPECT_GT(ended, 1);
        EXPECT_EQ(reached, ended + c.lag);
        // Each turn of the loop plays a script of its own, so the old one is released and a frame
        // is run before the next Start.
        ReleaseTaskWork(Root());
        Frame();
    }
}

// ---- vibration ----

TEST_F(AdvScreenEffectCommandsTest, VibrationRecordsFromTheArguments)
{
    // Time 0 makes both forms lasting, so they leave a record to inspect. In the second case layer
    // 2 and priority 0x123 combine to 0x04000123, while 50, 25 and 900 become 0x8000, 0x4000 and
    // 0x4000. The fade does not grow in proportion to the speed: 150 gives 50, 400 gives 100.
    const struct {
        const char* listing;
        DWORD drPrio;
        DWORD speed;
        DWORD fade;
        DWORD scaleX;
        DWORD scaleY;
        DWORD rotation;
    } cases[] = {
        {"108 0 150 4 2", kFilterLayer, 150, 50u << 16, 0, 0, 0},
        {"109 2 0x123 0 400 4 2 50 25 900", 0x04000123, 400, 100u << 16, 0x8000, 0x4000, 0x4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listing);
        Start(c.listing);
        Frame();
        const RememberedEffect<VibrateParam>& remembered = Adventure()->RememberedVibration();
        ASSERT_TRUE(remembered.active);
        EXPECT_EQ(remembered.drPrio, c.drPrio);
        EXPECT_EQ(Effect(&AdventureEffectSlots::vibration)->DrPrio(), c.drPrio);
        const VibrateParam& p = remembered.param;
        // Amplitudes, speed and fades are held as 16.16 fixed point, so an argument of 4 is
        // recorded as 4 << 16.
        EXPECT_EQ(p.amplitudeX, 4u << 16);
        EXPECT_EQ(p.amplitudeY, 2u << 16);
        // One fade value is shared by all five components, including the scale and rotation that
        // the short form leaves at 0.
        for (const DWORD fade : {p.amplitudeYFade, p.amplitudeXFade, p.scaleXFade, p.scaleYFade, p.rotationFade})
            EXPECT_EQ(fade, c.fade);
        EXPECT_EQ(p.scaleX, c.scaleX);
        EXPECT_EQ(p.scaleY, c.scaleY);
        EXPECT_EQ(p.rotation, c.rotation);
        EXPECT_EQ(p.speed, c.speed << 16);
        EXPECT_EQ(p.steadyTime, 0u);
        EXPECT_EQ(p.stepCount, 4);
        ReleaseTaskWork(Root());
        Frame();
    }
}

// Bad arguments are reported here but do not refuse the effect. The record holds just 0x1000000:
// layer 5 adds no bits, and the oversized priority is kept unchanged.
TEST_F(AdvScreenEffectCommandsTest, VibrateScreenExReportsItsLayerAndPriorityAndGoesOn)
{
    Start("109 5 0x1000000 0 150 4 2 0 0 0");
    Frame();
    EXPECT_TRUE(ReachedMarker());
    EXPECT_TRUE(Running(&AdventureEffectSlots::vibration));
    EXPECT_EQ(Adventure()->RememberedVibration().drPrio, 0x1000000u);
    EXPECT_EQ(reports.Count("error", REPORT_ERROR), 3u);
}

TEST_F(AdvScreenEffectCommandsTest, VibrateScreenEndFadesTheVibrationOutAndForgetsIt)
{
    // The yield in the middle splits the work: the first frame starts the vibration, the second
    // runs command 110 on it.
    Start("108 0 150 4 2\n103\n110");
    Frame();
    Frame();
    EXPECT_FALSE(Adventure()->RememberedVibration().active);
    // The record is emptied at once, parameters included, while the task itself is still fading. A
    // shake's end, by contrast, leaves the parameters in its record.
    EXPECT_EQ(Adventure()->RememberedVibration().param.speed, 0u);
    EXPECT_TRUE(Running(&AdventureEffectSlots::vibration));
    EXPECT_FALSE(ReachedMarker());
    const int reached = FramesUntilReached(100);
    EXPECT_NE(reached, 0);
    EXPECT_FALSE(Running(&AdventureEffectSlots::vibration));
}

// ---- flash and surprise pulse ----

TEST_F(AdvScreenEffectCommandsTest, FlashScreenExLimitsAlphaAndRepeatCount)
{
    // The sixth argument, 1000, is the repeat count and the eighth, 300, the alpha. Both are
    // clamped to 255; keeping just the low byte would give 232 and 44.
    Start("112 2 5 0 1000 0 1000 1 300 0xFF");
    Frame();
    Frame();
    const CTaskWork_Flash* const flash = Work<CTaskWork_Flash>(&AdventureEffectSlots::flash);
    EXPECT_EQ(flash->CurrentAlpha(), 255u);
    EXPECT_EQ(flash->RepeatCount(), 255u);
    EXPECT_EQ(Effect(&AdventureEffectSlots::flash)->DrPrio(), 0x04000005u);
}

TEST_F(AdvScreenEffectCommandsTest, FlashScreenHoldsHalfAlphaForItsTenthOfASecond)
{
    Start("111 0xFF");
    Frame();
    Frame();
    EXPECT_EQ(Work<CTaskWork_Flash>(&AdventureEffectSlots::flash)->CurrentAlpha(), 128u);
    EXPECT_EQ(Effect(&AdventureEffectSlots::flash)->DrPrio(), kFilterLayer);
    // The flash is a one-shot that the script waits for, so the marker within ten frames also
    // shows that it ended by itself.
    EXPECT_NE(FramesUntilReached(10), 0);
}

TEST_F(AdvScreenEffectCommandsTest, AFailingEffectCreationEndsTheGame)
{
    // A repeat count of 0 is refused by the flash.
    Start("112 0 0 0 100 0 0 1 128 0");
    // The frame is run by hand because the return value matters: Run gives false once the game has
    // ended. The code expected in the report is E_INVALIDARG.
    uif_test::g_clock += step;
    EXPECT_FALSE(g_TaskController->Run());
    EXPECT_EQ(reports.Count("type=3, code=0x80070057"), 1u);
}

TEST_F(AdvScreenEffectCommandsTest, SurprisePresetsAndTheWarningForAnUnknownOne)
{
    // Preset 5 brings its own step and copy count. Preset 9 is unknown, yet the pulse still runs,
    // with a step of 0.02 and 4 copies, and a warning is the only other trace.
    const struct {
        const char* listing;
        float step;
        DWORD copies;
        bool warned;
    } cases[] = {
        {"113 66 5", 0.1f, 6, false},
        {"113 66 9", 0.02f, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listing);
        Start(c.listing);
        // Reports add up over the cases of the loop, so each case compares with the count taken
        // before its own command.
        const size_t warnings = reports.Count("warning", REPORT_WARNING);
        // The steps of the pulse reach the preset's at half its time.
        float top = 0;
        Frame();
        // The pulse is short and its step rises and falls, so it is sampled each frame and the
        // largest value kept. Testing Running first avoids asking an ended task for its work.
        for (int frame = 0; frame < 4 && Running(&AdventureEffectSlots::surprise); ++frame) {
            const CTaskWork_Surprise* const pulse = Work<CTaskWork_Surprise>(&AdventureEffectSlots::surprise);
            EXPECT_EQ(pulse->CopyCount(), c.copies);
            top = std::max(top, pulse->StepX());
            Frame();
        }
        EXPECT_FLOAT_EQ(top, c.step);
        EXPECT_EQ(reports.Count("warning", REPORT_WARNING), warnings + (c.warned ? 1 : 0));
        ReleaseTaskWork(Root());
        Frame();
    }
}

// ---- shake ----

TEST_F(AdvScreenEffectCommandsTest, EndlessShakeIsRememberedAndItsEndSetsTheSwingsLeft)
{
    // Layer 7 is unknown, which costs one warning and falls back to the filter layer, giving
    // 0x06000020. A count of -1 followed by 0 is stored as 0 half swings, the endless form.
    Start("116 7 0x20 4 3 100 -1 0 1\n103\n117 2");
    Frame();
    EXPECT_EQ(reports.Count("warning", REPORT_WARNING), 1u);
    const RememberedEffect<ShakeParam>& remembered = Adventure()->RememberedShake();
    ASSERT_TRUE(remembered.active);
    EXPECT_EQ(remembered.drPrio, kFilterLayer | 0x20);
    EXPECT_EQ(remembered.param.amplitudeX, 4);
    EXPECT_EQ(remembered.param.amplitudeY, 3);
    EXPECT_EQ(remembered.param.period, 100u);
    EXPECT_EQ(remembered.param.halfSwings, 0u);
    EXPECT_EQ(remembered.param.waveform, 1u);
    EXPECT_EQ(remembered.param.decay, 1);

    // This frame runs command 117. The reference taken above still points at the adventure's own
    // record, so the checks see the change without fetching it again.
    Frame();
    // The record stays behind its cleared flag and priority.
    EXPECT_FALSE(remembered.active);
    EXPECT_EQ(remembered.drPrio, 0u);
    EXPECT_EQ(remembered.param.amplitudeX, 4);
    EXPECT_TRUE(Running(&AdventureEffectSlots::shake));
    EXPECT_NE(FramesUntilReached(30), 0);
    EXPECT_FALSE(Running(&AdventureEffectSlots::shake));
}

TEST_F(AdvScreenEffectCommandsTest, ShakeWithOneExtraHalfSwingWaits)
{
    // A count of -1 alone does not make a shake endless: the 1 after it leaves a half swing to
    // perform. The command is therefore a one-shot that holds the script and leaves no record.
    Start("115 4 4 100 -1 1 0");
    Frame();
    EXPECT_FALSE(Adventure()->RememberedShake().active);
    ASSERT_TRUE(Running(&AdventureEffectSlots::shake));
    EXPECT_FALSE(ReachedMarker());
    EXPECT_NE(FramesUntilReached(10), 0);
}

// ---- focus lines ----

void ExpectFocusLines(const FocusLineParam& actual, const FocusLineParam& expected)
{
    // Compared field by field, so a failure names the field that differs. The two lengths are
    // floats and are compared with a small tolerance.
    EXPECT_EQ(actual.flags, expected.flags);
    EXPECT_EQ(actual.centreX, expected.centreX);
    EXPECT_EQ(actual.centreY, expected.centreY);
    EXPECT_EQ(actual.spawnInterval, expected.spawnInterval);
    EXPECT_EQ(actual.spawnCount, expected.spawnCount);
    EXPECT_EQ(actual.lifetime, expected.lifetime);
    EXPECT_FLOAT_EQ(actual.lengthMin, expected.lengthMin);
    EXPECT_FLOAT_EQ(actual.lengthMax, expected.lengthMax);
    EXPECT_EQ(actual.widthMin, expected.widthMin);
    EXPECT_EQ(actual.widthMax, expected.widthMax);
    EXPECT_EQ(actual.alpha, expected.alpha);
    EXPECT_EQ(actual.colour, expected.colour);
    EXPECT_EQ(actual.zoomBlurAlpha, expected.zoomBlurAlpha);
}

TEST_F(AdvScreenEffectCommandsTest, FocusLinesWithAnUnknownPresetUsePresetZero)
{
    Start("118 0 12 100 200 0xFF 1 0");
    Frame();
    EXPECT_EQ(reports.Count("プリセット番号が不正です。", REPORT_ERROR), 1u);
    const RememberedEffect<FocusLineParam>& remembered = Adventure()->RememberedFocusLines();
    ASSERT_TRUE(remembered.active);
    EXPECT_EQ(remembered.drPrio, kFilterLayer);
    // The expectation starts from preset 0 and overlays what the command itself supplies: centre,
    // colour and the zoom blur bit. The bit is added with OR, so the preset's other flags must
    // survive.
    FocusLineParam expected = FocusLinePresetTable[0];
    expected.flags |= FOCUS_LINE_ZOOM_BLUR;
    expected.centreX = 100;
    expected.centreY = 200;
    expected.colour = 0xFF;
    ExpectFocusLines(remembered.param, expected);
}

TEST_F(AdvScreenEffectCommandsTest, FocusLinesExFillsEveryField)
{
    Start("119 1 7 0 10 20 30 40 500 25 75 3 6 0x1FF 0xABCDEF 0x180 1\n103\n103\n120");
    Frame();
    const RememberedEffect<FocusLineParam>& remembered = Adventure()->RememberedFocusLines();
    ASSERT_TRUE(remembered.active);
    EXPECT_EQ(remembered.drPrio, 7u);
    // Percentages become fractions, so 25 and 75 give 0.25 and 0.75. Both alphas keep only their
    // low byte: 0x180 becomes 0x80, where the clamping used by the flash would give 0xFF. Layer 1
    // adds nothing to the priority, which stays 7.
    ExpectFocusLines(remembered.param, {3, 10, 20, 30, 40, 500, 0.25f, 0.75f, 3, 6, 0xFF, 0xABCDEF, 0x80});

    // The end stops the spawning and waits for the live lines.
    Frame();
    // The listing yields twice before command 120, so lines have a frame more to appear. This is
    // the frame that runs the end.
    Frame();
    EXPECT_FALSE(remembered.active);
    ASSERT_TRUE(Running(&AdventureEffectSlots::focusLines));
    EXPECT_FALSE(Work<CTWork_FocusLine>(&AdventureEffectSlots::focusLines)->Lines().IsSpawning());
    EXPECT_FALSE(ReachedMarker());
    EXPECT_NE(FramesUntilReached(60), 0);
    EXPECT_FALSE(Running(&AdventureEffectSlots::focusLines));
}

// ---- effect animation ----

TEST_F(AdvScreenEffectCommandsTest, EffectAnimationPlaysTheNamedOrTheDefaultComposition)
{
    // A name after the colon selects that composition; without one, the composition called 出力 is
    // played. The loop flag 1 keeps the player alive and lets the script go on.
    const struct {
        const char* name;
        const char* played;
    } cases[] = {{"fx:other", "other"}, {"fx", "出力"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string("121 \"") + c.name + "\" 1");
        Frame();
        EXPECT_TRUE(ReachedMarker());
        // The cast is to a reference, so a player of another type throws and fails the test
        // instead of being read as the wrong class.
        const auto& player = dynamic_cast<const CEsoPlayer&>(
            Work<CTWork_EsoAnimation>(&AdventureEffectSlots::effectAnimation)->Player());
        const EsoComposition* const selected = player.GetSingleFile().Selected();
        ASSERT_NE(selected, nullptr);
        EXPECT_STREQ(selected->header.name, c.played);
        ReleaseTaskWork(Root());
        Frame();
    }
}

TEST_F(AdvScreenEffectCommandsTest, ATooLongEffectNameIsRefusedAndTheScriptGoesOn)
{
    // The loop flag is set, so a name that was accepted would leave a task in the slot. The empty
    // slot therefore shows that the name was refused.
    Start("121 \"" + std::string(261, 'e') + "\" 1");
    Frame();
    EXPECT_EQ(reports.Count("エフェクト名が長すぎます。", REPORT_ERROR), 1u);
    EXPECT_EQ(Effect(&AdventureEffectSlots::effectAnimation), nullptr);
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvScreenEffectCommandsTest, EffectAnimationEndClearsTheSlotAtOnce)
{
    Start("121 \"fx\" 1\n103\n123");
    Frame();
    ASSERT_TRUE(Running(&AdventureEffectSlots::effectAnimation));
    Frame();
    // The slot is empty in the very frame of command 123, but the script moves on only in the next
    // one.
    EXPECT_EQ(Effect(&AdventureEffectSlots::effectAnimation), nullptr);
    EXPECT_FALSE(ReachedMarker());
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

// ---- smoothing ----

TEST_F(AdvScreenEffectCommandsTest, SmoothingChecksItsArguments)
{
    // Wrong layers, priorities, step counts and radii refuse the effect. A time above 30000 is
    // reported as well, yet the smoothing still starts and is remembered. The script goes on at
    // once in all cases.
    const struct {
        const char* listing;
        const char* message;
        bool started;
    } cases[] = {
        {"268 5 0 0", "レイヤー指定が不正です。", false},
        {"268 0 0x1000000 0", "優先度指定が不正です。", false},
        {"269 0 0 0 11 1 255", "ステップ数が不正です。", false},
        {"269 0 0 0 0 1 255", "ステップ数が不正です。", false},
        {"269 0 0 0 5 101 255", "半径が不正です。", false},
        {"269 0 0 40000 5 1 255", "時間指定が不正です。時間は 30000 msec 以内で指定してください。", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listing);
        Start(c.listing);
        // Two cases share the step count message, so the count is compared with its value before
        // the command.
        const size_t before = reports.Count(c.message, REPORT_ERROR);
        Frame();
        EXPECT_EQ(reports.Count(c.message, REPORT_ERROR), before + 1);
        EXPECT_EQ(Running(&AdventureEffectSlots::smoothing), c.started);
        EXPECT_EQ(Adventure()->RememberedSmoothing().active, c.started);
        EXPECT_TRUE(ReachedMarker());
        ReleaseTaskWork(Root());
        Frame();
    }
}

TEST_F(AdvScreenEffectCommandsTest, SmoothScreenIsRememberedAndItsEndForgetsIt)
{
    Start("268 2 3 0\n103\n271 0");
    Frame();
    const RememberedEffect<SmoothParam>& remembered = Adventure()->RememberedSmoothing();
    ASSERT_TRUE(remembered.active);
    EXPECT_EQ(remembered.drPrio, 0x04000003u);
    // The listing gives only layer, priority and time. Level 5, step 1 and strength 255 are what
    // the short form fills in by itself.
    EXPECT_EQ(remembered.param.level, 5u);
    EXPECT_EQ(remembered.param.step, 1);
    EXPECT_EQ(remembered.param.strength, 255u);
    EXPECT_EQ(Effect(&AdventureEffectSlots::smoothing)->DrPrio(), 0x04000003u);
    // Command 271 with time 0 removes the smoothing within its own frame: slot, record and marker
    // all change together.
    Frame();
    EXPECT_TRUE(ReachedMarker());
    EXPECT_FALSE(remembered.active);
    EXPECT_EQ(Effect(&AdventureEffectSlots::smoothing), nullptr);
}

TEST_F(AdvScreenEffectCommandsTest, SmoothScreenChangeOnlyChecksAndPicksTheFrame)
{
    // The time alone decides the frame: 0 goes on at once, 100 in the next frame. A bad radius
    // drops the wait even with a time of 100, whereas the excessive 40000 is reported and still
    // waits. A null message means that no error is expected.
    const struct {
        const char* listing;
        const char* message;
        bool sameFrame;
    } cases[] = {
        {"270 0 1 0", nullptr, true},
        {"270 100 1 0", nullptr, false},
        {"270 100 101 0", "半径が不正です。", true},
        {"270 40000 1 0", "時間指定が不正です。", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listing);
        Start(c.listing);
        const size_t errors = reports.Count("", REPORT_ERROR);
        Frame();
        EXPECT_EQ(ReachedMarker(), c.sameFrame);
        EXPECT_EQ(reports.Count("", REPORT_ERROR), errors + (c.message ? 1 : 0));
        if (c.message) {
            EXPECT_EQ(reports.Count(c.message, REPORT_ERROR), 1u);
        }
        // No case may start a smoothing task; the command only checks its arguments and sets the
        // pace of the script.
        EXPECT_EQ(Effect(&AdventureEffectSlots::smoothing), nullptr);
        ReleaseTaskWork(Root());
        Frame();
    }
}

}  // namespace
