#pragma once
// The fog settings one call turns on or off on a device.

#include "Platform/D3D9/D3D9.h"

struct FogRecord {
    IDirect3DDevice9* device = nullptr;
    // Not 0: vertex fog; 0: table fog.
    DWORD vertexFog = 0;
    D3DCOLOR colour = 0;
    D3DFOGMODE mode = D3DFOG_NONE;
    float start = 0;
    float end = 0;
    float density = 0;
};
