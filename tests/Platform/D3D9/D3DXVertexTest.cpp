/*
 * Checks the vertex size that D3DXGetFVFVertexSize works out from a format code against a table of
 * sizes added up by hand.
 */
#include <gtest/gtest.h>

#include "Platform/D3D9/D3DX9.h"

namespace {

// The formats scene files carry: position, normal, point size, colours and two coordinate sets.
TEST(D3DXVertexTest, VertexSizesAddUpTheParts)
{
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // A coordinate set without a size flag counts two floats. The last row adds position 12,
    // normal 12, point size 4, two colours 8, then three and four floats, 12 + 16, to 64.
    const Case cases[] = {
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZRHW, 16},
        {D3DFVF_XYZB1, 16},
        {D3DFVF_XYZB5, 32},
        {D3DFVF_XYZ | D3DFVF_NORMAL, 24},
        {D3DFVF_XYZ | D3DFVF_PSIZE, 16},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR, 20},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 24},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2, 44},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0), 16},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE4(0) | D3DFVF_TEXCOORDSIZE1(1), 32},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 |
             D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE4(1),
         64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
}

}  // namespace
