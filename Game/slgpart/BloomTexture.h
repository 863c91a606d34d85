#pragma once
// The two 256x256 render targets "BloomTexture_0" and "BloomTexture_1" of the strategy map.

#include "Platform/Win32Types.h"

class CVTexture;

HRESULT CreateBloomTextures();
void ReleaseBloomTextures();
// Render target 0 or 1; null for another index.
CVTexture* GetBloomTexture(UINT index);
