/*
 * Runs the script commands that start and end screen effects: vibration, flash, surprise pulse,
 * shake, focus lines, effect animation and smoothing. A start command reads its arguments, works
 * out the draw priority and creates a task in the effect's slot of the adventure. A timed effect
 * then makes its wait handler current, and WaitForEffect keeps the script there until the slot's
 * task is gone. A lasting effect completes its command at once; vibration, shake, focus lines and
 * smoothing also leave a remembered record in the adventure, which their end commands clear or
 * mark inactive. Timed effects are passed over while the effect gate is closed, lasting ones are
 * not.
 */
#include "Game/AdvPart/ScriptHandlers/AdvScreenEffectCommands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/EffectControl/ScreenEffect/ConcentratedLine.h"
#include "Common/EffectControl/ScreenEffect/EsoEffect.h"
#include "Common/EffectControl/ScreenEffect/Flash.h"
#include "Common/EffectControl/ScreenEffect/Shake.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/EffectControl/ScreenEffect/Surprise.h"
#include "Common/EffectControl/ScreenEffect/Vibrate.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

// Every effect of these commands lies on the filter layer unless a layer is given.
constexpr BYTE kDefaultLayer = AdvObject::OBJECT_TYPE_FILTER;
// Given to the vibration, the shake and the focus lines; the other effects here take no such
// argument.
constexpr BYTE kHideWhileEffectsOff = 1;
// Vibration and flash use ADV_EFFECT_MV_PRIO instead.
constexpr DWORD kEffectMvPrio = 0;
constexpr DWORD kFlashRepeatMax = 255;
constexpr DWORD kFlashAlphaMax = 255;
// The highest preset number, not the count: the table below has one row more, 0 to 8.
constexpr DWORD kSurprisePresetMax = 8;
constexpr DWORD kFocusLinePresetMax = FOCUS_LINE_PRESET_COUNT - 1;
// The longest name taken, without its terminator: 260 characters pass, 261 are refused.
constexpr size_t kEffectNameMax = 260;
constexpr DWORD kSmoothTimeMax = 30000;
constexpr DWORD kSmoothStepsMax = CSmooth::MAX_LEVEL;
constexpr LONG kSmoothRadiusMax = 100;
// Steps, radius and the last value in the order of the full command's arguments; SmoothScreen has
// no arguments for them and uses this record.
constexpr SmoothParam kPlainSmoothing{5, 1, 255};

// The values of one preset as TMakeSurprise takes them; the script gives only the row number and
// one more value.
struct SurprisePreset {
    float scaleX;
    float scaleY;
    DWORD copyAlpha;
    DWORD copyBlend;
    DWORD copies;  // the effect draws one more
    COLORREF overlayColour;
    DWORD overlayAlpha;  // 0: no overlay
    DWORD overlayBlend;
};

// Three groups of three rows. Within a group the scale grows from 0.02 over 0.05 to 0.1 and the
// copies from 3 to 5; the groups differ in the overlay: none, 0x8080FF, 0x808080. Preset 4 is thus
// the middle size with the 0x8080FF overlay. The row number comes from the script, so the order
// must not change.
constexpr SurprisePreset SurprisePresetTable[kSurprisePresetMax + 1] = {
    {0.02f, 0.02f, 100, 0, 3, 0xFFFFFF, 0, 0},   {0.05f, 0.05f, 100, 0, 4, 0xFFFFFF, 0, 0},
    {0.1f, 0.1f, 100, 0, 5, 0xFFFFFF, 0, 0},     {0.02f, 0.02f, 100, 0, 3, 0x8080FF, 255, 3},
    {0.05f, 0.05f, 100, 0, 4, 0x8080FF, 255, 3}, {0.1f, 0.1f, 100, 0, 5, 0x8080FF, 255, 3},
    {0.02f, 0.02f, 100, 0, 3, 0x808080, 255, 1}, {0.05f, 0.05f, 100, 0, 4, 0x808080, 255, 1},
    {0.1f, 0.1f, 100, 0, 5, 0x808080, 255, 1}};

// ---- the start and the end of a command ----

// The reader's skip poll, the adventure, and the command's integer arguments.
HRESULT ReadArguments(CTaskInfo* const task, AdventureWorkSet* const set, const DWORD count, LONG* const values)
{
    // Polled before the effect gate is asked, so that an input of this frame already counts for
    // the command. EffectAnimation has a string argument and goes through the same steps by
    // itself.
    PollCommandSkip();
    HRESULT hr = GetAdventureWork(task, set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The end commands without arguments pass a count of 0 and no array.
    return ReadIntCommandArguments(set->scenario, count, values);
}

// The wait step becomes current; in this frame already when `sameFrame`.
HRESULT WaitFor(const AdventureWorkSet& set, const ScriptCommandHandler wait, bool* const done, const bool sameFrame)
{
    // The command itself stays current; the wait handler is what moves the script on later.
    set.scenario->SetHandler(wait, nullptr);
    *done = sameFrame;
    return S_OK;
}

// A failed effect creation or control ends the game.
HRESULT Checked(const SourceLocation& where, const HRESULT hr)
{
    // Takes the caller's location, so the report names the command that failed and not this
    // helper.
    return FAILED(hr) ? ReportErrorHResult(where, hr) : S_OK;
}

// Layer 0 stands for the filter layer. Commands without a layer argument get there through
// DefaultDrawPriority.
DWORD DrawPriority(const LONG layer, const LONG priority)
{
    return LayerDrawPriority(layer, kDefaultLayer, priority);
}

DWORD DefaultDrawPriority()
{
    return DrawPriority(0, 0);
}

// ---- the waits ----

// Runs until the effect in the slot is gone; an advance input or skipping ends
// it at once, and an advance input lets the following waits pass too.
HRESULT WaitForEffect(CTaskInfo* const task, bool* const done, CTaskInfo* AdventureEffectSlots::*const slot,
                      const bool nextInSameFrame)
{
    // The slot comes as a pointer to member, so one function serves the six waits below.
    AdventureWorkSet set{};
    if (const HRESULT hr = GetAdventureWork(task, &set); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // An advance input raises the skip request here, which the following waits see too.
    PollCommandSkip();
    CTaskInfo* const effect = set.adventure->Effects().*slot;
    // Ending comes before the test, so a skipped effect can let the command finish in this same
    // call. An empty slot passes straight through.
    if (IsSkipping())
        EndTask(effect);
    if (IsTaskActive(effect))
        return S_OK;
    if (const HRESULT hr = AdvanceNextFrame(task); FAILED(hr))
        return hr;
    *done = nextInSameFrame;
    return S_OK;
}

// The one wait that lets the next command start in the frame in which its effect ends. It serves
// the timed start as well as VibrateScreenEnd.
HRESULT VibrateScreenWait(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return WaitForEffect(task, done, &AdventureEffectSlots::vibration, true);
}

HRESULT FlashScreenWait(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return WaitForEffect(task, done, &AdventureEffectSlots::flash, false);
}

HRESULT SurpriseScreenWait(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return WaitForEffect(task, done, &AdventureEffectSlots::surprise, false);
}

// Also reached from ShakeScreenEnd, where it waits for the swings that are left.
HRESULT ShakeScreenWait(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return WaitForEffect(task, done, &AdventureEffectSlots::shake, false);
}

// Used for the timed lines and, after FocusLinesEnd, until the last live lines are gone.
HRESULT FocusLinesWait(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return WaitForEffect(task, done, &AdventureEffectSlots::focusLines, false);
}

// Used after an animation that plays once, and after EffectAnimationEnd.
HRESULT EffectAnimationWait(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    return WaitForEffect(task, done, &AdventureEffectSlots::effectAnimation, false);
}

// Ends a running lasting effect through its control, forgets the remembered
// one, and waits for the effect from this frame on.
template <class Param>
HRESULT EndLastingEffect(CTaskInfo* const task, bool* const done, CTaskInfo* AdventureEffectSlots::*const slot,
                         HRESULT (*const control)(CTaskInfo*),
                         RememberedEffect<Param>& (CTWork_Adventure::*const remembered)(),
                         const ScriptCommandHandler wait)
{
    // The command has no arguments of its own; the call still polls the reader's input and fetches
    // the adventure.
    AdventureWorkSet set{};
    if (const HRESULT hr = ReadArguments(task, &set, 0, nullptr); FAILED(hr))
        return hr;
    CTWork_Adventure& adventure = *set.adventure;
    CTaskInfo* const effect = adventure.Effects().*slot;
    // With nothing running the control call is left out and the command still succeeds: the wait
    // finds an inactive slot and passes in this frame.
    if (IsTaskActive(effect)) {
        if (const HRESULT hr = Checked(SRC_LOC, control(effect)); FAILED(hr))
            return hr;
    }
    (adventure.*remembered)() = {};
    return WaitFor(set, wait, done, true);
}

// ---- vibration ----

// 16.16 of the value's low 16 bits.
DWORD Fixed(const LONG value)
{
    // Shifted without sign: 3 becomes 0x30000, and -1 becomes 0xFFFF0000, which is -1.0 when read
    // with sign.
    return static_cast<DWORD>(value) << 16;
}

// value / divisor in 16.16, taken on the 32-bit product.
DWORD FixedRatio(const LONG value, const LONG divisor)
{
    // The division is signed, so negative values work: 50 / 100 gives 3276800 / 100 = 32768, which
    // is 0.5, and -50 gives -32768. The value must lie between -32768 and 32767, or the shift
    // loses its upper bits.
    return static_cast<DWORD>(static_cast<LONG>(Fixed(value)) / divisor);
}

// The order matters, because both vibration commands fill it by position; VibrateScreen gives 0
// for scale and rotation.
struct VibrationArguments {
    LONG duration;
    LONG speed;
    LONG amplitudeX;
    LONG amplitudeY;
    LONG scaleX;    // percent
    LONG scaleY;    // percent
    LONG rotation;  // tenths of a degree
};

VibrateParam MakeVibrateParam(const VibrationArguments& a)
{
    constexpr LONG kSlowFade = 50;
    constexpr LONG kSlowSpeedMax = 199;
    constexpr LONG kStepCount = 4;
    // A speed up to 199 fades at 50, a higher one at a quarter of the speed. The two meet at 200,
    // which gives 50 again; 400 gives 100.
    const DWORD fade = Fixed(a.speed > kSlowSpeedMax ? a.speed / 4 : kSlowFade);
    VibrateParam param{};
    param.amplitudeX = Fixed(a.amplitudeX);
    param.amplitudeY = Fixed(a.amplitudeY);
    param.scaleX = FixedRatio(a.scaleX, 100);
    param.scaleY = FixedRatio(a.scaleY, 100);
    // Tenths of a degree become parts of a full turn: 900, or 90 degrees, gives 16384, a quarter
    // in 16.16.
    param.rotation = FixedRatio(a.rotation, 3600);
    // One fade value serves all five movements.
    param.amplitudeYFade = param.amplitudeXFade = param.scaleXFade = param.scaleYFade = param.rotationFade = fade;
    param.speed = Fixed(a.speed);
    param.steadyTime = static_cast<DWORD>(a.duration);
    param.stepCount = kStepCount;
    return param;
}

// A timed vibration is gated and waited for; one of duration 0 lasts and is remembered.
HRESULT StartVibration(CTaskInfo* const task, const AdventureWorkSet& set, bool* const done, const DWORD drPrio,
                       const VibrationArguments& arguments)
{
    // Duration 0 is a part of the scene rather than a passing effect, so it starts even with the
    // gate closed.
    const bool lasting = arguments.duration == 0;
    if (!lasting && !IsEffectGateOpen())
        return CompleteScenarioCommand(task, done);
    CTWork_Adventure& adventure = *set.adventure;
    const VibrateParam param = MakeVibrateParam(arguments);
    if (const HRESULT hr = Checked(SRC_LOC, TMakeVibrateB(&adventure.Effects().vibration, adventure.Task(), &param,
                                                 ADV_EFFECT_MV_PRIO, drPrio, kHideWhileEffectsOff));
        FAILED(hr))
        return hr;
    if (!lasting)
        return WaitFor(set, VibrateScreenWait, done, false);
    // Written only after the task was created, so a failed start leaves the earlier record in
    // place.
    adventure.RememberedVibration() = {true, drPrio, param};
    return CompleteScenarioCommand(task, done);
}

// ---- shake ----

// Swings of -1 count as none; no swings and no extra half make the shake endless.
HRESULT StartShake(CTaskInfo* const task, const AdventureWorkSet& set, bool* const done, const DWORD drPrio,
                   const LONG* const a)
{
    // a points at the six shake values, without layer and priority; ShakeScreenEx moves its array
    // on by two to fit.
    const LONG swings = a[3] == -1 ? 0 : a[3];
    const bool endless = swings == 0 && a[4] == 0;
    if (!endless && !IsEffectGateOpen())
        return AdvanceNextFrame(task);
    // Counted in halves: 3 swings with the extra half make 7, no swings with the extra half make
    // 1. A result of 0 is the endless shake found above.
    const DWORD halfSwings = 2 * static_cast<DWORD>(swings) + (a[4] != 0 ? 1 : 0);
    const ShakeParam param{a[0],       a[1], static_cast<DWORD>(a[2]), halfSwings, CTaskWork_Shake::WAVEFORM_SINE,
                           a[5] != 0};
    CTWork_Adventure& adventure = *set.adventure;
    if (const HRESULT hr = Checked(SRC_LOC, TMakeShake(&adventure.Effects().shake, adventure.Task(), &param, kEffectMvPrio,
                                              drPrio, kHideWhileEffectsOff));
        FAILED(hr))
        return hr;
    // An endless shake has no end to wait for, so its command completes here and the shake runs on
    // beside the script.
    if (!endless)
        return WaitFor(set, ShakeScreenWait, done, false);
    adventure.RememberedShake() = {true, drPrio, param};
    return CompleteScenarioCommand(task, done);
}

// ---- focus lines ----

// A timed effect is gated and waited for; one of duration 0 lasts and is remembered.
HRESULT StartFocusLines(CTaskInfo* const task, const AdventureWorkSet& set, bool* const done, const DWORD drPrio,
                        const DWORD duration, const FocusLineParam& param)
{
    // Both callers have already passed over a timed effect at a closed gate, so the gate is not
    // asked again here.
    CTWork_Adventure& adventure = *set.adventure;
    if (const HRESULT hr = Checked(SRC_LOC, TMakeFocusLine(&adventure.Effects().focusLines, adventure.Task(), duration,
                                                  &param, kEffectMvPrio, drPrio, kHideWhileEffectsOff));
        FAILED(hr))
        return hr;
    if (duration != 0)
        return WaitFor(set, FocusLinesWait, done, false);
    // The finished record is kept, not the preset number, so both commands leave the same kind of
    // entry.
    adventure.RememberedFocusLines() = {true, drPrio, param};
    return CompleteScenarioCommand(task, done);
}

// ---- effect animation ----

struct EffectNames {
    std::string effect;
    std::string composition;
};

// "name" or "name:composition", split at the first colon that is a character of its own.
EffectNames SplitEffectName(LPCSTR text)
{
    // The copy is cut at 260 characters; EffectAnimation has refused longer names before.
    const std::string copy(text, strnlen(text, kEffectNameMax));
    // Steps by whole characters, so the second byte of a two-byte character is never looked at by
    // itself.
    for (size_t at = 0; at < copy.size(); at += Cp932CharWidth(static_cast<BYTE>(copy[at]), copy.size() - at)) {
        // "a:b:c" gives the effect "a" and the composition "b:c". "a:" gives an empty composition,
        // the same as a name without a colon.
        if (copy[at] == ':')
            return {copy.substr(0, at), copy.substr(at + 1)};
    }
    return {copy, std::string()};
}

// ---- smoothing ----

bool CheckSmoothTime(const LONG time, LPCSTR caption)
{
    // Compared without sign, so a negative time is reported like one that is too long; 30000
    // itself passes.
    if (static_cast<DWORD>(time) <= kSmoothTimeMax)
        return true;
    // The message is the whole effect of a wrong time: no caller stops because of it.
    DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "時間指定が不正です。時間は 30000 msec 以内で指定してください。");
    return false;
}

bool CheckSmoothRadius(const LONG radius, LPCSTR caption)
{
    // A radius of 100 passes, 101 does not. Unlike the time, a wrong radius changes what the
    // callers do next.
    if (radius <= kSmoothRadiusMax)
        return true;
    DebugMessageBox(SRC_LOC, nullptr, MB_OK, caption, "半径が不正です。");
    return false;
}

// The smoothing starts whatever the settings and the reader's mode, and lasts until its end command.
HRESULT StartRememberedSmoothing(CTWork_Adventure& adventure, const DWORD drPrio, const SmoothParam& param)
{
    // The effect gate is not asked and nothing waits, so both smoothing commands complete in the
    // frame in which they start.
    if (const HRESULT hr = Checked(SRC_LOC, TMakeSmooth(&adventure.Effects().smoothing, adventure.Task(), kEffectMvPrio,
                                               drPrio, &param));
        FAILED(hr))
        return hr;
    adventure.RememberedSmoothing() = {true, drPrio, param};
    return S_OK;
}

// Layer, priority and time of both smoothing commands; the step and radius of
// the full form, else the plain record.
HRESULT StartSmoothing(CTaskInfo* const task, bool* const done, const DWORD count, LPCSTR caption)
{
    AdventureWorkSet set{};
    // Large enough for the full form; the short form fills only the first three.
    LONG a[6] = {};
    if (const HRESULT hr = ReadArguments(task, &set, count, a); FAILED(hr))
        return hr;
    // A wrong layer or priority ends the command here, before a task exists. The vibration, flash
    // and focus line commands only report theirs and go on.
    if (!IsLayerInRange(a[0]))
        return PassScriptError(SRC_LOC, task, done, MB_OK, caption, "レイヤー指定が不正です。");
    if (!IsLayerPriorityInRange(a[1]))
        return PassScriptError(SRC_LOC, task, done, MB_OK, caption, "優先度指定が不正です。");
    CheckSmoothTime(a[2], caption);
    SmoothParam param = kPlainSmoothing;
    // The count also tells the two forms apart: 3 keeps the plain record, 6 replaces it.
    if (count == 6) {
        // Steps run from 1 to kSmoothStepsMax; 0 is tested by itself because the other test would
        // let it through.
        if (a[3] == 0 || static_cast<DWORD>(a[3]) > kSmoothStepsMax)
            return PassScriptError(SRC_LOC, task, done, MB_OK, caption, "ステップ数が不正です。");
        // A wrong radius completes the command without starting any smoothing, so one already
        // running stays.
        if (!CheckSmoothRadius(a[4], caption))
            return CompleteScenarioCommand(task, done);
        param = {static_cast<DWORD>(a[3]), a[4], static_cast<DWORD>(a[5])};
    }
    if (const HRESULT hr = StartRememberedSmoothing(*set.adventure, DrawPriority(a[0], a[1]), param); FAILED(hr))
        return hr;
    return CompleteScenarioCommand(task, done);
}

// ---- flash ----

// Skipped, as well, while fast-forward is held.
HRESULT StartFlash(CTaskInfo* const task, const AdventureWorkSet& set, bool* const done, const DWORD drPrio,
                   const COLORREF colour, const DWORD alpha, const DWORD blend, const DWORD rise, const DWORD hold,
                   const DWORD fall, const DWORD repeat)
{
    // The other timed effects here ask only the gate; the flash has this further condition.
    // Nothing is created, and the next command comes in the next frame.
    if (IsFastForwardHeld() || !IsEffectGateOpen())
        return AdvanceNextFrame(task);
    CTWork_Adventure& adventure = *set.adventure;
    if (const HRESULT hr = Checked(SRC_LOC, TMakeFlash(&adventure.Effects().flash, adventure.Task(), colour, alpha, blend,
                                              rise, hold, fall, repeat, ADV_EFFECT_MV_PRIO, drPrio));
        FAILED(hr))
        return hr;
    return WaitFor(set, FlashScreenWait, done, false);
}

}  // namespace

// ---- vibration ----

HRESULT VibrateScreen(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[4] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 4, a); FAILED(hr))
        return hr;
    // The arguments are duration, speed and the two amplitudes. Scale and rotation are 0, so this
    // form only moves the picture.
    return StartVibration(task, set, done, DefaultDrawPriority(), {a[0], a[1], a[2], a[3], 0, 0, 0});
}

HRESULT VibrateScreenEx(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[9] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 9, a); FAILED(hr))
        return hr;
    // Reports a wrong layer or priority but does not stop; the values go on into the draw
    // priority.
    ReportLayerAndPriority(SRC_LOC, a[0], a[1]);
    return StartVibration(task, set, done, DrawPriority(a[0], a[1]), {a[2], a[3], a[4], a[5], a[6], a[7], a[8]});
}

// Nothing is cut off: the script stands in VibrateScreenWait until the fade-out is over, or until
// the reader skips it.
HRESULT VibrateScreenEnd(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    // The vibration finishes its current phase and fades out.
    return EndLastingEffect(task, done, &AdventureEffectSlots::vibration, TCtrlVibrateB_End,
                            &CTWork_Adventure::RememberedVibration, VibrateScreenWait);
}

// ---- flash ----

HRESULT FlashScreen(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[1] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 1, a); FAILED(hr))
        return hr;
    // Alpha 128, blend 1, no rise, a hold of 100, no fall, played once; the script chooses only
    // the colour.
    return StartFlash(task, set, done, DefaultDrawPriority(), static_cast<COLORREF>(a[0]), 128, 1, 0, 100, 0, 1);
}

HRESULT FlashScreenEx(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[9] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 9, a); FAILED(hr))
        return hr;
    ReportLayerAndPriority(SRC_LOC, a[0], a[1]);
    // Taken without sign, so a repeat of -1 becomes 255 and not 0; the alpha below is cut in the
    // same way.
    const DWORD repeat = std::min(static_cast<DWORD>(a[5]), kFlashRepeatMax);
    const DWORD alpha = std::min(static_cast<DWORD>(a[7]), kFlashAlphaMax);
    // The script's order differs from the call's: after layer and priority come rise, hold, fall,
    // repeat, blend, alpha and colour.
    return StartFlash(task, set, done, DrawPriority(a[0], a[1]), static_cast<COLORREF>(a[8]), alpha,
                      static_cast<DWORD>(a[6]), static_cast<DWORD>(a[2]), static_cast<DWORD>(a[3]),
                      static_cast<DWORD>(a[4]), repeat);
}

// ---- surprise pulse ----

HRESULT SurpriseScreen(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[2] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 2, a); FAILED(hr))
        return hr;
    DWORD preset = static_cast<DWORD>(a[1]);
    // An unknown preset, negative ones included, is replaced by row 0, which keeps the table index
    // in range. This comes before the gate, so a wrong script value is reported even when no
    // effect is shown.
    if (preset > kSurprisePresetMax) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
        preset = 0;
    }
    if (!IsEffectGateOpen())
        return AdvanceNextFrame(task);
    const SurprisePreset& row = SurprisePresetTable[preset];
    CTWork_Adventure& adventure = *set.adventure;
    // Unlike shake and vibration, the pulse has no lasting form: nothing is remembered and the
    // wait follows in any case.
    if (const HRESULT hr = Checked(SRC_LOC, TMakeSurprise(&adventure.Effects().surprise, adventure.Task(), kEffectMvPrio,
                                                 DefaultDrawPriority(), static_cast<DWORD>(a[0]), row.scaleX,
                                                 row.scaleY, row.copyAlpha, row.copyBlend, row.copies,
                                                 row.overlayColour, row.overlayAlpha, row.overlayBlend));
        FAILED(hr))
        return hr;
    return WaitFor(set, SurpriseScreenWait, done, false);
}

// ---- shake ----

HRESULT ShakeScreen(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[6] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 6, a); FAILED(hr))
        return hr;
    // The six arguments are already in StartShake's order and are passed on as they are.
    return StartShake(task, set, done, DefaultDrawPriority(), a);
}

HRESULT ShakeScreenEx(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[8] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 8, a); FAILED(hr))
        return hr;
    LONG layer = a[0];
    // A wrong layer becomes 0, which stands for the filter layer, and the shake still starts.
    if (!IsLayerInRange(layer)) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
        layer = 0;
    }
    // The first two values are layer and priority, so the shake's own six begin at index 2.
    return StartShake(task, set, done, DrawPriority(layer, a[1]), a + 2);
}

HRESULT ShakeScreenEnd(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[1] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 1, a); FAILED(hr))
        return hr;
    CTWork_Adventure& adventure = *set.adventure;
    // The shake is not stopped here: it gets the script's repeat count and runs out by itself
    // while the wait watches it. With no shake running only the record changes.
    if (IsTaskActive(adventure.Effects().shake)) {
        if (const HRESULT hr = Checked(SRC_LOC, TCtrlShake_SetRepeat(adventure.Effects().shake, static_cast<DWORD>(a[0])));
            FAILED(hr))
            return hr;
    }
    // The record stays; only the entry's flag and priority go.
    RememberedEffect<ShakeParam>& remembered = adventure.RememberedShake();
    remembered.active = false;
    remembered.drPrio = 0;
    // The wait starts in the next frame, while the ends of vibration and focus lines already test
    // in this one.
    return WaitFor(set, ShakeScreenWait, done, false);
}

// ---- focus lines ----

HRESULT FocusLines(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[7] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 7, a); FAILED(hr))
        return hr;
    UINT preset = static_cast<UINT>(a[1]);
    // Read without sign, so a negative preset is caught too; it is reported and row 0 is used.
    if (preset > kFocusLinePresetMax) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "FocusLines", "プリセット番号が不正です。");
        preset = 0;
    }
    const DWORD duration = static_cast<DWORD>(a[0]);
    // Lines of duration 0 last until their end command and start even with the gate closed.
    if (duration != 0 && !IsEffectGateOpen())
        return AdvanceNextFrame(task);
    FocusLineParam param{};
    const POINT centre{a[2], a[3]};
    // The preset supplies the rest of the record; the script gives the centre, one number and two
    // switches.
    if (const HRESULT hr =
            Checked(SRC_LOC, MakeFocusLineParam(&param, preset, &centre, static_cast<DWORD>(a[4]), a[5] != 0, a[6] != 0));
        FAILED(hr))
        return hr;
    return StartFocusLines(task, set, done, DefaultDrawPriority(), duration, param);
}

HRESULT FocusLinesEx(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[16] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 16, a); FAILED(hr))
        return hr;
    ReportLayerAndPriority(SRC_LOC, a[0], a[1]);
    const DWORD duration = static_cast<DWORD>(a[2]);
    if (duration != 0 && !IsEffectGateOpen())
        return AdvanceNextFrame(task);
    // Turns whole script numbers into fractions: 150 becomes 1.5.
    const auto hundredths = [](const LONG value) {
        return static_cast<float>(static_cast<DWORD>(value) * 0.01);
    };
    // No preset here: the script fills the whole record. The zoom blur is fixed, and only the
    // pulse depends on the last argument.
    const FocusLineParam param{FOCUS_LINE_ZOOM_BLUR | (a[15] != 0 ? FOCUS_LINE_PULSE : 0),
                               a[3],
                               a[4],
                               static_cast<DWORD>(a[5]),
                               static_cast<DWORD>(a[6]),
                               static_cast<DWORD>(a[7]),
                               hundredths(a[8]),
                               hundredths(a[9]),
                               a[10],
                               a[11],
                               static_cast<BYTE>(a[12]),
                               static_cast<DWORD>(a[13]),
                               static_cast<BYTE>(a[14])};
    return StartFocusLines(task, set, done, DrawPriority(a[0], a[1]), duration, param);
}

// The remembered record is cleared at once, although the last lines may still be on the screen
// while the script waits.
HRESULT FocusLinesEnd(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    // No more lines are spawned; the task ends when the live ones are gone.
    return EndLastingEffect(task, done, &AdventureEffectSlots::focusLines, TCtrlFocusLine_End,
                            &CTWork_Adventure::RememberedFocusLines, FocusLinesWait);
}

// ---- effect animation ----

HRESULT EffectAnimation(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    PollCommandSkip();
    AdventureWorkSet set{};
    HRESULT hr = GetAdventureWork(task, &set);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CParamCtrl3 arguments(set.params);
    // Set up by hand because the first argument is a string, which the integer reader does not
    // cover.
    if (FAILED(hr = SetupCommandArguments(&arguments, set.scenario, 2)))
        return hr;
    LPCSTR text = nullptr;
    LONG loop = 0;
    if (FAILED(hr = arguments.GetString(0, &text)) || FAILED(hr = arguments.GetInt(1, &loop)))
        return ReportErrorHResult(SRC_LOC, hr);
    // Tested before the gate, so a name that is too long is reported even when the animation would
    // not be shown.
    if (std::strlen(text) > kEffectNameMax)
        return PassScriptError(SRC_LOC, task, done, MB_OK, "EffectAnimation", "エフェクト名が長すぎます。");
    // A looping animation always starts: it is a part of the scene.
    if (loop == 0 && !IsEffectGateOpen())
        return AdvanceNextFrame(task);
    const EffectNames names = SplitEffectName(text);
    // The last two switches are opposites: exactly one of them is set, depending on whether the
    // animation loops.
    const EsoAnimationParam request{names.effect, names.composition, loop != 0, loop == 0};
    CTWork_Adventure& adventure = *set.adventure;
    if (FAILED(hr = Checked(SRC_LOC, TMakeEsoAnimation(&adventure.Effects().effectAnimation, adventure.Task(),
                                              kEffectMvPrio, DefaultDrawPriority(), &request))))
        return hr;
    // A looping animation runs on beside the script until EffectAnimationEnd. No remembered record
    // is written for it here.
    if (loop != 0)
        return CompleteScenarioCommand(task, done);
    return WaitFor(set, EffectAnimationWait, done, false);
}

HRESULT EffectAnimationEnd(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    if (const HRESULT hr = ReadArguments(task, &set, 0, nullptr); FAILED(hr))
        return hr;
    // The animation is ended directly, with no fade or remaining cycle, and the slot is let go.
    // The wait below may therefore pass in this same frame.
    EndTaskDetach(set.adventure->Effects().effectAnimation);
    return WaitFor(set, EffectAnimationWait, done, true);
}

// ---- smoothing ----

HRESULT SmoothScreen(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    // Layer, priority and time; the count of 3 selects the plain smoothing.
    return StartSmoothing(task, done, 3, "SmoothScreen");
}

HRESULT SmoothScreenEx(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    // Adds steps, radius and one more value to the arguments of the short form.
    return StartSmoothing(task, done, 6, "SmoothScreenEx");
}

// Only checks its values; a valid call with a time lets the next command wait for the next frame.
HRESULT SmoothScreenChange(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[3] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 3, a); FAILED(hr))
        return hr;
    CheckSmoothTime(a[0], "SmoothScreenChange");
    // Kept for the end of the function, because a wrong radius must not stop the script from
    // moving on. Time 500 with radius 10 holds the next command until the next frame; time 0 or
    // radius 101 lets it run in this one.
    const bool radiusValid = CheckSmoothRadius(a[1], "SmoothScreenChange");
    if (const HRESULT hr = AdvanceNextFrame(task); FAILED(hr))
        return hr;
    *done = !radiusValid || a[0] == 0;
    return S_OK;
}

HRESULT SmoothScreenEnd(CTaskInfo* const task, CTWork_Scenario*, bool* const done)
{
    AdventureWorkSet set{};
    LONG a[1] = {};
    if (const HRESULT hr = ReadArguments(task, &set, 1, a); FAILED(hr))
        return hr;
    // The time is checked and then not used further: the smoothing ends at once, whatever its
    // value.
    CheckSmoothTime(a[0], "SmoothScreenEnd");
    CTWork_Adventure& adventure = *set.adventure;
    EndTaskDetach(adventure.Effects().smoothing);
    // Only the flag goes; priority and values stay in the entry until the next start overwrites
    // them.
    adventure.RememberedSmoothing().active = false;
    return CompleteScenarioCommand(task, done);
}

}  // namespace AdvPart
