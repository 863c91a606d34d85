/*
 * Blends two pictures additively, with one weight that rises in the first half and falls in the
 * second. Advance picks the half and the weight, and Draw reads both to decide which picture is
 * the base and which is added.
 */
#include "Common/EffectControl/Transition/Dissolve.h"

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"

void CTWork_Trans_Dissolve::Start(DWORD duration)
{
    m_elapsed = 0;
    m_level = 0;
    m_duration = ClampEffectTime(duration, 1);
    m_half = m_duration / 2;
    m_firstHalf = 1;
}

void CTWork_Trans_Dissolve::Advance(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
    // With a duration of 1 ms m_half is 0, so this is false and the division by m_half below is
    // not reached. For 1000 ms, both 250 and 750 ms give weight 128.
    m_firstHalf = m_elapsed < m_half;
    // The first half ends just below 256; the second is at least 1 ms long.
    if (m_firstHalf)
        m_level = m_elapsed * 256 / m_half;
    else
        m_level = 255 - (m_elapsed - m_half) * 255 / (m_duration - m_half);
}

void CTWork_Trans_Dissolve::Draw()
{
    // The new picture as drawn below so far.
    CaptureScreen(g_ScreenWorkTexture);
    // The capture above has to come first, because the opaque old picture drawn here covers the
    // new one on the screen.
    if (m_firstHalf) {
        DrawTransitionPicture(GetTexture(), 0, 0, 255);
        DrawTransitionPicture(g_ScreenWorkTexture, 0, 0, m_level, GS_BLEND_ADD);
    } else {
        DrawTransitionPicture(GetTexture(), 0, 0, m_level, GS_BLEND_ADD);
    }
}

HRESULT TMakeTrans_Dissolve(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_Dissolve>(
        slot, parent, "CTWork_Trans_Dissolve", "Dissolve",
        ScreenEffectMove<CTWork_Trans_Dissolve, &CTWork_Trans_Dissolve::Advance>,
        ScreenEffectDraw<CTWork_Trans_Dissolve>, drPrio,
        [duration](CTWork_Trans_Dissolve& work) { work.Start(duration); });
}
