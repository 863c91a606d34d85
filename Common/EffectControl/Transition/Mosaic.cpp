/*
 * Pixelates a picture by drawing it shrunk into the top left corner, capturing that corner and
 * enlarging it over the screen. Step derives the block size from the time, and Draw uses it as the
 * divisor for shrinking and the factor for growing. The work texture serves as both source and
 * target within one frame, so the order of captures and draws matters.
 */
#include "Common/EffectControl/Transition/Mosaic.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"

namespace {

constexpr DWORD kShortestDuration = 10;
constexpr LONG kMaxBlock = 100;

}  // namespace

void CTWork_Trans_Mosaic::Start(DWORD duration)
{
    m_duration = ClampEffectTime(duration, kShortestDuration);
    m_elapsed = 0;
    m_half = m_duration / 2;
    m_maxBlock = kMaxBlock;
    m_block = 1;
}

void CTWork_Trans_Mosaic::Step(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
    const double t = static_cast<double>(m_elapsed) / m_duration;
    // Rises from 0 to 1 at half time and falls back to 0. The cube below keeps the blocks small
    // near both ends: at 250 of 1000 ms x is 0.5, giving 0.125 * 100, a block of 12.
    const float x = static_cast<float>(m_elapsed < m_half ? 2 * t : 2 * (1 - t));
    // At least 1, because Draw divides by the block size.
    m_block = std::max(static_cast<LONG>(x * x * x * static_cast<float>(m_maxBlock)), LONG{1});
}

void CTWork_Trans_Mosaic::Draw()
{
    const LONG w = static_cast<LONG>(g_Graphics.GetBackBufferWidth());
    const LONG h = static_cast<LONG>(g_Graphics.GetBackBufferHeight());
    const RECT screen{0, 0, w, h};
    // The extra column and row make up for the truncated division. With a width of 800 and blocks
    // of 12, 66 columns would cover only 792 pixels when enlarged, while 67 cover 804.
    const RECT reduced{0, 0, w / m_block + 1, h / m_block + 1};
    // The first half shrinks the old picture, the second what is on the screen. The shrunk copy
    // leaves a column and a row of the reduced area to the picture it was made from.
    CTexture* shrunk = g_ScreenWorkTexture;
    if (m_elapsed < m_half) {
        shrunk = GetTexture();
        if (!shrunk) {
            ReportError(SRC_LOC);
            return;
        }
        SetScreenCopyStates();
        // Lays the old picture at full size under the corner first, so the edge that the shrunk
        // copy does not fill shows the old picture and not the new one.
        GsDrawTexture(&g_Graphics, nullptr, 0, 0, shrunk, &reduced, 0, 0, 1, 1, 0, 0xFFFFFF, 255, GS_BLEND_NORMAL);
    } else {
        CaptureScreen(g_ScreenWorkTexture);
    }
    const float shrink = 1.0f / static_cast<float>(m_block);
    GsDrawTexture(&g_Graphics, nullptr, 0, 0, shrunk, &screen, 0, 0, shrink, shrink, 0, 0xFFFFFF, 255,
                  GS_BLEND_NORMAL);
    // Overwrites the work texture, which in the second half was the source of the shrunk draw
    // above, so it must follow that draw.
    CaptureScreen(g_ScreenWorkTexture, &reduced);
    const float grow = static_cast<float>(m_block);
    GsDrawTexture(&g_Graphics, nullptr, 0, 0, g_ScreenWorkTexture, &reduced, 0, 0, grow, grow, 0, 0xFFFFFF, 255,
                  GS_BLEND_NORMAL);
}

HRESULT TMakeTrans_Mosaic(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_Mosaic>(
        slot, parent, "CTWork_Trans_Mosaic", "Mosaic",
        ScreenEffectMove<CTWork_Trans_Mosaic, &CTWork_Trans_Mosaic::Step>, ScreenEffectDraw<CTWork_Trans_Mosaic>,
        drPrio, [duration](CTWork_Trans_Mosaic& work) { work.Start(duration); });
}
