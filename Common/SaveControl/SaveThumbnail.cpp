/*
 * Builds a small picture of a surface and hides chosen round areas of it under a block mosaic.
 * MakeThumbnail drives the rest: DownscaleSurface fills the destination, FillMosaicAreas draws the
 * discs into an alpha plane at the reduced scale, MosaicSurface coarsens a second copy, and
 * BlendThroughMask lays that copy over the destination where the plane is set. The three functions
 * that touch surface pixels check their arguments, describe the format, lock, and then pass plain
 * pixel records to a worker that cannot fail. The order matters, since the blend depends on the
 * alpha that the mosaic step writes.
 */
#include "Common/SaveControl/SaveThumbnail.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Common/DirectGraphics/AlphaSurface.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/EffectControl/Geometric/Ellipse.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kRed = 0;
constexpr int kAlpha = 3;
constexpr UINT kMaxMosaicBlock = 255;

// Fails for a format that GetPixelFormatInfo does not describe. A channel with an empty mask skips
// the analysis and keeps position and width 0; the helpers below test the mask for that case.
bool DescribeChannels(const D3DFORMAT format, ThumbnailChannels* const channels)
{
    PixelFormatInfo info;
    if (!GetPixelFormatInfo(format, &info))
        return false;
    *channels = ThumbnailChannels{info.bytesPerPixel, {info.redMask, info.greenMask, info.blueMask, info.alphaMask},
                                  {}, {}};
    for (int i = 0; i < 4; ++i) {
        if (channels->mask[i] != 0)
            AnalyzeChannelMask(channels->mask[i], info.bytesPerPixel, nullptr, &channels->position[i],
                               &channels->width[i]);
    }
    return true;
}

BYTE* PixelAt(const ThumbnailPixels& picture, const UINT x, const UINT y)
{
    // The row offset is computed in signed 64 bits, so a negative pitch keeps its sign and a large
    // picture does not overflow 32 bits.
    return picture.bits + LONGLONG(y) * picture.pitch + size_t(x) * picture.channels.bytesPerPixel;
}

DWORD RawChannel(const ThumbnailChannels& channels, const DWORD pixel, const int i)
{
    return (pixel & channels.mask[i]) >> channels.position[i];
}

DWORD ChannelMax(const ThumbnailChannels& channels, const int i)
{
    return channels.mask[i] >> channels.position[i];
}

// The channel at the top of an 8-bit value, low bits zero.
DWORD TopAligned(const ThumbnailChannels& channels, const DWORD pixel, const int i)
{
    // A 5-bit 31 becomes 31 << 3 = 248, not 255, and PlaceTopBits takes it back to exactly 31. The
    // shift needs a channel of at most 8 bits.
    return channels.mask[i] == 0 ? 0 : RawChannel(channels, pixel, i) << (8 - channels.width[i]);
}

// The channel stretched to 0-255.
DWORD Scaled(const ThumbnailChannels& channels, const DWORD pixel, const int i)
{
    // The mask test also prevents a division by zero, as an absent channel has a maximum of 0. A
    // 5-bit 16 gives 16 * 255 / 31 = 131, and PlaceTopBits turns that back into 131 >> 3 = 16.
    return channels.mask[i] == 0 ? 0 : RawChannel(channels, pixel, i) * 255 / ChannelMax(channels, i);
}

// An 8-bit value by its top bits into the channel.
DWORD PlaceTopBits(const ThumbnailChannels& channels, const DWORD value, const int i)
{
    return channels.mask[i] == 0 ? 0 : ((value >> (8 - channels.width[i])) << channels.position[i]) & channels.mask[i];
}

// A surface locked whole for the life of the object.
class LockedSurface {
public:
    explicit LockedSurface(CSurface* const surface) : m_surface(surface) {}
    // Covers the early returns: a surface still locked when a function leaves on an error is
    // unlocked here.
    ~LockedSurface()
    {
        if (m_locked)
            m_surface->UnlockRect();
    }
    LockedSurface(const LockedSurface&) = delete;
    LockedSurface& operator=(const LockedSurface&) = delete;

    HRESULT Lock(const ThumbnailChannels& channels)
    {
        void* bits = nullptr;
        INT pitch = 0;
        const HRESULT hr = m_surface->LockRect(nullptr, 0, &bits, &pitch);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        m_locked = true;
        m_pixels = {static_cast<BYTE*>(bits), pitch, m_surface->GetWidth(), m_surface->GetHeight(), channels};
        return S_OK;
    }
    HRESULT Unlock()
    {
        // Cleared before the call, so the destructor does not unlock a second time even when
        // UnlockRect fails.
        m_locked = false;
        const HRESULT hr = m_surface->UnlockRect();
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    }
    const ThumbnailPixels& Pixels() const { return m_pixels; }

private:
    CSurface* m_surface;
    bool m_locked = false;
    ThumbnailPixels m_pixels{};
};

// When the second lock fails the first surface stays locked, and its LockedSurface destructor
// releases it as the caller returns.
HRESULT LockBoth(LockedSurface& first, const ThumbnailChannels& firstChannels, LockedSurface& second,
                 const ThumbnailChannels& secondChannels)
{
    const HRESULT hr = first.Lock(firstChannels);
    return FAILED(hr) ? hr : second.Lock(secondChannels);
}

HRESULT UnlockBoth(LockedSurface& first, LockedSurface& second)
{
    // Both surfaces are unlocked before either result is looked at, so a failure on the first does
    // not leave the second locked. The first error wins.
    const HRESULT hr = first.Unlock();
    const HRESULT other = second.Unlock();
    return FAILED(hr) ? hr : other;
}

}  // namespace

HRESULT MakeThumbnail(CSSurface* const destination, const UINT width, const UINT height, CSurface* const source,
                      const CEsMosaicArea* const areas, const UINT block)
{
    if (!destination || !source || width == 0 || height == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The clear matters because the reduction may cover only part of the thumbnail: 1280x720 into
    // 160x120 is reduced by 8 to 160x90, and the lowest 30 rows stay 0.
    HRESULT hr = destination->Create(&g_Graphics, width, height, g_Graphics.GetDefaultTextureFormat());
    if (SUCCEEDED(hr))
        hr = destination->FillColor(0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    // Stays 1 for an empty source, whose thumbnail is then just the cleared surface.
    UINT factor = 1;
    if (source->GetWidth() != 0 && source->GetHeight() != 0) {
        // For 1280x720 into 160x120 the ratios are 8 and 6. Taking 6 would give 213 columns, more
        // than the destination has, and DownscaleSurface would refuse it.
        factor = std::max(source->GetWidth() / width, source->GetHeight() / height);
        hr = DownscaleSurface(destination, source, factor);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    if (!areas || areas->IsEmpty())
        return S_OK;

    // From here on the work is in thumbnail pixels. The destination holds the plain reduction
    // until the final blend succeeds, so a caller has to honour a failed result.
    CAlphaSurface plane;
    if (!plane.Create(width, height, 0, false))
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    // A separate copy is needed because MosaicSurface coarsens a whole picture; the blend then
    // takes only the discs from it and keeps the colours around them sharp.
    CSSurface mosaic;
    hr = mosaic.Create(&g_Graphics, width, height, destination->GetFormat());
    if (SUCCEEDED(hr))
        hr = FillMosaicAreas(&plane, areas, factor);
    if (SUCCEEDED(hr))
        hr = GsCopySurface(mosaic.GetSurface(), 0, 0, destination->GetSurface(), nullptr);
    if (SUCCEEDED(hr))
        hr = MosaicSurface(&mosaic, nullptr, block, block);
    if (SUCCEEDED(hr))
        hr = BlendThroughMask(&mosaic, destination, &plane);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT DownscaleSurface(CSurface* const destination, CSurface* const source, const UINT factor)
{
    if (!destination || !source || factor == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const UINT outWidth = source->GetWidth() / factor;
    const UINT outHeight = source->GetHeight() / factor;
    if (destination->GetWidth() < outWidth || destination->GetHeight() < outHeight)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ThumbnailChannels destChannels;
    ThumbnailChannels sourceChannels;
    if (!DescribeChannels(destination->GetFormat(), &destChannels) ||
        !DescribeChannels(source->GetFormat(), &sourceChannels))
        return ReportError(SRC_LOC, E_FAIL);
    // Reached when factor exceeds a side of the source: 5 rows at factor 8 make no whole block.
    if (outWidth == 0 || outHeight == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);

    LockedSurface dest(destination);
    LockedSurface from(source);
    const HRESULT hr = LockBoth(dest, destChannels, from, sourceChannels);
    if (FAILED(hr))
        return hr;
    BoxFilterBlock block{dest.Pixels(), from.Pixels(), factor};
    // Only whole blocks are read. A width of 1283 at factor 10 gives 128 output columns and is cut
    // to 1280, so the last 3 columns are left out.
    block.source.width = outWidth * factor;
    block.source.height = outHeight * factor;
    BoxFilterPixels(block);
    return UnlockBoth(dest, from);
}

void BoxFilterPixels(const BoxFilterBlock& block)
{
    const ThumbnailChannels& in = block.source.channels;
    const ThumbnailChannels& out = block.destination.channels;
    const UINT a = block.factor;
    // Area and sums are 64 bits wide so that a large factor cannot overflow them.
    const ULONGLONG area = ULONGLONG(a) * a;
    for (UINT y = 0; y < block.source.height / a; ++y) {
        for (UINT x = 0; x < block.source.width / a; ++x) {
            ULONGLONG sums[3] = {};
            for (UINT j = 0; j < a; ++j) {
                // Each row of the block is located anew, because its pixels are a full pitch apart
                // and not adjacent in memory.
                const BYTE* pixel = PixelAt(block.source, x * a, y * a + j);
                for (UINT i = 0; i < a; ++i, pixel += in.bytesPerPixel) {
                    const DWORD value = LoadLeN(pixel, in.bytesPerPixel);
                    for (int c = kRed; c < kAlpha; ++c)
                        sums[c] += TopAligned(in, value, c);
                }
            }
            DWORD result = 0;
            // Four samples of 255, 255, 0 and 0 sum to 510 and give 510 / 4 = 127, which a 5-bit
            // output channel stores as 127 >> 3 = 15.
            for (int c = kRed; c < kAlpha; ++c)
                result |= PlaceTopBits(out, static_cast<DWORD>(sums[c] / area), c);
            StoreLeN(PixelAt(block.destination, x, y), out.bytesPerPixel, result);
        }
    }
}

HRESULT FillMosaicAreas(CAlphaSurface* const plane, const CEsMosaicArea* const areas, const UINT factor)
{
    if (!plane || !areas || factor == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!plane->Fill(0))
        return ReportError(SRC_LOC, E_FAIL);
    // The limit keeps the divisor positive: a factor of 0x80000000 or more would turn negative in
    // the cast to LONG.
    const LONG f = static_cast<LONG>(std::min<UINT>(factor, 0x7FFFFFFF));
    for (const EsMosaicAreaRecord& area : *areas) {
        // Records of any other kind leave no mark in the plane, so the blend does not touch their
        // pixels with the mosaic.
        if (area.kind != 0)
            continue;
        // At factor 8 an area at 640, 360 with width 90 becomes a disc at 80, 45 with radius 11;
        // the fraction is dropped.
        FillEllipse(nullptr, nullptr, plane, nullptr, area.x / f, area.y / f, area.width / f, 255, nullptr);
    }
    return S_OK;
}

HRESULT MosaicSurface(CSurface* const picture, const RECT* const region, const UINT blockWidth,
                      const UINT blockHeight)
{
    if (!picture || blockWidth < 1 || blockWidth > kMaxMosaicBlock || blockHeight < 1 ||
        blockHeight > kMaxMosaicBlock)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (region || picture->GetWidth() == 0 || picture->GetHeight() == 0)
        return ReportError(SRC_LOC, E_FAIL);
    ThumbnailChannels channels;
    if (!DescribeChannels(picture->GetFormat(), &channels))
        return ReportError(SRC_LOC, E_FAIL);

    LockedSurface locked(picture);
    HRESULT hr = locked.Lock(channels);
    if (FAILED(hr))
        return hr;
    const ThumbnailPixels& pixels = locked.Pixels();
    const size_t rowBytes = size_t(pixels.width) * channels.bytesPerPixel;
    // Sized by pitch and not by row bytes, so that PixelAt offsets are the same in the scratch and
    // in the surface. If the allocation fails, the return unlocks the surface through the
    // destructor.
    const std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[size_t(pixels.pitch) * pixels.height]);
    if (!scratch)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    MosaicPixels(pixels, scratch.get(), blockWidth, blockHeight);
    // Copies only the pixel bytes of each row. The padding up to the pitch was not written in the
    // scratch and holds undefined bytes.
    for (UINT y = 0; y < pixels.height; ++y)
        std::memcpy(PixelAt(pixels, 0, y), scratch.get() + size_t(y) * pixels.pitch, rowBytes);
    return locked.Unlock();
}

void MosaicPixels(const ThumbnailPixels& picture, BYTE* const scratch, const UINT blockWidth, const UINT blockHeight)
{
    const ThumbnailChannels& channels = picture.channels;
    // Shares pitch, size and channels with the picture; only the base address moves to the
    // scratch.
    ThumbnailPixels out = picture;
    out.bits = scratch;
    for (UINT top = 0; top < picture.height; top += blockHeight) {
        // Cells at the right and bottom edges are cut to the picture: at width 100 and block 8 the
        // last cell starts at 96 and is 4 pixels wide.
        const UINT cellHeight = std::min(blockHeight, picture.height - top);
        for (UINT left = 0; left < picture.width; left += blockWidth) {
            const UINT cellWidth = std::min(blockWidth, picture.width - left);
            DWORD mean[3];
            AverageBlock(picture, left, top, cellWidth, cellHeight, mean);
            // Starting from the full alpha mask makes each cell opaque. The reduction leaves alpha
            // at 0, and with that value BlendMaskedPixels would give the mosaic no share, so the
            // areas would show unconcealed.
            DWORD value = channels.mask[kAlpha];
            for (int c = kRed; c < kAlpha; ++c)
                value |= (mean[c] << channels.position[c]) & channels.mask[c];
            for (UINT y = top; y < top + cellHeight; ++y) {
                BYTE* pixel = PixelAt(out, left, y);
                for (UINT x = 0; x < cellWidth; ++x, pixel += channels.bytesPerPixel)
                    StoreLeN(pixel, channels.bytesPerPixel, value);
            }
        }
    }
}

// Works on raw channel values, so a mean does not exceed the channel's maximum and MosaicPixels
// can shift it straight into place. Raw values 31, 31, 0 and 0 give 62 / 4 = 15.
void AverageBlock(const ThumbnailPixels& picture, const UINT left, const UINT top, const UINT cellWidth,
                  const UINT cellHeight, DWORD mean[3])
{
    const ThumbnailChannels& channels = picture.channels;
    ULONGLONG sums[3] = {};
    for (UINT y = top; y < top + cellHeight; ++y) {
        const BYTE* pixel = PixelAt(picture, left, y);
        for (UINT x = 0; x < cellWidth; ++x, pixel += channels.bytesPerPixel) {
            const DWORD value = LoadLeN(pixel, channels.bytesPerPixel);
            for (int c = kRed; c < kAlpha; ++c)
                sums[c] += RawChannel(channels, value, c);
        }
    }
    const ULONGLONG count = ULONGLONG(cellWidth) * cellHeight;
    for (int c = kRed; c < kAlpha; ++c)
        mean[c] = count == 0 ? 0 : static_cast<DWORD>(sums[c] / count);
}

HRESULT BlendThroughMask(CSurface* const source, CSurface* const destination, const CAlphaSurface* const plane)
{
    if (!source || !destination || !plane || source == destination || !plane->GetBits())
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Pixels are paired one to one: anything but equal pictures would read or write past one of them.
    if (source->GetWidth() != destination->GetWidth() || source->GetHeight() != destination->GetHeight() ||
        source->GetFormat() != destination->GetFormat() || plane->GetWidth() < destination->GetWidth() ||
        plane->GetHeight() < destination->GetHeight())
        return ReportError(SRC_LOC, E_INVALIDARG);
    // One description serves both surfaces, because their formats were just found equal.
    ThumbnailChannels channels;
    if (!DescribeChannels(destination->GetFormat(), &channels))
        return ReportError(SRC_LOC, E_FAIL);

    LockedSurface from(source);
    LockedSurface dest(destination);
    const HRESULT hr = LockBoth(from, channels, dest, channels);
    if (FAILED(hr))
        return hr;
    BlendMaskedPixels(from.Pixels(), dest.Pixels(), plane->GetBits(), plane->GetPitch());
    return UnlockBoth(from, dest);
}

void BlendMaskedPixels(const ThumbnailPixels& source, const ThumbnailPixels& destination, const BYTE* const plane,
                       const LONG planePitch)
{
    const ThumbnailChannels& channels = destination.channels;
    for (UINT y = 0; y < destination.height; ++y) {
        const BYTE* mask = plane + LONGLONG(y) * planePitch;
        const BYTE* in = PixelAt(source, 0, y);
        BYTE* out = PixelAt(destination, 0, y);
        for (UINT x = 0; x < destination.width;
             ++x, in += channels.bytesPerPixel, out += channels.bytesPerPixel) {
            const DWORD s = LoadLeN(in, channels.bytesPerPixel);
            const DWORD t = LoadLeN(out, channels.bytesPerPixel);
            // A format without alpha counts as opaque, so there the plane alone decides the share.
            const DWORD alpha = channels.mask[kAlpha] == 0 ? 255 : Scaled(channels, s, kAlpha);
            const DWORD d = alpha * mask[x] / 255;
            DWORD result = 0;
            for (int c = kRed; c < kAlpha; ++c) {
                // The two shares add up to 255, so v stays within 8 bits. With d = 128, t = 200
                // and s = 100 the terms are 99 and 50, giving 149. At d = 0 the old colour comes
                // back unchanged, at d = 255 the source replaces it.
                const DWORD v = (255 - d) * Scaled(channels, t, c) / 255 + d * Scaled(channels, s, c) / 255;
                result |= PlaceTopBits(channels, v, c);
            }
            StoreLeN(out, channels.bytesPerPixel, result);
        }
    }
}
