#pragma once
// The map's bloom pass as a task: each frame at its draw priority the screen
// drawn so far glows through the two bloom textures, and the blurred copy
// stays in the second for the battle entry effect.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/D3D9/D3D9.h"

class CTaskInfo;
class CTexture;

class CWork_BloomTest : public ITaskWork {
public:
    ~CWork_BloomTest() override;
    // Lets go of the device's render target 0.
    void ReleaseDefaultTarget();
    // Keeps the device's viewport and render target 0 again.
    HRESULT TakeDefaultTarget();

    CTexture* copyTexture = nullptr;
    CTexture* blurTexture = nullptr;
    INT passCount = 0;
    INT firstAlpha = 0;
    INT secondAlpha = 0;
    D3DVIEWPORT9 viewport{};
    IDirect3DSurface9* defaultTarget = nullptr;
};

// Moves at `priority`, draws ten after it. The main screen's priority and the values without its filter.
constexpr DWORD SLG_BLOOM_PRIORITY = 7006;
constexpr INT SLG_BLOOM_DEFAULT_PASSES = 4;

HRESULT TMakeBloomTest(CTaskInfo* parent, CTaskInfo** slot, DWORD priority, INT passCount, INT firstAlpha,
                       INT secondAlpha);
