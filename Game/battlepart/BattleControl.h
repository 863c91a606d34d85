#pragma once
// The battle animation control as the battle task drives it: the task that
// shows a battle, made under the battle and told through these functions what
// to show. A test hook stands in for the whole show: with it installed the
// control records every call, is ready and done at once, and can make one
// control function fail.

#include <string>
#include <vector>

#include "Platform/Win32Types.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/battlepart/Turnflow/FlowAction.h"

class CSLGUnit;
class CTaskInfo;

constexpr DWORD BATTLE_ANIME_MV_PRIO = 10;
constexpr DWORD BATTLE_ANIME_DR_PRIO = 0;
// Timings 0..9 are played; 10 and above are refused.
constexpr int BATTLE_ANIME_TIMINGS = 10;

// One call as the hook records it: the function's name without its prefix
// and its arguments in order.
struct BattleControlCall {
    std::string name;
    std::vector<int> args;

    bool operator==(const BattleControlCall&) const = default;
};

struct BattleControlTestHook {
    std::vector<BattleControlCall> calls;
    // The call that answers E_FAIL (a name as recorded), or empty.
    std::string failing;
};

class CTWork_BattleAnimeControl;

// Main thread only; null removes the hook. The hook stays the caller's.
void SetBattleControlTestHook(BattleControlTestHook* hook);

// The control under the parent in the slot; the block and the units stay the caller's. The value goes to the
// cockpit as its display flags; visible at once skips the opening.
HRESULT TMakeBattleAnimeControlEx(CTaskInfo** slot, CTaskInfo* parent, const BattleParam* param, DWORD value,
                                  CSLGUnit* unitA, CSLGUnit* unitB, bool visibleAtOnce);
// Value 0, with the opening.
HRESULT TMakeBattleAnimeControl(CTaskInfo** slot, CTaskInfo* parent, const BattleParam* param, CSLGUnit* unitA,
                                CSLGUnit* unitB);
HRESULT GetBattleAnimeControlWork(CTaskInfo* task, CTWork_BattleAnimeControl** work);

HRESULT TCtrlChild_BattleControl_DrawStart(CTaskInfo* task);
// False on failure.
bool TCtrlChild_BattleControl_IsReady(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_SetActions(CTaskInfo* task, const FlowAction* actions, int count, int timing);
HRESULT TCtrlChild_BattleControl_Play(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_Skip(CTaskInfo* task);
// True on failure, so that a waiting caller is never stuck.
bool TCtrlChild_BattleControl_IsDone(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_BattleStart(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_TurnEndBegin(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_TurnEnd(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_TurnStart(CTaskInfo* task, int completedTurns);
HRESULT TCtrlChild_BattleControl_ChangeRoles(int first, int second, int third, CTaskInfo* task);
// Side 1 acts in the coming turn; slots 0..2.
HRESULT TCtrlChild_BattleControl_SwapRoles(CTaskInfo* task, int side, int first, int second);
HRESULT TCtrlChild_BattleControl_SelectSkill(CTaskInfo* task, int side, int slot, int column);
// When idle the control closes itself.
HRESULT TCtrlChild_BattleControl_RequestEnd(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_SurrenderRelease(CTaskInfo* task);
HRESULT TCtrlChild_BattleControl_SurrenderRestore(CTaskInfo* task);

// Task functions.
int* BattleAnime_Release(int* result, CTaskInfo* task);
bool BattleAnime_OnDeviceLost(CTaskInfo* task);
bool BattleAnime_OnDeviceReset(CTaskInfo* task);
int BattleAnime_Notify(CTaskInfo* task, UINT message, LPARAM parameter);
// Nothing while surrendered.
int* BattleAnime_Draw(int* result, CTaskInfo* task);
