/*
 * Draws one picture as a textured quad turned in perspective over the other one. Step turns the
 * time into an angle from 0 to a quarter turn, and Draw uses it directly for the picture turning
 * away or counts it down for the one turning in. Draw captures the screen, sets up the three
 * matrices so that a flat quad fills the screen exactly, then draws two triangles through the
 * fixed-function pipeline.
 */
#include "Common/EffectControl/Transition/RollFlip.h"

#include <numbers>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/GsBlendFunc_Normal.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

// The edge-on angle, from which an incoming picture starts.
constexpr float kQuarterTurn = std::numbers::pi_v<float> * 0.5f;
constexpr float kNear = 500;
constexpr float kFar = 1500;
constexpr float kEyeDistance = 1000;

// The member order and the 24 bytes must match kRollFlipFvf: position 12, diffuse 4, texture
// coordinates 8. The positions are untransformed, so the device applies the matrices set in Draw.
struct RollFlipVertex {
    float x;
    float y;
    float z;
    D3DCOLOR diffuse;
    float u;
    float v;
};
static_assert(sizeof(RollFlipVertex) == 24);
constexpr DWORD kRollFlipFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Left-handed perspective through a near plane of negative width and height:
// the world's x axis points to the screen's left and its y axis downward.
D3DXMATRIX Projection(float width, float height)
{
    D3DXMATRIX projection{};
    // The near plane is half the screen's size at half the eye's distance, so at z = 0 one unit is
    // one pixel. For a width of 800 the factor is -2.5: x = 400 gives -1000, and divided by the
    // depth 1000 that is -1, the left edge.
    projection._11 = 2 * kNear / -(width / 2);
    projection._22 = 2 * kNear / -(height / 2);
    projection._33 = kFar / (kFar - kNear);
    projection._34 = 1;
    // Together with _33 this maps depth 500 to 0 and 1500 to 1. An 800 pixel wide card turned
    // edge-on spans depths 600 to 1400 and so stays between the planes.
    projection._43 = -kNear * kFar / (kFar - kNear);
    return projection;
}

D3DXMATRIX View()
{
    const D3DXVECTOR3 eye(0, 0, -kEyeDistance);
    const D3DXVECTOR3 at(0, 0, 0);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

// The turn, then half a pixel up and to the left so that texels meet pixels.
D3DXMATRIX World(bool verticalAxis, float angle)
{
    D3DXMATRIX turn;
    if (verticalAxis)
        D3DXMatrixRotationY(&turn, angle);
    else
        D3DXMatrixRotationX(&turn, angle);
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 0.5f, -0.5f, 0);
    D3DXMATRIX world;
    // With row vectors the left matrix applies first, so the half-pixel shift is not turned along
    // with the card.
    D3DXMatrixMultiply(&world, &turn, &shift);
    return world;
}

}  // namespace

void CTWork_Trans_RollFlip::Start(DWORD duration, DWORD mode)
{
    m_duration = ClampEffectTime(duration, 1);
    m_elapsed = 0;
    // Bit 0 selects the axis and bit 1 the picture that turns: mode 3 turns the old picture away
    // about the horizontal line.
    const DWORD chosen = mode < 4 ? mode : 0;
    m_verticalAxis = (chosen & 1) == 0;
    m_rollIn = chosen < 2;
    m_angle = 0;
}

void CTWork_Trans_RollFlip::Step(CTaskInfo* task, DWORD step)
{
    AdvanceTransition(task, &m_elapsed, m_duration, step);
    m_angle = static_cast<float>(static_cast<double>(m_elapsed) / m_duration * (std::numbers::pi * 0.5));
}

void CTWork_Trans_RollFlip::Draw()
{
    // Taken before the old picture is drawn over the screen, since the capture is the card that
    // turns in.
    CaptureScreen(g_ScreenWorkTexture);
    CVTexture* const old = GetTexture();
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    if (!old || !device) {
        ReportError(SRC_LOC);
        return;
    }
    const LONG w = static_cast<LONG>(g_Graphics.GetBackBufferWidth());
    const LONG h = static_cast<LONG>(g_Graphics.GetBackBufferHeight());
    float angle = m_angle;
    if (m_rollIn) {
        DrawTransitionPicture(old, 0, 0, 255);
        // Counts down from edge-on to flat as m_angle grows.
        angle = kQuarterTurn - angle;
    }
    const float width = static_cast<float>(w);
    const float height = static_cast<float>(h);
    const D3DXMATRIX projection = Projection(width, height);
    const D3DXMATRIX view = View();
    const D3DXMATRIX world = World(m_verticalAxis != 0, angle);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_WORLD, &world);

    // The picture fills only part of a square texture: a width of 800 in an edge of 1024 gives u =
    // 0.78125. The same u and v serve the old texture, so its edge has to be the same.
    const float edge = static_cast<float>(g_ScreenWorkTexture->GetEdge());
    const float u = width / edge;
    const float v = height / edge;
    const float x = width / 2;
    const float y = height / 2;
    // Positive x is on the left and positive y at the bottom, so the corner (x, -y) is the
    // screen's top left and takes texture coordinate (0, 0).
    const RollFlipVertex quad[6] = {
        {x, y, 0, 0xFFFFFFFF, 0, v},   {-x, y, 0, 0xFFFFFFFF, u, v},  {x, -y, 0, 0xFFFFFFFF, 0, 0},
        {-x, y, 0, 0xFFFFFFFF, u, v},  {-x, -y, 0, 0xFFFFFFFF, u, 0}, {x, -y, 0, 0xFFFFFFFF, 0, 0},
    };
    device->SetVertexShader(nullptr);
    device->SetFVF(kRollFlipFvf);
    device->SetTexture(0, m_rollIn ? g_ScreenWorkTexture->GetTexture() : old->GetTexture());
    GsBlendFunc::Normal::SetRenderStates(device, 0xFF);
    GsBlendFunc::Normal::SetStageStates(device, 0);
    SetFixedSpriteStates(device);
    if (const HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(RollFlipVertex)); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // Unbinds the picture so that the device holds no reference to it after the draw.
    device->SetTexture(0, nullptr);
}

HRESULT TMakeTrans_RollFlip(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, DWORD mode, DWORD drPrio)
{
    return MakeTransition<CTWork_Trans_RollFlip>(
        slot, parent, "CTWork_Trans_RollFlip", "RollFlip",
        ScreenEffectMove<CTWork_Trans_RollFlip, &CTWork_Trans_RollFlip::Step>,
        ScreenEffectDraw<CTWork_Trans_RollFlip>, drPrio,
        [=](CTWork_Trans_RollFlip& work) { work.Start(duration, mode); });
}
