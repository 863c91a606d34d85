#include "Game/slgpart/SLGWindowScheme.h"

#include <algorithm>
#include <cstdarg>

#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kQueryMvPrio = 10;
constexpr DWORD kQueryDrPrioAbove = 10;
constexpr size_t kQueryTextSize = 1024;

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

HRESULT CSLGWindowWork::CreateRoot(GsUIF::CItem* const parent, const WORD id,
                                   DWORD (*const proc)(GsUIF::CItem*, UINT, void*, void*))
{
    DestroyRoot();
    control = SLGWindowControl();
    if (!control)
        return ReportError(SRC_LOC, E_FAIL);
    const GsUIF::ItemDesc desc{id, 0, 0, 0, GsUIF::ROOT_WIDTH, GsUIF::ROOT_HEIGHT, {}, 0, 0};
    root = control->CreateItem(parent, GsUIF::FormNames[GsUIF::FORM_ITEM], &desc, nullptr);
    if (!root)
        return ReportError(SRC_LOC, E_FAIL);
    root->SetEventProc(proc);
    root->SetUserData(this);
    root->SetGroup(control->CurrentGroup());
    return S_OK;
}

void CSLGWindowWork::DestroyRoot()
{
    if (root && control && control->IsInTree(root))
        control->DestroyItem(root);
    root = nullptr;
}

void CSLGWindowWork::ShowRoot(const bool show) const
{
    if (root)
        root->Show(show);
}

void CSLGWindowWork::StartFade()
{
    fadeTimer = 0;
}

bool CSLGWindowWork::StepFadeIn(const LONG elapsed)
{
    fadeTimer = SLGWindowFadeSkipped() ? SLG_WINDOW_FADE_MS : std::min(fadeTimer + elapsed, SLG_WINDOW_FADE_MS);
    opacity = static_cast<int>(fadeTimer * 255 / SLG_WINDOW_FADE_MS);
    barOffset = fadeTimer * SLG_WINDOW_BAR_SHIFT / SLG_WINDOW_FADE_MS - SLG_WINDOW_BAR_SHIFT;
    return fadeTimer >= SLG_WINDOW_FADE_MS;
}

bool CSLGWindowWork::StepFadeOut(const LONG elapsed)
{
    fadeTimer = SLGWindowFadeSkipped() ? SLG_WINDOW_FADE_MS : std::min(fadeTimer + elapsed, SLG_WINDOW_FADE_MS);
    opacity = static_cast<int>(255 - fadeTimer * 255 / SLG_WINDOW_FADE_MS);
    barOffset = -(fadeTimer * SLG_WINDOW_BAR_SHIFT / SLG_WINDOW_FADE_MS);
    return fadeTimer >= SLG_WINDOW_FADE_MS;
}

DWORD CSLGWindowWork::QueryStyle() const
{
    const bool autoSelect = g_SystemInf.IsAutoSelectDefault() && mouseMode == 0;
    return SLG_WINDOW_QUERY_STYLE + (autoSelect ? SLG_WINDOW_QUERY_AUTO_SELECT : 0);
}

HRESULT CSLGWindowWork::OpenQuery(const DWORD drPrio, const LPCSTR format, ...)
{
    if (control)
        control->SetFocus(nullptr, false);
    char text[kQueryTextSize] = {};
    va_list arguments;
    va_start(arguments, format);
    // A text that does not fit is cut at the buffer's end.
    StringCchVPrintfA(text, sizeof text, format, arguments);
    va_end(arguments);
    answer = 0;
    const HRESULT hr = CreateQueryDialogEs(&dialogTask, task, kQueryMvPrio, drPrio + kQueryDrPrioAbove, &answer,
                                           &mouseMode, text, "はい", "キャンセル", QueryStyle(), SLG_WINDOW_QUERY);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

bool CSLGWindowWork::IsQueryOpen() const
{
    return dialogTask && dialogTask->IsActive();
}
