// D3DX loads into surfaces and fills of textures. They reach the pixels through
// the device's own images, so video-memory targets work as system-memory ones do.
#include <algorithm>
#include <vector>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/Texture.h"

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* destination, const PALETTEENTRY*, const RECT* destinationRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey)
{
    Surface* to = AsSurface(destination);
    Surface* from = AsSurface(source);
    if (!to || !from)
        return D3DERR_INVALIDCALL;
    Image& target = to->GetImage();
    Image& origin = from->GetImage();
    // A null rectangle stands for the whole surface.
    const RECT toRect = destinationRect ? *destinationRect : target.Bounds();
    const RECT fromRect = sourceRect ? *sourceRect : origin.Bounds();
    if (!target.Contains(toRect) || !origin.Contains(fromRect))
        return D3DERR_INVALIDCALL;

    const PixelFormat& fromFormat = origin.Format();
    const PixelFormat& toFormat = target.Format();
    const UINT fromWidth = RectWidth(fromRect), fromHeight = RectHeight(fromRect);
    const UINT toWidth = RectWidth(toRect), toHeight = RectHeight(toRect);
    const UINT fromPitch = fromWidth * fromFormat.bytesPerPixel;
    // The source is copied out in full before the target is written, so overlapping rectangles of
    // one surface do not disturb each other.
    std::vector<BYTE> pixels(static_cast<size_t>(fromPitch) * fromHeight);
    HRESULT hr = origin.Read(fromRect, pixels.data(), fromPitch);
    if (FAILED(hr))
        return hr;

    const bool sameSize = fromWidth == toWidth && fromHeight == toHeight;
    // The raw bytes can go straight across only if nothing has to be scaled, keyed or converted.
    // Formats are compared by address; two separate descriptions would merely take the slower path
    // below.
    if (sameSize && colorKey == 0 && &fromFormat == &toFormat)
        return target.Write(toRect, pixels.data(), fromPitch);

    // Only the low byte selects the filter. D3DX_DEFAULT therefore counts as a stretching filter,
    // since its low byte is not D3DX_FILTER_NONE.
    const bool stretch = !sameSize && (filter & 0xFF) != D3DX_FILTER_NONE;
    const UINT toPitch = toWidth * toFormat.bytesPerPixel;
    std::vector<BYTE> converted(static_cast<size_t>(toPitch) * toHeight);
    for (UINT y = 0; y < toHeight; ++y) {
        for (UINT x = 0; x < toWidth; ++x) {
            // Multiplying before dividing keeps the integer result exact to the texel: widening 4
            // texels to 8, x = 5 reads 5 * 4 / 8 = 2.
            const UINT sx = stretch ? x * fromWidth / toWidth : x;
            const UINT sy = stretch ? y * fromHeight / toHeight : y;
            DWORD argb = 0;
            // Matters only without stretching, where a target larger than the source runs past its
            // edge; those texels keep argb 0. A larger source is simply cropped at the right and
            // bottom.
            if (sx < fromWidth && sy < fromHeight) {
                argb = PixelToArgb(fromFormat, pixels.data() + static_cast<size_t>(sy) * fromPitch +
                                                   sx * fromFormat.bytesPerPixel);
                // The whole value is compared, alpha included, so a key with a different alpha
                // matches nothing.
                if (colorKey != 0 && argb == colorKey)
                    argb = 0;
            }
            ArgbToPixel(toFormat, argb, converted.data() + static_cast<size_t>(y) * toPitch + x * toFormat.bytesPerPixel);
        }
    }
    return target.Write(toRect, converted.data(), toPitch);
}

HRESULT D3DXFillTexture(IDirect3DTexture9* texture, LPD3DXFILL2D function, void* data)
{
    Texture* ours = AsTexture(texture);
    if (!ours || !function)
        return D3DERR_INVALIDCALL;
    const PixelFormat& format = ours->Format();
    std::vector<BYTE> pixels;
    // Each level calls the function afresh with its own texel size, so smaller levels are computed
    // and not scaled down from level 0. A failed write returns at once, leaving the earlier levels
    // filled.
    for (UINT level = 0; level < ours->GetLevelCount(); ++level) {
        Image& image = ours->Level(level);
        const UINT pitch = image.Width() * format.bytesPerPixel;
        pixels.assign(static_cast<size_t>(pitch) * image.Height(), 0);
        const D3DXVECTOR2 texelSize{1.0f / static_cast<float>(image.Width()), 1.0f / static_cast<float>(image.Height())};
        for (UINT y = 0; y < image.Height(); ++y) {
            for (UINT x = 0; x < image.Width(); ++x) {
                // The half texel moves from corner to centre: at width 4, x = 1 gives 1.5 * 0.25 =
                // 0.375.
                const D3DXVECTOR2 centre{(static_cast<float>(x) + 0.5f) * texelSize.x,
                                         (static_cast<float>(y) + 0.5f) * texelSize.y};
                // Cleared for each texel, so a component the function leaves alone is 0 and not
                // the previous texel's.
                D3DXVECTOR4 colour{0.0f, 0.0f, 0.0f, 0.0f};
                function(&colour, &centre, &texelSize, data);
                const float rgba[4] = {colour.x, colour.y, colour.z, colour.w};
                ColorToPixel(format, rgba, pixels.data() + static_cast<size_t>(y) * pitch + x * format.bytesPerPixel);
            }
        }
        const HRESULT hr = image.Write(image.Bounds(), pixels.data(), pitch);
        if (FAILED(hr))
            return hr;
    }
    // As a lock of every level would, the fill marks the whole texture dirty.
    if (ours->Pool() == D3DPOOL_SYSTEMMEM)
        ours->AddDirtyRect(nullptr);
    return D3D_OK;
}
