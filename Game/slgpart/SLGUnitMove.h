#pragma once
// The invisible task that animates units through their display fields: a move
// along a route's trail, a stay, and the appear and disappear displays of one
// unit or of the marked units of a side.

#include "Game/sazamiutility/Interpolator.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGRouteProtection.h"

class CSLGPlace;
class CSLGUnit;

constexpr DWORD SLG_UNIT_MOVE_PRIORITY = 7203;
constexpr DWORD SLG_REQUEST_UNIT_MOVE_ENDED = 4107;
constexpr DWORD SLG_REQUEST_UNIT_MOVE_POSITION = 4108;

// The low 16 bits of the mode word.
constexpr DWORD SLG_UNIT_MOVE = 0;
constexpr DWORD SLG_UNIT_APPEAR_PLAYER = 1;
constexpr DWORD SLG_UNIT_DISAPPEAR_PLAYER = 2;
constexpr DWORD SLG_UNIT_APPEAR_ENEMY = 3;
constexpr DWORD SLG_UNIT_DISAPPEAR_ENEMY = 4;
// The move effect of a disappear display.
constexpr DWORD SLG_UNIT_EFFECT_FIRST = 0x10000;
constexpr DWORD SLG_UNIT_EFFECT_SECOND = 0x20000;
constexpr DWORD SLG_UNIT_EFFECT_FIRST_ALSO = 0x40000;

// The base's ramp is the phase timer.
class CWork_UnitMove : public CWork_SlgCommon {
public:
    CWork_UnitMove();

    DWORD mode = 0;
    int side = 0;
    // Null: every marked unit of the side.
    CSLGUnit* unit = nullptr;
    CSLGPlace* fromPlace = nullptr;
    CSLGPlace* toPlace = nullptr;
    D3DXVECTOR3 trail[SLG_ROUTE_TRAIL_POINTS] = {};
    int segment = 0;
    // The map position of a move; the icon factors x and y of a display.
    SceneInterpolator valueX{};
    SceneInterpolator valueY{};
    SceneInterpolator valueZ{};
    SLGRamp alpha{};
    CTaskInfo* effectTask = nullptr;
};

// Made hidden when the slot is empty, else the running display is replaced; the mode starts.
HRESULT TMakeUnitMove(CTaskInfo* parent, CTaskInfo** slot, DWORD mode, CSLGUnit* unit, CSLGPlace* destination);
// The places and the trail between them; E_INVALIDARG for a null place.
HRESULT SetUnitMoveRoute(CWork_UnitMove* work, CSLGPlace* from, CSLGPlace* to);

int* TMvUnitMove_Start(int* result, CTaskInfo* task);
int* TMvUnitMove_Run(int* result, CTaskInfo* task);
int* TMvUnitMove_Stay(int* result, CTaskInfo* task);
int* TMvUnitMove_Arrived(int* result, CTaskInfo* task);
int* TMvUnitAppear_Start(int* result, CTaskInfo* task);
int* TMvUnitAppear_Stretch(int* result, CTaskInfo* task);
int* TMvUnitAppear_Settle(int* result, CTaskInfo* task);
int* TMvUnitDisappear_Start(int* result, CTaskInfo* task);
int* TMvUnitDisappear_Swell(int* result, CTaskInfo* task);
int* TMvUnitDisappear_Shrink(int* result, CTaskInfo* task);
int* TMvUnitMove_Tail(int* result, CTaskInfo* task);
int* TMvUnitMove_WaitEffect(int* result, CTaskInfo* task);
