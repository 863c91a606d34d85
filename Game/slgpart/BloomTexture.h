#pragma once
// The two 256x256 render targets "BloomTexture_0" and "BloomTexture_1" of the strategy map.

#include "Platform/Win32Types.h"

class CTexture;

HRESULT CreateBloomTextures();
void ReleaseBloomTextures();
// 0 the copy of the frame, 1 the work texture of the bloom pass; null for another index.
CTexture* GetBloomTexture(UINT index);
