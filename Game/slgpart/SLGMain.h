#pragma once
// The strategy main task as the adventure reaches it. The strategy screen is
// not built yet: this task sets its map up in its first frame, answers the
// adventure's controls and records them, and sends its requests only when
// asked to (SLGMainRequestParent).

#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGScriptDisplays.h"
#include "Game/slgpart/SlgMouse.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// The strategy main task's requests to its parent: a TaskRequest of one of these kinds.
constexpr DWORD SLG_REQUEST_LOAD = 0;            // argument: the chosen slot as the pointer's value, or -1 for none
constexpr DWORD SLG_REQUEST_TITLE = 1;           // argument: none
constexpr DWORD SLG_REQUEST_SUB_ADVENTURE = 2;   // argument: a SlgSubAdventureRequest, or null

struct SlgSubAdventureRequest {
    const char* label;     // or null
    const char* scenario;  // or null
};

struct SlgMainParam {
    CTaskInfo* parent;
    CTaskInfo** slot;
    DWORD mode;
};

class CWork_SlgMain : public CWork_SlgCommonPlace, public CWork_SlgMouse {
public:
    // The steps of the strategy flow the adventure switches between.
    static constexpr int STEP_MAP = 0;
    static constexpr int STEP_RESOURCE_WAIT = 1;
    // The map waits while the script runs an event; only here do the script's displays start.
    static constexpr int STEP_MESSAGE_WAIT = 2;

    bool mapSetUp = false;
    int step = STEP_MAP;
    int messageWaitReleases = 0;
    // The map has stopped for the end of the strategy part.
    bool stopped = false;
    bool texturesSurrendered = false;
    DWORD mode = 0;
    SlgScriptDisplays script;
};

// Creates the strategy main task under the parent when the slot holds none.
HRESULT TMakeSlgMain(const SlgMainParam* param);
HRESULT GetSlgMainWork(CTaskInfo* task, CWork_SlgMain** work);
// The request record goes to the parent's notify function; its answer is returned.
int SLGMainRequestParent(CTaskInfo* task, DWORD kind, void* argument);
// Shows or hides the strategy main task.
HRESULT SLGMainSetVisible(CTaskInfo* task, BOOL visible);
// E_FAIL while the map is not set up.
HRESULT TCtrlChild_StartLoadWait(CTaskInfo* task);
HRESULT TCtrlChild_ReleaseMessageWait(CTaskInfo* task);
// The map stops ahead of the end of the strategy part; fails without the task.
HRESULT TCtrlChild_StopSlgMain(CTaskInfo* task);
HRESULT TCtrlChild_SurrenderRelease(CTaskInfo* task, int textures, int windows);
HRESULT TCtrlChild_SurrenderRestore(CTaskInfo* task);
