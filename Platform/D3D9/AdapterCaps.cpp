/*
 * Describes one fixed adapter from constants, without asking the real graphics driver. HalCaps and
 * AdapterIdentifier each build their structure on the first call and return the same object
 * afterwards. The format questions build on each other: DisplayModes picks the mode table,
 * IsDisplayFormat asks whether it is empty, and IsBackBufferFormat adds the formats with alpha.
 * IsResourceFormat stands apart and goes by usage, resource type and the pixel format lookup.
 */
#include "Platform/D3D9/AdapterCaps.h"

#include <cstring>

#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/PixelFormat.h"

namespace {

// Shared by the depth and the alpha test, so a change here alters what both advertise.
constexpr DWORD kAllCompares = D3DPCMPCAPS_NEVER | D3DPCMPCAPS_LESS | D3DPCMPCAPS_EQUAL | D3DPCMPCAPS_LESSEQUAL |
                               D3DPCMPCAPS_GREATER | D3DPCMPCAPS_NOTEQUAL | D3DPCMPCAPS_GREATEREQUAL |
                               D3DPCMPCAPS_ALWAYS;
// One mask for source and destination factors; a bit added here is advertised on both sides.
constexpr DWORD kBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                             D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                             D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                             D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_SRCALPHASAT | D3DPBLENDCAPS_BLENDFACTOR;
// Anisotropic filtering is offered for minification only; magnification stops at linear.
constexpr DWORD kFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                              D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                              D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
// Callers that check the capabilities take an operation without its bit here, such as
// D3DTOP_DOTPRODUCT3, as unavailable.
constexpr DWORD kTextureOps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                              D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                              D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT |
                              D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                              D3DTEXOPCAPS_BLENDFACTORALPHA | D3DTEXOPCAPS_BLENDCURRENTALPHA;

D3DCAPS9 MakeHalCaps()
{
    // Zeroed first, so whatever is not set below reads as absent, the stencil operations and cube
    // texture filters among them.
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
                   D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                             D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS;
    caps.ZCmpCaps = kAllCompares;
    caps.SrcBlendCaps = kBlendCaps;
    caps.DestBlendCaps = kBlendCaps;
    caps.AlphaCmpCaps = kAllCompares;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    // Without the POW2 and SQUAREONLY bits, a texture of 640 by 480 is advertised as allowed.
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps.TextureFilterCaps = kFilterCaps;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV |
                              D3DPTADDRESSCAPS_MIRRORONCE;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxTextureRepeat = 8192;
    // Equal to the longest side, so even 4096 by 1 stays within the ratio.
    caps.MaxTextureAspectRatio = 4096;
    caps.MaxAnisotropy = 16;
    caps.MaxVertexW = 1.0e10f;
    caps.GuardBandLeft = -32768.0f;
    caps.GuardBandTop = -32768.0f;
    caps.GuardBandRight = 32768.0f;
    caps.GuardBandBottom = 32768.0f;
    // The low word counts texture coordinate sets: two, matching coordinates 0 and 1 in
    // CreateVertexDeclaration.
    caps.FVFCaps = 2 & D3DFVFCAPS_TEXCOORDCOUNTMASK;
    caps.TextureOpCaps = kTextureOps;
    // Both limits use the same constant, so every advertised stage can have a texture of its own.
    caps.MaxTextureBlendStages = kBlendStages;
    caps.MaxSimultaneousTextures = kBlendStages;
    caps.MaxPointSize = 1.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    // A value above 0xFFFF tells callers that 32-bit indices are supported besides 16-bit ones.
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    // The largest layout CreateVertexDeclaration describes fits easily: 16 bytes of position, 8 of
    // colours and 32 of coordinates make 56.
    caps.MaxStreamStride = 255;
    // No shaders: the fixed pipeline only.
    caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
    caps.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    caps.MasterAdapterOrdinal = 0;
    caps.AdapterOrdinalInGroup = 0;
    caps.NumberOfAdaptersInGroup = 1;
    caps.NumSimultaneousRTs = 1;
    caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                 D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    return caps;
}

D3DADAPTER_IDENTIFIER9 MakeIdentifier()
{
    D3DADAPTER_IDENTIFIER9 identifier{};
    // strcpy checks no length, so each text must stay shorter than its array; DeviceName has only
    // 32 characters.
    std::strcpy(identifier.Driver, "hoshizue_gl");
    std::strcpy(identifier.Description, "OpenGL compatibility-profile renderer");
    std::strcpy(identifier.DeviceName, "\\\\.\\DISPLAY1");
    // Four 16-bit parts from the top down, which read as version 9.0.1.1.
    identifier.DriverVersion.QuadPart = (9ll << 48) | (0ll << 32) | (1ll << 16) | 1;
    // A fixed identity, so that the boot settings find the adapter again on every run.
    identifier.DeviceIdentifier = GUID{0x6E0C3A52, 0x1F4D, 0x4B8E, {0x9A, 0x27, 0x5D, 0x31, 0xC8, 0x0B, 0x7E, 0x44}};
    identifier.WHQLLevel = 0;
    return identifier;
}

// The three tables list the same sizes in the same order, so a mode index means the same size in
// each format.
constexpr D3DDISPLAYMODE kModes32[] = {
    {640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
constexpr D3DDISPLAYMODE kModes565[] = {
    {640, 480, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_R5G6B5}};
constexpr D3DDISPLAYMODE kModes555[] = {
    {640, 480, 60, D3DFMT_X1R5G5B5}, {800, 600, 60, D3DFMT_X1R5G5B5}, {1024, 768, 60, D3DFMT_X1R5G5B5}};

}  // namespace

const D3DCAPS9& HalCaps()
{
    // Built once even if several threads call first; the reference stays good until the program
    // ends.
    static const D3DCAPS9 caps = MakeHalCaps();
    return caps;
}

const D3DADAPTER_IDENTIFIER9& AdapterIdentifier()
{
    static const D3DADAPTER_IDENTIFIER9 identifier = MakeIdentifier();
    return identifier;
}

std::span<const D3DDISPLAYMODE> DisplayModes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_X8R8G8B8:
        return kModes32;
    case D3DFMT_R5G6B5:
        return kModes565;
    case D3DFMT_X1R5G5B5:
        return kModes555;
    default:
        // IsDisplayFormat relies on this empty span to tell that a format is not for display.
        return {};
    }
}

bool IsDisplayFormat(D3DFORMAT format)
{
    return !DisplayModes(format).empty();
}

bool IsBackBufferFormat(D3DFORMAT format)
{
    // The two extra formats are X8R8G8B8 and X1R5G5B5 with the unused bits serving as alpha.
    // R5G6B5 has no bits to spare, so it has no such partner.
    return IsDisplayFormat(format) || format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5;
}

bool IsResourceFormat(D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type)
{
    // Depth formats are settled before the general lookup: D16 passes as a surface and is refused
    // as a texture.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return format == D3DFMT_D16 && type == D3DRTYPE_SURFACE;
    if (type != D3DRTYPE_SURFACE && type != D3DRTYPE_TEXTURE)
        return false;
    // The remaining usage bits do not affect the answer.
    return FindPixelFormat(format) != nullptr;
}
