#pragma once
// The software layer-blend compositor: lays a source layer (or a constant colour) onto a
// base layer in system memory by a blend mode and an opacity, with optional 8-bit alpha
// planes. Operations are chosen from tables by mode, then by bytes per pixel:
//   (*g_pLayerBlendOps)[mode]->slot[bytesPerPixel](params);
// Rectangles are already clipped by the caller; the records are only read.

#include <array>

#include "Common/DirectGraphics/BlendMode.h"
#include "Platform/Win32Types.h"

// One layer: its first pixel, its pitch, and its alpha plane (null when it has none).
struct LayerBlendLayer {
    BYTE* pixels;
    LONG pitch;
    BYTE* alpha;
    LONG alphaPitch;
};

// Opacity is 0 to 256; 256 is full. The masks serve only 2-byte pixels.
struct LayerBlendParams {
    LONG width;
    LONG height;
    LONG bytesPerPixel;
    LayerBlendLayer source;
    LayerBlendLayer base;
    LayerBlendLayer output;
    DWORD opacity;
    WORD masks[3];
};

// Of the base only the pixel pointer is read: base and output share the output's pitch and format.
struct LayerBlendAffineParams {
    LONG bytesPerPixel;
    LONG sourceWidth;
    LONG sourceHeight;
    LayerBlendLayer source;
    LayerBlendLayer base;
    LayerBlendLayer output;
    DWORD opacity;
    WORD masks[3];
};

// 16.16 fixed-point source steps per destination pixel and per destination row.
struct AffineSteps {
    LONG xPerPixel;
    LONG xPerRow;
    LONG yPerPixel;
    LONG yPerRow;
};

// The colour: for 2-byte pixels its low 16 bits are a pixel value, otherwise bytes 0 to 2
// are the channels. The coverage plane takes the place of the source alpha plane.
struct LayerBlendColorParams {
    LONG width;
    LONG height;
    LONG bytesPerPixel;
    LayerBlendLayer output;
    LayerBlendLayer base;
    DWORD color;
    BYTE* coverage;
    LONG coveragePitch;
    DWORD opacity;
    WORD masks[3];
};

using LayerBlendOp = void (*)(const LayerBlendParams& params);
// maskTable: 256 coverage values indexed by the source alpha.
using LayerBlendMaskOp = void (*)(const LayerBlendParams& params, const BYTE* maskTable);
// x0, y0: the source position of the rectangle's top-left pixel, with 16 fraction bits.
using LayerBlendAffineOp = void (*)(const LayerBlendAffineParams& params, const RECT& dest, LONGLONG x0,
                                    LONGLONG y0, const AffineSteps& steps);
using LayerBlendColorOp = void (*)(const LayerBlendColorParams& params);

// One operation per bytes per pixel, 0 to 4.
template <class Op>
struct BlendOpRow {
    Op slot[5];
};

template <class Op>
using BlendOpTable = std::array<const BlendOpRow<Op>*, BLENDMODE_COUNT>;

// The Copy operation: the rows, and the alpha plane when both source and output have one.
void LayerBlendCopyRect(const LayerBlendParams& params);

// The plain case: no source alpha plane and full opacity.
inline bool IsPlainBlend(const BYTE* sourceAlpha, DWORD opacity)
{
    return sourceAlpha == nullptr && opacity >= 256;
}

// The 1:1 set: a plain and an MMX array; the current array is the plain one.
extern const BlendOpTable<LayerBlendOp> g_LayerBlendPlainOps;
extern const BlendOpTable<LayerBlendOp> g_LayerBlendMmxOps;
extern const BlendOpTable<LayerBlendOp>* const g_pLayerBlendOps;

// The mask-table set: Normal, Add, Multiply and Screen; 2 to 4 bytes per pixel.
extern const BlendOpRow<LayerBlendMaskOp> g_LayerBlendMaskOps[4];

// The affine set, arranged like the 1:1 set.
extern const BlendOpTable<LayerBlendAffineOp> g_LayerBlendAffinePlainOps;
extern const BlendOpTable<LayerBlendAffineOp> g_LayerBlendAffineMmxOps;
extern const BlendOpTable<LayerBlendAffineOp>* const g_pLayerBlendAffineOps;

// The colour set.
extern const BlendOpTable<LayerBlendColorOp> g_LayerBlendColorOps;
