#pragma once
// The strategy map's drawing utilities that the other 3D screens share: the
// default filter states of a scene and the bloom pass.

#include "Platform/D3D9/D3D9.h"

class CRenderScene;
class CTexture;

// The whole-screen viewport, the default state block, mipmapping and the configured filter on stages 0 and 1;
// a scene gets the device attached. A failure is recorded as the fatal error and answered.
HRESULT SLGSetDefaultFilter(CRenderScene* scene);
// The bloom pass over the back buffer, between an EndScene and a BeginScene of the caller: 1, or E_INVALIDARG
// without a device or texture. It draws nothing yet.
HRESULT SLGDrawBloom(IDirect3DDevice9* device, CTexture* source, CTexture* work, INT radius, INT glowAlpha,
                     INT imageAlpha);
