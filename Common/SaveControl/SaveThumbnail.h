#pragma once
// The pictures of the screen that each slot file carries: integer box reductions
// of the capture in which the areas the screen showed under a mosaic stay
// concealed by a block mosaic. Everything runs on the CPU over locked
// system-memory surfaces of any format that GetPixelFormatInfo describes.

#include "Platform/D3D9/D3D9Types.h"

class CAlphaSurface;
class CEsMosaicArea;
class CSurface;
class CSSurface;

// Red, green, blue and alpha of a pixel format: mask, lowest bit and width (0 when absent).
struct ThumbnailChannels {
    UINT bytesPerPixel;
    DWORD mask[4];
    BYTE position[4];
    BYTE width[4];
};

// A locked picture.
struct ThumbnailPixels {
    BYTE* bits;
    LONG pitch;
    UINT width;
    UINT height;
    ThumbnailChannels channels;
};

// The reduction of source by factor into the top-left corner of destination.
struct BoxFilterBlock {
    ThumbnailPixels destination;
    ThumbnailPixels source;
    UINT factor;
};

// Creates destination as a width x height system-memory surface in the default
// texture format, reduced from source by the larger whole ratio of the sizes,
// with the areas (screen pixels of source) concealed in block x block mosaic cells.
HRESULT MakeThumbnail(CSSurface* destination, UINT width, UINT height, CSurface* source, const CEsMosaicArea* areas,
                      UINT block);
// Each output pixel is the truncated mean of its factor x factor source block, by
// channel at 8 bits; output alpha is 0 and the rest of destination is left alone.
HRESULT DownscaleSurface(CSurface* destination, CSurface* source, UINT factor);
void BoxFilterPixels(const BoxFilterBlock& block);
// Clears the plane and marks the centred areas as discs of 255, centres and radii divided by factor.
HRESULT FillMosaicAreas(CAlphaSurface* plane, const CEsMosaicArea* areas, UINT factor);
// Replaces the whole picture (region must be null) by cells of blockWidth x
// blockHeight (1 to 255) from the top-left corner, each the mean colour of its
// pixels inside the picture with every alpha bit set.
HRESULT MosaicSurface(CSurface* picture, const RECT* region, UINT blockWidth, UINT blockHeight);
// The mosaic of picture into scratch, which has the picture's pitch (positive) and height.
void MosaicPixels(const ThumbnailPixels& picture, BYTE* scratch, UINT blockWidth, UINT blockHeight);
// The truncated means of the raw red, green and blue values of the cell cut to the picture.
void AverageBlock(const ThumbnailPixels& picture, UINT left, UINT top, UINT cellWidth, UINT cellHeight,
                  DWORD mean[3]);
// Blends source into destination where the plane says: plane value x source alpha
// decides the share of source. Both surfaces must be of one size and format and
// the plane at least as large; anything else is E_INVALIDARG. Destination alpha becomes 0.
HRESULT BlendThroughMask(CSurface* source, CSurface* destination, const CAlphaSurface* plane);
void BlendMaskedPixels(const ThumbnailPixels& source, const ThumbnailPixels& destination, const BYTE* plane,
                       LONG planePitch);
