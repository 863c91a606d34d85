// The configuration screen's steps: opening, the page slides, input, the
// detailed settings sheet, apply, discard and reset with their questions, and
// closing.
#include <algorithm>
#include <cmath>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/SystemOption/SettingListProp.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kOpenTime = 200;
constexpr DWORD kSlideTime = 100;
constexpr LONG kSlide = 20;
constexpr LONG kBarSlide = 10;
constexpr DWORD kQuestionAutoSelect = 32;
// This number goes to the question dialog and also picks the confirmation switch that
// CloseAfterAnswer preserves in g_SystemInf, so both steps of a question must use the same one.
constexpr UINT kApplyQuery = 9;
constexpr UINT kDiscardQuery = 10;
constexpr DWORD kLeaving = INPUT_CANCEL | INPUT_RIGHT_CLICK | INPUT_SETTINGS;
constexpr int kDecideSound = 1;

const char kYes[] = "はい";
const char kNo[] = "キャンセル";
const char kApplyQuestion[] = "設定内容が変更されています。\n変更した内容を適用してコンフィグ画面を閉じますか？";
const char kDiscardQuestion[] = "設定内容が変更されています。\n変更した内容を破棄してコンフィグ画面を閉じますか？";
const char kResetQuestion[] = "設定を初期状態に戻します。よろしいですか？";

// trunc(scale * (t / length)^power), toward zero.
LONG Curve(LONG scale, DWORD t, DWORD length, double power)
{
    // Callers keep t within length; at t equal to length the power is 1, so a slide ends exactly
    // on scale. With scale 20 and power 0.8, 100 of 200 ms gives 11.49, cut to 11. A power below 1
    // moves fast at first and then slows down.
    return static_cast<LONG>(std::trunc(scale * std::pow(static_cast<double>(t) / length, power)));
}

}  // namespace

// SetStep takes plain indices into this table, so the order is fixed: page changes start at 6 and
// 11, closing at 17, the sheet at 21, and the apply, discard and reset questions at 24, 26 and 28.
// Functions listed twice, such as StepSwitchPage at 8 and 13, serve both slide directions.
const CTWork_ConfigMode::Step CTWork_ConfigMode::kSteps[CONFIG_SCREEN_STEPS] = {
    &CTWork_ConfigMode::StepNothing,         &CTWork_ConfigMode::StepSetup,
    &CTWork_ConfigMode::StepOpen,            &CTWork_ConfigMode::StepSkipCheck,
    &CTWork_ConfigMode::StepShowRoot,        &CTWork_ConfigMode::StepInput,
    &CTWork_ConfigMode::StepChangeRight,     &CTWork_ConfigMode::StepLeaveToLeft,
    &CTWork_ConfigMode::StepSwitchPage,      &CTWork_ConfigMode::StepEnterFromRight,
    &CTWork_ConfigMode::StepEntered,         &CTWork_ConfigMode::StepChangeLeft,
    &CTWork_ConfigMode::StepLeaveToRight,    &CTWork_ConfigMode::StepSwitchPage,
    &CTWork_ConfigMode::StepEnterFromLeft,   &CTWork_ConfigMode::StepEntered,
    &CTWork_ConfigMode::StepChangeEnd,       &CTWork_ConfigMode::StepCloseStart,
    &CTWork_ConfigMode::StepClose,           &CTWork_ConfigMode::StepEnd,
    &CTWork_ConfigMode::StepNothing,         &CTWork_ConfigMode::StepToDetail,
    &CTWork_ConfigMode::StepDetail,          &CTWork_ConfigMode::StepAfterDetail,
    &CTWork_ConfigMode::StepApplyQuestion,   &CTWork_ConfigMode::StepApply,
    &CTWork_ConfigMode::StepDiscardQuestion, &CTWork_ConfigMode::StepDiscard,
    &CTWork_ConfigMode::StepResetQuestion,   &CTWork_ConfigMode::StepReset,
};

// Only records the step; its function runs at the next RunStep, so each call of that carries out
// one step.
HRESULT CTWork_ConfigMode::SetStep(UINT step)
{
    if (step >= CONFIG_SCREEN_STEPS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_step = step;
    m_stepFunction = kSteps[step];
    return S_OK;
}

HRESULT CTWork_ConfigMode::RunStep(DWORD milliseconds)
{
    const HRESULT hr = (this->*m_stepFunction)(milliseconds);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

bool CTWork_ConfigMode::IsSkipRequested(bool anyInput) const
{
    return !g_SystemInf.IsInterfaceAnimationEnabled() || (g_InputPlus.GetActionHeld() & INPUT_FAST_FORWARD) != 0 ||
           (anyInput && g_InputPlus.GetActionPressed() != 0);
}

// Once set, the skip stays on across steps, so one key press cuts short the rest of the sequence
// until a step clears it.
void CTWork_ConfigMode::UpdateSkip(bool anyInput)
{
    m_skip = m_skip || IsSkipRequested(anyInput);
}

// Moves the clock of the running slide and tells whether it has ended. The time is cut to length,
// so the final position and alpha are exact: at 190 of 200 ms, a 16 ms frame gives 200, not 206. A
// skip jumps there at once.
bool CTWork_ConfigMode::Advance(DWORD milliseconds, DWORD length)
{
    m_time += milliseconds;
    UpdateSkip(true);
    const bool done = m_time >= length || m_skip;
    if (done)
        m_time = length;
    return done;
}

void CTWork_ConfigMode::PlacePage(LONG x, UINT alpha)
{
    m_page->SetPosition(x, 0);
    m_page->SetAlpha(alpha);
}

// ---- opening ----

HRESULT CTWork_ConfigMode::StepNothing(DWORD)
{
    return S_OK;
}

HRESULT CTWork_ConfigMode::StepSetup(DWORD)
{
    return Setup();
}

HRESULT CTWork_ConfigMode::StepOpen(DWORD milliseconds)
{
    const bool done = Advance(milliseconds, kOpenTime);
    const LONG t = static_cast<LONG>(m_time);
    // Halfway, at 100 ms, alpha is 127, the top bar is at -5, the bottom bar at 5 and the page at
    // -9; at 200 ms the offsets reach 0 and alpha 255.
    m_alpha = m_time * 255 / kOpenTime;
    m_topOffset = t * kBarSlide / static_cast<LONG>(kOpenTime) - kBarSlide;
    m_bottomOffset = kBarSlide - t * kBarSlide / static_cast<LONG>(kOpenTime);
    PlacePage(-kSlide + Curve(kSlide, m_time, kOpenTime, 0.8), m_alpha);
    return done ? SetStep(3) : S_OK;
}

HRESULT CTWork_ConfigMode::StepSkipCheck(DWORD)
{
    UpdateSkip(false);
    return SetStep(4);
}

HRESULT CTWork_ConfigMode::StepShowRoot(DWORD)
{
    UpdateSkip(false);
    m_root->Show(true);
    return SetStep(5);
}

// ---- input ----

HRESULT CTWork_ConfigMode::StepInput(DWORD)
{
    // Cleared on each input frame, so a skip of the opening does not carry over into a later page
    // change.
    m_skip = false;
    const DWORD pressed = g_InputPlus.GetActionPressed();
    // Leaving is tested before page switching and wins when both are pressed. It goes to the
    // discard question, which is put only if something was changed.
    if (pressed & kLeaving) {
        m_mouse = (pressed & INPUT_RIGHT_CLICK) != 0;
        ClearFocus();
        return SetStep(26);
    }
    UINT next = 0;
    if ((pressed & INPUT_SWITCH_LEFT) && m_pageIndex == CONFIG_TAB_VOICE) {
        m_pageIndex = CONFIG_TAB_BASIC;
        next = 11;
    } else if ((pressed & INPUT_SWITCH_RIGHT) && m_pageIndex == CONFIG_TAB_BASIC) {
        m_pageIndex = CONFIG_TAB_VOICE;
        next = 6;
    } else {
        return S_OK;
    }
    m_mouse = 0;
    ClearFocus();
    RequestSystemSound(kDecideSound);
    return SetStep(next);
}

// ---- page changes ----

HRESULT CTWork_ConfigMode::BeginPageChange(UINT slide, UINT switchStep)
{
    m_root->Show(false);
    if (m_onPageControl) {
        FrameItem(nullptr);
        ShowHelp(nullptr);
    }
    // StepInput has already changed m_pageIndex, so the marker goes to the tab being opened while
    // the old page is still sliding out.
    const GsUIF::CItem* const tab = m_screenControls[m_pageIndex].item;
    m_marker = RECT{tab->X(), tab->Y(), tab->X() + tab->Width(), tab->Y() + tab->Height()};
    m_time = 0;
    UpdateSkip(false);
    return SetStep(m_skip ? switchStep : slide);
}

HRESULT CTWork_ConfigMode::StepChangeRight(DWORD)
{
    return BeginPageChange(7, 8);
}

HRESULT CTWork_ConfigMode::StepChangeLeft(DWORD)
{
    m_tabChanging = true;
    return BeginPageChange(12, 13);
}

HRESULT CTWork_ConfigMode::LeavePage(DWORD milliseconds, LONG direction, UINT next)
{
    const bool done = Advance(milliseconds, kSlideTime);
    PlacePage(direction * Curve(kSlide, m_time, kSlideTime, 0.8), 255 - m_time * 255 / kSlideTime);
    return done ? SetStep(next) : S_OK;
}

HRESULT CTWork_ConfigMode::StepLeaveToLeft(DWORD milliseconds)
{
    return LeavePage(milliseconds, -1, 8);
}

HRESULT CTWork_ConfigMode::StepLeaveToRight(DWORD milliseconds)
{
    return LeavePage(milliseconds, 1, 13);
}

// Drawn once invisible before it slides in; the slide starts from a frame of 0 ms.
HRESULT CTWork_ConfigMode::StepSwitchPage(DWORD)
{
    if (const HRESULT hr = SwitchPage(); FAILED(hr))
        return hr;
    // A skip puts the new page in its final place at once. Otherwise it waits at alpha 0, so the
    // same offset serves both directions.
    if (m_skip)
        PlacePage(0, 255);
    else
        PlacePage(kSlide, 0);
    m_time = 0;
    g_FrameTimer.discardNextStep = true;
    // Steps 8 and 13 share this function, so the successor is counted from m_step: 9 or 14.
    return SetStep(m_step + 1);
}

HRESULT CTWork_ConfigMode::EnterPage(DWORD milliseconds, LONG direction, UINT next)
{
    const bool done = Advance(milliseconds, kSlideTime);
    // The power of 0.3 brings the page in early: at 50 of 100 ms only 4 of the 20 remain.
    PlacePage(direction * (kSlide - Curve(kSlide, m_time, kSlideTime, 0.3)), m_time * 255 / kSlideTime);
    return done ? SetStep(next) : S_OK;
}

HRESULT CTWork_ConfigMode::StepEnterFromRight(DWORD milliseconds)
{
    return EnterPage(milliseconds, 1, 10);
}

HRESULT CTWork_ConfigMode::StepEnterFromLeft(DWORD milliseconds)
{
    return EnterPage(milliseconds, -1, 15);
}

HRESULT CTWork_ConfigMode::StepEntered(DWORD)
{
    UpdateSkip(false);
    return SetStep(16);
}

HRESULT CTWork_ConfigMode::StepChangeEnd(DWORD)
{
    m_skip = false;
    m_tabChanging = false;
    m_root->Show(true);
    // After a mouse action, or with automatic selection off, no focus is set here. Otherwise
    // m_onPageControl decides between the new page's first control and RestoreFocus.
    if (!m_mouse && g_SystemInf.IsAutoSelectDefault()) {
        if (m_onPageControl)
            m_page->FocusFirst();
        else
            RestoreFocus();
    }
    return SetStep(5);
}

// ---- closing ----

HRESULT CTWork_ConfigMode::StepCloseStart(DWORD)
{
    m_root->Show(false);
    // Assigned rather than added to, so a skip left from before does not shorten the closing by
    // itself.
    m_skip = IsSkipRequested(false);
    m_time = 0;
    FrameItem(nullptr);
    return SetStep(18);
}

HRESULT CTWork_ConfigMode::StepClose(DWORD milliseconds)
{
    const bool done = Advance(milliseconds, kOpenTime);
    const LONG t = static_cast<LONG>(m_time);
    m_alpha = 255 - m_time * 255 / kOpenTime;
    m_topOffset = -t * kBarSlide / static_cast<LONG>(kOpenTime);
    m_bottomOffset = t * kBarSlide / static_cast<LONG>(kOpenTime);
    // Runs the opening curve backwards by feeding it the time left: 0 at the start, -9 at 100 ms,
    // -20 at the end.
    PlacePage(-kSlide + Curve(kSlide, kOpenTime - m_time, kOpenTime, 0.8), m_alpha);
    return done ? SetStep(19) : S_OK;
}

HRESULT CTWork_ConfigMode::StepEnd(DWORD)
{
    m_task->End();
    // Step 20 does nothing, so End is called once even if the steps are run again.
    return SetStep(20);
}

// ---- the detailed settings sheet ----

HRESULT CTWork_ConfigMode::StepToDetail(DWORD)
{
    m_root->Show(false);
    return SetStep(22);
}

HRESULT CTWork_ConfigMode::StepDetail(DWORD)
{
    EndConfigMode();
    // The sheet writes the window flag back on OK: it must be the mode the game is in.
    m_edited.SetWindowed(g_SystemInf.IsWindowed());
    if (RunSettingListProp(g_MainWindow, &m_edited, &m_keyAssign, false)) {
        m_changed = false;
        // An accepted sheet becomes the new baseline: a later discard returns to these settings,
        // not to those from the screen's opening, and closing asks nothing until m_changed is set
        // again.
        m_opening = m_edited;
    }
    BeginConfigMode();
    if (const HRESULT hr = ApplyPreview(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return SetStep(23);
}

HRESULT CTWork_ConfigMode::StepAfterDetail(DWORD)
{
    m_mouse = 1;
    m_root->Show(true);
    m_tabChanging = false;
    return SetStep(5);
}

// ---- questions ----

HRESULT CTWork_ConfigMode::AskQuestion(const char* text, UINT query)
{
    m_answer = 0;
    const DWORD options = g_SystemInf.IsAutoSelectDefault() && !m_mouse ? kQuestionAutoSelect : 0;
    const HRESULT hr = CreateQueryDialogEs(&m_question, m_task, 0, m_task->DrPrio() + 10, &m_answer, &m_mouse, text,
                                           kYes, kNo, options, query);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // S_FALSE counts as an answer of yes, which the following step picks up as if the player had
    // given it.
    if (hr == S_FALSE)
        m_answer = 1;
    return S_OK;
}

// Returns false while the question is still active, leaving the output untouched; the caller then
// stays in its step and asks again on the next run.
bool CTWork_ConfigMode::TakeAnswer(bool* yes) const
{
    if (m_question && m_question->IsActive())
        return false;
    *yes = m_answer != 0;
    return true;
}

HRESULT CTWork_ConfigMode::BackToInput()
{
    m_root->Show(true);
    m_tabChanging = false;
    RestoreFocus();
    return SetStep(5);
}

HRESULT CTWork_ConfigMode::AskIfChanged(const char* text, UINT query, UINT next)
{
    m_root->Show(false);
    // Preset to yes, so when nothing was changed the next step finds no active question and
    // carries on without asking.
    m_answer = 1;
    if (m_changed)
        if (const HRESULT hr = AskQuestion(text, query); FAILED(hr))
            return hr;
    return SetStep(next);
}

// The live confirmation switch of the question and the live window mode stay
// as they are whatever the settings that become live hold.
HRESULT CTWork_ConfigMode::CloseAfterAnswer(UINT query, bool apply)
{
    bool yes = false;
    if (!TakeAnswer(&yes))
        return S_OK;
    if (!yes)
        return BackToInput();
    // Both are read after the answer and before the settings are replaced, because the apply or
    // restore below can overwrite them.
    const bool confirm = g_SystemInf.IsConfirmEnabled(query);
    const bool windowed = g_SystemInf.IsWindowed();
    m_edited.SetWindowed(windowed);
    if (!(apply ? ApplySystemSettings(&m_edited, nullptr) : RestoreSystemSettings(&m_opening)))
        return ReportError(SRC_LOC, E_FAIL);
    g_SystemInf.SetConfirmEnabled(query, confirm);
    g_SystemInf.SetWindowed(windowed);
    EndConfigMode();
    return SetStep(17);
}

HRESULT CTWork_ConfigMode::StepApplyQuestion(DWORD)
{
    return AskIfChanged(kApplyQuestion, kApplyQuery, 25);
}

HRESULT CTWork_ConfigMode::StepApply(DWORD)
{
    return CloseAfterAnswer(kApplyQuery, true);
}

HRESULT CTWork_ConfigMode::StepDiscardQuestion(DWORD)
{
    return AskIfChanged(kDiscardQuestion, kDiscardQuery, 27);
}

HRESULT CTWork_ConfigMode::StepDiscard(DWORD)
{
    return CloseAfterAnswer(kDiscardQuery, false);
}

HRESULT CTWork_ConfigMode::StepResetQuestion(DWORD)
{
    m_root->Show(false);
    // Asked even when nothing was changed, unlike the two closing questions.
    if (const HRESULT hr = AskQuestion(kResetQuestion, CONFIRM_ALWAYS); FAILED(hr))
        return hr;
    return SetStep(29);
}

HRESULT CTWork_ConfigMode::StepReset(DWORD)
{
    bool yes = false;
    if (!TakeAnswer(&yes))
        return S_OK;
    if (yes) {
        // The defaults go into the edited settings and are previewed; this step leaves m_opening
        // alone, so a later discard can still bring back the earlier ones.
        SetDefaultSystemSettings(&m_edited);
        if (const HRESULT hr = ApplyPreview(); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return BackToInput();
}
