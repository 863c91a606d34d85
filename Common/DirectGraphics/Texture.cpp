#include "Common/DirectGraphics/Texture.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

CSharedSection& TextureSection()
{
    static CSharedSection section;
    return section;
}

void FillConstant(D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void* data)
{
    *out = *static_cast<const D3DXVECTOR4*>(data);
}

// The single-precision step of one 8-bit channel.
constexpr float kChannelScale = 0.003921569f;

float Channel(DWORD value, UINT shift)
{
    return static_cast<float>((value >> shift) & 0xFF) * kChannelScale;
}

}  // namespace

CTexture::CTexture() : m_lock(TextureSection()) {}

CTexture::~CTexture()
{
    CTexture::Release();
}

HRESULT CTexture::Create(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
{
    if (!device) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    Release();
    const CResourceLockGuard guard(m_lock);
    HRESULT hr = m_lock.Open();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = device->CreateTexture(edge, edge, levels, usage, format, pool, &m_texture, nullptr);
    if (FAILED(hr)) {
        m_texture = nullptr;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    D3DSURFACE_DESC desc{};
    hr = m_texture->GetLevelDesc(0, &desc);
    if (FAILED(hr)) {
        ReleaseTextureObject();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    m_edge = desc.Width;
    m_format = desc.Format;
    m_levels = levels;
    m_usage = usage;
    m_pool = pool;
    return S_OK;
}

HRESULT CTexture::MakeTexture(IDirect3DDevice9* device)
{
    const HRESULT hr = device->CreateTexture(m_edge, m_edge, m_levels, m_usage, m_format, m_pool, &m_texture, nullptr);
    if (FAILED(hr)) {
        m_texture = nullptr;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return hr;
}

void CTexture::ReleaseTextureObject()
{
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
}

void CTexture::Release()
{
    const CResourceLockGuard guard(m_lock);
    ReleaseTextureObject();
    m_edge = 0;
    m_format = D3DFMT_UNKNOWN;
    m_levels = 0;
    m_usage = 0;
    m_pool = D3DPOOL_DEFAULT;
    m_lock.Close();
}

bool CTexture::ReleaseDeviceObject(IDirect3DDevice9*)
{
    if (m_edge != 0 && m_pool == D3DPOOL_DEFAULT)
        ReleaseTextureObject();
    return true;
}

bool CTexture::CreateDeviceObject(IDirect3DDevice9* device)
{
    if (m_edge == 0 || m_texture)
        return true;
    if (!device) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    return SUCCEEDED(MakeTexture(device));
}

HRESULT CTexture::GetDesc(D3DSURFACE_DESC* desc)
{
    const CResourceLockGuard guard(m_lock);
    if (!desc)
        return E_INVALIDARG;
    if (!m_texture)
        return E_INVALID_DATA;
    return m_texture->GetLevelDesc(0, desc);
}

HRESULT CTexture::LockRect(UINT level, const RECT* rect, DWORD flags, void** bits, INT* pitch)
{
    const CResourceLockGuard guard(m_lock);
    if (!m_texture) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    if (!bits || !pitch) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    D3DLOCKED_RECT locked{};
    const HRESULT hr = m_texture->LockRect(level, &locked, rect, flags);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    return S_OK;
}

HRESULT CTexture::UnlockRect(UINT level)
{
    const CResourceLockGuard guard(m_lock);
    if (!m_texture) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    const HRESULT hr = m_texture->UnlockRect(level);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CTexture::FillFloatColor(float red, float green, float blue, float alpha)
{
    const CResourceLockGuard guard(m_lock);
    if (!m_texture) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    D3DXVECTOR4 colour{red, green, blue, alpha};
    const HRESULT hr = D3DXFillTexture(m_texture, FillConstant, &colour);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CTexture::FillColor(D3DCOLOR argb)
{
    return FillFloatColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
}

HRESULT CTexture::FillColorRef(COLORREF color, BYTE alpha)
{
    return FillFloatColor(Channel(color, 0), Channel(color, 8), Channel(color, 16), Channel(alpha, 0));
}

CSTexture::~CSTexture()
{
    CSTexture::Release();
}

HRESULT CSTexture::Create(CGraphics* graphics, UINT edge, D3DFORMAT format)
{
    if (!graphics) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    const D3DFORMAT resolved = format == kFormatDefault ? graphics->GetDefaultTextureFormat() : format;
    return CTexture::Create(graphics->GetDevice(), edge, 1, 0, resolved, D3DPOOL_SYSTEMMEM);
}

void CSTexture::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    if (m_linkedVideo)
        m_linkedVideo->DetachSourceTexture();
    CTexture::Release();
}

CVTexture::~CVTexture()
{
    CVTexture::Release();
}

HRESULT CVTexture::Create(CGraphics* graphics, UINT edge, UINT levels, D3DFORMAT format, bool renderTarget)
{
    if (!graphics) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    const D3DFORMAT resolved = graphics->ResolveTextureFormat(format);
    const CResourceLockGuard guard(ResourceLock());
    DetachSourceTexture();
    DWORD usage = renderTarget ? D3DUSAGE_RENDERTARGET : 0;
    if (levels != 1) {
        if (graphics->IsMipMapOff())
            levels = 1;
        else
            usage |= D3DUSAGE_AUTOGENMIPMAP;
    }
    HRESULT hr = CTexture::Create(graphics->GetDevice(), edge, levels, usage, resolved, D3DPOOL_DEFAULT);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    m_graphics = graphics;
    m_requestedFormat = format;
    m_tempReleased = false;
    m_releasePending = false;
    return hr;
}

void CVTexture::Forget()
{
    DetachSourceTexture();
    m_graphics = nullptr;
    m_tempReleased = false;
    m_releasePending = false;
    m_requestedFormat = D3DFMT_UNKNOWN;
}

void CVTexture::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    Forget();
    CTexture::Release();
}

HRESULT CVTexture::SetSourceTexture(CSTexture* source)
{
    const CResourceLockGuard guard(ResourceLock());
    if (!source || !source->GetTexture()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALIDARG;
    }
    if (GetEdge() == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_OBJECT_MISSING;
    }
    if (source->GetEdge() != GetEdge() || source->GetFormat() != GetFormat()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_INVALID_DATA;
    }
    DetachSourceTexture();
    // A source serves one video texture: its earlier partner lets go.
    if (source->m_linkedVideo)
        source->m_linkedVideo->DetachSourceTexture();
    source->GetTexture()->AddDirtyRect(nullptr);
    source->m_linkedVideo = this;
    m_source = source;
    return S_OK;
}

void CVTexture::DetachSourceTexture()
{
    const CResourceLockGuard guard(ResourceLock());
    if (m_source)
        m_source->m_linkedVideo = nullptr;
    m_source = nullptr;
}

HRESULT CVTexture::Update(bool markDirty)
{
    const CResourceLockGuard guard(ResourceLock());
    if (!GetTexture() || !m_source)
        return S_FALSE;
    if (!m_source->GetTexture()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_OBJECT_MISSING;
    }
    // Only the device's thread may touch video memory.
    if (!m_graphics->IsOwnerThread()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr, "メインスレッド以外では update 禁止です。");
        return E_WRONG_THREAD;
    }
    if (markDirty)
        m_source->GetTexture()->AddDirtyRect(nullptr);
    const HRESULT hr = m_graphics->GetDevice()->UpdateTexture(m_source->GetTexture(), GetTexture());
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CVTexture::Restore()
{
    if (!CreateDeviceObject(m_graphics->GetDevice())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    const HRESULT hr = m_source ? Update(true) : FillFloatColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT CVTexture::TempRelease()
{
    const CResourceLockGuard guard(ResourceLock());
    if (!m_tempReleased) {
        ReleaseTextureObject();
        m_tempReleased = true;
        m_releasePending = false;
    }
    return S_OK;
}

HRESULT CVTexture::RequestTempRelease()
{
    const CResourceLockGuard guard(ResourceLock());
    if (!m_graphics) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_OBJECT_MISSING;
    }
    if (m_tempReleased)
        return S_FALSE;
    m_releasePending = true;
    m_graphics->SetTempReleasePending(true);
    return S_OK;
}

HRESULT CVTexture::EndTempRelease()
{
    const CResourceLockGuard guard(ResourceLock());
    if (!m_tempReleased)
        return S_OK;
    const HRESULT hr = Restore();
    if (FAILED(hr))
        return hr;
    m_tempReleased = false;
    m_releasePending = false;
    return S_OK;
}

bool CVTexture::OnDeviceLost()
{
    if (m_graphics && !m_tempReleased && GetEdge() != 0 && GetPool() == D3DPOOL_DEFAULT)
        ReleaseTextureObject();
    return true;
}

bool CVTexture::OnDeviceReset()
{
    if (!m_graphics)
        return true;
    SetDescFormat(m_graphics->ResolveTextureFormat(m_requestedFormat));
    if (m_tempReleased)
        return true;
    if (FAILED(Restore())) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    return true;
}
