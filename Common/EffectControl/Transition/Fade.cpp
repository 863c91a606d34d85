#include "Common/EffectControl/Transition/Fade.h"

#include <algorithm>
#include <cstdint>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/Transition/TransitionBase.h"

namespace {

constexpr LONG kOpaque = 255;
constexpr unsigned kTimeShift = 12;

const CTaskWorkAlloc<CTWrok_Fade> kFadeAlloc;

}  // namespace

HRESULT CTWrok_Fade::Setup(CTaskInfo* task, DWORD duration, COLORREF colour, bool reverse, DWORD blend,
                           DWORD mvPrio, DWORD drPrio)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_duration = ClampEffectTime(duration, 1);
    m_task = task;
    task->SetMvPrio(mvPrio);
    task->SetDrPrio(drPrio);
    task->SetMoveFunc(ScreenEffectMove<CTWrok_Fade, &CTWrok_Fade::Advance>, nullptr);
    task->SetDrawFunc(ScreenEffectDraw<CTWrok_Fade>, nullptr);
    task->Show();
    m_start = reverse ? kOpaque : 0;
    m_delta = reverse ? -kOpaque : kOpaque;
    m_colour = colour;
    m_blend = blend;
    m_elapsed = 0;
    m_paused = 0;
    ComputeAlpha();
    return S_OK;
}

void CTWrok_Fade::Advance(DWORD step)
{
    if (m_paused)
        return;
    m_elapsed = std::min(m_elapsed + step, m_duration);
    ComputeAlpha();
}

void CTWrok_Fade::ComputeAlpha()
{
    const int64_t t = (static_cast<uint64_t>(m_elapsed) << kTimeShift) / m_duration;
    // The arithmetic shift rounds a falling fade toward the clear end.
    m_alpha = static_cast<BYTE>(m_start + static_cast<LONG>((t * m_delta) >> kTimeShift));
}

HRESULT CTWrok_Fade::Draw() const
{
    // The fill reports its own failure (blend 4 and 5 among them); the fade goes on.
    return GsFillRect(&g_Graphics, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, m_colour, m_alpha, m_blend);
}

HRESULT TMakeFade(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, COLORREF colour, bool reverse, DWORD blend,
                  DWORD mvPrio, DWORD drPrio)
{
    if (blend >= GS_BLEND_INDEX_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    CTWrok_Fade* const work =
        task ? dynamic_cast<CTWrok_Fade*>(CreateTaskWork(task, DeleteTaskWork, &kFadeAlloc, "CTWrok_Fade")) : nullptr;
    if (!work) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    if (const HRESULT hr = work->Setup(task, duration, colour, reverse, blend, mvPrio, drPrio); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        ReleaseTask(task, SRC_LOC);
        return hr;
    }
    if (!AddTask(parent, task)) {
        ReleaseTask(task, SRC_LOC);
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

bool TCtrlFade_IsRunning(CTaskInfo* task)
{
    if (!task)
        return false;
    CTWrok_Fade* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return work->IsRunning();
}

HRESULT TCtrlFade_Pause(CTaskInfo* task, bool paused)
{
    if (!task)
        return S_FALSE;
    CTWrok_Fade* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->SetPaused(paused);
    return S_OK;
}
