/*
 * Turns elapsed time into scales and an alpha, then draws the old capture and, where the mode
 * needs it, an enlarged copy of the new frame. Start and Advance both finish with Measure, so Draw
 * finds values that match the current time. Measure and Draw switch on the same mode number, and a
 * new mode needs a branch in both as well as a higher kModeCount.
 */
#include "Common/EffectControl/Transition/Zoom.h"

#include <algorithm>
#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"

namespace {

constexpr DWORD kShortestDuration = 10;
constexpr float kLargestFactor = 50;
constexpr DWORD kModeMask = 0xFFF;
constexpr DWORD kModeCount = 4;
constexpr DWORD kCurveMask = 0xF000;
constexpr DWORD kCurveFifthPower = 0x1000;
constexpr DWORD kCurveFifthRoot = 0x2000;
// Below it the drawing routine collapses the quad and draws nothing.
constexpr float kSmallestScale = 0.0001f;

// The picture enlarged by the scale about the screen centre.
void DrawZoomed(CTexture* texture, float scale, LONG alpha)
{
    // Skipped here as the drawing routine would, before the source rectangle
    // divides by the scale.
    if (!(std::fabs(scale) >= kSmallestScale))
        return;
    const RECT screen = TransitionScreenRect();
    // Just the part that fills the screen after scaling is drawn, with its middle placed on the
    // screen centre.
    const RECT source = CalcZoomSourceRect(screen, scale, scale);
    GsDrawTexture(&g_Graphics, nullptr, screen.right / 2, screen.bottom / 2, texture, &source,
                  static_cast<float>((source.right - source.left) / 2),
                  static_cast<float>((source.bottom - source.top) / 2), scale, scale, 0, 0xFFFFFF,
                  static_cast<UINT>(alpha), GS_BLEND_NORMAL);
}

}  // namespace

void CTWork_Trans_Zoom::Start(DWORD duration, DWORD modeAndCurve, float factor)
{
    m_duration = ClampEffectTime(duration, kShortestDuration);
    m_mode = modeAndCurve & kModeMask;
    // Mode and curve are split from one value: 0x2003 gives mode 3 with the fifth root, while
    // 0x1005 gives mode 5, which becomes 0, and keeps the fifth power.
    if (m_mode >= kModeCount)
        m_mode = 0;
    m_factor = std::clamp(factor, -kLargestFactor, kLargestFactor);
    m_elapsed = 0;
    m_scale = 0;
    m_secondScale = 0;
    m_curve = modeAndCurve & kCurveMask;
    Measure();
}

void CTWork_Trans_Zoom::Advance(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
    Measure();
}

void CTWork_Trans_Zoom::Measure()
{
    switch (m_mode) {
    case 0:
        Step(true, false);
        break;
    case 1:
        Step(false, false);
        break;
    case 2:
        StepInOut();
        break;
    default:
        Step(true, true);
        break;
    }
}

void CTWork_Trans_Zoom::Step(bool reversed, bool withSecondScale)
{
    const float t = static_cast<float>(m_elapsed) / static_cast<float>(m_duration);
    const float p = reversed ? 1 - t : t;
    const float c = Curve(p);
    // With factor 4, a linear curve and a quarter of the time gone, a reversed run has p = 0.75,
    // so the scale is 4 and the alpha 191. A reversed run ends at scale 1 and alpha 0.
    m_scale = 1 + m_factor * c;
    m_alpha = static_cast<LONG>(255 * c);
    // The second scale ignores the curve. It is used with a reversed run, where 1 - p is the plain
    // progress, so it grows evenly from 1 to 1 + factor.
    if (withSecondScale)
        m_secondScale = 1 + m_factor * (1 - p);
}

void CTWork_Trans_Zoom::StepInOut()
{
    float t = static_cast<float>(m_elapsed) / static_cast<float>(m_duration);
    // In this mode the alpha is a switch and not an opacity: Draw shows the old picture while it
    // is nonzero and the new one afterwards.
    if (t <= 0.5f) {
        m_alpha = 255;
    } else {
        m_alpha = 0;
        t = 1 - t;
    }
    // x climbs to 1 at half time and falls back to 0, so the pictures are exchanged at the largest
    // zoom. At a quarter of the time x is 0.5 and its fifth power 0.03125, so a factor of 32 gives
    // scale 2. The curve bits play no part here.
    const float x = 2 * t;
    m_scale = 1 + m_factor * (x * x * x * x * x);
}

float CTWork_Trans_Zoom::Curve(float progress) const
{
    switch (m_curve) {
    case kCurveFifthPower:
        return progress * progress * progress * progress * progress;
    case kCurveFifthRoot:
        // Progress lies between 0 and 1, so the root is defined; it rises steeply at first, with
        // 0.03125 already giving 0.5.
        return std::pow(progress, 0.2f);
    default:
        return progress;
    }
}

void CTWork_Trans_Zoom::Draw()
{
    g_Graphics.SetConfiguredFiltering(0);
    CTexture* const old = GetTexture();
    if (!old) {
        ReportError(SRC_LOC);
        return;
    }
    switch (m_mode) {
    case 0:
        // The copy is taken before the old picture is drawn, or the old picture would end up in
        // the enlarged new one.
        CaptureScreen(g_ScreenWorkTexture);
        DrawZoomed(g_ScreenWorkTexture, m_scale, 255);
        DrawTransitionPicture(old, 0, 0, static_cast<UINT>(m_alpha));
        break;
    case 1:
        // No copy is needed: the new frame stays in the back buffer and shows through as the old
        // picture's opacity, 255 minus the rising alpha, falls.
        DrawZoomed(old, m_scale, 255 - m_alpha);
        break;
    case 2:
        CaptureScreen(g_ScreenWorkTexture);
        DrawZoomed(m_alpha != 0 ? old : g_ScreenWorkTexture, m_scale, 255);
        break;
    default:
        CaptureScreen(g_ScreenWorkTexture);
        DrawZoomed(g_ScreenWorkTexture, m_scale, 255);
        DrawZoomed(old, m_secondScale, m_alpha);
        break;
    }
}

RECT CalcZoomSourceRect(const RECT& rect, float scaleX, float scaleY)
{
    const float halfWidth = static_cast<float>(rect.right - rect.left) * 0.5f;
    const float halfHeight = static_cast<float>(rect.bottom - rect.top) * 0.5f;
    const LONG cx = rect.left + static_cast<LONG>(halfWidth);
    const LONG cy = rect.top + static_cast<LONG>(halfHeight);
    // Rounding up avoids a gap at the borders: a width of 800 at scale 3 gives 134 on either side,
    // and 268 times 3 covers 804. At scale 2, 800 by 600 yields (200, 150, 600, 450). A scale
    // below 1 reaches outside the rectangle, a negative one swaps the opposite edges, and zero is
    // not allowed.
    const LONG fx = static_cast<LONG>(std::ceil(halfWidth / scaleX));
    const LONG fy = static_cast<LONG>(std::ceil(halfHeight / scaleY));
    return {cx - fx, cy - fy, cx + fx, cy + fy};
}

HRESULT TMakeTrans_Zoom(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD modeAndCurve, float factor,
                        DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_Zoom>(
        slot, parent, "CTWork_Trans_Zoom", "Zoom",
        ScreenEffectMove<CTWork_Trans_Zoom, &CTWork_Trans_Zoom::Advance>, ScreenEffectDraw<CTWork_Trans_Zoom>, drPrio,
        [=](CTWork_Trans_Zoom& work) { work.Start(duration, modeAndCurve, factor); });
}
