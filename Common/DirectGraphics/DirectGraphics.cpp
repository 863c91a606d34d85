// Set-up and teardown of the device, the window styles, the per-frame calls,
// the sampler helpers and the queries.
#include "Common/DirectGraphics/DirectGraphics.h"

#include <bit>

#include "Common/DirectGraphics/DeviceCaps.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gdi/Font.h"

namespace {

// The function-local static is built on the first call, which comes from the constructor of
// g_Graphics, so the section exists whatever the order of static initialisation. Being complete
// before that constructor ends, it is also destroyed after g_Graphics.
CSharedSection& GraphicsSection()
{
    static CSharedSection section;
    return section;
}

// Stands in for a callback that was not given, so the reset can call both pointers without a null
// test. It returns true because false would fail the reset.
bool AlwaysTrue(CGraphics*, LPVOID)
{
    return true;
}

}  // namespace

CGraphics g_Graphics;

CGraphics::CGraphics() : m_lock(GraphicsSection()), m_deviceLost(AlwaysTrue), m_deviceReset(AlwaysTrue)
{
    SetClearColor(0);
}

CGraphics::~CGraphics()
{
    DestroyDevice();
}

// With no owner recorded the test passes on every thread, so set-up calls work before CreateDevice
// stores the thread's id.
bool CGraphics::IsOwnerThread() const
{
    if (m_ownerThread == CResourceLock::kNoOwner || m_ownerThread == GetCurrentThreadId())
        return true;
    return ReportError(SRC_LOC, false);
}

bool CGraphics::IsOwnerOrReport() const
{
    if (IsOwnerThread())
        return true;
    return ReportError(SRC_LOC, false);
}

// Every interval but IMMEDIATE counts as on. D3DPRESENT_INTERVAL_DEFAULT is 0, so the zeroed
// parameters of an object without a device also answer true.
bool CGraphics::IsVSyncOn() const
{
    return m_parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
}

bool CGraphics::IsMipMapOff() const
{
    return !m_mipmapsAllowed;
}

// Replaces the two reserved values before a format reaches Direct3D; any other format passes
// unchanged. The back-buffer answer follows m_parameters, so it can differ after a reset.
D3DFORMAT CGraphics::ResolveTextureFormat(D3DFORMAT format) const
{
    if (format == kFormatDefault)
        return m_defaultTextureFormat;
    if (format == kFormatBackBuffer)
        return m_parameters.BackBufferFormat;
    return format;
}

D3DFORMAT CGraphics::ResolveSurfaceFormat(D3DFORMAT format) const
{
    return format == kFormatDefault || format == kFormatBackBuffer ? m_parameters.BackBufferFormat : format;
}

// Only stores the styles; a window gets them at the next ApplyWindowStyle. The range test keeps
// mode inside the two-element arrays.
bool CGraphics::SetWindowStyles(UINT mode, DWORD style, DWORD exStyle)
{
    if (mode > MODE_FULLSCREEN)
        return ReportError(SRC_LOC, false);
    const CResourceLockGuard guard(m_lock);
    m_styles[mode] = style;
    m_exStyles[mode] = exStyle;
    return true;
}

// Width and height are the wanted client area and count only in windowed mode; full screen covers
// the primary screen instead.
void CGraphics::ApplyWindowStyle(HWND window, UINT mode, UINT width, UINT height, bool show)
{
    const CResourceLockGuard guard(m_lock);
    // Any mode other than full screen is taken as windowed, which keeps the index valid for the
    // style arrays.
    const UINT index = mode == MODE_FULLSCREEN ? MODE_FULLSCREEN : MODE_WINDOWED;
    RECT place{};
    if (index == MODE_WINDOWED) {
        RECT frame{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        // Grows the client rectangle by the borders and title bar, so left and top turn negative.
        // If 640x480 became {-8, -31, 648, 488}, the window would be 656 wide and 519 high, and
        // with m_windowedX at 100 would span 100 to 756.
        AdjustWindowRectEx(&frame, m_styles[index], FALSE, m_exStyles[index]);
        place = RECT{m_windowedX, m_windowedY, m_windowedX + frame.right - frame.left,
                     m_windowedY + frame.bottom - frame.top};
    } else {
        place = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    // The whole style word is replaced, so WS_VISIBLE has to be added again for a window that is
    // to be shown.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(m_styles[index] | (show ? WS_VISIBLE : 0)));
    SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(m_exStyles[index]));
    SetWindowPos(window, (m_exStyles[index] & WS_EX_TOPMOST) ? HWND_TOP : HWND_NOTOPMOST, place.left, place.top,
                 place.right - place.left, place.bottom - place.top, show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
}

// The position is kept in every mode. In full screen, or before CreateDevice has set m_window,
// nothing moves yet; the next windowed ApplyWindowStyle uses it.
void CGraphics::SetWindowedPosition(int x, int y)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return;
    m_windowedX = x;
    m_windowedY = y;
    if (m_window && m_screenMode != MODE_FULLSCREEN)
        ApplyWindowStyle(m_window, m_screenMode, GetBackBufferWidth(), GetBackBufferHeight(), true);
}

// Both callbacks receive the same userData. A null pointer puts AlwaysTrue back, so neither member
// is ever null.
void CGraphics::SetResetCallbacks(GraphicsDeviceCallback lost, GraphicsDeviceCallback reset, LPVOID userData)
{
    const CResourceLockGuard guard(m_lock);
    m_deviceLost = lost ? lost : AlwaysTrue;
    m_deviceReset = reset ? reset : AlwaysTrue;
    m_callbackData = userData;
}

void CGraphics::SetClearColor(COLORREF color)
{
    const CResourceLockGuard guard(m_lock);
    // COLORREF holds red in its low byte, D3DCOLOR holds blue there, so the two swap and alpha is
    // set to opaque: 0x00336699 becomes 0xFF996633.
    m_clearColor = 0xFF000000u | (color & 0xFF) << 16 | ((color >> 8) & 0xFF) << 8 | ((color >> 16) & 0xFF);
}

// Replaces any device already held. The calling thread becomes the owner, and the later per-frame
// calls have to come from it.
HRESULT CGraphics::CreateDevice(const SCreateDeviceParam& param)
{
    // Tested before DestroyDevice, so bad arguments leave an existing device untouched.
    if (!param.direct3d || !param.focusWindow || !param.parameters || param.textureFilter >= kTextureFilterCount)
        return ReportError(SRC_LOC, E_INVALIDARG);
    DestroyDevice();
    const CResourceLockGuard guard(m_lock);
    HRESULT hr = m_lock.Open();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_ownerThread = GetCurrentThreadId();

    D3DPRESENT_PARAMETERS& parameters = *param.parameters;
    m_fullScreenFormat = param.fullScreenFormat;
    // Full screen takes its format from param.fullScreenFormat; a windowed device keeps the one
    // the caller put into the parameters.
    if (!parameters.Windowed)
        parameters.BackBufferFormat = m_fullScreenFormat;
    hr = GetTextureFilterStates(param.textureFilter, &m_magFilter, &m_minFilter, &m_maxAnisotropy);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The mode is the one a Reset without a device has recorded, not parameters.Windowed, so the
    // caller has to keep the two in agreement.
    ApplyWindowStyle(param.focusWindow, m_screenMode, parameters.BackBufferWidth, parameters.BackBufferHeight, true);

    const HRESULT created = param.direct3d->CreateDevice(param.adapter, param.deviceType, param.focusWindow,
                                                         param.behaviorFlags, &parameters, &m_device);
    if (FAILED(created)) {
        m_device = nullptr;
        return ReportErrorHResult(SRC_LOC, created);
    }
    m_window = param.focusWindow;
    parameters.hDeviceWindow = m_window;
    // Copied only after the creation, because Direct3D writes the resolved values back, such as a
    // back-buffer size given as 0 for a windowed device. Reset later works from this copy.
    m_parameters = parameters;
    m_defaultTextureFormat = param.defaultTextureFormat;
    m_mipmapsAllowed = param.mipmapsAllowed;
    m_adapter = param.adapter;
    param.direct3d->GetAdapterIdentifier(m_adapter, 0, &m_identifier);
    m_device->GetDeviceCaps(&m_caps);

    // Captured before any state is changed, so the block holds the new device's initial states, to
    // which ApplyDefaultStateBlock returns.
    hr = CaptureStateBlock();
    if (FAILED(hr)) {
        DestroyDevice();
        return hr;
    }
    ClearToWindowBackground();
    SetDefaultTransforms();
    return created;
}

// On failure m_stateBlock is null, which ApplyDefaultStateBlock takes as nothing to apply. It runs
// again after each successful device reset, since the old block has to be released before one.
HRESULT CGraphics::CaptureStateBlock()
{
    HRESULT hr = m_device->CreateStateBlock(D3DSBT_ALL, &m_stateBlock);
    if (FAILED(hr)) {
        m_stateBlock = nullptr;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    hr = m_stateBlock->Capture();
    if (FAILED(hr)) {
        ReleaseStateBlock();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return hr;
}

void CGraphics::ReleaseStateBlock()
{
    if (m_stateBlock)
        m_stateBlock->Release();
    m_stateBlock = nullptr;
}

// Gives the window its background colour before a first frame is drawn. Failures are reported but
// not returned, so they do not stop CreateDevice or Reset.
void CGraphics::ClearToWindowBackground()
{
    const CResourceLockGuard guard(m_lock);
    if (!m_device)
        return;
    const HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(m_window, GCL_HBRBACKGROUND));
    LOGBRUSH description{};
    // A class background given as a system colour number instead of a brush is no GDI object, so
    // GetObjectA returns 0 and nothing is cleared.
    if (!brush || GetObjectA(brush, sizeof description, &description) == 0) {
        ReportError(SRC_LOC);
        return;
    }
    const COLORREF colour = description.lbColor;
    const D3DCOLOR argb = 0xFF000000u | (colour & 0xFF) << 16 | ((colour >> 8) & 0xFF) << 8 | ((colour >> 16) & 0xFF);
    HRESULT hr = m_device->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 0.0f, 0);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return;
    }
    hr = m_device->Present(nullptr, nullptr, nullptr, nullptr);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
}

// Refreshes STATE_LOST from the device. During a reset it answers S_OK without asking, so the flag
// keeps its value until the reset ends.
HRESULT CGraphics::TestCooperativeLevel()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device || (m_state & STATE_RESETTING))
        return S_OK;
    // Any failure sets the flag: D3DERR_DEVICELOST as well as D3DERR_DEVICENOTRESET, when the
    // device is ready to be reset.
    const HRESULT hr = m_device->TestCooperativeLevel();
    if (FAILED(hr))
        m_state |= STATE_LOST;
    else
        m_state &= ~STATE_LOST;
    return hr;
}

HRESULT CGraphics::BeginScene()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_FAIL;
    const HRESULT hr = m_device->BeginScene();
    // A failed start may mean a loss, so the flag is refreshed unless already set. The caller
    // still gets the result of BeginScene.
    if (FAILED(hr) && !(m_state & STATE_LOST))
        TestCooperativeLevel();
    return hr;
}

HRESULT CGraphics::BeginScreenScene()
{
    // The state block comes first because it includes the viewport and would overwrite one set
    // before it.
    ApplyDefaultStateBlock();
    SetScreenViewport();
    return BeginScene();
}

HRESULT CGraphics::EndScene()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_FAIL;
    return m_device->EndScene();
}

// A loss seen here is reported and returned but does not set STATE_LOST; the next
// TestCooperativeLevel does that.
HRESULT CGraphics::Present(const RECT* sourceRect, const RECT* destRect, HWND window, const RGNDATA* dirtyRegion)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_OBJECT_MISSING;
    const HRESULT hr = m_device->Present(sourceRect, destRect, window, dirtyRegion);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CGraphics::Clear()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_OBJECT_MISSING;
    // Without rectangles the clear covers the current viewport, so SetScreenViewport has to come
    // first to reach the whole back buffer. The depth flag needs a depth buffer on the device,
    // else the call fails.
    const HRESULT hr = m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_clearColor, 1.0f, 0);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

bool CGraphics::SetScreenViewport()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport() || !m_device)
        return false;
    const D3DVIEWPORT9 viewport{0, 0, GetBackBufferWidth(), GetBackBufferHeight(), 0.0f, 1.0f};
    const HRESULT hr = m_device->SetViewport(&viewport);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    return true;
}

// The block is null before a device exists and during a reset, between release and restore; the
// call then does nothing.
void CGraphics::ApplyDefaultStateBlock()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport() || !m_stateBlock)
        return;
    const HRESULT hr = m_stateBlock->Apply();
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
}

// Left-handed view from z = -10 towards the origin, with a vertical angle of 45 degrees. At the
// origin, 10 units away, about 8.28 units fit the height, and at 640x480 about 11.05 the width.
void CGraphics::SetDefaultTransforms()
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport() || !m_device)
        return;
    const D3DXVECTOR3 eye(0.0f, 0.0f, -10.0f);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX matrix;
    D3DXMatrixLookAtLH(&matrix, &eye, &at, &up);
    m_device->SetTransform(D3DTS_VIEW, &matrix);
    const float aspect = static_cast<float>(GetBackBufferWidth()) / static_cast<float>(GetBackBufferHeight());
    D3DXMatrixPerspectiveFovLH(&matrix, 3.14159265f / 4.0f, aspect, 1.0f, 1000.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &matrix);
    D3DXMatrixIdentity(&matrix);
    for (const D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_TEXTURE0, D3DTS_TEXTURE1, D3DTS_TEXTURE2,
                                              D3DTS_TEXTURE3})
        m_device->SetTransform(state, &matrix);
}

void CGraphics::ClearWasReset()
{
    const CResourceLockGuard guard(m_lock);
    m_state &= ~STATE_WAS_RESET;
}

// Stops at the first state the device refuses; those set before it stay in force.
HRESULT CGraphics::SetSamplerStates(DWORD stage, DWORD mag, DWORD min, DWORD maxAnisotropy)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_OBJECT_MISSING;
    const std::pair<D3DSAMPLERSTATETYPE, DWORD> states[] = {
        {D3DSAMP_MAGFILTER, mag}, {D3DSAMP_MINFILTER, min}, {D3DSAMP_MAXANISOTROPY, maxAnisotropy}};
    for (const auto& [state, value] : states) {
        const HRESULT hr = m_device->SetSamplerState(stage, state, value);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CGraphics::SetPointSampling(DWORD stage)
{
    return SetSamplerStates(stage, D3DTEXF_POINT, D3DTEXF_POINT, 1);
}

// The outer guard keeps the three values together while they are read; the lock is recursive, so
// SetSamplerStates can take it again.
HRESULT CGraphics::SetConfiguredFiltering(DWORD stage)
{
    const CResourceLockGuard guard(m_lock);
    return SetSamplerStates(stage, m_magFilter, m_minFilter, m_maxAnisotropy);
}

// A request to enable counts only if CreateDevice was given mipmapsAllowed; otherwise the stage is
// set to no mipmapping.
HRESULT CGraphics::SetMipmapEnable(DWORD stage, bool enable)
{
    const CResourceLockGuard guard(m_lock);
    if (!IsOwnerOrReport())
        return E_WRONG_THREAD;
    if (!m_device)
        return E_OBJECT_MISSING;
    if (enable && m_mipmapsAllowed) {
        m_device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        // A bias of -1 picks one level finer, level 1 where level 2 was due. SetSamplerState takes
        // a DWORD, so the float's bits are passed (0xBF800000), not its numeric value.
        if (m_caps.RasterCaps & D3DPRASTERCAPS_MIPMAPLODBIAS)
            m_device->SetSamplerState(stage, D3DSAMP_MIPMAPLODBIAS, std::bit_cast<DWORD>(-1.0f));
    } else {
        m_device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    return S_OK;
}
