#pragma once
// Drawing into textures: the back buffer copied into one, and a surface or a
// texture's top level made the render target within a scene.

#include "Platform/D3D9/D3D9.h"

class CTexture;

// The back buffer's 800x600 stretched unfiltered over the texture's size x size.
HRESULT CopyBackBuffer(IDirect3DDevice9* device, CTexture* texture, UINT size);
// Ends the scene first when asked, makes the surface render target 0 with the current viewport's origin and
// depth range at the given size, and begins the scene.
HRESULT SetRenderTargetForSurface(BOOL endSceneFirst, UINT width, UINT height, IDirect3DDevice9* device,
                                  IDirect3DSurface9* surface);
HRESULT SetRenderTargetForTexture(CTexture* texture, UINT size, IDirect3DDevice9* device, BOOL endSceneFirst);
