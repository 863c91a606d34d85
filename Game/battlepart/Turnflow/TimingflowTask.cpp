/*
 * Wraps a CTimingflow in a task and drives it through free functions that take the task.
 * TMakeTimingflow creates the task under the controller's root, and Begin receives the parameter
 * block and the two units. After that the functions fetch the flow through GetTimingflowWork on
 * each call and forward to it, so no pointer to it is kept here. Those returning HRESULT pass on a
 * failed lookup, while the int, BOOL and DWORD queries answer a default. The task's life ends with
 * TCtrlTimingflow_End, which TCtrlTimingflow_GetResult also calls.
 */
#include "Game/battlepart/Turnflow/TimingflowTask.h"

#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/battlepart/ChangeRoleDlg.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kFlowMovePriority = 10;

// S_OK means only that the flow was found and the action ran; whatever the action itself returns
// is dropped. When the lookup fails the action does not run, so outputs it would have filled keep
// their old values.
template <class Action>
HRESULT OnFlow(CTaskInfo* task, Action action)
{
    CTimingflow* work = nullptr;
    if (const HRESULT hr = GetTimingflowWork(task, &work); FAILED(hr))
        return hr;
    action(*work);
    return S_OK;
}

// The value the flow answers, or `otherwise` without one.
template <class Value, class Read>
Value FromFlow(CTaskInfo* task, Value otherwise, Read read)
{
    // Value is deduced from `otherwise` alone and the answer of `read` is converted to it, which
    // is why TCtrlTimingflow_GetResult passes DWORD{0} rather than a plain 0.
    CTimingflow* work = nullptr;
    return SUCCEEDED(GetTimingflowWork(task, &work)) ? read(*work) : otherwise;
}

}  // namespace

HRESULT TMakeTimingflow(CTaskInfo** const slot, const BattleParam* const param, CSLGUnit* const unitA,
                        CSLGUnit* const unitB)
{
    if (!slot || !param || !unitA || !unitB)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A missing controller and a controller without a root end the same way, in E_FAIL, as neither
    // leaves a parent for the task.
    CTaskInfo* const root = g_TaskController ? g_TaskController->Root() : nullptr;
    if (!root)
        return ReportError(SRC_LOC, E_FAIL);
    // The captures are copies of the pointers, not of the objects, so the parameter block and both
    // units must still exist when the task maker runs this.
    const auto setup = [=](CTimingflow& work, CTaskInfo*) {
        work.Begin(*param, *unitA, *unitB);
        return S_OK;
    };
    return MakeTask<CTimingflow>(SRC_LOC, slot, root, "CTimingflow",
                                 {.name = "Game/battlepart/Turnflow", .mvPrio = kFlowMovePriority}, setup);
}

HRESULT GetTimingflowWork(CTaskInfo* const task, CTimingflow** const work)
{
    return GetTaskWorkAs(task, work);
}

// Pointer and count are taken in one visit to the flow so that they belong together.
HRESULT TCtrlTimingflow_GetActions(CTaskInfo* const task, const FlowAction** const actions, int* const count)
{
    if (!actions || !count)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return OnFlow(task, [&](CTimingflow& flow) {
        *actions = flow.Actions();
        *count = flow.ActionCount();
    });
}

// A counter of 0 answers 1, which leaves 0 to say that the task has no flow.
int TCtrlTimingflow_GetTurn(CTaskInfo* const task)
{
    return FromFlow(task, 0, [](const CTimingflow& flow) { return flow.TurnCounter() + 1; });
}

// A task without a flow reads as a battle without a turn limit.
int TCtrlTimingflow_GetTurnLimit(CTaskInfo* const task)
{
    return FromFlow(task, FLOW_TURN_NO_LIMIT, [](const CTimingflow& flow) { return flow.TurnLimit(); });
}

BOOL TCtrlTimingflow_IsTurnLimit(CTaskInfo* const task)
{
    return FromFlow(task, FALSE, [](const CTimingflow& flow) { return flow.IsTurnLimit() ? TRUE : FALSE; });
}

HRESULT TCtrlTimingflow_GetSide(CTaskInfo* const task, const bool firstBuilt, BYTE* const allRounder,
                                CFlowChar* (&slots)[FLOW_SIDE_SLOTS])
{
    return OnFlow(task, [&](CTimingflow& flow) {
        // Index 0 is the side built first, index 1 the other one.
        const CFlowSide& side = flow.BuiltSide(firstBuilt ? 0 : 1);
        if (allRounder)
            *allRounder = side.allRounder ? 1 : 0;
        // A slot keeps its index even when it is empty: a character whose Status() is null or zero
        // is answered as null, so the caller needs one test per slot.
        for (int slot = 0; slot < FLOW_SIDE_SLOTS; ++slot)
            slots[slot] = side.slots[slot] && side.slots[slot]->Status() ? side.slots[slot] : nullptr;
    });
}

HRESULT TCtrlTimingflow_SwapRoles(CTaskInfo* const task, const bool firstBuilt, const int i, const int j,
                                  const bool useNamedSide)
{
    return OnFlow(task, [&](CTimingflow& flow) { flow.SwapRoles(firstBuilt, i, j, useNamedSide); });
}

// The task comes last here, after the three slots, unlike in the neighbouring functions.
HRESULT TCtrlTimingflow_SetRoles(const int i, const int j, const int k, CTaskInfo* const task)
{
    return OnFlow(task, [&](CTimingflow& flow) { flow.SetRoles(i, j, k); });
}

HRESULT TCtrlTimingflow_SelectColumn(CTaskInfo* const task, const int slot, const int column)
{
    return OnFlow(task, [&](CTimingflow& flow) { flow.SelectColumn(slot, column); });
}

// Fetches the flow itself instead of using OnFlow, because the routine's own HRESULT has to reach
// the caller and OnFlow would replace it with S_OK.
HRESULT TCtrlTimingflow_RoleChangeAI(CTaskInfo* const task, const RoleChangeRoleCallback apply, void* const context)
{
    CTimingflow* work = nullptr;
    if (const HRESULT hr = GetTimingflowWork(task, &work); FAILED(hr))
        return hr;
    return work->RunRoleChangeAI(apply, context);
}

HRESULT TCtrlTimingflow_RoleDialog(CTaskInfo* const task)
{
    CTimingflow* work = nullptr;
    if (const HRESULT hr = GetTimingflowWork(task, &work); FAILED(hr))
        return hr;
    // The dialog works on this copy of side A's roles; it starts as nulls, so an entry SideARoles
    // does not fill is passed on as null.
    CFlowChar* roles[FLOW_ROLE_SLOTS] = {};
    work->SideARoles(roles);
    const HRESULT hr = OpenChangeRoleDlg(0, roles);
    // The roles go back and the actions are cleared whatever the dialog answered; its code is held
    // until both steps are done.
    work->SetSideARoles(roles);
    work->ClearActions();
    return hr;
}

HRESULT TCtrlTimingflow_WriteBack(CTaskInfo* const task, CSLGUnit* const unitA, CSLGUnit* const unitB)
{
    // Checked before the lookup because the action below dereferences both units.
    if (!unitA || !unitB)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return OnFlow(task, [&](const CTimingflow& flow) { flow.WriteBack(*unitA, *unitB); });
}

void TCtrlTimingflow_End(CTaskInfo** const slot)
{
    if (!slot)
        return;
    // Detached: the owner's slot may be gone before the task is released.
    EndTaskDetach(*slot);
    *slot = nullptr;
}

// The result has to be read first, since ending the task also clears the slot. The task is ended
// even when the lookup fails and the answer is 0.
DWORD TCtrlTimingflow_GetResult(CTaskInfo** const slot)
{
    if (!slot)
        return 0;
    const DWORD result = FromFlow(*slot, DWORD{0}, [](const CTimingflow& flow) { return flow.Result(); });
    TCtrlTimingflow_End(slot);
    return result;
}

// From here on each function runs one timing of the flow. Nothing here checks the order, so
// stepping through the timings correctly is up to the caller.
HRESULT TCtrlTimingflow_BattleStart(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.BattleStart(); });
}

HRESULT TCtrlTimingflow_BattleStart2(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.BattleStart2(); });
}

HRESULT TCtrlTimingflow_TurnOpen(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.TurnOpen(); });
}

HRESULT TCtrlTimingflow_FirstRole(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.FirstRole(); });
}

HRESULT TCtrlTimingflow_Interlude(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.Interlude(); });
}

HRESULT TCtrlTimingflow_ThirdRole(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.ThirdRole(); });
}

HRESULT TCtrlTimingflow_TurnClose(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.TurnClose(); });
}

HRESULT TCtrlTimingflow_TurnEnd(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.TurnEnd(); });
}

HRESULT TCtrlTimingflow_TurnStart(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.TurnStart(); });
}

HRESULT TCtrlTimingflow_Closing(CTaskInfo* const task)
{
    return OnFlow(task, [](CTimingflow& flow) { flow.Closing(); });
}
