#pragma once
// CPU copies between Direct3D surfaces and textures, converting pixel formats channel by
// channel, and CPU fills of a rectangle with one colour. Only the formats that
// GetPixelFormatInfo describes are handled.

#include "Platform/D3D9/D3D9.h"

class CGraphics;
class CTexture;

// Placement of one channel mask in a pixel of bytesPerPixel bytes (1 to 4): its lowest bit,
// its width, and the shift 8 - width that reduces an 8-bit value to it. An 8-bit value v is
// stored as (v >> shift) << position. A mask wider than 8 bits, or an empty one, gives shift
// and position 0. Outputs may be null; each receives one byte.
void AnalyzeChannelMask(DWORD mask, UINT bytesPerPixel, BYTE* shift, BYTE* position, BYTE* width);

// A colour as a pixel value of the format; 0 (reported) for a format without a description.
// The COLORREF has red in bits 0-7; of alpha only the low byte counts.
DWORD ColorrefToPixel(D3DFORMAT format, COLORREF color, DWORD alpha);
DWORD ArgbToPixel(D3DFORMAT format, D3DCOLOR color);

// Copies width x rows pixels between two locked areas, converting when the formats differ:
// each source channel is widened to 8 bits (x 255 / max, truncated; a missing alpha is 255)
// and reduced by dropping low bits. False (reported) for a format without a description.
bool ConvertPixelRows(UINT rows, D3DFORMAT destFormat, LONG sourcePitch, BYTE* destBits, LONG destPitch,
                      const BYTE* sourceBits, D3DFORMAT sourceFormat, UINT width);

// Fill width x rows pixels of 1, 2 or 4 bytes with a value; rows are pitch bytes apart.
void FillRows8(BYTE* bits, LONG pitch, DWORD value, UINT width, UINT rows);
void FillRows16(BYTE* bits, LONG pitch, DWORD value, UINT width, UINT rows);
void FillRows32(BYTE* bits, LONG pitch, DWORD value, UINT width, UINT rows);

// Copies the source rectangle (null: the whole source) to (x, y) of the destination. Both
// rectangles must lie inside their surfaces: anything else is refused with E_INVALIDARG.
HRESULT GsCopySurface(IDirect3DSurface9* dest, LONG x, LONG y, IDirect3DSurface9* source, const RECT* sourceRect);
// The same on level 0 of the textures.
HRESULT GsCopyTexture(IDirect3DTexture9* dest, LONG x, LONG y, IDirect3DTexture9* source, const RECT* sourceRect);
HRESULT GsCopySurfaceToTexture(IDirect3DTexture9* dest, LONG x, LONG y, IDirect3DSurface9* source,
                               const RECT* sourceRect);

// Copies the back-buffer rectangle (null: all) of the device's first swap chain to (x, y) of the
// destination, through a system-memory copy of the whole back buffer made for the call.
HRESULT GsCopyBackBuffer(IDirect3DSurface9* dest, LONG x, LONG y, IDirect3DDevice9* device, const RECT* backBufferRect);
// The same from the graphics object's device to level 0 of the texture.
HRESULT GsCopyBackBufferToTexture(CTexture* dest, LONG x, LONG y, CGraphics* graphics, const RECT* backBufferRect);

// Fills the rectangle (null: all), cut to the surface, with a COLORREF colour and alpha;
// an empty rectangle fills nothing and succeeds.
HRESULT GsFillSurfaceRect(IDirect3DSurface9* surface, COLORREF color, DWORD alpha, const RECT* rect);
// The same on level 0 of the texture.
HRESULT GsFillTextureRect(CTexture* texture, COLORREF color, DWORD alpha, const RECT* rect);
