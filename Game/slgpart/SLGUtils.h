#pragma once
// The strategy map's drawing utilities that the other 3D screens share: the
// default filter states of a scene and the bloom pass.

#include "Platform/D3D9/D3D9.h"

class CRenderScene;
class CTaskInfo;
class CTexture;

// The whole-screen viewport, the default state block, mipmapping and the configured filter on stages 0 and 1;
// a scene gets the device attached. A failure is recorded as the fatal error and answered.
HRESULT SLGSetDefaultFilter(CRenderScene* scene);
// The bloom pass over the back buffer, between an EndScene and a BeginScene of the caller: 1, or E_INVALIDARG
// without a device or texture. It draws nothing yet.
HRESULT SLGDrawBloom(IDirect3DDevice9* device, CTexture* source, CTexture* work, INT radius, INT glowAlpha,
                     INT imageAlpha);

// The record of message 13 that the map works and the character screens send their parent.
struct SLGParentMessage {
    CTaskInfo* task;
    DWORD id;
    LPARAM first;
    LPARAM second;
};

// The parent's answer; 0 without a task or a parent.
int SendParentTaskMessage(CTaskInfo* task, DWORD id, LPARAM first, LPARAM second);
