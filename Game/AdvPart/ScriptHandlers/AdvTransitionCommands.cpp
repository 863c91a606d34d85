/*
 * Runs the script commands that cover a scene change with a transition or a fade. TransitionStart
 * fills the adventure's transition slot and lets the script go on; TransitionWait then holds the
 * script until that task ends or the reader skips. The fade-outs share StartFadeOut, which stores
 * the colour in the command's work, starts the fade, hides the window and makes FadeOutWait the
 * handler; that step clears the scene and puts up a background in the stored colour. A wait step
 * that returns without advancing stays the handler and is called again.
 */
#include "Game/AdvPart/ScriptHandlers/AdvTransitionCommands.h"

#include <numbers>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/EffectControl/Transition/Dissolve.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/EffectControl/Transition/Mosaic.h"
#include "Common/EffectControl/Transition/RollFlip.h"
#include "Common/EffectControl/Transition/Scroll.h"
#include "Common/EffectControl/Transition/Slide.h"
#include "Common/EffectControl/Transition/Wipe.h"
#include "Common/EffectControl/Transition/Zoom.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/EffectTime.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Platform/Window/MessageBox.h"

namespace AdvPart {

namespace {

constexpr BYTE kDefaultLayer = 3;
// Fades use this fixed priority, whereas a transition's is worked out from the script's layer.
constexpr DWORD kFadeDrPrio = 0x06000000;
constexpr COLORREF kWhite = 0xFFFFFF;
// The zoom's curve bit of the fifth power.
constexpr DWORD kZoomCurve = 0x1000;
// Effects 6 to 8 zoom with this factor, effect 9 with the narrow one.
constexpr float kZoomFactor = 50.0f;
constexpr float kNarrowZoomFactor = 2.2f;
// The scroll limits this to the screen's extent.
constexpr DWORD kWholeScreen = 0xFFFFFFFF;


// Effects 10 to 17 sweep at -90 to 225 degrees in steps of 45, 12 to the right.
float WipeAngle(const DWORD effect)
{
    // The signed cast matters: effect 10 has to give -2 times 45, and an unsigned subtraction
    // would wrap to a huge number instead.
    const double degrees = (static_cast<LONG>(effect) - 12) * 45.0;
    return static_cast<float>(degrees * std::numbers::pi / 180.0);
}

// Every step here starts with the reader's skip, then finds the adventure.
HRESULT BeginStep(CTaskInfo* const task, AdventureWorkSet* const set)
{
    PollCommandSkip();
    return GetAdventureWork(task, set);
}

// A fade-out's colour and blend from its second argument.
struct FadeChoice {
    COLORREF colour;
    DWORD blend;
};
using FadeChoiceOf = FadeChoice (*)(LONG second);

// The second argument picks colour and blend together: 0 gives black with blend 0, 1 gives white
// with blend 2.
FadeChoice BlackOrWhite(const LONG white)
{
    return white != 0 ? FadeChoice{kWhite, 2} : FadeChoice{0, 0};
}

// White is fixed; the second argument selects blend 1 when it isn't 0, and blend 0 otherwise.
FadeChoice White(const LONG blend)
{
    return {kWhite, blend != 0 ? 1u : 0u};
}

// The second argument is itself the colour, passed on unchanged, and the blend stays 0.
FadeChoice OfColour(const LONG colour)
{
    return {static_cast<COLORREF>(colour), 0};
}

// FadeOut, FadeOutWhite and FadeOutColor: (duration, second argument). The
// scene is cleared in a later frame by FadeOutWait.
HRESULT StartFadeOut(CTaskInfo* const task, CTWork_Scenario* const work, const FadeChoiceOf choose)
{
    AdventureWorkSet set{};
    HRESULT hr = BeginStep(task, &set);
    if (FAILED(hr))
        return hr;
    CUmeWork_Fade* fade = nullptr;
    // The work object carries the colour from this call to FadeOutWait, which runs in later frames
    // when these locals are gone.
    hr = InstallCommandWork(work, &fade);
    if (FAILED(hr))
        return hr;
    LONG arguments[2] = {};
    hr = ReadIntCommandArguments(work, 2, arguments);
    if (FAILED(hr))
        return hr;
    const DWORD duration = static_cast<DWORD>(arguments[0]);
    const FadeChoice choice = choose(arguments[1]);
    // Stored even when no fade gets started, because FadeOutWait builds its background from it
    // either way.
    fade->colour = choice.colour;
    CTWork_Adventure* const adventure = set.adventure;
    // A duration of 0 or a closed effect gate starts no fade. The window is then hidden without
    // animation, and the wait step still clears the scene.
    const bool started = duration != 0 && IsEffectGateOpen();
    if (started) {
        hr = TMakeFade(&adventure->Effects().fade, adventure->Task(), duration, fade->colour, false, choice.blend, 0,
                       kFadeDrPrio);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    hr = adventure->HideWindow(started);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The script has not advanced at this point, so the commands after the fade-out stay held
    // until FadeOutWait advances it.
    work->SetHandler(FadeOutWait, nullptr);
    return S_OK;
}

}  // namespace

// Picks the transition by walking the effect numbers upwards. A test relies on the earlier ones
// having returned, so their order sets the lower bound of a range, and subtracting that bound
// gives the variant within the family.
HRESULT MakeEffectTransition(CTaskInfo** const slot, CTaskInfo* const parent, const DWORD effect,
                             const DWORD edgeWidth, const DWORD duration, const DWORD drPrio)
{
    if (effect == 0)
        return TMakeTrans_CrossFade(slot, parent, duration, drPrio);
    if (effect == 1)
        return TMakeTrans_Dissolve(slot, parent, duration, drPrio);
    // Effects 2 to 5 become variants 0 to 3.
    if (effect <= 5)
        return TMakeTrans_RollFlip(slot, parent, duration, effect - 2, drPrio);
    // Variants 0 to 2 with the curve bit added; effect 7 passes 0x1001.
    if (effect <= 8)
        return TMakeTrans_Zoom(slot, parent, duration, (effect - 6) | kZoomCurve, kZoomFactor, drPrio);
    // Zoom variant 3, kept apart from the others because of its smaller factor.
    if (effect == 9)
        return TMakeTrans_Zoom(slot, parent, duration, 3 | kZoomCurve, kNarrowZoomFactor, drPrio);
    if (effect <= 17)
        return TMakeTrans_Wipe(slot, parent, duration, WipeAngle(effect), edgeWidth, drPrio);
    // Effects 18 to 25 slide in and 26 to 33 slide out, both with variants 0 to 7: 20 is slide-in
    // 2 and 28 is slide-out 2.
    if (effect <= 25)
        return TMakeTrans_SlideIn(slot, parent, duration, effect - 18, drPrio);
    if (effect <= 33)
        return TMakeTrans_SlideOut(slot, parent, duration, effect - 26, drPrio);
    // Effects 34 to 37 become variants 0 to 3.
    if (effect <= 37)
        return TMakeTrans_Scroll(slot, parent, duration, effect - 34, kWholeScreen, drPrio);
    if (effect == 38)
        return TMakeTrans_Mosaic(slot, parent, duration, drPrio);
    // Numbers from 39 up end here. TransitionStart replaces them with 0 before it calls, so this
    // concerns other callers.
    return ReportError(SRC_LOC, E_INVALIDARG);
}

// A bad layer or effect number doesn't stop the script: after a message, layer 0 or the cross-fade
// takes its place.
HRESULT TransitionStart(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = BeginStep(task, &set);
    if (FAILED(hr))
        return hr;
    LONG arguments[5] = {};
    hr = ReadIntCommandArguments(work, 5, arguments);
    if (FAILED(hr))
        return hr;
    LONG layer = arguments[0];
    DWORD effect = static_cast<DWORD>(arguments[2]);
    const DWORD edgeWidth = static_cast<DWORD>(arguments[3]);
    const DWORD duration = ClampEffectTime(static_cast<DWORD>(arguments[4]), 0);
    if (!IsLayerInRange(layer)) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "レイヤー番号が不正です。");
        layer = 0;
    }
    // The effect is unsigned, so a negative script value is caught here too: -1 becomes
    // 4294967295.
    if (effect >= TRANSITION_EFFECT_COUNT) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", "効果番号が不正です。");
        effect = 0;
    }
    CTWork_Adventure* const adventure = set.adventure;
    // A reference, so that the new task lands in the adventure's own slot, where
    // TransitionWaitStep looks for it.
    CTaskInfo*& slot = adventure->Effects().transition;
    // The previous transition has to go first; otherwise its slot would be overwritten while the
    // task was still running.
    EndTaskDetach(slot);
    const DWORD drPrio = LayerDrawPriority(layer, kDefaultLayer, arguments[1]);
    // With the gate closed no transition is made, but the command still advances.
    if (IsEffectGateOpen()) {
        hr = MakeEffectTransition(&slot, adventure->Task(), effect, edgeWidth, duration, drPrio);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // The next command runs in the next frame, the one the transition captures.
    hr = AdvanceScenarioCommand(task, nullptr, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT TransitionWait(CTaskInfo*, CTWork_Scenario* const work, bool* const done)
{
    PollCommandSkip();
    // With done set, the step gets its first run in this same frame.
    work->SetHandler(TransitionWaitStep, nullptr);
    *done = true;
    return S_OK;
}

HRESULT TransitionWaitStep(CTaskInfo* const task, CTWork_Scenario*, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = BeginStep(task, &set);
    if (FAILED(hr))
        return hr;
    CTaskInfo* const transition = set.adventure->Effects().transition;
    // An empty slot or a finished task falls through to the advance, so a wait with no transition
    // running doesn't block the script.
    if (transition && IsTaskActive(transition)) {
        // Only the skip state ends a transition early; a click raises the skip request.
        if (!IsSkipping())
            return S_OK;
        EndTaskDetach(transition);
    }
    hr = AdvanceScenarioCommand(task, nullptr, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT FadeOut(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    return StartFadeOut(task, work, BlackOrWhite);
}

HRESULT FadeOutWhite(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    return StartFadeOut(task, work, White);
}

HRESULT FadeOutColor(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    return StartFadeOut(task, work, OfColour);
}

// Once the fade is over, swaps the scene for a plain background within one call, so the script
// never advances with the scene half cleared.
HRESULT FadeOutWait(CTaskInfo* const task, CTWork_Scenario* const work, bool*)
{
    AdventureWorkSet set{};
    HRESULT hr = BeginStep(task, &set);
    if (FAILED(hr))
        return hr;
    CUmeWork_Fade* fade = nullptr;
    // Gets the work StartFadeOut installed, so the type has to match the one used there.
    hr = GetCommandWork(work, &fade);
    if (FAILED(hr))
        return hr;
    CTWork_Adventure* const adventure = set.adventure;
    // A skipping reader passes the wait at once, and the fade is ended before it has run out.
    if (!IsSkipping() && TCtrlFade_IsRunning(adventure->Effects().fade))
        return S_OK;
    EndTaskDetach(adventure->Effects().fade);
    // The deletion has to come before CreateBgObject below, or the new background would be deleted
    // with the old scene.
    g_AdvObjectManager.DeleteAllObjects();
    g_AdvObjectManager.DeleteAllPresets();
    hr = adventure->ResetWindowText();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    adventure->EndSubTasks();
    // The fade's colour stays on the screen as an ordinary background.
    hr = AdvObject::CreateBgObject(&g_AdvObjectManager, 1, 0, 1, 1, fade->colour);
    if (SUCCEEDED(hr))
        hr = AdvanceScenarioCommand(task, nullptr, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Table rows 127, 129 and 131 lead here. The command reads no arguments and doesn't advance the
// script; it answers with E_NOTIMPL.
HRESULT TransitionNotImplemented(CTaskInfo*, CTWork_Scenario*, bool*)
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}

}  // namespace AdvPart
