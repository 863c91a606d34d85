/*
 * Checks that vertex declarations draw the same picture as the equivalent vertex format, and that
 * unsupported layouts are refused. The fixture sets up a device with a small gradient texture, and
 * its Draw helper renders four vertices and returns the back buffer, so layouts are compared by
 * whole pictures. The format and the declaration replace each other on the device, so each draw
 * uses whichever was set last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/D3D9TestDevice.h"

namespace {

// Position, diffuse and one coordinate pair: what D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 (0x142) lays out.
const D3DVERTEXELEMENT9 kEffectElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// The same parts in another order.
const D3DVERTEXELEMENT9 kShuffledElements[] = {
    {0, 8, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 20, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Must match kEffectElements byte for byte: position at 0, diffuse at 12, coordinates at 16, 24
// bytes in all. Draw passes its size as the stride.
struct EffectVertex {
    float x, y, z;
    DWORD diffuse;
    float u, v;
};

// Also 24 bytes, but with the coordinates at 0, position at 8 and diffuse at 20, as
// kShuffledElements says. Reading it with the other layout would take coordinates for a position.
struct ShuffledVertex {
    float u, v;
    float x, y, z;
    DWORD diffuse;
};

// Serves as the width and height of the back buffer, and as the row length when a pixel is picked
// out.
constexpr UINT kScreen = 24;

// A quad over part of clip space with a texture gradient and vertex colours.
const EffectVertex kQuad[4] = {{-0.8f, 0.7f, 0.5f, 0xFFFF8040, 0, 0},
                               {0.6f, 0.9f, 0.5f, 0xFF40FF80, 1, 0},
                               {-0.7f, -0.6f, 0.5f, 0xFF8040FF, 0, 1},
                               {0.9f, -0.8f, 0.5f, 0xFFFFFFFF, 1, 1}};

std::vector<DWORD> Gradient()
{
    std::vector<DWORD> texels(4 * 4);
    // Each texel gets its own colour. The largest product, 15 * 0x103050 = 0xF2D4B0, stays below
    // the alpha byte, so all texels remain opaque.
    for (UINT i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | (i * 0x103050u);
    return texels;
}

// The texture is held as a raw pointer, so TearDown releases it by hand while the device member is
// still alive.
class VertexDeclarationTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_device.Result(), D3D_OK);
        m_texture = MakeTestTexture(m_device.Get(), 4, Gradient());
        ASSERT_TRUE(m_texture);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Brings the vertex colour into the result, so a diffuse value read from the wrong offset
        // changes the picture.
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetTexture(0, m_texture);
    }
    void TearDown() override
    {
        m_device->SetTexture(0, nullptr);
        // Takes the declaration off the device, so that the device does not hold on to one the
        // test has released.
        m_device->SetVertexDeclaration(nullptr);
        // TearDown also runs after an ASSERT has stopped SetUp, when there may be no texture yet.
        if (m_texture)
            m_texture->Release();
    }

    // Works for both vertex types because the stride comes from the type. The caller must pass
    // four vertices, since a strip of two triangles reads that many, and must set the format or
    // declaration first.
    template <class Vertex>
    std::vector<DWORD> Draw(const Vertex* vertices)
    {
        // Clears the picture and depth each time, so nothing of an earlier draw is left to make
        // two results look alike.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->BeginScene();
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(Vertex)), D3D_OK);
        m_device->EndScene();
        return m_device.BackBuffer();
    }

    D3D9TestDevice m_device{kScreen, kScreen};
    IDirect3DTexture9* m_texture = nullptr;
};

TEST_F(VertexDeclarationTest, DrawsAsTheMatchingVertexFormat)
{
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const std::vector<DWORD> expected = Draw(kQuad);
    // The centre must differ from the clear colour; otherwise two empty pictures would compare
    // equal and the test would prove nothing.
    ASSERT_NE(expected[(kScreen / 2) * kScreen + kScreen / 2], 0xFF000000u);

    IDirect3DVertexDeclaration9* effect = nullptr;
    IDirect3DVertexDeclaration9* shuffled = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(kEffectElements, &effect), D3D_OK);
    ASSERT_EQ(m_device->CreateVertexDeclaration(kShuffledElements, &shuffled), D3D_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(effect), D3D_OK);
    // Starts at a value other than 0, so that the 0 checked below must have come from the device.
    // While a declaration is set there is no format to report.
    DWORD fvf = 1;
    m_device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
    EXPECT_EQ(Draw(kQuad), expected);

    ShuffledVertex reordered[4];
    // Moves the same values into the other field order, so any difference in the picture comes
    // from how the layout is read.
    for (int i = 0; i < 4; ++i)
        reordered[i] = ShuffledVertex{kQuad[i].u, kQuad[i].v, kQuad[i].x, kQuad[i].y, kQuad[i].z, kQuad[i].diffuse};
    m_device->SetVertexDeclaration(shuffled);
    IDirect3DVertexDeclaration9* current = nullptr;
    ASSERT_EQ(m_device->GetVertexDeclaration(&current), D3D_OK);
    EXPECT_EQ(current, shuffled);
    // GetVertexDeclaration hands out a reference of its own, which has to be given back.
    current->Release();
    EXPECT_EQ(Draw(reordered), expected);

    // A vertex format replaces the declaration: the same bytes read as 0x142 again.
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(m_device->GetVertexDeclaration(&current), D3D_OK);
    // Setting a format removed the declaration, so there is no reference to release this time.
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(Draw(kQuad), expected);

    UINT count = 0;
    // A null array asks only for the count: three parts plus the end marker.
    ASSERT_EQ(shuffled->GetDeclaration(nullptr, &count), D3D_OK);
    ASSERT_EQ(count, 4u);
    D3DVERTEXELEMENT9 elements[4]{};
    shuffled->GetDeclaration(elements, &count);
    // The elements come back in the order they were given, not sorted by offset: the position is
    // first although it starts at byte 8.
    EXPECT_EQ(elements[0].Offset, 8u);
    // The end marker is recognised by stream 0xFF.
    EXPECT_EQ(elements[3].Stream, 0xFFu);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(shuffled->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, m_device.Get());
    // GetDevice also adds a reference, separate from the fixture's own.
    owner->Release();
    shuffled->Release();
    effect->Release();
}

TEST_F(VertexDeclarationTest, RefusesWhatTheDeviceDoesNotDraw)
{
    // A valid position placed in front of each refused element, so that a missing one is not the
    // reason for the refusal.
    const D3DVERTEXELEMENT9 position{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
    // In order: a second stream, a normal, a transformed position, a ninth coordinate set, a
    // four-float colour, a third colour, a second position, a packed colour as coordinates, and a
    // method other than the default.
    const D3DVERTEXELEMENT9 refused[] = {
        {1, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 8},
        {0, 12, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 2},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, 1, D3DDECLUSAGE_TEXCOORD, 0},
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    for (const D3DVERTEXELEMENT9& element : refused) {
        const D3DVERTEXELEMENT9 elements[] = {position, element, D3DDECL_END()};
        EXPECT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3DERR_INVALIDCALL)
            << "usage " << int(element.Usage) << " type " << int(element.Type);
        // A refused call must not leave a pointer behind for the caller to release.
        EXPECT_EQ(declaration, nullptr);
    }
    // A position of two floats, no position at all, and no end in reach.
    const D3DVERTEXELEMENT9 flat[] = {{0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                      D3DDECL_END()};
    const D3DVERTEXELEMENT9 colourOnly[] = {
        {0, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0}, D3DDECL_END()};
    // Puts the end marker after MAXD3DDECLLENGTH + 1 elements, beyond the length a declaration may
    // have.
    std::vector<D3DVERTEXELEMENT9> endless(MAXD3DDECLLENGTH + 1,
                                           D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0});
    // Begins with a valid position, so the list is not refused for lacking one.
    endless[0] = position;
    endless.push_back(D3DDECL_END());
    for (const D3DVERTEXELEMENT9* elements : {flat, colourOnly, static_cast<const D3DVERTEXELEMENT9*>(endless.data())})
        EXPECT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreateVertexDeclaration(nullptr, &declaration), D3DERR_INVALIDCALL);
    // Each part once: a full declaration with four-float coordinates, the last of the eight sets and a
    // four-float position.
    const D3DVERTEXELEMENT9 full[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 1},
        {0, 24, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 28, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 44, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 7},
        D3DDECL_END(),
    };
    // The last element starts at byte 44 and takes two floats, so a vertex ends at byte 52.
    ASSERT_EQ(m_device->CreateVertexDeclaration(full, &declaration), D3D_OK);
    // Its vertices take 52 bytes: a shorter stride is refused.
    m_device->SetVertexDeclaration(declaration);
    // All zeros is enough, since only the return codes are checked. There is room for three
    // vertices at the full stride.
    const BYTE vertices[3 * 52] = {};
    m_device->BeginScene();
    // A stride of 48 would cut off the last coordinate pair, at bytes 44 to 51.
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 48), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 52), D3D_OK);
    m_device->EndScene();
    // Gives back the test's reference; the device's setting is cleared later, in TearDown.
    declaration->Release();
}

}  // namespace
