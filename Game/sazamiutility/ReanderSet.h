#pragma once
// A placed object of a scene: the element it shows, its transform, draw order and
// flags, and up to three looping motion scripts.

#include <string>

#include "Game/sazamiutility/RenderElement.h"
#include "Game/sazamiutility/SceneCommand.h"
#include "Platform/D3D9/D3DX9.h"

struct SObjectTransform {
    D3DXVECTOR3 position{0, 0, 0};
    // Degrees about x, y, z.
    D3DXVECTOR3 rotation{0, 0, 0};
    D3DXVECTOR3 scale{1, 1, 1};
};

constexpr size_t kReanderSetNameBytes = 259;

class CReanderSet {
public:
    // Cut to 259 bytes.
    void SetName(LPCSTR name);
    // 1, or 0 for a channel above 2 or when memory runs out.
    int SetObjectMotion(DWORD channel, DWORD count, const SceneCommand* commands);

    std::string name;
    int priority = 0;
    DWORD drawFlags = 0;
    SObjectTransform initial;
    SObjectTransform current;
    SceneScript motions[3];
    // Null: the object is not drawn.
    const CRenderElementEx* element = nullptr;
};
