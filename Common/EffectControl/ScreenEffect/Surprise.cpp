/*
 * Plays a single zoom pulse over the captured screen. Setup clamps and stores the settings, Pulse
 * counts the remaining time down and derives the scale step of the copies and the overlay's amount
 * from one sine value, and Draw turns these into a batch of scaled copies and an optional colour
 * fill. The work keeps no task pointer, so Pulse is given the task it has to end.
 */
#include "Common/EffectControl/ScreenEffect/Surprise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Common/DirectGraphics/CopyStack.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"

void CTaskWork_Surprise::Setup(const Settings& settings, CTexture* texture)
{
    // At least 1, because Pulse divides by the total.
    m_total = std::clamp<DWORD>(settings.duration, 1, MAX_DURATION);
    m_remaining = static_cast<LONG>(m_total);
    // The limit is applied before the 1 is added, so a huge request cannot wrap to 0: 0 extra
    // copies give 1, and 16 or more give 17. Draw divides by this count.
    m_copies = std::min<DWORD>(settings.extraCopies, MAX_COPIES - 1) + 1;
    m_scaleX = settings.scaleX;
    m_scaleY = settings.scaleY;
    m_amount = settings.amount;
    m_copyBlend = settings.copyBlend;
    m_overlayColour = settings.overlayColour;
    m_overlayAlpha = settings.overlayAlpha;
    m_overlayBlend = settings.overlayBlend;
    // Until the first Pulse the copies are drawn at scale 1 and the overlay with alpha 0.
    m_currentAmount = 0;
    m_stepX = 0.0f;
    m_stepY = 0.0f;
    m_texture = texture;
}

void CTaskWork_Surprise::Pulse(CTaskInfo* task, DWORD elapsed)
{
    LONG r = m_remaining - static_cast<LONG>(elapsed);
    // Held at 0 so that the sine does not turn negative in the last frame.
    if (r <= 0) {
        r = 0;
        EndTask(task);
    }
    // 0 at the start, 1 at half time, 0 at the end.
    const float e = static_cast<float>(std::sin(std::numbers::pi * r / m_total));
    // A 16.16 product in 64 bits, which holds the largest DWORD amount. An envelope of 0.5 and an
    // amount of 255 give 32768 * 255 >> 16 = 127.
    const LONGLONG scaled = static_cast<LONGLONG>(std::trunc(e * 65536.0f)) * m_amount;
    m_currentAmount = static_cast<DWORD>(scaled >> 16);
    m_stepX = e * m_scaleX;
    m_stepY = e * m_scaleY;
    m_remaining = r;
}

HRESULT CTaskWork_Surprise::Draw()
{
    HRESULT hr = CaptureScreen(m_texture);
    if (FAILED(hr))
        return hr;
    // Created on the first draw with room for the maximum, so a later Setup with more copies needs
    // no new batch.
    if (m_copyBatch.Capacity() == 0 && FAILED(hr = m_copyBatch.Create(MAX_COPIES)))
        return ReportErrorHResult(SRC_LOC, hr);
    const LONG width = static_cast<LONG>(g_Graphics.GetBackBufferWidth());
    const LONG height = static_cast<LONG>(g_Graphics.GetBackBufferHeight());
    const RECT screen{0, 0, width, height};
    const LONG centreX = width / 2;
    const LONG centreY = height / 2;
    m_copyBatch.Reset();
    hr = m_copyBatch.SetBlendFunc(m_copyBlend);
    if (SUCCEEDED(hr))
        hr = m_copyBatch.SetTexture(m_texture);
    // With 3 copies, an amount of 255 and steps of 0.1, the copies are scaled by 1.1, 1.2 and 1.3
    // and get the alphas 170, 85 and 0. A single copy is therefore fully transparent.
    for (DWORD i = 1; i <= m_copies && SUCCEEDED(hr); ++i) {
        // The base amount fades the copies: the largest one is transparent.
        const DWORD alpha = m_amount - m_amount * i / m_copies;
        hr = m_copyBatch.AddSpriteEx(centreX, centreY, &screen, static_cast<float>(centreX),
                                     static_cast<float>(centreY), 1.0f + i * m_stepX, 1.0f + i * m_stepY, 0.0f,
                                     0xFFFFFF, alpha);
    }
    // Normal copies stack in fewer passes; the other blends draw as one batch.
    if (SUCCEEDED(hr))
        hr = GsFlushCopyStack(&m_copyBatch, &g_Graphics);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The overlay's alpha follows the envelope: a current amount of 127 and an overlay alpha of
    // 128 give 127 * 128 / 255 = 63.
    if (m_overlayAlpha != 0) {
        // The fill reports its own failure.
        return GsFillRectDevice(g_Graphics.GetDevice(), &screen, 0, 0, 1.0f, 1.0f, 0.0f, m_overlayColour,
                                m_currentAmount * m_overlayAlpha / 255, m_overlayBlend);
    }
    return S_OK;
}

HRESULT TMakeSurprise(CTaskInfo** ownerSlot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, DWORD duration,
                      float scaleX, float scaleY, DWORD amount, DWORD copyBlend, DWORD extraCopies,
                      COLORREF overlayColour, DWORD overlayAlpha, DWORD overlayBlend)
{
    const CTaskWork_Surprise::Settings settings{duration,    scaleX,        scaleY,       amount,      copyBlend,
                                                extraCopies, overlayColour, overlayAlpha, overlayBlend};
    // Setup corrects its input instead of refusing it, so there is no failure to pass on.
    const auto setup = [&](CTaskWork_Surprise& work, CTaskInfo*) {
        work.Setup(settings, g_ScreenWorkTexture);
        return S_OK;
    };
    // The pulse advances from the task's second frame.
    return MakeScreenEffect<CTaskWork_Surprise>(ownerSlot, parent, "CTaskWork_Surprise", setup,
                                                {GotoNextMoveFunc, ScreenEffectMove<CTaskWork_Surprise, &CTaskWork_Surprise::Pulse>,
                                                 ScreenEffectDraw<CTaskWork_Surprise>}, mvPrio, drPrio);
}
