/*
 * Moves two full-screen pictures side by side by one shared offset. Start fixes the direction and
 * the distance, Advance only moves the time, and Draw works out the offset afresh from both. As
 * both places come from the same offset, the pictures keep touching without a gap.
 */
#include "Common/EffectControl/Transition/Scroll.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"

namespace {

constexpr DWORD kScreenWidth = 800;
constexpr DWORD kScreenHeight = 600;

}  // namespace

void CTWork_Trans_Scroll::Start(DWORD duration, DWORD direction, DWORD distance)
{
    m_duration = ClampEffectTime(duration, 1);
    m_direction = direction & 3;
    // A larger distance (such as -1) means the whole screen.
    m_distance = std::min(distance, (direction & 1) ? kScreenWidth : kScreenHeight);
    m_elapsed = 0;
}

void CTWork_Trans_Scroll::Advance(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
}

void CTWork_Trans_Scroll::Draw()
{
    const LONG w = static_cast<LONG>(g_Graphics.GetBackBufferWidth());
    const LONG h = static_cast<LONG>(g_Graphics.GetBackBufferHeight());
    // A 16.16 fraction of the duration. At the longest duration of 30000 ms the product is
    // 1966080000, which still fits in 32 bits.
    const DWORD f = m_elapsed * 65536u / m_duration;
    // At 250 of 1000 ms f is 16384, so a distance of 800 gives 200. In direction 3 on an 800 pixel
    // wide screen the new picture is then at x = 600 and the old one at -200.
    const LONG d = static_cast<LONG>(f * m_distance) >> 16;
    struct Place {
        LONG x, y;
    };
    // The new picture and the old one by direction.
    const Place places[4][2] = {
        {{0, h - d}, {0, -d}},
        {{d - w, 0}, {d, 0}},
        {{0, d - h}, {0, d}},
        {{w - d, 0}, {-d, 0}},
    };
    const Place* const place = places[m_direction];
    const RECT screen{0, 0, w, h};
    // The new picture must be captured before the two draws below cover it.
    CaptureScreen(g_ScreenWorkTexture);
    GsDrawTexture(&g_Graphics, nullptr, place[0].x, place[0].y, g_ScreenWorkTexture, &screen, 0, 0, 1, 1, 0,
                  0xFFFFFF, 255, GS_BLEND_NORMAL);
    GsDrawTexture(&g_Graphics, nullptr, place[1].x, place[1].y, GetTexture(), &screen, 0, 0, 1, 1, 0, 0xFFFFFF, 255,
                  GS_BLEND_NORMAL);
}

HRESULT TMakeTrans_Scroll(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD direction, DWORD distance,
                          DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_Scroll>(
        slot, parent, "CTWork_Trans_Scroll", "Scroll",
        ScreenEffectMove<CTWork_Trans_Scroll, &CTWork_Trans_Scroll::Advance>, ScreenEffectDraw<CTWork_Trans_Scroll>,
        drPrio, [=](CTWork_Trans_Scroll& work) { work.Start(duration, direction, distance); });
}
