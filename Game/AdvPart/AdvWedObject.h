#pragma once
// The adventure's 3D scene object as the adventure task reaches it: the
// state record it remembers and the control functions on the object's task.

#include "Platform/Win32Types.h"

class CTaskInfo;
class CVTexture;

// What the script or a sub-animation changed, in the order of the "AdWO" block.
struct WedObjectState {
    DWORD backgroundColour;
    float cameraPosition[3];
    float cameraLookAt[3];
    float fieldOfView;
    float nearPlane;
    float farPlane;
    DWORD fogColour;
    float fogDistanceA;
    float fogDistanceB;
    LONG bloomBlur;
    LONG bloomPower;
    LONG bloomShade;
    DWORD fadeColour;
    BYTE fadeAlpha;
};

struct WedObjectCreateParam {
    const char* sceneName;  // without extension
    DWORD mvPrio;
    DWORD drPrio;
    CVTexture* bloomSource;
    CVTexture* bloomWork;
    const WedObjectState* state;  // null for the scene's defaults
};

// The scene object is not built yet: the maker refuses with E_NOTIMPL, and
// every control reports a null task as "error" with E_INVALIDARG.
HRESULT TMakeAdvWedObject(CTaskInfo** slot, CTaskInfo* parent, const WedObjectCreateParam* param);
// 1 while the textures load, 0 once they are there.
HRESULT TCtrlWedObject_IsLoading(CTaskInfo* task);
HRESULT TCtrlWedObject_SetVisible(CTaskInfo* task, BOOL visible);
HRESULT TCtrlWedObject_ReleaseTextures(CTaskInfo* task);
HRESULT TCtrlWedObject_RestoreTextures(CTaskInfo* task);
HRESULT TCtrlWedObject_ClearSubAnimation(CTaskInfo* task);
