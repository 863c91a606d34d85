/*
 * Copies and fills rectangles of Direct3D surfaces on the CPU, through locked memory, converting
 * between pixel formats on the way. Channel masks are turned into shifts and positions, which
 * serve both to pack a single colour and to convert whole rows. The texture entry points wrap
 * level 0 in a holder and pass it to the surface versions, and a back buffer copy first goes to a
 * system memory surface and then takes the same path. Copies reject a rectangle that does not fit,
 * whereas fills clip it.
 */
#include "Common/DirectGraphics/GsCopy.h"

#include <algorithm>
#include <cstring>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3DX9.h"

namespace {

// An 8-bit value loses `shift` low bits and then moves up by `position`. The red of a 16-bit 5-6-5
// pixel (mask 0xF800) has shift 3 and position 11, so 255 becomes 31 and lands as 0xF800.
struct ChannelPlacement {
    BYTE shift;
    BYTE position;
};

// Red, green, blue, alpha.
struct FormatChannels {
    UINT bytesPerPixel;
    DWORD masks[4];
    ChannelPlacement placement[4];
};

constexpr int CHANNEL_ALPHA = 3;

// Returns false without reporting when the format is unknown; the caller decides whether that is
// an error.
bool DescribeChannels(const D3DFORMAT format, FormatChannels* const channels)
{
    PixelFormatInfo info;
    if (!GetPixelFormatInfo(format, &info))
        return false;
    *channels = FormatChannels{info.bytesPerPixel, {info.redMask, info.greenMask, info.blueMask, info.alphaMask}, {}};
    for (int i = 0; i < 4; ++i)
        AnalyzeChannelMask(channels->masks[i], info.bytesPerPixel, &channels->placement[i].shift,
                           &channels->placement[i].position, nullptr);
    return true;
}

// Channels of 8-bit values reduced and placed; a channel the format lacks is not written.
DWORD PlaceChannels(const FormatChannels& channels, const DWORD (&values)[4])
{
    DWORD pixel = 0;
    for (int i = 0; i < 4; ++i) {
        // Nothing is masked after the shifts, so each value must be at most 255 or it would spill
        // into the neighbouring channel. A mask of 0 also gets shift 0 and position 0, and without
        // this test its value would be written over the lowest bits.
        if (channels.masks[i] != 0)
            pixel |= (values[i] >> channels.placement[i].shift) << channels.placement[i].position;
    }
    return pixel;
}

DWORD ChannelsToPixel(const D3DFORMAT format, const DWORD (&values)[4])
{
    FormatChannels channels;
    // An unknown format gives pixel 0, which the caller cannot tell from a real black or
    // transparent pixel.
    if (!DescribeChannels(format, &channels))
        return 0;
    return PlaceChannels(channels, values);
}

// One source channel widened to 8 bits: x 255 / max, truncated.
struct ChannelExpansion {
    DWORD mask;
    BYTE position;
    DWORD max;
    // The 8-bit value used when the source has no such channel, marked by max being 0.
    DWORD missing;
};

void ConvertRow(BYTE* dest, const FormatChannels& destChannels, const BYTE* source,
                const ChannelExpansion (&expansion)[4], const UINT sourceBytes, const UINT width)
{
    for (UINT x = 0; x < width; ++x, source += sourceBytes, dest += destChannels.bytesPerPixel) {
        const DWORD pixel = LoadLeN(source, sourceBytes);
        DWORD values[4];
        for (int i = 0; i < 4; ++i) {
            const ChannelExpansion& c = expansion[i];
            // The 64-bit product keeps a wide channel times 255 from overflowing. A 5-bit 16 gives
            // 16 * 255 / 31 = 131, and reducing it to 5 bits again gives 131 >> 3 = 16. The test
            // for max 0 also prevents a division by zero.
            values[i] = c.max == 0 ? c.missing
                                   : static_cast<DWORD>(static_cast<ULONGLONG>((pixel & c.mask) >> c.position) * 255 /
                                                        c.max);
        }
        StoreLeN(dest, destChannels.bytesPerPixel, PlaceChannels(destChannels, values));
    }
}

// The Direct3D surface of level 0 of a texture, released with the holder.
class SurfaceLevel0 {
public:
    explicit SurfaceLevel0(IDirect3DTexture9* const texture) : m_result(texture->GetSurfaceLevel(0, &m_surface))
    {
        if (FAILED(m_result))
            ReportErrorHResult(SRC_LOC, m_result);
    }
    ~SurfaceLevel0()
    {
        // GetSurfaceLevel added a reference, which is given back here; after a failed call the
        // pointer is still null.
        if (m_surface)
            m_surface->Release();
    }
    SurfaceLevel0(const SurfaceLevel0&) = delete;
    SurfaceLevel0& operator=(const SurfaceLevel0&) = delete;

    HRESULT Result() const { return m_result; }
    IDirect3DSurface9* Get() const { return m_surface; }

private:
    // Must stay declared before m_result: members are initialised in this order, so the pointer is
    // nulled first and then filled by the call that initialises m_result. The other way round, the
    // null would overwrite the surface and its reference would be lost.
    IDirect3DSurface9* m_surface = nullptr;
    const HRESULT m_result;
};

HRESULT GetDescription(IDirect3DSurface9* const surface, D3DSURFACE_DESC* const desc)
{
    const HRESULT hr = surface->GetDesc(desc);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// Right and bottom are exclusive, so they may equal the surface size. The 64-bit parameters let
// callers pass sums such as x + w that could overflow a LONG. An empty or reversed rectangle is
// not detected here; the caller tests for that.
bool LiesInside(const LONGLONG left, const LONGLONG top, const LONGLONG right, const LONGLONG bottom,
                const D3DSURFACE_DESC& desc)
{
    return left >= 0 && top >= 0 && right <= desc.Width && bottom <= desc.Height;
}

}  // namespace

// Finds the highest and lowest set bit and takes everything between them as the channel. Mask
// 0x07E0 in 2 bytes has bits 10 and 5, hence width 6, shift 2 and position 5. A mask of 0 leaves
// high at 0 and low at the top bit, so the span wraps to a huge unsigned number, fails the test
// for 8 bits and yields shift 0 and position 0. Any output pointer may be null.
void AnalyzeChannelMask(const DWORD mask, const UINT bytesPerPixel, BYTE* const shift, BYTE* const position,
                        BYTE* const width)
{
    // A DWORD mask has no bits above 31.
    const int top = 8 * static_cast<int>(bytesPerPixel < 1 ? 1 : bytesPerPixel > 4 ? 4 : bytesPerPixel) - 1;
    // Bit 0 is left out of the search for the highest bit, as the lowest search finds it.
    int high = 0;
    for (int bit = top; bit >= 1; --bit) {
        if (mask & (1u << bit)) {
            high = bit;
            break;
        }
    }
    int low = top;
    // The top bit is left out because low already starts there: mask 0x8000 in 2 bytes ends with
    // high and low both 15, a width of 1.
    for (int bit = 0; bit < top; ++bit) {
        if (mask & (1u << bit)) {
            low = bit;
            break;
        }
    }
    const UINT span = static_cast<UINT>(high - low + 1);
    const bool fits = span <= 8;
    if (shift)
        *shift = fits ? static_cast<BYTE>(8 - span) : 0;
    if (position)
        *position = fits ? static_cast<BYTE>(low) : 0;
    if (width)
        *width = static_cast<BYTE>(span);
}

// COLORREF keeps red in its lowest byte, so 0x000000FF becomes 0xF800 in a 5-6-5 format.
DWORD ColorrefToPixel(const D3DFORMAT format, const COLORREF color, const DWORD alpha)
{
    return ChannelsToPixel(format, {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, alpha & 0xFF});
}

// D3DCOLOR keeps blue in its lowest byte and alpha in its highest, so 0xFF0000FF becomes 0x001F in
// a 5-6-5 format.
DWORD ArgbToPixel(const D3DFORMAT format, const D3DCOLOR color)
{
    return ChannelsToPixel(format, {(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24});
}

// Pitches are in bytes and width in pixels. The bit pointers must address the first pixel of the
// rectangle, and the two areas must not overlap, since equal formats go through memcpy.
bool ConvertPixelRows(const UINT rows, const D3DFORMAT destFormat, const LONG sourcePitch, BYTE* destBits,
                      const LONG destPitch, const BYTE* sourceBits, const D3DFORMAT sourceFormat, const UINT width)
{
    FormatChannels dest;
    FormatChannels source;
    if (!DescribeChannels(destFormat, &dest) || !DescribeChannels(sourceFormat, &source))
        return ReportError(SRC_LOC, false);
    // Equal formats are copied byte for byte, which keeps bits that belong to no channel; the
    // conversion below writes those as 0.
    if (destFormat == sourceFormat) {
        const size_t rowBytes = size_t(width) * dest.bytesPerPixel;
        for (UINT y = 0; y < rows; ++y, destBits += destPitch, sourceBits += sourcePitch)
            std::memcpy(destBits, sourceBits, rowBytes);
        return true;
    }
    ChannelExpansion expansion[4];
    for (int i = 0; i < 4; ++i) {
        const BYTE position = source.placement[i].position;
        // The mask moved down to bit 0 is the channel's largest value, for example 0x07E0 >> 5 =
        // 63. A source without alpha counts as opaque (255), while a missing colour channel counts
        // as 0.
        expansion[i] = {source.masks[i], position, source.masks[i] >> position, i == CHANNEL_ALPHA ? 255u : 0u};
    }
    for (UINT y = 0; y < rows; ++y, destBits += destPitch, sourceBits += sourcePitch)
        ConvertRow(destBits, dest, sourceBits, expansion, source.bytesPerPixel, width);
    return true;
}

void FillRows8(BYTE* bits, const LONG pitch, const DWORD value, const UINT width, const UINT rows)
{
    for (UINT y = 0; y < rows; ++y, bits += pitch)
        std::memset(bits, static_cast<BYTE>(value), width);
}

void FillRows16(BYTE* bits, const LONG pitch, const DWORD value, const UINT width, const UINT rows)
{
    for (UINT y = 0; y < rows; ++y, bits += pitch) {
        // Width counts pixels, not bytes; the bytes between the end of a row and the pitch are
        // left untouched.
        for (UINT x = 0; x < width; ++x)
            StoreLeN(bits + 2 * size_t(x), 2, value);
    }
}

void FillRows32(BYTE* bits, const LONG pitch, const DWORD value, const UINT width, const UINT rows)
{
    for (UINT y = 0; y < rows; ++y, bits += pitch) {
        for (UINT x = 0; x < width; ++x)
            StoreLeN(bits + 4 * size_t(x), 4, value);
    }
}

HRESULT GsCopySurface(IDirect3DSurface9* const dest, const LONG x, const LONG y, IDirect3DSurface9* const source,
                      const RECT* const sourceRect)
{
    if (!dest || !source)
        return ReportError(SRC_LOC, E_INVALIDARG);
    D3DSURFACE_DESC destDesc;
    D3DSURFACE_DESC sourceDesc;
    HRESULT hr = GetDescription(dest, &destDesc);
    if (FAILED(hr))
        return hr;
    hr = GetDescription(source, &sourceDesc);
    if (FAILED(hr))
        return hr;
    // A null rectangle means the whole source, which must then fit at (x, y): a source 64 wide
    // does not fit a destination 64 wide at x = 1, because 65 > 64.
    const RECT from = sourceRect ? *sourceRect
                                 : RECT{0, 0, static_cast<LONG>(sourceDesc.Width), static_cast<LONG>(sourceDesc.Height)};
    const LONGLONG w = LONGLONG(from.right) - from.left;
    const LONGLONG h = LONGLONG(from.bottom) - from.top;
    // A rectangle outside either surface would be read or written past its memory.
    if (w <= 0 || h <= 0 || !LiesInside(from.left, from.top, from.right, from.bottom, sourceDesc) ||
        !LiesInside(x, y, x + w, y + h, destDesc)) {
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    const RECT to{x, y, static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
    D3DLOCKED_RECT destLocked;
    // Locking just the rectangle makes pBits point at its top-left pixel, so the conversion needs
    // no offsets.
    hr = dest->LockRect(&destLocked, &to, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    D3DLOCKED_RECT sourceLocked;
    hr = source->LockRect(&sourceLocked, &from, D3DLOCK_READONLY);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        // The destination is already locked at this point and would stay so if this path returned
        // without unlocking it.
        dest->UnlockRect();
        return hr;
    }
    hr = S_OK;
    if (!ConvertPixelRows(static_cast<UINT>(h), destDesc.Format, sourceLocked.Pitch,
                          static_cast<BYTE*>(destLocked.pBits), destLocked.Pitch,
                          static_cast<const BYTE*>(sourceLocked.pBits), sourceDesc.Format, static_cast<UINT>(w))) {
        hr = ReportError(SRC_LOC, E_FAIL);
    }
    source->UnlockRect();
    dest->UnlockRect();
    return hr;
}

HRESULT GsCopyTexture(IDirect3DTexture9* const dest, const LONG x, const LONG y, IDirect3DTexture9* const source,
                      const RECT* const sourceRect)
{
    if (!dest || !source)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The holder lives until the function returns, so the source surface stays referenced
    // throughout the copy.
    const SurfaceLevel0 sourceLevel(source);
    if (FAILED(sourceLevel.Result()))
        return sourceLevel.Result();
    return GsCopySurfaceToTexture(dest, x, y, sourceLevel.Get(), sourceRect);
}

HRESULT GsCopySurfaceToTexture(IDirect3DTexture9* const dest, const LONG x, const LONG y,
                               IDirect3DSurface9* const source, const RECT* const sourceRect)
{
    if (!dest || !source)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const SurfaceLevel0 destLevel(dest);
    if (FAILED(destLevel.Result()))
        return destLevel.Result();
    return GsCopySurface(destLevel.Get(), x, y, source, sourceRect);
}

HRESULT GsFillSurfaceRect(IDirect3DSurface9* const surface, const COLORREF color, const DWORD alpha,
                          const RECT* const rect)
{
    if (!surface)
        return ReportError(SRC_LOC, E_INVALIDARG);
    D3DSURFACE_DESC desc;
    HRESULT hr = GetDescription(surface, &desc);
    if (FAILED(hr))
        return hr;
    const LONG width = static_cast<LONG>(desc.Width);
    const LONG height = static_cast<LONG>(desc.Height);
    RECT area{0, 0, width, height};
    // Clips to the surface: left -5 and right 10 become 0 and 10. A rectangle wholly outside ends
    // up empty or reversed and counts as success below, with nothing locked.
    if (rect)
        area = RECT{std::max(rect->left, LONG{0}), std::max(rect->top, LONG{0}), std::min(rect->right, width),
                    std::min(rect->bottom, height)};
    if (area.right <= area.left || area.bottom <= area.top)
        return S_OK;
    PixelFormatInfo info;
    if (!GetPixelFormatInfo(desc.Format, &info))
        return ReportError(SRC_LOC, E_FAIL);
    void (*fill)(BYTE*, LONG, DWORD, UINT, UINT) = nullptr;
    // The fill routine is chosen before the lock, so these failures have nothing to unlock.
    // Formats of other sizes, such as 3 bytes per pixel, are refused.
    switch (info.bytesPerPixel) {
    case 1:
        fill = FillRows8;
        break;
    case 2:
        fill = FillRows16;
        break;
    case 4:
        fill = FillRows32;
        break;
    default:
        return ReportError(SRC_LOC, E_FAIL);
    }
    const DWORD pixel = ColorrefToPixel(desc.Format, color, alpha);
    D3DLOCKED_RECT locked;
    hr = surface->LockRect(&locked, &area, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    fill(static_cast<BYTE*>(locked.pBits), locked.Pitch, pixel, static_cast<UINT>(area.right - area.left),
         static_cast<UINT>(area.bottom - area.top));
    surface->UnlockRect();
    return S_OK;
}

HRESULT GsFillTextureRect(CTexture* const texture, const COLORREF color, const DWORD alpha, const RECT* const rect)
{
    if (!texture || !texture->GetTexture())
        return ReportError(SRC_LOC, E_INVALIDARG);
    const SurfaceLevel0 level(texture->GetTexture());
    if (FAILED(level.Result()))
        return level.Result();
    const HRESULT hr = GsFillSurfaceRect(level.Get(), color, alpha, rect);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// The whole back buffer is copied to system memory whatever the rectangle; the rectangle is
// applied, and checked against both surfaces, only in the final GsCopySurface.
HRESULT GsCopyBackBuffer(IDirect3DSurface9* const dest, const LONG x, const LONG y, IDirect3DDevice9* const device,
                         const RECT* const backBufferRect)
{
    if (!dest || !device)
        return ReportError(SRC_LOC, E_INVALIDARG);
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Render targets cannot be locked here, so the pixels go through system memory.
    D3DSURFACE_DESC desc;
    CSSurface copy;
    hr = GetDescription(backBuffer, &desc);
    // Size and format match the back buffer, so the D3DX load below neither scales nor converts,
    // and any conversion is left to GsCopySurface.
    if (SUCCEEDED(hr))
        hr = copy.CSurface::Create(device, desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, false, false);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
    } else {
        // The last argument, 0, turns colour keying off.
        hr = D3DXLoadSurfaceFromSurface(copy.GetSurface(), nullptr, nullptr, backBuffer, nullptr, nullptr,
                                        D3DX_FILTER_NONE, 0);
        if (FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
        else
            hr = GsCopySurface(dest, x, y, copy.GetSurface(), backBufferRect);
    }
    // Gives back the reference from GetBackBuffer; every path after that call succeeded comes
    // through here.
    backBuffer->Release();
    return hr;
}

HRESULT GsCopyBackBufferToTexture(CTexture* const dest, const LONG x, const LONG y, CGraphics* const graphics,
                                  const RECT* const backBufferRect)
{
    if (!dest || !graphics)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A CTexture holding no Direct3D texture gives E_FAIL, unlike the E_INVALIDARG for a null
    // argument. A null device is caught later, by GsCopyBackBuffer.
    if (!dest->GetTexture())
        return ReportError(SRC_LOC, E_FAIL);
    const SurfaceLevel0 level(dest->GetTexture());
    if (FAILED(level.Result()))
        return level.Result();
    return GsCopyBackBuffer(level.Get(), x, y, graphics->GetDevice(), backBufferRect);
}
