// Screen-mode switches, recovery after a loss, and the release and restore of
// the video-memory resources around IDirect3DDevice9::Reset.
#include "Common/DirectGraphics/DirectGraphics.h"

#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

// Each try sleeps at least a millisecond first, so a device that stays lost ends the reset after
// ten short waits.
constexpr UINT kResetTries = 10;

}  // namespace

// Releases the video resources, resets the device, refreshes what is known of the adapter and
// restores the resources. Each exit after STATE_RESETTING is set has to clear it, or later resets
// would return at once.
HRESULT CGraphics::Reset(UINT mode, bool keepWindow)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (mode > MODE_FULLSCREEN)
        return E_INVALIDARG;
    // A nested call, for instance from a callback, returns here before it can change m_screenMode.
    if (m_state & STATE_RESETTING)
        return S_OK;
    // Stored before the device test, so that CreateDevice later styles the window for this mode.
    m_screenMode = mode;
    if (!m_device)
        return E_OBJECT_MISSING;

    m_state |= STATE_RESETTING;
    const bool windowed = mode == MODE_WINDOWED;
    m_parameters.Windowed = windowed ? TRUE : FALSE;
    // Windowed, D3DFMT_UNKNOWN lets Direct3D take the desktop's format; full screen needs an
    // explicit one.
    m_parameters.BackBufferFormat = windowed ? D3DFMT_UNKNOWN : m_fullScreenFormat;
    m_parameters.BackBufferCount = 1;
    m_parameters.FullScreen_RefreshRateInHz = 0;
    // The window is made full-screen before the device switches, but gets its windowed frame back
    // only after the reset, once the device has left full screen.
    if (!windowed && !keepWindow)
        ApplyWindowStyle(m_window, mode, GetBackBufferWidth(), GetBackBufferHeight(), true);

    if (!ReleaseVideoResources()) {
        ReportError(SRC_LOC);
        m_state &= ~STATE_RESETTING;
        return E_FAIL;
    }
    // A device that cannot be reset yet is tried again; any other failure ends the reset.
    HRESULT hr = D3DERR_DEVICELOST;
    // Starting hr as D3DERR_DEVICELOST makes the first try run.
    for (UINT attempt = 0; attempt < kResetTries && hr == D3DERR_DEVICELOST; ++attempt) {
        Sleep(1);
        if (!m_device) {
            ReportError(SRC_LOC);
            m_state &= ~STATE_RESETTING;
            return E_FAIL;
        }
        hr = m_device->Reset(&m_parameters);
    }
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        m_state &= ~STATE_RESETTING;
        return hr;
    }

    // A device started without a full-screen format adopts the one Direct3D wrote back, for later
    // switches.
    if (m_fullScreenFormat == D3DFMT_UNKNOWN)
        m_fullScreenFormat = m_parameters.BackBufferFormat;
    ClearToWindowBackground();
    IDirect3D9* direct3d = nullptr;
    hr = m_device->GetDirect3D(&direct3d);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        m_state &= ~STATE_RESETTING;
        return hr;
    }
    direct3d->GetAdapterIdentifier(m_adapter, 0, &m_identifier);
    // GetDirect3D added a reference, which has to be given back.
    direct3d->Release();
    m_device->GetDeviceCaps(&m_caps);
    if (windowed && !keepWindow)
        ApplyWindowStyle(m_window, mode, GetBackBufferWidth(), GetBackBufferHeight(), true);

    if (!RestoreVideoResources()) {
        ReportError(SRC_LOC);
        m_state &= ~STATE_RESETTING;
        return E_FAIL;
    }
    ClearToWindowBackground();
    // STATE_LOST goes only after a complete reset, so after a failure RestoreLostDevice can try
    // again.
    m_state &= ~(STATE_LOST | STATE_RESETTING);
    m_state |= STATE_WAS_RESET;
    return S_OK;
}

// IDirect3DDevice9::Reset fails while default-pool resources or state blocks remain. Textures are
// unbound first because the device holds a reference to each bound one. A failure stops the walk
// and leaves earlier objects released.
bool CGraphics::ReleaseVideoResources()
{
    for (DWORD stage = 0; stage < m_caps.MaxSimultaneousTextures; ++stage)
        m_device->SetTexture(stage, nullptr);
    for (auto* node = m_textures.First(); node != m_textures.End(); node = node->Next()) {
        if (!node->Value()->OnDeviceLost())
            return ReportError(SRC_LOC, false);
    }
    for (auto* node = m_surfaces.First(); node != m_surfaces.End(); node = node->Next()) {
        if (!node->Value()->OnDeviceLost())
            return ReportError(SRC_LOC, false);
    }
    ReleaseStateBlock();
    if (!m_deviceLost(this, m_callbackData))
        return ReportError(SRC_LOC, false);
    return true;
}

// The state block is captured first, before resources or the callback can change the states the
// reset left. The callback runs last, when the resources are back.
bool CGraphics::RestoreVideoResources()
{
    if (m_stateBlock) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "ステートブロックが解放されていません。");
        ReleaseStateBlock();
    }
    if (FAILED(CaptureStateBlock()))
        return false;
    for (CDebugHierarchy* const registration : m_registrations) {
        bool restored = true;
        if (auto* const texture = dynamic_cast<CVTexture*>(registration)) {
            restored = texture->OnDeviceReset();
        } else if (auto* const surface = dynamic_cast<CVSurface*>(registration)) {
            restored = surface->OnDeviceReset();
        } else {
            // An entry that is neither texture nor surface is reported and passed over; it does
            // not fail the reset.
            ReportError(SRC_LOC);
            continue;
        }
        if (!restored)
            return ReportError(SRC_LOC, false);
    }
    if (!m_deviceReset(this, m_callbackData))
        return ReportError(SRC_LOC, false);
    return true;
}

// Windowed devices are left alone unless force is set. While the device cannot be reset yet it
// returns S_OK, so the caller simply calls again.
HRESULT CGraphics::RestoreLostDevice(bool force)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device || (m_state & STATE_RESETTING) || (!force && m_screenMode == MODE_WINDOWED))
        return S_OK;
    HRESULT hr = TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST)
        return S_OK;
    // TestCooperativeLevel has just refreshed the flag, so a device in working order leaves here
    // without a reset.
    if (!(m_state & STATE_LOST))
        return hr;
    hr = Reset(m_screenMode, true);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}
