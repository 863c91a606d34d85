/*
 * Exercises a Direct3D 9 device through its COM interface, from start-up defaults, state blocks,
 * loss and reset to memory limits, drawing, threads and mouse placement. Each test builds its own
 * D3D9TestDevice and checks its Result before going on, since the later steps need a working
 * device. ExpectDefaultStates and ChangeEverything work as a pair: one dirties the state and the
 * other proves that a state block or a reset put the defaults back. The D3D9 helper functions
 * outside the COM interface force a loss, set the video memory budget and record calls. References
 * to resources are dropped in a deliberate order, because a held back buffer or video-memory
 * texture makes Reset fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"

namespace {

// Render states and stage states with their Direct3D 9 defaults, as a device with
// a depth buffer starts.
struct StateDefault {
    // A plain DWORD rather than an enum, so the same struct serves render states and sampler
    // states. The caller casts it to the enum that its getter wants.
    DWORD state;
    // The getters hand back raw DWORDs, so float states are kept as their bit pattern: 1.0f is
    // compared as 0x3F800000, not as the integer 1.
    DWORD value;
};

// The 103 render states of Direct3D 9 with their documented defaults.
const StateDefault kRenderDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHAREF, 0}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE}, {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE}, {D3DRS_FOGCOLOR, 0}, {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, std::bit_cast<DWORD>(0.0f)}, {D3DRS_FOGEND, std::bit_cast<DWORD>(1.0f)},
    {D3DRS_FOGDENSITY, std::bit_cast<DWORD>(1.0f)}, {D3DRS_RANGEFOGENABLE, FALSE}, {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0}, {D3DRS_WRAP1, 0}, {D3DRS_WRAP2, 0}, {D3DRS_WRAP3, 0}, {D3DRS_WRAP4, 0}, {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0}, {D3DRS_WRAP7, 0}, {D3DRS_CLIPPING, TRUE}, {D3DRS_LIGHTING, TRUE}, {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE}, {D3DRS_COLORVERTEX, TRUE}, {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}, {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL}, {D3DRS_VERTEXBLEND, 0}, {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, std::bit_cast<DWORD>(1.0f)}, {D3DRS_POINTSIZE_MIN, std::bit_cast<DWORD>(1.0f)},
    {D3DRS_POINTSPRITEENABLE, FALSE}, {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, std::bit_cast<DWORD>(1.0f)}, {D3DRS_POINTSCALE_B, 0}, {D3DRS_POINTSCALE_C, 0},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE}, {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF}, {D3DRS_PATCHEDGESTYLE, 0},
    {D3DRS_DEBUGMONITORTOKEN, 0}, {D3DRS_POINTSIZE_MAX, std::bit_cast<DWORD>(64.0f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE}, {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_TWEENFACTOR, 0},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_POSITIONDEGREE, 3}, {D3DRS_NORMALDEGREE, 1},
    {D3DRS_SCISSORTESTENABLE, FALSE}, {D3DRS_SLOPESCALEDEPTHBIAS, 0}, {D3DRS_ANTIALIASEDLINEENABLE, FALSE},
    {D3DRS_MINTESSELLATIONLEVEL, std::bit_cast<DWORD>(1.0f)}, {D3DRS_MAXTESSELLATIONLEVEL, std::bit_cast<DWORD>(1.0f)},
    {D3DRS_ADAPTIVETESS_X, 0}, {D3DRS_ADAPTIVETESS_Y, 0}, {D3DRS_ADAPTIVETESS_Z, std::bit_cast<DWORD>(1.0f)},
    {D3DRS_ADAPTIVETESS_W, 0}, {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE}, {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0xF}, {D3DRS_COLORWRITEENABLE2, 0xF}, {D3DRS_COLORWRITEENABLE3, 0xF},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF}, {D3DRS_SRGBWRITEENABLE, 0}, {D3DRS_DEPTHBIAS, 0}, {D3DRS_WRAP8, 0},
    {D3DRS_WRAP9, 0}, {D3DRS_WRAP10, 0}, {D3DRS_WRAP11, 0}, {D3DRS_WRAP12, 0}, {D3DRS_WRAP13, 0},
    {D3DRS_WRAP14, 0}, {D3DRS_WRAP15, 0}, {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE}, {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

// The render state numbers a 3D state cache reads back.
std::vector<DWORD> CachedRenderStates()
{
    // Built by number, independently of kRenderDefaults, so that a state left out of either list
    // shows up when the two are compared. The numbers are appended in ascending order, which the
    // comparison with a sorted table relies on.
    std::vector<DWORD> states;
    // Both ends are included: span(145, 148) adds the four states 145, 146, 147 and 148.
    const auto span = [&](DWORD first, DWORD last) {
        for (DWORD state = first; state <= last; ++state)
            states.push_back(state);
    };
    // Numbers up to 48 that form no long run. Together with the runs below they come to 22 + 81 =
    // 103 states.
    for (DWORD state : {7, 8, 9, 14, 15, 16, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 34, 35, 36, 37, 38, 48})
        states.push_back(state);
    // The gaps between the runs are numbers the list leaves out, such as 138, 144 and 153. A new
    // state has to go in at its sorted place, not at the end.
    span(52, 60), span(128, 137), span(139, 143), span(145, 148), states.push_back(151), states.push_back(152);
    span(154, 163), span(165, 168), span(170, 176), span(178, 195), span(198, 209);
    return states;
}

// The stage states it reads, with their defaults on stage 0 and on the other stages.
struct StageDefault {
    DWORD state;
    DWORD first;
    DWORD others;
};
// D3DTSS_TEXCOORDINDEX is absent because its default is the number of the stage itself, which two
// columns cannot express; ExpectDefaultStates checks it on its own. These 17 entries and that one
// make the 18 states per stage that the state block test counts.
const StageDefault kStageDefaults[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_DISABLE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_CURRENT}, {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, D3DTOP_DISABLE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_CURRENT},
    {D3DTSS_BUMPENVMAT00, 0, 0}, {D3DTSS_BUMPENVMAT01, 0, 0}, {D3DTSS_BUMPENVMAT10, 0, 0},
    {D3DTSS_BUMPENVMAT11, 0, 0}, {D3DTSS_BUMPENVLSCALE, 0, 0}, {D3DTSS_BUMPENVLOFFSET, 0, 0},
    {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE, D3DTTFF_DISABLE}, {D3DTSS_COLORARG0, D3DTA_CURRENT, D3DTA_CURRENT},
    {D3DTSS_ALPHAARG0, D3DTA_CURRENT, D3DTA_CURRENT}, {D3DTSS_RESULTARG, D3DTA_CURRENT, D3DTA_CURRENT},
    {D3DTSS_CONSTANT, 0xFFFFFFFF, 0xFFFFFFFF},
};

// Reads the state back through the getters and compares it with the tables, changing nothing on
// the device. An ASSERT in here leaves this helper but not the test that called it, so the caller
// carries on after a failed read.
void ExpectDefaultStates(IDirect3DDevice9* device)
{
    DWORD value = 0;
    for (const StateDefault& d : kRenderDefaults) {
        // A refused read must stop the loop, because value would still hold the answer for the
        // previous state and the comparison below would mean nothing.
        ASSERT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(d.state), &value), D3D_OK);
        EXPECT_EQ(value, d.value) << "render state " << d.state;
    }
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (const StageDefault& d : kStageDefaults) {
            ASSERT_EQ(device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(d.state), &value),
                      D3D_OK);
            EXPECT_EQ(value, stage == 0 ? d.first : d.others) << "stage " << stage << " state " << d.state;
        }
        // Stage n reads texture coordinate set n by default, so stage 3 must answer 3.
        device->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &value);
        EXPECT_EQ(value, stage);
    }
    D3DMATERIAL9 material{};
    // A non-zero power goes in so that the zero expected below can only come from the device
    // writing the struct.
    material.Power = 9.0f;
    device->GetMaterial(&material);
    EXPECT_EQ(material.Power, 0.0f);
    EXPECT_EQ(material.Diffuse.a, 0.0f);
    // The bogus pointer shows that the getter really stores null when no declaration is set; a
    // variable starting at null would pass even if nothing were written. It is never dereferenced.
    IDirect3DVertexDeclaration9* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
    device->GetVertexDeclaration(&declaration);
    EXPECT_EQ(declaration, nullptr);
    float constants[256 * 4];
    // Filling with ones first means that the count of 1024 zeros below proves all 256 registers of
    // four floats were written.
    std::fill(std::begin(constants), std::end(constants), 1.0f);
    ASSERT_EQ(device->GetVertexShaderConstantF(0, constants, 256), D3D_OK);
    EXPECT_EQ(std::count(std::begin(constants), std::end(constants), 0.0f), 256 * 4);
    // A sample of the sampler states rather than the full set. They are read from sampler 1, one
    // of the sixteen that ChangeEverything alters.
    const StateDefault sampler[] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
                                    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
                                    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXANISOTROPY, 1}};
    for (const StateDefault& d : sampler) {
        device->GetSamplerState(1, static_cast<D3DSAMPLERSTATETYPE>(d.state), &value);
        EXPECT_EQ(value, d.value) << "sampler state " << d.state;
    }
    // The same trick as for the declaration: the value 1 has to be overwritten with null.
    IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr);
    // The default transforms are identity matrices. The matrix starts out as zeros, so the ones on
    // the diagonal must come from the device. ChangeEverything sets these same five transforms
    // with _11 at 2, which would show here if it survived.
    for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0, D3DTS_TEXTURE7}) {
        D3DMATRIX m{};
        device->GetTransform(t, &m);
        EXPECT_EQ(m._11, 1.0f);
        EXPECT_EQ(m._44, 1.0f);
        EXPECT_EQ(m._41, 0.0f);
    }
}

// Guards the table that the other tests lean on: comparing the sorted numbers catches a missing,
// doubled or mistyped state, which a check of the size alone could let through.
TEST(DeviceTest, TheStateTableIsEveryCachedRenderState)
{
    std::vector<DWORD> table;
    for (const StateDefault& d : kRenderDefaults)
        table.push_back(d.state);
    // The table is not in numeric order (D3DRS_ZWRITEENABLE, 14, follows D3DRS_SHADEMODE, 9),
    // while CachedRenderStates returns ascending numbers.
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, CachedRenderStates());
    EXPECT_EQ(table.size(), 103u);
}

TEST(DeviceTest, StartsWithTheDirect3DDefaults)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ExpectDefaultStates(device.Get());
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
    // With no SetViewport call yet, the viewport covers the whole back buffer.
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 48u);
    // The windowed back buffer takes the desktop format; one back buffer.
    EXPECT_EQ(device.Parameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(device.Parameters().BackBufferCount, 1u);
    DWORD value = 0;
    // The numbers just outside the known range: 7 is the lowest state in the table and 209 the
    // highest, so 6 and 210 must be refused, one by the getter and the other by the setter.
    EXPECT_EQ(device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(6), &value), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(210), 0), D3DERR_INVALIDCALL);
}

// Every state the device keeps, set to a value other than its default.
void ChangeEverything(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    // Runs over numbers that are no render state as well, and so ignores the results. The value is
    // derived from the number, so a mix-up between two states shows: state 7 gets 52 and state 8
    // gets 59. StateBlockCapturesAndRestoresEveryState repeats the formula, so the two must change
    // together.
    for (DWORD state = 0; state < 256; ++state)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), state * 7 + 3);
    // Types stay below 100, so each pair of stage and type has its own value: stage 3, type 1 gets
    // 301. The reader in the state block test uses the same formula.
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (DWORD type = 1; type <= 32; ++type)
            device->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), stage * 100 + type);
    }
    // Sampler 2, type 5 gets 2 * 50 + 5 + 9 = 114. Types stay below 50, so no two samplers share a
    // value.
    for (DWORD sampler = 0; sampler < 16; ++sampler) {
        for (DWORD type = 1; type <= 13; ++type)
            device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), sampler * 50 + type + 9);
    }
    D3DMATRIX m{};
    m._11 = 2.0f;
    m._43 = 5.0f;
    for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0, D3DTS_TEXTURE7})
        device->SetTransform(t, &m);
    // Lies inside the smallest device this helper is used on, 64 by 48: the right edge is 24 and
    // the bottom edge 15. A viewport beyond the render target would be refused.
    const D3DVIEWPORT9 viewport{4, 5, 20, 10, 0.25f, 0.75f};
    device->SetViewport(&viewport);
    D3DMATERIAL9 material{};
    material.Power = 3.0f;
    device->SetMaterial(&material);
    // Set as a vertex format rather than a declaration, so GetFVF must give back this exact value
    // after the state block is applied.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // The texture may be null, which leaves stage 1 empty. The loss test passes null so that no
    // binding stands in the way of its later Reset.
    device->SetTexture(1, texture);
    // The registers the scene objects' shader path writes.
    float constants[64 * 4];
    for (int i = 0; i < 64 * 4; ++i)
        constants[i] = static_cast<float>(i) + 0.5f;
    // Two separate runs are written from one array: registers 0 to 7 take floats 0 to 31, and
    // registers 32 to 63 take floats 32 to 159. Register 32 therefore starts with 32.5, and
    // registers 8 to 31 stay at zero.
    device->SetVertexShaderConstantF(0, constants, 8);
    device->SetVertexShaderConstantF(32, constants + 8 * 4, 32);
}

TEST(DeviceTest, StateBlockCapturesAndRestoresEveryState)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    ComPtr<IDirect3DStateBlock9> defaults;
    ComPtr<IDirect3DStateBlock9> changed;
    // Creating a block captures the state of that moment, so defaults holds the untouched device
    // and needs no Capture call. It must be made before ChangeEverything runs.
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, defaults.Out()), D3D_OK);
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, changed.Out()), D3D_OK);
    ChangeEverything(device.Get(), texture);
    // This block was also created with the defaults in it, so its contents after Apply show that
    // Capture took the state afresh.
    ASSERT_EQ(changed->Capture(), D3D_OK);

    // Going back to the defaults first matters: without it the device would still hold the changed
    // values, and the second Apply could do nothing and still pass.
    ASSERT_EQ(defaults->Apply(), D3D_OK);
    ExpectDefaultStates(device.Get());
    ASSERT_EQ(changed->Apply(), D3D_OK);

    DWORD value = 0;
    for (DWORD state = 0; state < 256; ++state) {
        // The numbers the device refuses are skipped here. TheStateTableIsEveryCachedRenderState
        // and the defaults check cover which states exist.
        if (device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value) == D3D_OK) {
            EXPECT_EQ(value, state * 7 + 3) << "render state " << state;
        }
    }
    int stageStates = 0;
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (DWORD type = 1; type <= 32; ++type) {
            if (device->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &value) == D3D_OK) {
                EXPECT_EQ(value, stage * 100 + type) << "stage " << stage << " state " << type;
                ++stageStates;
            }
        }
    }
    // Counting the successful reads keeps the loop from passing by refusing everything: the 17
    // table entries and D3DTSS_TEXCOORDINDEX must be readable on each of the 8 stages, 144 in all.
    EXPECT_EQ(stageStates, 8 * 18);
    for (DWORD sampler = 0; sampler < 16; ++sampler) {
        for (DWORD type = 1; type <= 13; ++type) {
            device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value);
            EXPECT_EQ(value, sampler * 50 + type + 9);
        }
    }
    D3DMATRIX m{};
    device->GetTransform(D3DTS_TEXTURE7, &m);
    EXPECT_EQ(m._11, 2.0f);
    EXPECT_EQ(m._43, 5.0f);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 4u);
    EXPECT_EQ(viewport.MaxZ, 0.75f);
    D3DMATERIAL9 material{};
    device->GetMaterial(&material);
    EXPECT_EQ(material.Power, 3.0f);
    device->GetFVF(&value);
    EXPECT_EQ(value, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ComPtr<IDirect3DBaseTexture9> bound;
    device->GetTexture(1, bound.Out());
    EXPECT_EQ(bound, texture);
    // GetTexture adds a reference, which is given back here.
    bound.Reset();
    float constants[256 * 4];
    ASSERT_EQ(device->GetVertexShaderConstantF(0, constants, 256), D3D_OK);
    for (int i = 0; i < 256 * 4; ++i) {
        const int reg = i / 4;
        // Undoes the packing in ChangeEverything. Register 32 starts at i = 128, and 128 - 96 +
        // 0.5 = 32.5, the float stored there. The registers between the runs and from 64 on must
        // read zero.
        const float expected = reg < 8 ? i + 0.5f : reg >= 32 && reg < 64 ? i - 24 * 4 + 0.5f : 0.0f;
        EXPECT_EQ(constants[i], expected) << "register " << reg;
    }

    // Putting the defaults back empties stage 1, so the texture is no longer bound when the blocks
    // and then the texture itself are released.
    defaults->Apply();
    changed.Reset();
    defaults.Reset();
    texture.Reset();
}

TEST(DeviceTest, StateBlockCapturesTheDeclaration)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    device->SetVertexDeclaration(declaration);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), D3D_OK);
    // Setting a vertex format replaces the declaration on the device, so Apply has something to
    // restore.
    device->SetFVF(D3DFVF_XYZRHW);
    // The block keeps the declaration alive.
    device->SetVertexDeclaration(nullptr);
    // Gives up the reference from creation. The device dropped its own when the declaration was
    // cleared, so the one that remains is the block's. From here on the pointer is valid only
    // through the block.
    EXPECT_EQ(declaration->Release(), 1u);
    ASSERT_EQ(block->Apply(), D3D_OK);
    IDirect3DVertexDeclaration9* current = nullptr;
    device->GetVertexDeclaration(&current);
    EXPECT_EQ(current, declaration);
    // Starts at 1 so that the zero must be written by the device: with a declaration in place
    // there is no vertex format to report.
    DWORD fvf = 1;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
    // Balances the reference GetVertexDeclaration added. The device's binding is cleared next and
    // the block goes last, as it has kept the declaration alive.
    current->Release();
    device->SetVertexDeclaration(nullptr);
    block->Release();
}

TEST(DeviceTest, ShaderConstantsStayWithinTheirRegisters)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    const float four[4] = {1, 2, 3, 4};
    float out[8] = {};
    // Register 255 is the last of 256, so one register fits there and two would end at 257. The
    // refused calls must also leave the registers as they were, which the read at the end checks.
    EXPECT_EQ(device->SetVertexShaderConstantF(255, four, 1), D3D_OK);
    EXPECT_EQ(device->SetVertexShaderConstantF(255, four, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShaderConstantF(256, four, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetVertexShaderConstantF(0, nullptr, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->GetVertexShaderConstantF(255, out, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->GetVertexShaderConstantF(254, out, 2), D3D_OK);
    // The read starts at register 254, so out[0] to out[3] are that untouched register and out[4]
    // to out[7] are register 255, whose last float is 4.
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[7], 4.0f);
}

// Walks the device through its states in order: lost, ready for a reset, refused while resources
// are held, failing on demand, and working again. TestCooperativeLevel tells which state it is in.
TEST(DeviceTest, LossAndResetBringBackTheDefaults)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr), D3D_OK);
    ComPtr<IDirect3DTexture9> kept;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, kept.Out(), nullptr), D3D_OK);
    ChangeEverything(device.Get(), nullptr);

    D3D9LoseDevice(device.Get());
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // While the device is lost, a reset fails with the same code. Only after D3D9AllowReset does
    // the answer change to D3DERR_DEVICENOTRESET.
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_DEVICELOST);
    // Drawing on a lost device does nothing and succeeds.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);

    D3D9AllowReset(device.Get());
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Video-memory resources must go before a reset; system memory stays.
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_INVALIDCALL);
    texture.Reset();
    // A reference to the back buffer blocks the reset just as a video-memory texture does, because
    // the swap chain has to be replaced.
    ComPtr<IDirect3DSurface9> backBuffer;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out());
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_INVALIDCALL);
    backBuffer.Reset();

    // Two resets are made to fail, and the third goes through. D3D9AllowReset is called again
    // after each failure, before the next try.
    D3D9FailNextResets(device.Get(), 2, D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_DEVICELOST);
    D3D9AllowReset(device.Get());
    EXPECT_EQ(device->Reset(&device.Parameters()), D3DERR_DEVICELOST);
    D3D9AllowReset(device.Get());
    ASSERT_EQ(device->Reset(&device.Parameters()), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    ExpectDefaultStates(device.Get());
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    // ChangeEverything had moved the viewport to (4, 5), so zero and the full width show that the
    // reset set it anew.
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 64u);

    // The device draws again.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device.BackBuffer()[10], 0xFF00FF00u);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The system-memory texture was held through the whole loss and did not stand in the way of
    // the successful Reset.
    kept.Reset();
}

TEST(DeviceTest, AResetThatCannotMakeItsSwapChainFailsAndKeepsTheOldOne)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9SetVideoMemory(device.Get(), 1u << 20);
    // 1024 * 1024 pixels of 4 bytes against a budget of 1 MB, so the new back buffer cannot fit.
    D3DPRESENT_PARAMETERS parameters = D3D9TestDevice::GameParameters(1024, 1024);  // 4 MB
    EXPECT_EQ(device->Reset(&parameters), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ComPtr<IDirect3DSurface9> backBuffer;
    // After the failed reset the old 64-pixel-wide back buffer must still be there to fetch.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    // Must be released before the next Reset, which refuses to run while a back buffer is held.
    // The original 64 by 48 buffer needs about 12 KB and fits the budget.
    backBuffer.Reset();
    ASSERT_EQ(device->Reset(&device.Parameters()), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST(DeviceTest, ResetSwitchesSizeAndFormat)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = D3D9TestDevice::GameParameters(32, 16);
    parameters.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    ComPtr<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out()), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    backBuffer.Reset();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    // BackBuffer gives 32-bit pixels even for a 16-bit format. Pure red is chosen because it
    // survives the trip through five bits: 255 becomes 31 and widens to 255 again.
    EXPECT_EQ(device.BackBuffer()[0], 0xFFFF0000u);
}

TEST(DeviceTest, RunsOutOfVideoMemoryWhenTold)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9SetVideoMemory(device.Get(), 3u << 20);
    EXPECT_EQ(device->GetAvailableTextureMem(), 3u << 20);
    ComPtr<IDirect3DTexture9> first;
    ComPtr<IDirect3DTexture9> second;
    ComPtr<IDirect3DTexture9> system;
    // 512 x 512 x 4 bytes is one megabyte.
    ASSERT_EQ(device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, first.Out(), nullptr), D3D_OK);
    EXPECT_EQ(device->GetAvailableTextureMem(), 2u << 20);
    // Needs 4 MB with 2 MB left. The failed call must leave the output pointer null.
    EXPECT_EQ(device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, second.Out(), nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(second, nullptr);
    // The same size succeeds in system memory, which is not charged to the video memory budget.
    EXPECT_EQ(device->CreateTexture(1024, 1024, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, system.Out(), nullptr), D3D_OK);
    first.Reset();
    // Releasing the texture returns its megabyte to the budget.
    EXPECT_EQ(device->GetAvailableTextureMem(), 3u << 20);
    system.Reset();
}

TEST(DeviceTest, RecordsTheCallsItReceives)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9RecordCalls(device.Get(), true);
    device->SetRenderState(D3DRS_ALPHAREF, 77);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    ASSERT_EQ(DrawTestQuad(device.Get(), 1, 2, 3, 4, 0x80FFFFFF), D3D_OK);
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
    // The two state calls come from the test; the other four, SetFVF, BeginScene, Draw and
    // EndScene, come from DrawTestQuad, which opens and closes its own scene.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, D3D9CallKind::SetRenderState);
    EXPECT_EQ(calls[0].state, static_cast<DWORD>(D3DRS_ALPHAREF));
    EXPECT_EQ(calls[0].value, 77u);
    EXPECT_EQ(calls[1].stage, 1u);
    EXPECT_EQ(calls[2].kind, D3D9CallKind::SetFVF);
    EXPECT_EQ(calls[3].kind, D3D9CallKind::BeginScene);
    const D3D9Call& draw = calls[4];
    EXPECT_EQ(draw.kind, D3D9CallKind::Draw);
    EXPECT_EQ(draw.primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.fvf, kTestVertexFvf);
    ASSERT_EQ(draw.vertices.size(), 6 * sizeof(TestVertex));
    TestVertex last{};
    // The recorder keeps raw bytes, so the sixth vertex is copied out into a TestVertex. It is the
    // lower left corner of the quad at (1, 2), 3 wide and 4 high, moved by half a pixel: x = 1 -
    // 0.5 and y = 2 + 4 - 0.5.
    std::memcpy(&last, draw.vertices.data() + 5 * sizeof(TestVertex), sizeof last);
    EXPECT_EQ(last.x, 0.5f);
    EXPECT_EQ(last.y, 5.5f);
    EXPECT_EQ(last.diffuse, 0x80FFFFFFu);
    EXPECT_EQ(calls[5].kind, D3D9CallKind::EndScene);
    D3D9RecordCalls(device.Get(), false);
}

TEST(DeviceTest, RecordsTheSceneCallsAndWhatBufferDrawsUse)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    const TestVertex corners[4] = {{0, 0, 0, 1, 1, 0, 0}, {8, 0, 0, 1, 2, 0, 0}, {0, 8, 0, 1, 3, 0, 0},
                                   {8, 8, 0, 1, 4, 0, 0}};
    // Vertex 0 is left out on purpose, so that a recorder copying from the start of the buffer
    // would be told apart from one starting at the lowest index.
    const UINT indices[6] = {1, 2, 3, 3, 2, 1};
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof corners, D3DUSAGE_DYNAMIC, kTestVertexFvf, D3DPOOL_SYSTEMMEM,
                                         &vertices, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX32, D3DPOOL_SYSTEMMEM, &indexBuffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, corners, sizeof corners);
    vertices->Unlock();
    indexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    indexBuffer->Unlock();
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);

    // Recording starts after the buffers are filled, so the ten calls counted below are just those
    // from SetMaterial to EndScene.
    D3D9RecordCalls(device.Get(), true);
    D3DMATERIAL9 material{};
    material.Emissive.g = 0.5f;
    device->SetMaterial(&material);
    device->SetVertexDeclaration(declaration);
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetVertexShaderConstantF(32, constants, 2);
    device->SetFVF(kTestVertexFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(TestVertex));
    device->SetIndices(indexBuffer);
    device->BeginScene();
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1, 3, 0, 2), D3D_OK);
    // A draw from client memory unbinds the buffers without a call of the caller's.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(TestVertex)), D3D_OK);
    device->EndScene();
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
    D3D9RecordCalls(device.Get(), false);
    // Six set-up calls, BeginScene, two draws and EndScene. The unbinding that DrawPrimitiveUP
    // causes must not appear as an entry of its own.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].kind, D3D9CallKind::SetMaterial);
    EXPECT_EQ(calls[0].material.Emissive.g, 0.5f);
    EXPECT_EQ(calls[1].kind, D3D9CallKind::SetVertexDeclaration);
    EXPECT_EQ(calls[1].object, declaration);
    EXPECT_EQ(calls[2].kind, D3D9CallKind::SetVertexShaderConstantF);
    EXPECT_EQ(calls[2].state, 32u);
    EXPECT_EQ(calls[2].value, 2u);
    EXPECT_EQ(calls[2].constants, std::vector<float>(constants, constants + 8));
    EXPECT_EQ(calls[4].kind, D3D9CallKind::SetStreamSource);
    EXPECT_EQ(calls[4].object, vertices);
    EXPECT_EQ(calls[4].value, sizeof(TestVertex));
    EXPECT_EQ(calls[5].kind, D3D9CallKind::SetIndices);
    EXPECT_EQ(calls[5].object, indexBuffer);
    const D3D9Call& draw = calls[7];
    ASSERT_EQ(draw.kind, D3D9CallKind::Draw);
    EXPECT_EQ(draw.object, nullptr);
    // The vertices from the lowest index on, and the indices drawn.
    ASSERT_EQ(draw.vertices.size(), 3 * sizeof(TestVertex));
    TestVertex firstUsed{};
    std::memcpy(&firstUsed, draw.vertices.data(), sizeof firstUsed);
    // Index 1 is the lowest, so the copy starts at corners[1], whose diffuse is 2. The indices are
    // recorded as they were, not shifted to the copied range.
    EXPECT_EQ(firstUsed.diffuse, 2u);
    EXPECT_EQ(draw.indices, std::vector<UINT>(indices, indices + 6));
    EXPECT_EQ(calls[8].kind, D3D9CallKind::Draw);
    EXPECT_EQ(calls[9].kind, D3D9CallKind::EndScene);
    // Only a draw of client indices unbinds the index buffer.
    device->SetIndices(nullptr);
    declaration->Release();
    indexBuffer->Release();
    vertices->Release();
}

// A range of vertices that runs past the end of the buffer is no read there: the draw takes
// the vertices its indices reach.
TEST(DeviceTest, AnIndexedDrawFromABufferReadsOnlyTheVerticesItsIndicesReach)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    const TestVertex corners[3] = {{0, 0, 0, 1, 1, 0, 0}, {8, 0, 0, 1, 2, 0, 0}, {0, 8, 0, 1, 3, 0, 0}};
    const WORD indices[3] = {0, 1, 2};
    ComPtr<IDirect3DVertexBuffer9> vertices;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof corners, 0, kTestVertexFvf, D3DPOOL_SYSTEMMEM, vertices.Out(), nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, indexBuffer.Out(), nullptr),
              D3D_OK);
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, corners, sizeof corners);
    indexBuffer->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof indices);
    device->SetFVF(kTestVertexFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(TestVertex));
    device->SetIndices(indexBuffer);
    D3D9RecordCalls(device.Get(), true);
    device->BeginScene();
    // Claims 1000 vertices where the buffer holds 3. The indices 0 to 2 decide what is read, so
    // the recorded draw carries three vertices.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 1000, 0, 1), D3D_OK);
    device->EndScene();
    const std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Get());
    D3D9RecordCalls(device.Get(), false);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].vertices.size(), sizeof corners);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
}

TEST(DeviceTest, RenderTargetsViewportsAndCopies)
{
    D3D9TestDevice device(64, 48);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(),
                                    nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> level;
    ComPtr<IDirect3DSurface9> backBuffer;
    texture->GetSurfaceLevel(0, level.Out());
    device->GetRenderTarget(0, backBuffer.Out());

    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    // Setting a render target resets the viewport to cover it, which is why the width is 32 here
    // and 64 again once the back buffer returns. A viewport of 64 by 48 does not fit the 32 by 32
    // target.
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 32u);
    const D3DVIEWPORT9 tooBig{0, 0, 64, 48, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooBig), D3DERR_INVALIDCALL);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const RECT square{8, 8, 16, 16};
    ASSERT_EQ(device->ColorFill(level, &square, 0xFFFFFF00), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);

    // The copy of the render target lands at (20, 10) of the back buffer.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Source and destination are both 32 by 32, so the copy is not scaled and each pixel can be
    // traced.
    const RECT whole{0, 0, 32, 32}, place{20, 10, 52, 42};
    ASSERT_EQ(device->StretchRect(level, &whole, backBuffer, &place, D3DTEXF_NONE), D3D_OK);
    const std::vector<DWORD> pixels = device.BackBuffer();
    // Back-buffer pixel (20, 10) is texel (0, 0), the blue clear colour. Pixel (29, 19) is texel
    // (9, 9), inside the yellow square from 8 to 16. Pixel (20, 9) lies one row above the copy and
    // stays black.
    EXPECT_EQ(pixels[10 * 64 + 20], 0xFF0000FFu);
    EXPECT_EQ(pixels[(10 + 9) * 64 + 20 + 9], 0xFFFFFF00u);
    EXPECT_EQ(pixels[9 * 64 + 20], 0xFF000000u);
    EXPECT_EQ(device->StretchRect(level, nullptr, level, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);

    // Drawing outside a scene is refused.
    const TestVertex point{0, 0, 0, 1, 0, 0, 0};
    device->SetFVF(kTestVertexFvf);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3DERR_INVALIDCALL);

    backBuffer.Reset();
    level.Reset();
    texture.Reset();
}

// The worker thread makes and fills system-memory textures and may upload them;
// the device's thread draws them.
TEST(DeviceTest, ResourcesComeFromAnyThread)
{
    D3D9TestDevice device(16, 16);
    ASSERT_EQ(device.Result(), D3D_OK);
    ComPtr<IDirect3DTexture9> source;
    ComPtr<IDirect3DTexture9> texture;
    // Written by the worker and read after join, which orders the accesses. EXPECT is kept on the
    // test's own thread.
    HRESULT present = D3D_OK, clear = D3D_OK;
    std::thread worker([&] {
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out(), nullptr);
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.Out(), nullptr);
        WriteTexels(source, RECT{0, 0, 4, 4}, [](UINT, UINT) { return 0xFF804020u; });
        device->UpdateTexture(source, texture);
        // Creating and uploading work on the worker, but Present and Clear belong to the thread
        // that owns the device and are refused.
        present = device->Present(nullptr, nullptr, nullptr, nullptr);
        clear = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    });
    worker.join();
    EXPECT_EQ(present, D3DERR_INVALIDCALL);
    EXPECT_EQ(clear, D3DERR_INVALIDCALL);
    ASSERT_TRUE(source && texture);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    // The default stage 0 multiplies the texture by the vertex colour, so white leaves the texel
    // 0xFF804020 unchanged.
    ASSERT_EQ(DrawTestQuad(device.Get(), 0, 0, 4, 4, 0xFFFFFFFF), D3D_OK);
    // The binding is cleared first, so that the release on the other thread below is not held up
    // by the device.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(device.BackBuffer()[2 * 16 + 2], 0xFF804020u);
    std::thread([&] { texture.Reset(); }).join();
    source.Reset();
}

// The picture of the back buffer and the mouse go through one placement: a click
// over a mark lands on the mark's back-buffer position, in full screen (the
// display letterboxed, entered as the game does it) and in a window the desktop stretched.
TEST(DeviceTest, AClickLandsOnTheBackBufferPositionShownUnderThePointer)
{
    const struct {
        const char* name;
        bool fullScreen;
        UINT width;
        UINT height;
    } cases[] = {{"full screen", true, 800, 600}, {"stretched window", false, 800, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3D9TestDevice device(c.width, c.height);
        ASSERT_EQ(device.Result(), D3D_OK);
        const HWND window = device.Window();
        ShowWindow(window, SW_SHOW);
        if (c.fullScreen) {
            // A popup over the display as it measures before the mode changes, then the reset.
            SetWindowLongA(window, GWL_STYLE, WS_POPUP);
            SetWindowPos(window, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                         SWP_SHOWWINDOW);
            // A copy, so the device's own windowed parameters stay as they were.
            D3DPRESENT_PARAMETERS parameters = device.Parameters();
            parameters.Windowed = FALSE;
            parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
            ASSERT_EQ(device->Reset(&parameters), D3D_OK);
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), static_cast<int>(c.width));
        } else {
            // Stretches the two axes by different amounts, 1000 / 800 = 1.25 and 560 / 600 = 0.93,
            // so a mapping that swaps them or uses one factor for both would miss the mark.
            InjectHostResize(window, 1000, 560);
        }
        device.Recording().Pump();
        const SIZE host = HostWindowSize(window);
        // At equal sizes a click would land correctly without any mapping, and the test would
        // prove nothing.
        ASSERT_NE(host.cx, static_cast<LONG>(c.width)) << "the host window shows the picture unscaled";

        // Has to be switched on before Present, since the picture read below is the one that
        // Present shows.
        D3D9KeepWindowPictures(device.Get(), true);
        const D3DRECT mark{500, 300, 520, 320};
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->Clear(1, &mark, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const D3D9WindowPicture shown = D3D9LastWindowPicture(device.Get());
        D3D9KeepWindowPictures(device.Get(), false);
        ASSERT_GT(shown.width, 0);
        // The middle of the mark as the window shows it, in the host window's own pixels.
        LONG sumX = 0, sumY = 0, count = 0;
        // Averages the positions of the pixels in the mark's exact colour. Pixels blended at the
        // edges by scaling do not match and are left out.
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                if (shown.pixels[static_cast<size_t>(y * shown.width + x)] == 0xFFFF0000u) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
        ASSERT_GT(count, 0);
        // The picture and the host window may differ in size, so the average is scaled from one to
        // the other. In a 1000-wide picture filled by the 800-wide buffer, the mark spans 625 to
        // 650, and its middle near 637 maps back to about 510.
        const int hostX = static_cast<int>(static_cast<double>(sumX) / count * host.cx / shown.width);
        const int hostY = static_cast<int>(static_cast<double>(sumY) / count * host.cy / shown.height);

        // Drops messages left from showing and resizing the window, so the single button press
        // counted below is the injected one.
        device.Recording().messages.clear();
        InjectHostMouseButton(window, VK_LBUTTON, true, hostX, hostY);
        InjectHostMouseButton(window, VK_LBUTTON, false, hostX, hostY);
        device.Recording().Pump();
        const auto downs = device.Recording().Take(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u);
        // The mark runs from 500 to 520 and from 300 to 320, so its middle is (510, 310). One
        // pixel of tolerance covers the rounding on the way to the host window and back.
        EXPECT_NEAR(GET_X_LPARAM(downs[0].lParam), 510, 1);
        EXPECT_NEAR(GET_Y_LPARAM(downs[0].lParam), 310, 1);
    }
}

}  // namespace
