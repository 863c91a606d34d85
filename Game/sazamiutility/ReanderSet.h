#pragma once
// A placed object of a scene: the element it shows, its transform, draw order and
// flags, and up to three looping motion scripts that move, rotate and scale it.
// It draws its element's subsets with the render states its material and its
// flags select.

#include <string>

#include "Game/sazamiutility/MotionChannel.h"
#include "Game/sazamiutility/RenderElement.h"
#include "Platform/D3D9/D3DX9.h"

// Draw flags.
constexpr DWORD kDrawEnabled = 0x1;
constexpr DWORD kDrawMaterialStates = 0x2;
constexpr DWORD kDrawTexture = 0x4;
constexpr DWORD kDrawSecondStage = 0x8;
constexpr DWORD kDrawVertexShader = 0x10;
constexpr DWORD kDrawFog = 0x20;
constexpr DWORD kDrawExtraMatrix = 0x40;
constexpr DWORD kDrawDepthWrite = 0x80;
// Drawn with a depth range from 20 to 20000; its first draw clears 0x10 to 0x80 for good.
constexpr DWORD kDrawNearRange = 0x100;
constexpr DWORD kDrawFlagsDefault = 0xFFFFFEEF;

// The pass bits of a material's flags and the masks of the three passes.
constexpr DWORD kMaterialPassBits = 0xFF0000;
constexpr DWORD kPassOpaque = 0;
constexpr DWORD kPassAlpha = 0x10000;
constexpr DWORD kPassBlended = 0x60000;

struct SObjectTransform {
    D3DXVECTOR3 position{0, 0, 0};
    // Degrees about x, y, z.
    D3DXVECTOR3 rotation{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
};

// The vertex shader an owner may draw an object with, and its 32 constants for c32 to c63.
struct SceneShaderRecord {
    float constants[32][4];
    IDirect3DVertexShader9* shader;
};

constexpr size_t kReanderSetNameBytes = 259;

// The object commands: "wait", "move", "moveStep", "rotate", "rotateStep", "scale", "scaleStep",
// "recoverPos", "recoverRot", "recoverScale", "skip".
const SceneCommandTable& ObjectCommandTable();

class CReanderSet {
public:
    // Cut to 259 bytes.
    void SetName(LPCSTR name);
    // 1, or 0 for a channel above 2 or when memory runs out.
    int SetObjectMotion(DWORD channel, DWORD count, const SceneCommand* commands);
    // A channel of 3 or more: all three.
    void ClearMotion(DWORD channel);
    int StepObjectMotion(float seconds);
    // Scaling, rotation (yaw y, pitch x, roll z) and translation of the current values and their offsets.
    void BuildObjectWorldMatrix(D3DXMATRIX& world) const;
    // Nothing for pre-transformed vertices or a vertex-shader object.
    HRESULT SetWorldTransform(IDirect3DDevice9* device, const D3DXMATRIX* extra) const;

    HRESULT DrawSubset(BOOL refresh, DWORD subset, const D3DXMATRIX* world, const SceneShaderRecord* shader,
                       BOOL passes);
    HRESULT Draw(BOOL refresh, const D3DXMATRIX* world, const SceneShaderRecord* shader, BOOL passes);
    HRESULT DrawVisible(BOOL refresh, const D3DXMATRIX* world, const SceneShaderRecord* shader, BOOL passes);
    // 1 for a subset the pass leaves out.
    HRESULT DrawSubsetOnce(DWORD subset, BOOL passes);
    HRESULT DrawVisibleSubsetOnce(DWORD subset, BOOL passes);

    // 1 when another object of the draw list shows the same element.
    DWORD sharedElement = 0;
    // Null: the object is not drawn.
    CRenderElementEx* element = nullptr;
    std::string name;
    int priority = 0;
    DWORD drawFlags = kDrawFlagsDefault;
    DWORD passMask = kPassOpaque;
    SObjectTransform offset{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    SObjectTransform initial;
    SObjectTransform current;
    SceneMotionChannel motions[3];

private:
    HRESULT PrepareDraw(BOOL refresh, const D3DXMATRIX* world, const SceneShaderRecord* shader);
    HRESULT DrawTriangles(DWORD subset, BOOL passes, bool visible);
};
