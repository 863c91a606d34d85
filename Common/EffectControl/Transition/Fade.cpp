/*
 * Covers the screen with a colour fill whose alpha follows the elapsed time. Setup fixes the start
 * value and the signed change, Advance moves the time, and ComputeAlpha derives the alpha that
 * Draw hands to the fill. It needs no captured picture, so it is made through MakeTask directly,
 * and its owner can query or pause it through the control functions.
 */
#include "Common/EffectControl/Transition/Fade.h"

#include <algorithm>
#include <cstdint>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/Transition/TransitionBase.h"
#include "Common/TaskSystem/TaskMaker.h"

namespace {

constexpr LONG kOpaque = 255;
constexpr unsigned kTimeShift = 12;

}  // namespace

void CTWrok_Fade::Setup(CTaskInfo* task, DWORD duration, COLORREF colour, bool reverse, DWORD blend)
{
    // At least 1, since ComputeAlpha divides by it.
    m_duration = ClampEffectTime(duration, 1);
    m_task = task;
    m_start = reverse ? kOpaque : 0;
    m_delta = reverse ? -kOpaque : kOpaque;
    m_colour = colour;
    m_blend = blend;
    m_elapsed = 0;
    m_paused = 0;
    // Sets the alpha for time 0, so a reverse fade is opaque even if it is drawn before its first
    // move.
    ComputeAlpha();
}

void CTWrok_Fade::Advance(DWORD step)
{
    // The time stands still while paused, so an unfinished fade still counts as running.
    if (m_paused)
        return;
    // The limit keeps the time fraction at 4096 or less, so the alpha stays within a byte, and it
    // makes IsRunning false at full time.
    m_elapsed = std::min(m_elapsed + step, m_duration);
    ComputeAlpha();
}

void CTWrok_Fade::ComputeAlpha()
{
    // A fraction from 0 to 4096, signed because m_delta may be negative. At 500 of 1000 ms it is
    // 2048: a rising fade gets 127, and a falling one 255 - 128 = 127.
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
    // Rejected before any task is made.
    if (blend >= GS_BLEND_INDEX_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [=](CTWrok_Fade& work, CTaskInfo* task) {
        work.Setup(task, duration, colour, reverse, blend);
        return S_OK;
    };
    return MakeTask<CTWrok_Fade>(SRC_LOC, slot, parent, "CTWrok_Fade",
                                 {.move = ScreenEffectMove<CTWrok_Fade, &CTWrok_Fade::Advance>,
                                  .draw = ScreenEffectDraw<CTWrok_Fade>,
                                  .mvPrio = mvPrio,
                                  .drPrio = drPrio,
                                  .show = true},
                                 setup);
}

bool TCtrlFade_IsRunning(CTaskInfo* task)
{
    // A null task quietly counts as not running, while a failed lookup is also reported.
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
