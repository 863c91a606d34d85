#pragma once
// The two 256x256 render targets "BloomTexture_0" and "BloomTexture_1" of the strategy map.

#include "Platform/Win32Types.h"

HRESULT CreateBloomTextures();
void ReleaseBloomTextures();
