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

// Straight to the device, past any state cache. On: the record's colour, distances and density, its mode in
// the vertex or the table fog mode state as `vertexFog` asks (kept in the record), then the fog switch. Off:
// the switch and the mode state of the kind the record holds. E_FAIL without a device.
HRESULT EnableFog(FogRecord& fog, BOOL on, DWORD vertexFog);
