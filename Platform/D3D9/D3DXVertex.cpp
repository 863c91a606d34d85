/*
 * Gives a vertex format's size in bytes, zero when undecodable.
 */
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9/VertexLayout.h"

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    const VertexLayout layout = DecodeFvf(fvf);
    return layout.valid ? layout.stride : 0;
}
