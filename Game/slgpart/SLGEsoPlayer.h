#pragma once
// An effect animation played over the strategy map with the map's one shared
// player: looping or once, started at once or later, and telling the parent
// where the effect's camera stands every frame when asked to.

#include "Game/slgpart/SLGCommonWork.h"

constexpr size_t SLG_ESO_NAME_BYTES = 260;

class CWork_SLGEsoPlay : public CWork_SlgCommon {
public:
    // 0 while an effect is open and playing; 1 asks for the end.
    int stopFlag = 1;
    int reportFlag = 0;
    int loopFlag = 0;
    char fileName[SLG_ESO_NAME_BYTES] = {};
    char compositionName[SLG_ESO_NAME_BYTES] = {};
};

// The effects the map plays by number.
enum ESLGESO : int {
    ESLGESO_Damage = 0,
};

// The request that carries the effect camera: the eye and the target, each a pointer to three floats.
constexpr DWORD SLG_REQUEST_ESO_CAMERA = 4104;

// E_FAIL without the shared player; the player's failure to open the file or its composition is returned.
HRESULT TMakeSlgEsoPlayer(CTaskInfo* parent, CTaskInfo** slot, int loop, LPCSTR fileName, LPCSTR compositionName,
                          int report, int startHidden);
// A predefined effect, shown, without the report; E_INVALIDARG for an unknown one.
HRESULT TMakeSlgEsoPlayer(CTaskInfo* parent, CTaskInfo** slot, int loop, int effect);
// A task made hidden starts playing.
HRESULT TCtrlChild_EsoPlayer_Start(CTaskInfo* task);
HRESULT TCtrlChild_EsoPlayer_Stop(CTaskInfo* task);
int TCtrlChild_EsoPlayer_IsActive(CTaskInfo* task);
