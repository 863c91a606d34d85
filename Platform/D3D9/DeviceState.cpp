/*
 * Supplies the starting values of a device's state, tells which state numbers exist, and manages
 * the references behind the bound objects. Defaults fills a zeroed DeviceState from the render
 * state table, and IsRenderState searches that same table, so a state accepted there also has a
 * default. Copying a DeviceState copies its raw pointers without taking references. A copy that is
 * to own its bindings therefore needs AddRefBindings, and later ReleaseBindings; one that is not
 * needs ForgetBindings.
 */
#include "Platform/D3D9/DeviceState.h"

#include <bit>
#include <initializer_list>

namespace {

constexpr DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

// Defaults uses state directly as an index into renderStates, so it must stay below
// kRenderStateCount.
struct StateValue {
    DWORD state;
    DWORD value;
};

// Render states and their Direct3D 9 defaults (D3DRS_ZENABLE follows the depth buffer).
constexpr StateValue kRenderDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, FloatBits(0.0f)},
    {D3DRS_FOGEND, FloatBits(1.0f)},
    {D3DRS_FOGDENSITY, FloatBits(1.0f)},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, 0},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, FloatBits(1.0f)},
    {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
    {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
    {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_PATCHEDGESTYLE, 0},
    {D3DRS_DEBUGMONITORTOKEN, 0},
    {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0x0000000F},
    {D3DRS_TWEENFACTOR, FloatBits(0.0f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, 3},
    {D3DRS_NORMALDEGREE, 1},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0},
    {D3DRS_ANTIALIASEDLINEENABLE, FALSE},
    {D3DRS_MINTESSELLATIONLEVEL, FloatBits(1.0f)},
    {D3DRS_MAXTESSELLATIONLEVEL, FloatBits(1.0f)},
    {D3DRS_ADAPTIVETESS_X, FloatBits(0.0f)},
    {D3DRS_ADAPTIVETESS_Y, FloatBits(0.0f)},
    {D3DRS_ADAPTIVETESS_Z, FloatBits(1.0f)},
    {D3DRS_ADAPTIVETESS_W, FloatBits(0.0f)},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE},
    {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0x0000000F},
    {D3DRS_COLORWRITEENABLE2, 0x0000000F},
    {D3DRS_COLORWRITEENABLE3, 0x0000000F},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
    {D3DRS_SRGBWRITEENABLE, 0},
    {D3DRS_DEPTHBIAS, 0},
    {D3DRS_WRAP8, 0},
    {D3DRS_WRAP9, 0},
    {D3DRS_WRAP10, 0},
    {D3DRS_WRAP11, 0},
    {D3DRS_WRAP12, 0},
    {D3DRS_WRAP13, 0},
    {D3DRS_WRAP14, 0},
    {D3DRS_WRAP15, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};
// Catches a row lost or added by mistake, but not a state listed twice in place of another.
static_assert(std::size(kRenderDefaults) == 103, "Direct3D 9 defines 103 render states");

// Used only to test whether a number is known. The numbers have gaps and end at D3DTSS_CONSTANT,
// which is 32, hence the 33 entries that each stage holds.
constexpr DWORD kStageStates[] = {
    D3DTSS_COLOROP,       D3DTSS_COLORARG1,     D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,     D3DTSS_BUMPENVMAT00,  D3DTSS_BUMPENVMAT01,
    D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11,  D3DTSS_TEXCOORDINDEX, D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_COLORARG0, D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG,     D3DTSS_CONSTANT,
};

// The braces zero all sixteen elements, so only the diagonal needs setting.
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

}  // namespace

// The result indexes DeviceState::transforms, so callers must test for -1 first. D3DTS_TEXTURE3
// gives 2 + 3 = 5, and the last slot, 10, must stay below kTransformSlots.
int TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    if (state == D3DTS_VIEW)
        return 0;
    if (state == D3DTS_PROJECTION)
        return 1;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return 2 + static_cast<int>(state - D3DTS_TEXTURE0);
    // Only the first world matrix has a slot; the further ones used for vertex blending fall
    // through to -1.
    if (state == D3DTS_WORLD)
        return 10;
    return -1;
}

// Being below kRenderStateCount is not enough: the numbering has gaps, and a number inside one has
// an array entry but is no state.
bool IsRenderState(DWORD state)
{
    for (const StateValue& entry : kRenderDefaults) {
        if (entry.state == state)
            return true;
    }
    return false;
}

bool IsStageState(DWORD state)
{
    for (DWORD known : kStageStates) {
        if (known == state)
            return true;
    }
    return false;
}

// The returned state binds no objects and so holds no references. Whatever is not set here, such
// as the material and the shader constants, stays zero from the member initialisers.
DeviceState DeviceState::Defaults(bool hasDepthBuffer, const D3DVIEWPORT9& viewport)
{
    DeviceState state;
    for (const StateValue& entry : kRenderDefaults)
        state.renderStates[entry.state] = entry.value;
    // Must follow the loop, which has just written the table's fixed D3DZB_FALSE to this state.
    state.renderStates[D3DRS_ZENABLE] = hasDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE;

    for (DWORD stage = 0; stage < kStageCount; ++stage) {
        auto& stageStates = state.stageStates[stage];
        // Only stage 0 is active, multiplying its texture with the current colour; a disabled
        // colour operation at stage 1 ends the chain there.
        stageStates[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stageStates[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stageStates[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stageStates[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stageStates[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stageStates[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the coordinate set of its own number, so stage 3 reads set 3.
        stageStates[D3DTSS_TEXCOORDINDEX] = stage;
        stageStates[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        stageStates[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        stageStates[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        stageStates[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        stageStates[D3DTSS_CONSTANT] = 0xFFFFFFFF;
    }

    // All 16 samplers get these values, though there are only 8 texture stages. Sampler states not
    // listed stay zero.
    for (auto& sampler : state.samplerStates) {
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_BORDERCOLOR] = 0;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        // With no mip filter, only one level of a texture is sampled until the program asks for
        // more.
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MIPMAPLODBIAS] = 0;
        sampler[D3DSAMP_MAXMIPLEVEL] = 0;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }

    // Zeroed matrices would collapse every vertex to the origin, so all eleven slots start as
    // identity.
    for (D3DMATRIX& m : state.transforms)
        m = Identity();
    state.viewport = viewport;
    return state;
}

// The state can be const because the counts live in the bound objects. Call this once for each
// copy that is to own its bindings; a second call would take references that a single
// ReleaseBindings does not give back.
void AddRefBindings(const DeviceState& state)
{
    for (IDirect3DBaseTexture9* texture : state.textures) {
        if (texture)
            texture->AddRef();
    }
    if (state.streamSource)
        state.streamSource->AddRef();
    if (state.indices)
        state.indices->AddRef();
    if (state.declaration)
        state.declaration->AddRef();
}

void ReleaseBindings(DeviceState& state)
{
    // Taken by reference to the pointer, so that the null written below lands in the state and not
    // in a local copy.
    for (IDirect3DBaseTexture9*& texture : state.textures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    if (state.streamSource)
        state.streamSource->Release();
    // Clearing each pointer after its release makes a second call harmless. The stream's offset
    // and stride keep their values.
    state.streamSource = nullptr;
    if (state.indices)
        state.indices->Release();
    state.indices = nullptr;
    if (state.declaration)
        state.declaration->Release();
    state.declaration = nullptr;
}

// Releases nothing: the references belong to the state this one was copied from, and giving them
// up here could destroy objects that state still uses.
void ForgetBindings(DeviceState& state)
{
    state.textures.fill(nullptr);
    state.streamSource = nullptr;
    state.indices = nullptr;
    state.declaration = nullptr;
}
