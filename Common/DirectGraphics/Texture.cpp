/*
 * Creates, fills and releases square Direct3D 9 textures and uploads system-memory images to video
 * memory. SetSourceTexture ties a video texture to a source, and Update then copies the source's
 * dirty area across on the device's thread. Each side of the link holds a plain pointer to the
 * other, so releasing either one clears both pointers. After a reset or a temporary release,
 * Restore makes the texture from its stored description and fills it again from the source, or
 * with zeros.
 */
#include "Common/DirectGraphics/Texture.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

// Textures share a section of their own, apart from the one of the surfaces.
CSharedSection& TextureSection()
{
    static CSharedSection section;
    return section;
}

// D3DXFillTexture calls this for each texel; position and texel size do not matter for a single
// colour, which arrives through the data pointer.
void FillConstant(D3DXVECTOR4* out, const D3DXVECTOR2*, const D3DXVECTOR2*, void* data)
{
    *out = *static_cast<const D3DXVECTOR4*>(data);
}

// The single-precision step of one 8-bit channel.
constexpr float kChannelScale = 0.003921569f;

// Takes the byte at the shift and scales it to the 0.0 to 1.0 range: for 0xFF804020 and shift 8
// the byte is 0x40, or 64, which gives about 0.251.
float Channel(DWORD value, UINT shift)
{
    return static_cast<float>((value >> shift) & 0xFF) * kChannelScale;
}

}  // namespace

CTexture::CTexture() : CDeviceObject(TextureSection()) {}

CTexture::~CTexture()
{
    CTexture::Release();
}

HRESULT CTexture::Create(IDirect3DDevice9* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
{
    return CreateDescribed(SRC_LOC, device, pool, [&] {
        m_edge = edge;
        m_format = format;
        m_levels = levels;
        m_usage = usage;
    });
}

// The width stands for both sides because textures are made square. The level count stays as asked
// for, so 0, which makes Direct3D build the full mipmap chain, remains 0.
void CTexture::TakeDescription(const D3DSURFACE_DESC& desc)
{
    m_edge = desc.Width;
    m_format = desc.Format;
}

HRESULT CTexture::MakeObject(IDirect3DDevice9* device, IDirect3DTexture9** texture)
{
    const HRESULT hr = device->CreateTexture(m_edge, m_edge, m_levels, m_usage, m_format, GetPool(), texture, nullptr);
    if (FAILED(hr)) {
        *texture = nullptr;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return hr;
}

HRESULT CTexture::DescribeObject(IDirect3DTexture9& texture, D3DSURFACE_DESC* desc)
{
    return texture.GetLevelDesc(0, desc);
}

// An edge of 0 is the mark of a texture without a description, which SetSourceTexture tests for.
void CTexture::ForgetDescription()
{
    m_edge = 0;
    m_format = D3DFMT_UNKNOWN;
    m_levels = 0;
    m_usage = 0;
}

void CTexture::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    ReleaseDescribed();
}

HRESULT CTexture::LockRect(UINT level, const RECT* rect, DWORD flags, void** bits, INT* pitch)
{
    return LockBits([&](IDirect3DTexture9& texture, D3DLOCKED_RECT* locked) {
        return texture.LockRect(level, locked, rect, flags);
    }, bits, pitch);
}

HRESULT CTexture::UnlockRect(UINT level)
{
    return CallObject([level](IDirect3DTexture9& texture) { return texture.UnlockRect(level); });
}

HRESULT CTexture::FillFloatColor(float red, float green, float blue, float alpha)
{
    D3DXVECTOR4 colour{red, green, blue, alpha};
    // The callback gets the address of a local, which is sound because D3DXFillTexture finishes
    // before it returns.
    return CallObject([&](IDirect3DTexture9& texture) { return D3DXFillTexture(&texture, FillConstant, &colour); });
}

HRESULT CTexture::FillColor(D3DCOLOR argb)
{
    return FillFloatColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
}

// Red sits in the lowest byte of a COLORREF, so the shifts for red and blue are the reverse of
// those in FillColor: 0x000000FF fills with pure red.
HRESULT CTexture::FillColorRef(COLORREF color, BYTE alpha)
{
    return FillFloatColor(Channel(color, 0), Channel(color, 8), Channel(color, 16), Channel(alpha, 0));
}

// The linked video texture points at this object, so the link must be cut before the memory goes
// away; the base destructor could no longer do it.
CSTexture::~CSTexture()
{
    CSTexture::Release();
}

HRESULT CSTexture::Create(CGraphics* graphics, UINT edge, D3DFORMAT format)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const D3DFORMAT resolved = format == kFormatDefault ? graphics->GetDefaultTextureFormat() : format;
    return CTexture::Create(graphics->GetDevice(), edge, 1, 0, resolved, D3DPOOL_SYSTEMMEM);
}

void CSTexture::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    // The video texture clears both ends of the link, m_linkedVideo included. Its Update then
    // answers S_FALSE until it gets another source.
    if (m_linkedVideo)
        m_linkedVideo->DetachSourceTexture();
    CTexture::Release();
}

HRESULT CSTexture::AddDirtyRect(const RECT& rect)
{
    return CallObject([&rect](IDirect3DTexture9& texture) { return texture.AddDirtyRect(&rect); });
}

CVTexture::~CVTexture()
{
    CVTexture::Release();
}

HRESULT CVTexture::Create(CGraphics* graphics, UINT edge, UINT levels, D3DFORMAT format, bool renderTarget)
{
    if (!graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const D3DFORMAT resolved = graphics->ResolveTextureFormat(format);
    const CResourceLockGuard guard(ResourceLock());
    // The new edge or format may no longer match the old source, so the link has to be made again
    // after each Create.
    DetachSourceTexture();
    DWORD usage = renderTarget ? D3DUSAGE_RENDERTARGET : 0;
    // Levels 0 stays 0 with automatic mipmaps when they are enabled, and becomes 1 without them
    // when they are switched off.
    if (levels != 1) {
        if (graphics->IsMipMapOff())
            levels = 1;
        else
            usage |= D3DUSAGE_AUTOGENMIPMAP;
    }
    HRESULT hr = CTexture::Create(graphics->GetDevice(), edge, levels, usage, resolved, D3DPOOL_DEFAULT);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    // The unresolved format is kept, so a request for a default follows that default when
    // OnDeviceReset resolves it again.
    Adopt(graphics, format);
    return hr;
}

void CVTexture::Release()
{
    const CResourceLockGuard guard(ResourceLock());
    DetachSourceTexture();
    Adopt(nullptr, D3DFMT_UNKNOWN);
    CTexture::Release();
}

// Links without uploading; Update does the copy. All checks come before the first change, so a
// refused source leaves the existing link intact.
HRESULT CVTexture::SetSourceTexture(CSTexture* source)
{
    const CResourceLockGuard guard(ResourceLock());
    if (!source || !source->GetTexture())
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The test is on the description, not the object, so a temporarily released texture can still
    // be given a source, which Restore then uploads.
    if (GetEdge() == 0)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // UpdateTexture needs both textures to agree in size and format.
    if (source->GetEdge() != GetEdge() || source->GetFormat() != GetFormat())
        return ReportError(SRC_LOC, E_INVALID_DATA);
    DetachSourceTexture();
    // A source serves one video texture: its earlier partner lets go.
    if (source->m_linkedVideo)
        source->m_linkedVideo->DetachSourceTexture();
    // An upload to an earlier partner may have used up the source's dirty area; marking the whole
    // texture makes the first Update here copy everything.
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

// A temporarily released texture has no object, so it gets S_FALSE rather than an error, and its
// content arrives with Restore.
HRESULT CVTexture::Update(bool markDirty)
{
    const CResourceLockGuard guard(ResourceLock());
    if (!GetTexture() || !m_source)
        return S_FALSE;
    if (!m_source->GetTexture())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // Only the device's thread may touch video memory.
    if (!GetGraphics()->IsOwnerThread()) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, nullptr, "メインスレッド以外では update 禁止です。");
        return E_WRONG_THREAD;
    }
    if (markDirty)
        m_source->GetTexture()->AddDirtyRect(nullptr);
    // UpdateTexture copies what is marked dirty in the source and leaves the rest of the video
    // texture as it was.
    const HRESULT hr = GetGraphics()->GetDevice()->UpdateTexture(m_source->GetTexture(), GetTexture());
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT CVTexture::Restore()
{
    if (!CreateDeviceObject(GetGraphics()->GetDevice()))
        return ReportError(SRC_LOC, E_FAIL);
    // The new texture holds nothing yet, so the whole source is marked dirty and not just what
    // changed since the last upload.
    const HRESULT hr = m_source ? Update(true) : FillFloatColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT CVTexture::RequestTempRelease()
{
    const CResourceLockGuard guard(ResourceLock());
    if (!GetGraphics())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (IsTempReleased())
        return S_FALSE;
    // Only requests are recorded here, on the texture and on the graphics object; TempRelease
    // frees the texture and clears the texture's pending mark.
    MarkReleasePending();
    GetGraphics()->SetTempReleasePending(true);
    return S_OK;
}

HRESULT CVTexture::EndTempRelease()
{
    const CResourceLockGuard guard(ResourceLock());
    if (!IsTempReleased())
        return S_OK;
    const HRESULT hr = Restore();
    if (FAILED(hr))
        return hr;
    // The marks are cleared after success only, so a failed restore leaves the texture marked as
    // released and a later call tries again.
    MarkRestored();
    return S_OK;
}

D3DFORMAT CVTexture::ResolveFormat(const D3DFORMAT requested) const
{
    return GetGraphics()->ResolveTextureFormat(requested);
}

bool CVTexture::RestoreAfterReset()
{
    if (FAILED(Restore()))
        return ReportError(SRC_LOC, false);
    return true;
}
