/*
 * Moves, scales and rotates the captured screen along a fixed path, computed in 16.16 fixed point.
 * Setup copies the parameters into m_param, which then serves as running state: Step counts its
 * stepCount down and FadeStep shrinks its amounts. The task starts in SteadyStep, which hands the
 * move function over to FadeStep once the steady time is up and the count is 0; FadeStep ends the
 * task when the amounts it shrinks are all 0. Both advance the motion through Step, whose offset,
 * scale and rotation Draw applies.
 */
#include "Common/EffectControl/ScreenEffect/Vibrate.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/InitialTask.h"
#include "Lib/app/Report.h"

namespace {

constexpr LONG kOne = 0x10000;
constexpr DWORD kHalf = 0x8000;

// The path as 16.16 fractions of the amplitudes.
constexpr LONG kPath[VIBRATE_PATH_POINTS][2] = {
    {-kOne, kOne / 2}, {kOne, 3 * kOne / 4}, {0, kOne / 2}, {kOne / 4, 0},
    {-kOne / 2, -kOne / 2}, {kOne / 4, -kOne / 4}, {0, 0},
};

// The whole pixels of a 16.16 position times an amplitude, rounded toward minus infinity.
LONG PixelsOf(LONG position, DWORD amplitude)
{
    // Both factors carry 16 fraction bits, so the product carries 32 and the shift leaves whole
    // pixels. Position -0x8000 (-0.5) and amplitude 0x50000 (5 pixels) give -2.5, stored as -3.
    const LONGLONG product = static_cast<LONGLONG>(position) * static_cast<LONGLONG>(amplitude);
    return static_cast<LONG>(product >> 32);
}

// Shrinks the amount by the rate over `seconds`; true once it is 0.
bool Fade(DWORD& amount, DWORD rate, DWORD seconds)
{
    // The rate is a 16.16 amount per second: 0x20000 over half a second, 0x8000, takes off
    // 0x10000. An amount above 0 whose rate is 0 never shrinks and keeps FadeStep from ending the
    // task.
    const DWORD d = static_cast<DWORD>((static_cast<ULONGLONG>(rate) * seconds) >> 16);
    // Compared before subtracting, since the unsigned amount would wrap below 0.
    if (amount > d) {
        amount -= d;
        return false;
    }
    amount = 0;
    return true;
}

}  // namespace

DWORD CTaskWork_VibrateB::Seconds(const DWORD milliseconds)
{
    // Milliseconds as 16.16 seconds: 500 gives 32768, one half. The 32-bit product holds only for
    // times below 65536 ms.
    return milliseconds * 65536u / 1000u;
}

void CTaskWork_VibrateB::Setup(const VibrateParam& param, CTexture* texture, const bool hide)
{
    m_param = param;
    // Either a steady time of 0 or the endless count leads to the same pair, no steady time and
    // VIBRATE_ENDLESS, which Step does not count down.
    if (m_param.steadyTime == 0)
        m_param.stepCount = VIBRATE_ENDLESS;
    else if (m_param.stepCount == VIBRATE_ENDLESS)
        m_param.steadyTime = 0;
    m_param.steadyTime = std::min(m_param.steadyTime, VIBRATE_MAX_STEADY_TIME);
    m_offsetX = 0;
    m_offsetY = 0;
    m_scaleX = kOne;
    m_scaleY = kOne;
    m_rotation = 0;
    m_phase = 0;
    m_pathIndex = 0;
    m_elapsed = 0;
    m_previousX = 0;
    m_previousY = 0;
    m_targetX = static_cast<LONG>((0u - m_param.amplitudeX) & 0xFFFF);
    m_targetY = static_cast<LONG>((m_param.amplitudeY >> 1) & 0xFFFF);
    m_texture = texture;
    m_hide = hide;
}

void CTaskWork_VibrateB::Step(const DWORD seconds)
{
    // The phase is the 16.16 fraction of the way to the next path point. A speed of 0x40000 is
    // four points per second, so a frame of 16 ms (1048 in 16.16 seconds) adds 4192 of 65536.
    m_phase += static_cast<DWORD>((static_cast<LONGLONG>(m_param.speed) * seconds) >> 16);
    if (m_phase >= static_cast<DWORD>(kOne)) {
        // The excess is dropped, so a call passes at most one path point and the new stretch
        // starts exactly at the old target.
        m_phase = 0;
        if (m_param.stepCount != 0 && m_param.stepCount != VIBRATE_ENDLESS)
            --m_param.stepCount;
        m_pathIndex = (m_pathIndex + 1) % VIBRATE_PATH_POINTS;
        m_previousX = m_targetX;
        m_previousY = m_targetY;
        m_targetX = kPath[m_pathIndex][0];
        m_targetY = kPath[m_pathIndex][1];
    }
    const LONG t = static_cast<LONG>(m_phase);
    const LONG x = m_previousX + static_cast<LONG>((static_cast<LONGLONG>(m_targetX - m_previousX) * t) >> 16);
    const LONG y = m_previousY + static_cast<LONG>((static_cast<LONGLONG>(m_targetY - m_previousY) * t) >> 16);
    m_offsetX = PixelsOf(x, m_param.amplitudeX);
    m_offsetY = PixelsOf(y, m_param.amplitudeY);
    // Rises on even path indexes and falls on odd ones. Halfway through either, a scaleX of 0x2000
    // adds 0x1000, one sixteenth, to the horizontal scale.
    const LONGLONG pulse = m_pathIndex % 2 == 0 ? t : kOne - t;
    m_scaleX = kOne + static_cast<DWORD>((m_param.scaleX * pulse) >> 16);
    m_scaleY = kOne + static_cast<DWORD>((m_param.scaleY * pulse) >> 16);
    m_rotation = static_cast<LONG>((static_cast<LONGLONG>(m_param.rotation) * pulse) >> 16);
    // The rotation has its sign reversed for the first half of each stretch between points.
    if (m_phase < kHalf)
        m_rotation = -m_rotation;
}

void CTaskWork_VibrateB::SteadyStep(CTaskInfo* task, const DWORD elapsed)
{
    m_elapsed += elapsed;
    if (m_elapsed >= m_param.steadyTime) {
        // Held at the limit so that the sum cannot grow without end while steps are still to be
        // counted.
        m_elapsed = m_param.steadyTime;
        if (m_param.stepCount == 0)
            task->SetMoveFunc(ScreenEffectMove<CTaskWork_VibrateB, &CTaskWork_VibrateB::FadeStep>, nullptr);
    }
    // Also runs in the call that switches to FadeStep, still with the unfaded amounts.
    Step(Seconds(elapsed));
}

void CTaskWork_VibrateB::FadeStep(CTaskInfo* task, const DWORD elapsed)
{
    const DWORD seconds = Seconds(elapsed);
    bool done = Fade(m_param.amplitudeX, m_param.amplitudeXFade, seconds);
    // Joined with &= rather than &&, so that each amount fades in every call even while an earlier
    // one is still above 0.
    done &= Fade(m_param.amplitudeY, m_param.amplitudeYFade, seconds);
    done &= Fade(m_param.scaleX, m_param.scaleXFade, seconds);
    done &= Fade(m_param.scaleY, m_param.scaleYFade, seconds);
    done &= Fade(m_param.rotation, m_param.rotationFade, seconds);
    if (done)
        task->End();
    // In the ending call the amounts are 0, so this last step brings the offset and rotation to 0
    // and the scale to 1.
    Step(seconds);
}

HRESULT CTaskWork_VibrateB::Draw() const
{
    const LONG width = static_cast<LONG>(g_Graphics.GetBackBufferWidth());
    const LONG height = static_cast<LONG>(g_Graphics.GetBackBufferHeight());
    const RECT screen{0, 0, width, height};
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT hr = device && m_texture && m_texture->GetTexture() ? m_texture->GetTexture()->GetSurfaceLevel(0, &level)
                                                                : E_OBJECT_MISSING;
    if (SUCCEEDED(hr))
        hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // The same rectangle on both sides copies pixel for pixel, without filtering. Unlike
    // CaptureScreen, this path sets no viewport or states.
    if (SUCCEEDED(hr))
        hr = device->StretchRect(backBuffer, &screen, level, &screen, D3DTEXF_NONE);
    // Both getters add a reference, which is given back before the result is tested, so a failed
    // copy keeps neither surface.
    if (backBuffer)
        backBuffer->Release();
    if (level)
        level->Release();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The pivot is the screen's centre, placed at the centre plus the offset, so scaling and
    // rotation leave the middle in place.
    hr = GsDrawTexture(&g_Graphics, nullptr, m_offsetX + width / 2, m_offsetY + height / 2, m_texture, &screen,
                       width * 0.5f, height * 0.5f, m_scaleX / 65536.0f, m_scaleY / 65536.0f,
                       m_rotation / 65536.0f, 0xFFFFFF, 255, GS_BLEND_NORMAL);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

void CTaskWork_VibrateB::End()
{
    // A count of 1 lets the current stretch finish; Step then brings it to 0 and the next
    // SteadyStep starts the fade, so the motion does not break off. It changes nothing once the
    // fade runs.
    m_param.steadyTime = 0;
    m_param.stepCount = 1;
}

HRESULT TMakeVibrateB(CTaskInfo** ownerSlot, CTaskInfo* parent, const VibrateParam* param, const DWORD mvPrio,
                      const DWORD drPrio, const BYTE hide)
{
    if (!param)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The work counts and fades its own copy, so the caller's record keeps its values.
    const auto setup = [&](CTaskWork_VibrateB& work, CTaskInfo*) {
        work.Setup(*param, g_ScreenWorkTexture, hide != 0);
        return S_OK;
    };
    return MakeScreenEffect<CTaskWork_VibrateB>(
        ownerSlot, parent, "CTaskWork_VibrateB", setup,
        {ScreenEffectMove<CTaskWork_VibrateB, &CTaskWork_VibrateB::SteadyStep>, nullptr,
         ScreenEffectDraw<CTaskWork_VibrateB>},
        mvPrio, drPrio);
}

HRESULT TCtrlVibrateB_End(CTaskInfo* task)
{
    CTaskWork_VibrateB* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work->End();
    return S_OK;
}
