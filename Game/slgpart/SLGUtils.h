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
// The bloom pass over the 800x600 back buffer, between an EndScene and a BeginScene of the caller: a glow
// of radius + 1 texels built in the two textures and drawn over the frame at the two alphas (their low
// bytes; 0 draws nothing). 1, E_INVALIDARG without a device or texture, else E_FAIL; the scene is ended.
HRESULT SLGDrawBloom(IDirect3DDevice9* device, CTexture* source, CTexture* work, INT radius, INT glowAlpha,
                     INT imageAlpha);

// Message 13 to the parent with a TaskRequest {task, id, first, second}; the parent's answer, 0 without a task
// or a parent.
int SendParentTaskMessage(CTaskInfo* task, DWORD id, LPARAM first, LPARAM second);

// How strongly a command at that pad level is held, 0..1: 32 or more sets the mask in `held` and counts;
// a weaker press clears it; no press at all keeps `held` and answers 1 while any of its bits are set.
float SLGInputStrengthOfLevel(BYTE level, DWORD* held, DWORD mask);
// The same at the command's level in the frame's input.
float SLGGetInputStrength(DWORD* held, DWORD mask);

// The map's yes/no question, under confirmation switch 17.
HRESULT SLGCreateQueryDialog(DWORD* answer, BYTE* clickByte, CTaskInfo* parent, CTaskInfo** slot, DWORD mvPrio,
                             LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption, DWORD options);
