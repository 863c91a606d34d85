/*
 * Plays a full-screen flash as a short list of timed phases, repeated a set number of times. Setup
 * stores the look and SetupPhases builds the list and rewinds it; then each move calls Advance,
 * which steps the time and leaves the current opacity in m_alpha for Draw to use.
 */
#include "Common/EffectControl/ScreenEffect/Flash.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"

void CTaskWork_Flash::Setup(COLORREF colour, DWORD peakAlpha, DWORD blendIndex, DWORD repeatCount)
{
    m_colour = colour;
    m_peak = peakAlpha;
    m_blend = blendIndex;
    m_repeat = repeatCount;
}

// Phases of length 0 are left out, except the hold that stands in for a missing rise, so the list
// has at least one entry and PhaseAlpha never divides by 0. Rise 0, hold 0, fall 100 gives hold 0,
// fall 100, end.
void CTaskWork_Flash::SetupPhases(DWORD rise, DWORD hold, DWORD fall)
{
    UINT n = 0;
    if (rise != 0)
        m_phases[n++] = {rise, PHASE_RISE};
    // Without a rise the flash starts at the peak, holding it for 0 ms at least.
    if (hold != 0 || rise == 0)
        m_phases[n++] = {hold, PHASE_HOLD};
    if (fall != 0)
        m_phases[n++] = {fall, PHASE_FALL};
    m_phases[n] = {0, PHASE_END};
    m_phaseCount = n;
    m_index = 0;
    m_time = 0;
    m_cycles = 0;
    m_alpha = 0;
    m_ended.fill(0);
}

// Linear in whole numbers: with peak 200 and d = 100, t = 25 gives 50 in a rise and 150 in a fall.
// At t = d they reach exactly the peak and 0.
bool CTaskWork_Flash::PhaseAlpha(UINT index, DWORD t, DWORD d)
{
    switch (m_phases[index].kind) {
    case PHASE_RISE:
        m_alpha = m_peak * t / d;
        return true;
    case PHASE_HOLD:
        m_alpha = m_peak;
        return true;
    case PHASE_FALL:
        m_alpha = m_peak - m_peak * t / d;
        return true;
    default:
        return ReportError(SRC_LOC, false);
    }
}

bool CTaskWork_Flash::Advance(CTaskInfo* task, DWORD elapsed)
{
    const UINT i = m_index;
    const DWORD t = m_time + elapsed;
    const DWORD d = m_phases[i].duration;
    if (t < d) {
        m_time = t;
        return PhaseAlpha(i, t, d);
    }
    // The end value of a phase is shown for one frame before the next phase.
    if (!m_ended[i]) {
        m_time = d;
        m_ended[i] = 1;
        return PhaseAlpha(i, d, d);
    }
    // Time beyond the phase's end is dropped, so the next phase starts from 0.
    m_time = 0;
    m_index = i + 1;
    if (m_index == m_phaseCount) {
        // One cycle is a pass through the whole list; the last one ends the task and leaves the
        // opacity as it was.
        if (++m_cycles >= m_repeat) {
            EndTask(task);
            return true;
        }
        m_index = 0;
        m_ended.fill(0);
    }
    m_ended[i] = 1;
    return PhaseAlpha(i, d, d);
}

HRESULT CTaskWork_Flash::Draw() const
{
    const RECT screen{0, 0, static_cast<LONG>(g_Graphics.GetBackBufferWidth()),
                      static_cast<LONG>(g_Graphics.GetBackBufferHeight())};
    // The fill reports its own failure; values from 256 up draw as 255.
    return GsFillRectDevice(g_Graphics.GetDevice(), &screen, 0, 0, 1.0f, 1.0f, 0.0f, m_colour, LOWORD(m_alpha),
                            m_blend);
}

HRESULT TMakeFlash(CTaskInfo** ownerSlot, CTaskInfo* parent, COLORREF colour, DWORD peakAlpha, DWORD blendIndex,
                   DWORD rise, DWORD hold, DWORD fall, DWORD repeatCount, DWORD mvPrio, DWORD drPrio)
{
    if (repeatCount == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [&](CTaskWork_Flash& work, CTaskInfo*) {
        work.Setup(colour, peakAlpha, blendIndex, repeatCount);
        work.SetupPhases(rise, hold, fall);
        return S_OK;
    };
    return MakeScreenEffect<CTaskWork_Flash>(ownerSlot, parent, "CTaskWork_Flash", setup,
                                             {ScreenEffectMove<CTaskWork_Flash, &CTaskWork_Flash::Advance>, nullptr,
                                              ScreenEffectDraw<CTaskWork_Flash>}, mvPrio, drPrio);
}
