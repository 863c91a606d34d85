#pragma once
// The two 256x256 render targets "BloomTexture_0" and "BloomTexture_1" of the strategy map.

#include "Platform/Win32Types.h"

class CGraphics;
class CTexture;
class CVTexture;

// The program's pair, made by the first task: the copy of the frame and the bloom pass's work texture.
extern CVTexture* g_BloomCopyTexture;
extern CVTexture* g_BloomWorkTexture;

// Made through the graphics object, which re-creates them around a device reset. E_INVALIDARG without a
// graphics object or when an out pointer already holds a texture; a first texture made stays when the
// second fails.
HRESULT CreateBloomTextures(CGraphics* graphics, CVTexture** copy, CVTexture** work);
void ReleaseBloomTextures();
// 0 the copy, 1 the work texture; null for another index.
CTexture* GetBloomTexture(UINT index);
