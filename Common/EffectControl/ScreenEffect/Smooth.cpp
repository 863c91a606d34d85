/*
 * Blurs the screen by laying faint shifted copies of it over itself. CSmooth owns a sprite batch
 * that Initialize sizes for two copies per level, so it must succeed before Render. Render fills
 * the shared g_ScreenWorkTexture anew before each DrawPass, which takes its picture from there.
 * The task work sets its level, step and strength in Setup, and its per-frame update does nothing.
 */
#include "Common/EffectControl/ScreenEffect/Smooth.h"

#include <algorithm>
#include <cmath>

#include "Common/DirectGraphics/CopyStack.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"
#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

// The copies cover the logical screen whatever the back buffer's size.
constexpr RECT kLogicalScreen{0, 0, 800, 600};
constexpr double kFalloff = 0.24;

}  // namespace

CSmooth::~CSmooth()
{
    Release();
}

void CSmooth::Release()
{
    m_level = 0;
    m_sprites.Clear();
}

HRESULT CSmooth::Initialize(const DWORD level)
{
    if (level < 1 || level > MAX_LEVEL)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The level stays 0 until the batch exists, so after a failed Create a call to Render answers
    // E_OBJECT_MISSING instead of using the batch.
    m_level = 0;
    m_sprites.Clear();
    if (const HRESULT hr = m_sprites.Create(2 * level); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_level = level;
    return S_OK;
}

UINT CSmooth::CopyAlpha(const UINT strength, const UINT index, const DWORD level)
{
    // The divisor exceeds the highest index + 1, which is 2 * level, so the power stays below 1
    // and the subtraction cannot wrap. At level 1 and strength 255 the two copies get 255 - 182 =
    // 73 and 255 - 215 = 40.
    const double d = 2.0 * level + 2.0;
    return strength - static_cast<UINT>(strength * std::pow((index + 1) / d, kFalloff));
}

HRESULT CSmooth::DrawPass(const LONG dx, const LONG dy, const UINT strength)
{
    m_sprites.Reset();
    HRESULT hr = m_sprites.SetBlendFunc(GS_BLEND_NORMAL);
    if (SUCCEEDED(hr))
        hr = m_sprites.SetTexture(g_ScreenWorkTexture);
    // With level 2, dx = 2 and dy = 0 the copies land at 2, -2, 4 and -4. The first failure stops
    // the loop and skips the flush.
    for (DWORD i = 1; i <= m_level && SUCCEEDED(hr); ++i) {
        const LONG k = static_cast<LONG>(i);
        hr = m_sprites.AddSprite(k * dx, k * dy, &kLogicalScreen, CopyAlpha(strength, 2 * i - 2, m_level));
        if (SUCCEEDED(hr))
            hr = m_sprites.AddSprite(-k * dx, -k * dy, &kLogicalScreen, CopyAlpha(strength, 2 * i - 1, m_level));
    }
    if (SUCCEEDED(hr))
        hr = GsFlushCopyStack(&m_sprites, &g_Graphics);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CSmooth::Render(const LONG step, const DWORD strength)
{
    if (m_level == 0)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const UINT low = strength & 0xFFFF;
    // Tested before the capture, so a blur that would show nothing costs no screen copy. A
    // strength of 0x10000 counts as 0 here, since its low word is empty.
    if (step == 0 || low == 0 || !g_SystemInf.IsImageEffectEnabled(false))
        return S_OK;
    const UINT alpha = std::min(low, 255u);
    HRESULT hr = CaptureScreen(g_ScreenWorkTexture);
    if (SUCCEEDED(hr))
        hr = DrawPass(step, 0, alpha);
    // Without this second capture the vertical pass would spread the picture from before the
    // horizontal one.
    if (SUCCEEDED(hr))
        hr = CaptureScreen(g_ScreenWorkTexture);
    if (SUCCEEDED(hr))
        hr = DrawPass(0, step, alpha);
    return hr;
}

HRESULT CTaskWork_Smooth::Setup(CTaskInfo* task, const DWORD level, const LONG step, const DWORD strength)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Cleared before the level is checked, so a refused level does not leave a reused work with
    // its former blur.
    m_task = nullptr;
    m_step = 0;
    m_strength = 0;
    m_smooth.Release();
    m_task = task;
    if (const HRESULT hr = m_smooth.Initialize(level); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_step = step;
    m_strength = strength;
    return S_OK;
}

HRESULT CTaskWork_Smooth::Draw()
{
    g_Graphics.SetDefaultTransforms();
    // Render has already reported a failure, and the draw template ignores what Draw returns.
    m_smooth.Render(m_step, m_strength);
    return S_OK;
}

HRESULT TMakeSmooth(CTaskInfo** ownerSlot, CTaskInfo* parent, const DWORD mvPrio, const DWORD drPrio,
                    const SmoothParam* param)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [&](CTaskWork_Smooth& work, CTaskInfo* task) {
        return work.Setup(task, param->level, param->step, param->strength);
    };
    return MakeScreenEffect<CTaskWork_Smooth>(ownerSlot, parent, "CTaskWork_Smooth", setup,
                                              {ScreenEffectMove<CTaskWork_Smooth, &CTaskWork_Smooth::Update>,
                                               nullptr, ScreenEffectDraw<CTaskWork_Smooth>},
                                              mvPrio, drPrio);
}
