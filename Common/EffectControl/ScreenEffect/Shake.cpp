/*
 * Moves the captured screen by an offset that follows a periodic curve, counted in half swings.
 * Setup stores the parameters and rewinds the motion. Update, run by the move function, turns
 * elapsed time into the half-swing count m_n, the time m_t within the current half swing and the
 * pixel offset; Draw only captures the screen and draws it at that offset. With a limit set,
 * Update itself ends the task once the count reaches it.
 */
#include "Common/EffectControl/ScreenEffect/Shake.h"

#include <cmath>
#include <numbers>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"

HRESULT CTaskWork_Shake::Setup(CTaskInfo* task, CTexture* texture, LONG amplitudeX, LONG amplitudeY, DWORD period,
                               DWORD halfSwings, DWORD waveform, bool decay, bool hide)
{
    if (waveform > WAVEFORM_SINE || !texture || !task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (period < MIN_PERIOD) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "shake period %u ms raised to %u ms", period, MIN_PERIOD);
        period = MIN_PERIOD;
    }
    m_waveform = waveform;
    m_limit = halfSwings;
    // Update divides by this value. Integer division drops an odd millisecond, so periods of 2 and
    // 3 both give 1.
    m_halfPeriod = period / 2;
    m_amplitudeX = amplitudeX;
    m_amplitudeY = amplitudeY;
    m_offsetX = 0;
    m_offsetY = 0;
    m_n = 0;
    m_t = 0;
    m_crossings = 0;
    m_texture = texture;
    m_task = task;
    m_hide = hide;
    m_decay = decay;
    return S_OK;
}

void CTaskWork_Shake::Update(DWORD elapsed)
{
    const DWORD p = m_halfPeriod;
    m_t += elapsed;
    // One crossing a frame; crossing the middle pulls the time back onto it, so
    // the extreme of every half swing is shown even when a frame jumps past it.
    if (m_crossings < 2 * m_t / p) {
        ++m_crossings;
        // With p = 100, a frame that takes the time from 40 to 70 gives 2 * 70 / 100 = 1, so the
        // first crossing is counted and the time goes back to 1 * 100 / 2 = 50, the full
        // deflection.
        if (m_crossings % 2 == 1)
            m_t = m_crossings * p / 2;
    }
    if (m_t >= p) {
        ++m_n;
        m_crossings = 0;
        m_t %= p;
        // An endless shake needs only the parity of m_n, which picks the side of the swing, so the
        // count stays at 0 or 1.
        if (m_limit == 0)
            m_n %= 2;
    }
    const double f = static_cast<double>(m_t) / p;
    const bool odd = m_n % 2 == 1;
    double g = 0.0;
    if (m_waveform == WAVEFORM_TRIANGLE) {
        const bool rising = m_t < p / 2;
        g = rising ? 2.0 * f : 2.0 * (1.0 - f);
        if (odd)
            g = -g;
    } else {
        // The waveforms start on opposite sides: an even half swing follows the sign of the
        // amplitude as a triangle and the opposite sign as a sine.
        g = std::sin(f * std::numbers::pi);
        if (!odd)
            g = -g;
    }
    // The square root takes off most at the start: with a limit of 4 the half swings are scaled by
    // 1, 0.5, 0.29 and 0.13, and the frame that reaches the limit by 0, back at the centre.
    if (m_decay && m_limit != 0)
        g *= 1.0 - std::pow(static_cast<double>(m_n) / m_limit, 0.5);
    m_offsetX = static_cast<LONG>(g * m_amplitudeX);
    m_offsetY = static_cast<LONG>(g * m_amplitudeY);
    if (m_limit != 0 && m_n >= m_limit)
        EndTask(m_task);
}

HRESULT CTaskWork_Shake::Draw() const
{
    HRESULT hr = CaptureScreen(m_texture);
    if (FAILED(hr))
        return hr;
    const RECT screen{0, 0, static_cast<LONG>(g_Graphics.GetBackBufferWidth()),
                      static_cast<LONG>(g_Graphics.GetBackBufferHeight())};
    hr = GsDrawTexture(&g_Graphics, nullptr, m_offsetX, m_offsetY, m_texture, &screen, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                       0xFFFFFF, 255, 0);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

void CTaskWork_Shake::SetRepeat(DWORD halfSwings)
{
    // m_n is left alone, so half swings already done count toward the new limit.
    m_limit = halfSwings;
    m_decay = halfSwings != 0;
}

HRESULT TMakeShake(CTaskInfo** ownerSlot, CTaskInfo* parent, const ShakeParam* param, DWORD mvPrio, DWORD drPrio,
                   BYTE hide)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [&](CTaskWork_Shake& work, CTaskInfo* task) {
        return work.Setup(task, g_ScreenWorkTexture, param->amplitudeX, param->amplitudeY, param->period,
                          param->halfSwings, param->waveform, param->decay != 0, hide != 0);
    };
    return MakeScreenEffect<CTaskWork_Shake>(ownerSlot, parent, "CTaskWork_Shake", setup,
                                             {ScreenEffectMove<CTaskWork_Shake, &CTaskWork_Shake::Update>, nullptr,
                                              ScreenEffectDraw<CTaskWork_Shake>}, mvPrio, drPrio);
}

HRESULT TCtrlShake_SetRepeat(CTaskInfo* task, DWORD halfSwings)
{
    CTaskWork_Shake* work = nullptr;
    const HRESULT hr = GetTaskWorkAs(task, &work);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    work->SetRepeat(halfSwings);
    return S_OK;
}
