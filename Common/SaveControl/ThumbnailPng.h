#pragma once
// Thumbnails as PNG streams at a file's position: a surface written as RGBA
// with opaque alpha, and a stream decoded into a surface that holds it.

#include "Platform/Win32Types.h"

class CSurface;

// The rectangle (null: the whole surface), cut to the surface; an empty one is 0x8007000D.
HRESULT WriteSurfacePng(HANDLE file, CSurface* surface, const RECT* rectangle);
// Decodes into the top-left corner of the surface, which must be at least the picture's size (else 0x8007000D).
HRESULT ReadSurfacePng(CSurface* surface, HANDLE file);
