#pragma once
// Whole rows of the 1:1 blends with a source alpha plane or an opacity, many pixels at
// a time with SSE2, or AVX2 where the processor has it (chosen once): byte pixels (3 or
// 4 bytes, channels in bytes 0 to 2, byte 3 left as it is) of the modes whose weighted
// result mixes towards M(s, b), and 16-bit pixels of Normal with three channel masks.
// The results equal the pixel kernels bit for bit. Blocks of fully clear pixels keep the
// base (in place nothing is written), blocks at full coverage take the shortest exact path.

#include <type_traits>

#include "Common/DirectGraphics/LayerBlendChannels.h"
#include "Platform/Win32Types.h"

// Byte pixels: b + (((M(s, b) - b) * w) >> 8) on bytes 0 to 2 with the mode's M, w = (opacity *
// alpha) >> 8 per pixel when `alpha` is given, else w = opacity; opacity at most 256.
template <class Mode>
void BlendRowBytes(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, LONG bytesPerPixel,
                   UINT opacity);

// The modes with byte rows.
template <class Mode>
inline constexpr bool kHasByteRows =
    std::is_same_v<Mode, BlendChannel::Normal> || std::is_same_v<Mode, BlendChannel::Add> ||
    std::is_same_v<Mode, BlendChannel::Subtract> || std::is_same_v<Mode, BlendChannel::Darken> ||
    std::is_same_v<Mode, BlendChannel::Lighten> || std::is_same_v<Mode, BlendChannel::Difference> ||
    std::is_same_v<Mode, BlendChannel::Multiply> || std::is_same_v<Mode, BlendChannel::Screen>;

// 16-bit pixels: per channel mask m, (B + ((((S & m) - (B & m)) * w) >> 8)) & m, the
// whole base word added; with a source alpha an opacity times alpha of 65280 keeps S.
// The words need not be aligned.
void NormalRowSrcAlpha16(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, UINT opacity,
                         const WORD (&masks)[3]);
void NormalRowOpacity16(BYTE* out, const BYTE* src, const BYTE* base, LONG width, UINT opacity,
                        const WORD (&masks)[3]);

// The byte rows with AVX2 where the processor has it (the default), else with SSE2 alone,
// so that the tests see both.
void UseAvx2LayerBlendRows(bool use);
