/*
 * Turns fog on or off on a Direct3D 9 device from the colour, range, density and mode in a
 * FogRecord.
 */
#include "Game/battlepart/FogSetting.h"

#include <cstring>

#include "Lib/app/Report.h"

namespace {

// SetRenderState takes a DWORD, so a float goes in as its bit pattern: 1.0f as 0x3F800000, not as
// 1.
DWORD FloatBits(float value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

D3DRENDERSTATETYPE ModeState(DWORD vertexFog)
{
    return vertexFog ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE;
}

}  // namespace

HRESULT EnableFog(FogRecord& fog, const BOOL on, const DWORD vertexFog)
{
    IDirect3DDevice9* const device = fog.device;
    if (!device)
        return ReportError(SRC_LOC, E_FAIL);
    if (!on) {
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        // Uses the kind of fog remembered by the last enable, not the argument, so the mode that
        // was set is the one cleared.
        device->SetRenderState(ModeState(fog.vertexFog), D3DFOG_NONE);
        return S_OK;
    }
    fog.vertexFog = vertexFog;
    device->SetRenderState(D3DRS_FOGCOLOR, fog.colour);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(fog.start));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(fog.end));
    device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(fog.density));
    device->SetRenderState(ModeState(vertexFog), fog.mode);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    return S_OK;
}
