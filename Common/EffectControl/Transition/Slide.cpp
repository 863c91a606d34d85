/*
 * Moves one full-screen picture along a straight line by an offset that grows from zero to a whole
 * screen. Both slides share Start and Advance and differ only in the draw function given to
 * MakeSlide: one draws the captured screen at the distance still to go, the other draws the old
 * picture at the distance already covered. CapturedPictureDraw supplies the old picture to either.
 */
#include "Common/EffectControl/Transition/Slide.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/Transition/CapturedDraw.h"
#include "Common/InitialTask.h"

namespace {

// Indexed together with kStepY: entry 1 is (1, -1), up and to the right.
constexpr signed char kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr signed char kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

HRESULT MakeSlide(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD drPrio,
                  const char* name, TaskFunction draw)
{
    return MakeTransition<CTWork_Trans_Slide>(slot, parent, "CTWork_Trans_Slide", name,
                                              ScreenEffectMove<CTWork_Trans_Slide, &CTWork_Trans_Slide::Advance>,
                                              draw, drPrio,
                                              [=](CTWork_Trans_Slide& work) { work.Start(duration, direction); });
}

}  // namespace

void CTWork_Trans_Slide::Start(DWORD duration, DWORD direction)
{
    m_duration = ClampEffectTime(duration, 1);
    // A diagonal direction moves by the full width and the full height, so the picture ends
    // touching the screen only at a corner.
    m_endX = kStepX[direction & 7] * static_cast<LONG>(g_Graphics.GetBackBufferWidth());
    m_endY = kStepY[direction & 7] * static_cast<LONG>(g_Graphics.GetBackBufferHeight());
    m_currentX = 0;
    m_currentY = 0;
    m_elapsed = 0;
}

void CTWork_Trans_Slide::Advance(CTaskInfo* task, DWORD step)
{
    const DWORD elapsed = m_elapsed + step;
    m_elapsed = elapsed;
    if (elapsed < m_duration) {
        // Below 65536 here, as elapsed is less than the duration. At 250 of 1000 ms f is 16384,
        // and an end of -600 gives -150.
        const LONG f = static_cast<LONG>((elapsed * 65536u) / m_duration);
        m_currentX = (m_endX * f) >> 16;
        m_currentY = (m_endY * f) >> 16;
        return;
    }
    task->End();
    // Set directly, so the final position is exact even when the last step overshoots the
    // duration.
    m_currentX = m_endX;
    m_currentY = m_endY;
}

void CTWork_Trans_Slide::DrawIn(CTexture* old) const
{
    // Must come before the old picture is drawn, which covers the new one.
    CaptureScreen(g_ScreenWorkTexture);
    DrawTransitionPicture(old, 0, 0, 255);
    // Starts a whole screen away on the side named by the direction and closes in: with an end of
    // -600 and a current offset of -150 it is drawn at -450.
    DrawTransitionPicture(g_ScreenWorkTexture, m_endX - m_currentX, m_endY - m_currentY, 255);
}

void CTWork_Trans_Slide::DrawOut(CTexture* old) const
{
    // No capture is needed, because the new picture already on the screen shows wherever the old
    // one has moved away.
    DrawTransitionPicture(old, m_currentX, m_currentY, 255);
}

HRESULT TMakeTrans_SlideIn(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD drPrio)
{
    return MakeSlide(slot, parent, duration, direction, drPrio, "SlideIn",
                     CapturedPictureDraw<CTWork_Trans_Slide, &CTWork_Trans_Slide::DrawIn>);
}

HRESULT TMakeTrans_SlideOut(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD drPrio)
{
    return MakeSlide(slot, parent, duration, direction, drPrio, "SlideOut",
                     CapturedPictureDraw<CTWork_Trans_Slide, &CTWork_Trans_Slide::DrawOut>);
}
