/*
 * Gives a map window its root item, its load and fade steps, its cancel handling and its question
 * dialog, all working on the fields of CSLGWindowWork. Steps that are handed a `next` state write
 * it to `state`, and RunSLGWindowState picks the table's function from that value on its following
 * call. Item events take another path: the root's event procedure finds the work through the
 * root's user data and passes child notices to the derived window. Failures go back as HRESULTs,
 * which the state runner turns into the fatal path.
 */
#include "Game/slgpart/SLGWindowScheme.h"

#include <algorithm>
#include <cstdarg>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Game/slgpart/SLGWindowRes.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kQueryMvPrio = 10;
constexpr DWORD kQueryDrPrioAbove = 10;
constexpr size_t kQueryTextSize = 1024;

DWORD WindowRootProc(GsUIF::CItem* const item, const UINT event, void* const parameter, void* const userData)
{
    auto* const work = static_cast<CSLGWindowWork*>(userData);
    if (work && parameter && event == GsUIF::EV_NOTIFY) {
        const auto& notice = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
        // A notice the root sent itself is not forwarded; it falls through to the default
        // procedure, as does an event that comes without a work or a parameter.
        if (notice.sender && notice.sender != item) {
            work->OnChildNotice(notice);
            return 0;
        }
    }
    if (work && parameter && event == GsUIF::EV_ENTRY_PROPOSAL) {
        auto& entry = *static_cast<GsUIF::ItemEntryInfo*>(parameter);
        entry.candidate = work->EntryCandidate(entry.fromEnd != 0);
        return 1;
    }
    return GsUIF::DefItemProc(item, event, parameter, nullptr);
}

}  // namespace

GsUIF::CControl* SLGWindowControl()
{
    return g_TaskController ? g_TaskController->UIControl() : nullptr;
}

bool SLGWindowFadeSkipped()
{
    return !g_SystemInf.IsInterfaceAnimationEnabled() ||
           (g_InputPlus.GetActionHeld() & READER_FAST_FORWARD_ACTION) != 0;
}

CSLGWindowWork::~CSLGWindowWork()
{
    DestroyRoot();
}

HRESULT CSLGWindowWork::CreateRoot(GsUIF::CItem* const parent, const WORD id)
{
    // A second call replaces the root: the old one is destroyed first, or its pointer would be
    // overwritten while the item was still in the tree.
    DestroyRoot();
    control = SLGWindowControl();
    if (!control)
        return ReportError(SRC_LOC, E_FAIL);
    const GsUIF::ItemDesc desc{id, 0, 0, 0, GsUIF::ROOT_WIDTH, GsUIF::ROOT_HEIGHT, {}, 0, 0};
    root = control->CreateItem(parent, GsUIF::FormNames[GsUIF::FORM_ITEM], &desc, nullptr);
    if (!root)
        return ReportError(SRC_LOC, E_FAIL);
    root->SetEventProc(WindowRootProc);
    // The item holds a bare pointer to this work, so the root must not outlive it; the destructor
    // destroys the root for that reason.
    root->SetUserData(this);
    root->SetGroup(control->CurrentGroup());
    return S_OK;
}

void CSLGWindowWork::DestroyRoot()
{
    // The item is destroyed only while the control still has it in its tree; otherwise the pointer
    // is merely dropped.
    if (root && control && control->IsInTree(root))
        control->DestroyItem(root);
    root = nullptr;
}

void CSLGWindowWork::ShowRoot(const bool show) const
{
    if (root)
        root->Show(show);
}

HRESULT CSLGWindowWork::StartLoad(CSLGWindowRes& own, const CSLGWindowRes* const inUse, const int next)
{
    // A holder other than the window's own is not initialized here, only waited for in PollLoad.
    // When Initialize fails, `state` stays as it was.
    if (inUse == &own)
        if (const HRESULT hr = own.Initialize(); FAILED(hr))
            return hr;
    state = next;
    return S_OK;
}

HRESULT CSLGWindowWork::PollLoad(CSLGWindowRes& holder, const int next)
{
    const HRESULT hr = holder.GetResult();
    if (FAILED(hr))
        return hr;
    // A result of 1 means the holder is still loading, so the state stays and the next frame polls
    // again.
    if (hr != 1)
        state = next;
    return S_OK;
}

HRESULT CSLGWindowWork::LinkTexture(CVTexture** const texture, CSTexture* const picture)
{
    if (!picture) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    if (const HRESULT hr = g_Graphics.CreateTexture(texture, picture->GetEdge(), 1, kFormatDefault, false, "");
        FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // If this fails, the texture just made stays in *texture, and the caller still has to hand it
    // to ReleaseTexture.
    if (const HRESULT hr = (*texture)->SetSourceTexture(picture); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void CSLGWindowWork::ReleaseTexture(CVTexture*& texture)
{
    if (texture)
        g_Graphics.ReleaseTexture(texture);
    // Cleared so that a second release of the same slot does nothing.
    texture = nullptr;
}

bool CSLGWindowWork::TakeCancel(const int next)
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if ((pressed & SLG_WINDOW_CANCEL_ACTIONS) == 0)
        return false;
    // The right click decides even when the menu action is pressed in the same frame. QueryStyle
    // reads the mode later, so a question opened after a right click gets no automatic choice.
    mouseMode = (pressed & SLG_WINDOW_RIGHT_CLICK) != 0;
    ShowRoot(false);
    RequestSystemSound(2);
    state = next;
    return true;
}

void CSLGWindowWork::ShowTask(const int next)
{
    task->Show();
    opacity = 0;
    barOffset = -SLG_WINDOW_BAR_SHIFT;
    fadeTimer = 0;
    state = next;
}

void CSLGWindowWork::StartFadeOut(const int next)
{
    // The bar needs no start value here, as StepFadeOut works it out anew from the timer.
    opacity = 255;
    fadeTimer = 0;
    state = next;
}

HRESULT CSLGWindowWork::StepFadeIn(const LONG elapsed, const int next)
{
    fadeTimer = SLGWindowFadeSkipped() ? SLG_WINDOW_FADE_MS : std::min(fadeTimer + elapsed, SLG_WINDOW_FADE_MS);
    // Multiplying before dividing keeps the steps, as fadeTimer / 300 alone would be 0 until the
    // end. At 100 ms the opacity is 100 * 255 / 300 = 85 and the bar stands at 3 - 10 = -7; at 300
    // ms they reach 255 and 0.
    opacity = static_cast<int>(fadeTimer * 255 / SLG_WINDOW_FADE_MS);
    barOffset = fadeTimer * SLG_WINDOW_BAR_SHIFT / SLG_WINDOW_FADE_MS - SLG_WINDOW_BAR_SHIFT;
    if (fadeTimer >= SLG_WINDOW_FADE_MS)
        state = next;
    return S_OK;
}

HRESULT CSLGWindowWork::StepFadeOut(const LONG elapsed, const int next)
{
    fadeTimer = SLGWindowFadeSkipped() ? SLG_WINDOW_FADE_MS : std::min(fadeTimer + elapsed, SLG_WINDOW_FADE_MS);
    // The fade in run backwards: at 100 ms the opacity is 255 - 85 = 170 and the bar is at -3; at
    // 300 ms they are 0 and -10.
    opacity = static_cast<int>(255 - fadeTimer * 255 / SLG_WINDOW_FADE_MS);
    barOffset = -(fadeTimer * SLG_WINDOW_BAR_SHIFT / SLG_WINDOW_FADE_MS);
    if (fadeTimer >= SLG_WINDOW_FADE_MS)
        state = next;
    return S_OK;
}

bool SLGBeginWindowScene()
{
    // On false no scene is open, so SLGEndWindowScene must not follow; RunSLGWindowDraw returns
    // before reaching it.
    if (FAILED(g_Graphics.BeginScene()))
        return false;
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetDefaultTransforms();
    g_Graphics.SetScreenViewport();
    return true;
}

void SLGEndWindowScene()
{
    g_Graphics.EndScene();
}

DWORD CSLGWindowWork::QueryStyle() const
{
    const bool autoSelect = g_SystemInf.IsAutoSelectDefault() && mouseMode == 0;
    // The extra bit is not part of the base style, so adding it sets it: 0x301 + 0x20 = 0x321.
    return SLG_WINDOW_QUERY_STYLE + (autoSelect ? SLG_WINDOW_QUERY_AUTO_SELECT : 0);
}

HRESULT CSLGWindowWork::OpenQuery(const DWORD drPrio, const LPCSTR format, ...)
{
    // The focus is taken from the window's items before the question opens.
    if (control)
        control->SetFocus(nullptr, false);
    char text[kQueryTextSize] = {};
    va_list arguments;
    va_start(arguments, format);
    // A text that does not fit is cut at the buffer's end.
    StringCchVPrintfA(text, sizeof text, format, arguments);
    va_end(arguments);
    // Cleared before its address goes to the dialog, so an earlier question's answer cannot be
    // taken for this one's.
    answer = 0;
    const HRESULT hr = CreateQueryDialogEs(&dialogTask, task, kQueryMvPrio, drPrio + kQueryDrPrioAbove, &answer,
                                           &mouseMode, text, "はい", "キャンセル", QueryStyle(), SLG_WINDOW_QUERY);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

bool CSLGWindowWork::IsQueryOpen() const
{
    return dialogTask && dialogTask->IsActive();
}
