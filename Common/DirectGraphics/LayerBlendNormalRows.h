#pragma once
// Whole rows of the 1:1 Normal blend with a source alpha plane or an opacity, many
// pixels at a time with SSE2, or AVX2 where the processor has it (chosen once). Byte
// pixels (3 or 4 bytes, channels in bytes 0 to 2, byte 3 left as it is) and 16-bit
// pixels with three channel masks; the results equal the pixel kernels bit for bit.

#include "Platform/Win32Types.h"

// w = (opacity * alpha) >> 8 per pixel; opacity at most 256.
void NormalRowSrcAlpha3(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, UINT opacity);
void NormalRowSrcAlpha4(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, UINT opacity);
// w = opacity, below 256.
void NormalRowOpacity3(BYTE* out, const BYTE* src, const BYTE* base, LONG width, UINT opacity);
void NormalRowOpacity4(BYTE* out, const BYTE* src, const BYTE* base, LONG width, UINT opacity);

// 16-bit pixels: per channel mask m, (B + ((((S & m) - (B & m)) * w) >> 8)) & m, the
// whole base word added; with a source alpha an opacity times alpha of 65280 keeps S.
// The words need not be aligned.
void NormalRowSrcAlpha16(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, UINT opacity,
                         const WORD (&masks)[3]);
void NormalRowOpacity16(BYTE* out, const BYTE* src, const BYTE* base, LONG width, UINT opacity,
                        const WORD (&masks)[3]);
