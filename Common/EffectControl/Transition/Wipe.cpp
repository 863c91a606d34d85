/*
 * Draws the old picture on a strip of two quads that slides off the screen and uncovers the new
 * frame behind it. SetupGeometry reduces screen size and angle to an origin, a unit direction, a
 * cross vector and a length. Step turns the elapsed time into a position along that length, and
 * Draw builds six vertices from these values. Start has to set the geometry before either of them
 * runs.
 */
#include "Common/EffectControl/Transition/Wipe.h"

#include <algorithm>
#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/EffectControl/Transition/CapturedDraw.h"

namespace {

struct Turned {
    float x;
    float y;
};

// With c = 0 and s = 1 the vector (1, 0) becomes (0, 1), which points down the screen. Passing -s
// turns the other way.
Turned Rotate(float x, float y, float c, float s)
{
    return {x * c - y * s, x * s + y * c};
}

// The soft band from vertex 0 to 1 (with 3 and 4), the opaque part from 1 to 2 (with 4 and 5).
constexpr WORD kIndices[12] = {0, 1, 3, 1, 3, 4, 1, 2, 4, 2, 4, 5};
// Both colours are white, so interpolation across the band changes the alpha alone and does not
// tint the picture.
constexpr D3DCOLOR kClear = 0x00FFFFFF;
constexpr D3DCOLOR kOpaque = 0xFFFFFFFF;
// Pixel centres of Direct3D 9 lie half a pixel from the corners.
constexpr float kPixelCentre = 0.5f;

}  // namespace

void CTWork_Trans_Wipe::Start(DWORD duration, float angle, DWORD edgeWidth)
{
    // The lower limit of 1 keeps the division in Step away from zero.
    m_duration = ClampEffectTime(duration, 1);
    m_elapsed = 0;
    SetupGeometry(angle, static_cast<float>(std::min(edgeWidth, MAX_EDGE_WIDTH)));
}

void CTWork_Trans_Wipe::SetupGeometry(float angle, float edgeWidth)
{
    const float hw = static_cast<float>(g_Graphics.GetBackBufferWidth() / 2);
    const float hh = static_cast<float>(g_Graphics.GetBackBufferHeight() / 2);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The two upper corners turned back by the angle give the half extents along and across the sweep.
    const Turned left = Rotate(-hw, -hh, c, -s);
    const Turned right = Rotate(hw, -hh, c, -s);
    // Two corners are enough, since the other two are their mirror images about the centre. For
    // 800 by 600 and a quarter turn, the corners become (-300, 400) and (-300, -400), so along is
    // 300 and across is 400.
    const float along = std::max(std::fabs(left.x), std::fabs(right.x));
    const float across = std::max(std::fabs(left.y), std::fabs(right.y));
    m_directionX = c;
    m_directionY = s;
    const Turned cross = Rotate(0, 2 * across, c, s);
    m_crossX = cross.x;
    m_crossY = cross.y;
    // The sweep starts one edge width ahead of the screen, so the soft band is still outside at
    // position 0. For 800 by 600, angle 0 and an edge of 100, the origin is (-100, 0) and the
    // length 900; at the end the band starts at x = 800, just past the screen.
    const Turned origin = Rotate(-along - edgeWidth, -across, c, s);
    m_originX = origin.x + hw;
    m_originY = origin.y + hh;
    m_length = 2 * along + edgeWidth;
    m_span = 2 * across;
    m_edgeWidth = edgeWidth;
    m_angle = angle;
    m_position = 0;
}

void CTWork_Trans_Wipe::Step(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
    m_position = m_length * static_cast<float>(m_elapsed) / static_cast<float>(m_duration);
}

void CTWork_Trans_Wipe::Draw(CTexture* old) const
{
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!device)
        return;
    // The texture is square and a screen pixel maps to one texel, so one factor serves both axes.
    const float texel = 1.0f / static_cast<float>(old->GetEdge());
    // The band's start, its opaque start and the far end along the sweep.
    const float along[3] = {m_position, m_position + m_edgeWidth, std::max(m_length, m_position + m_edgeWidth)};
    GsSpriteVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        // Vertices 0 to 2 lie on one side of the strip and 3 to 5 on the other, with i % 3
        // choosing the place along the sweep. Near the end places 1 and 2 coincide, which leaves
        // the opaque quad without area instead of turning it inside out.
        const float at = along[i % 3];
        const float x = m_originX + at * m_directionX + (i < 3 ? 0 : m_crossX);
        const float y = m_originY + at * m_directionY + (i < 3 ? 0 : m_crossY);
        // Texture coordinates come from the screen position itself, so the picture stands still
        // while the strip moves over it. The half-pixel shift applies to the position and not to
        // them.
        vertices[i] = GsSpriteVertex{x - kPixelCentre, y - kPixelCentre, 0, 1, i % 3 == 0 ? kClear : kOpaque,
                                     x * texel, y * texel};
    }
    device->SetVertexShader(nullptr);
    device->SetFVF(GS_SPRITE_FVF);
    device->SetTexture(0, old->GetTexture());
    GsBlendFunc::Normal::SetRenderStates(device, 0xFF);
    GsBlendFunc::Normal::SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    if (const HRESULT hr = device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 4, kIndices, D3DFMT_INDEX16,
                                                          vertices, sizeof(GsSpriteVertex));
        FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // A bound texture is referenced by the device; unbinding drops that reference.
    device->SetTexture(0, nullptr);
}

HRESULT TMakeTrans_Wipe(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, float angle, DWORD edgeWidth,
                        DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_Wipe>(
        slot, parent, "CTWork_Trans_Wipe", "Wipe", ScreenEffectMove<CTWork_Trans_Wipe, &CTWork_Trans_Wipe::Step>,
        CapturedPictureDraw<CTWork_Trans_Wipe, &CTWork_Trans_Wipe::Draw>, drPrio,
        [=](CTWork_Trans_Wipe& work) { work.Start(duration, angle, edgeWidth); });
}
