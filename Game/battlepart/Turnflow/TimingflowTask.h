#pragma once
// The flow task as the battle task drives it: made with the battle's
// parameter block and the two units, then stepped timing by timing.

#include "Game/Ai/RoleChangeAIFrame.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/battlepart/Turnflow/Timingflow.h"

class CTaskInfo;

// Unit A's side is built first and acts first.
HRESULT TMakeTimingflow(CTaskInfo** slot, const BattleParam* param, CSLGUnit* unitA, CSLGUnit* unitB);
HRESULT GetTimingflowWork(CTaskInfo* task, CTimingflow** work);

HRESULT TCtrlTimingflow_GetActions(CTaskInfo* task, const FlowAction** actions, int* count);
// The turn being played, from 1.
int TCtrlTimingflow_GetTurn(CTaskInfo* task);
int TCtrlTimingflow_GetTurnLimit(CTaskInfo* task);
BOOL TCtrlTimingflow_IsTurnLimit(CTaskInfo* task);
HRESULT TCtrlTimingflow_GetSide(CTaskInfo* task, bool firstBuilt, BYTE* allRounder,
                                CFlowChar* (&slots)[FLOW_SIDE_SLOTS]);

HRESULT TCtrlTimingflow_SwapRoles(CTaskInfo* task, bool firstBuilt, int i, int j, bool useNamedSide);
// Members named by the slot they hold now, -1 none.
HRESULT TCtrlTimingflow_SetRoles(int i, int j, int k, CTaskInfo* task);
HRESULT TCtrlTimingflow_SelectColumn(CTaskInfo* task, int slot, int column);
// Side A's role-change routine rearranges it through the callback.
HRESULT TCtrlTimingflow_RoleChangeAI(CTaskInfo* task, RoleChangeRoleCallback apply, void* context);
HRESULT TCtrlTimingflow_RoleDialog(CTaskInfo* task);
HRESULT TCtrlTimingflow_WriteBack(CTaskInfo* task, CSLGUnit* unitA, CSLGUnit* unitB);
void TCtrlTimingflow_End(CTaskInfo** slot);
// The result bits, ending the task.
DWORD TCtrlTimingflow_GetResult(CTaskInfo** slot);

HRESULT TCtrlTimingflow_BattleStart(CTaskInfo* task);
HRESULT TCtrlTimingflow_BattleStart2(CTaskInfo* task);
HRESULT TCtrlTimingflow_TurnOpen(CTaskInfo* task);
HRESULT TCtrlTimingflow_FirstRole(CTaskInfo* task);
HRESULT TCtrlTimingflow_Interlude(CTaskInfo* task);
HRESULT TCtrlTimingflow_ThirdRole(CTaskInfo* task);
HRESULT TCtrlTimingflow_TurnClose(CTaskInfo* task);
HRESULT TCtrlTimingflow_TurnEnd(CTaskInfo* task);
HRESULT TCtrlTimingflow_TurnStart(CTaskInfo* task);
HRESULT TCtrlTimingflow_Closing(CTaskInfo* task);
