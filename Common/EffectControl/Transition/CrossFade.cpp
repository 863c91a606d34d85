/*
 * Turns elapsed time into a level of up to 256 and draws the captured picture with the remainder
 * as its alpha. Start must set the duration before Advance divides by it, so the factory passes it
 * in the setup lambda.
 */
#include "Common/EffectControl/Transition/CrossFade.h"

#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"

namespace {

constexpr DWORD kFullLevel = 256;

}  // namespace

void CTWork_Trans_CrossFade::Start(DWORD duration)
{
    m_level = 0;
    m_elapsed = 0;
    m_duration = ClampEffectTime(duration, 1);
}

void CTWork_Trans_CrossFade::Advance(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
    // Taken from the time just advanced: 250 of 1000 ms gives level 64, so Draw uses alpha 192.
    m_level = m_elapsed * kFullLevel / m_duration;
}

void CTWork_Trans_CrossFade::Draw()
{
    // The draw limits the alpha to 255: the first frames show the old picture opaque.
    DrawTransitionPicture(GetTexture(), 0, 0, kFullLevel - m_level);
}

HRESULT TMakeTrans_CrossFade(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_CrossFade>(
        slot, parent, "CTWork_Trans_CrossFade", "CrossFade",
        ScreenEffectMove<CTWork_Trans_CrossFade, &CTWork_Trans_CrossFade::Advance>,
        ScreenEffectDraw<CTWork_Trans_CrossFade>, drPrio,
        [duration](CTWork_Trans_CrossFade& work) { work.Start(duration); });
}
