/*
 * Wraps the battle cockpit's work object in a task and gives other code a function per command.
 * TMakeBattleCockpit creates the task with its move and draw functions; the move function passes
 * the frame time to Update, the draw function brackets Draw with a screen scene. The TCtrl
 * functions pack their arguments into a lambda, and Forward looks up the work behind the task,
 * runs the lambda on it and reports a failure at the caller's place. ForwardQuietly does the same
 * but hides the failure from the caller.
 */
#include "Game/battlepart/BattleCockpit.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/main.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

// The command on the task's cockpit; a failed lookup or command is reported at the caller's place.
template <class Command>
HRESULT Forward(const SourceLocation& where, CTaskInfo* const task, Command command)
{
    CTWork_BattleCockpit* work = nullptr;
    HRESULT hr = GetBattleCockpitWork(task, &work);
    // A failed lookup skips the command and keeps its own code, so one report below serves both
    // kinds of failure.
    if (SUCCEEDED(hr))
        hr = command(*work);
    // Success codes other than S_OK are flattened here; a caller learns only whether the command
    // failed.
    return FAILED(hr) ? ReportErrorHResult(where, hr) : S_OK;
}

// The same for the commands that answer 0 whatever happens.
template <class Command>
HRESULT ForwardQuietly(const SourceLocation& where, CTaskInfo* const task, Command command)
{
    // The failure has already been reported inside Forward; just the answer is dropped.
    Forward(where, task, command);
    return S_OK;
}

}  // namespace

HRESULT TMakeBattleCockpit(CTaskInfo** const slot, CTaskInfo* const parent, const CBattleCockpitParam* const param)
{
    // The lambda keeps the bare pointer, so the parameter block has to stay valid until Init has
    // run.
    const TaskWorkSetupOf<CTWork_BattleCockpit> init = [param](CTWork_BattleCockpit& work, CTaskInfo* const task) {
        return work.Init(task, param);
    };
    // A null param leaves both priorities unset instead of being read through; the null itself
    // still reaches Init, whose answer is the result of the setup.
    return MakeTask<CTWork_BattleCockpit>(
        SRC_LOC, slot, parent, "CTWork_BattleCockpit",
        {.move = TMvBattleCockpit,
         .draw = TDrBattleCockpit,
         .mvPrio = param ? std::optional<DWORD>(param->mvPrio) : std::nullopt,
         .drPrio = param ? std::optional<DWORD>(param->drPrio) : std::nullopt,
         .show = true},
        init);
}

HRESULT GetBattleCockpitWork(CTaskInfo* const task, CTWork_BattleCockpit** const work)
{
    return GetTaskWorkAs(task, work);
}

int* TMvBattleCockpit(int* const result, CTaskInfo* const task)
{
    CTWork_BattleCockpit* work = nullptr;
    if (const HRESULT hr = GetBattleCockpitWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // The step comes from the global frame timer, so the cockpit's fades and blinks follow the
    // same clock as the frame.
    work->Update(g_FrameTimer.timeStep);
    return TaskAnswer(result, TaskContinue);
}

int* TDrBattleCockpit(int* const result, CTaskInfo* const task)
{
    CTWork_BattleCockpit* work = nullptr;
    if (const HRESULT hr = GetBattleCockpitWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // When the scene cannot be opened this frame is skipped and the task carries on. EndScene is
    // reached only after a successful begin, and a failure inside Draw does not end the task
    // either.
    if (SUCCEEDED(g_Graphics.BeginScreenScene())) {
        work->Draw();
        g_Graphics.EndScene();
    }
    return TaskAnswer(result, TaskContinue);
}

HRESULT TCtrlBattleCockpit_SelectSlot(CTaskInfo* const task, const UINT side, const int slot)
{
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.SelectSlot(side, slot); });
}

HRESULT TCtrlBattleCockpit_BlinkSlot(CTaskInfo* const task, const UINT side, const int slot)
{
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.BlinkSlot(side, slot); });
}

HRESULT TCtrlBattleCockpit_SetDown(CTaskInfo* const task, const UINT side, const int slot, const BYTE down)
{
    // Flags arrive as BYTE and are turned into bool here, so 2 counts as down just as 1 does.
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.SetDown(side, slot, down != 0); });
}

HRESULT TCtrlBattleCockpit_ShowTiming(CTaskInfo* const task, const UINT side, const int index)
{
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.ShowTiming(side, index); });
}

HRESULT TCtrlBattleCockpit_ShowSkill(CTaskInfo* const task, const UINT side, const LPCSTR text, const UINT kind)
{
    // The text travels as a pointer and is not copied by the lambda; null is passed on as it is,
    // since it is the request to fade the panel out.
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.ShowSkill(side, text, kind); });
}

HRESULT TCtrlBattleCockpit_ShowRzSkill(CTaskInfo* const task, const UINT side, const LPCSTR text, const UINT kind)
{
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.ShowRzSkill(side, text, kind); });
}

HRESULT TCtrlBattleCockpit_SetCharacters(CTaskInfo* const task, const CockpitSlotRecord* const* const side0,
                                         const CockpitSlotRecord* const* const side1)
{
    // Both arrays are forwarded as pointers, so a null side reaches the work unchanged and keeps
    // its meaning there.
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.SetCharacters(side0, side1); });
}

HRESULT TCtrlBattleCockpit_SetFieldValues(CTaskInfo* const task, const int* const combat, const int* const colours)
{
    // SetFieldValues gives no answer, so the lambda supplies S_OK and a failed lookup is the one
    // error left to report.
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) {
        work.SetFieldValues(combat, colours);
        return S_OK;
    });
}

HRESULT TCtrlBattleCockpit_HitPointPopup(CTaskInfo* const task, const UINT side, const int value,
                                         const BYTE signFlag, const BYTE lower, const int second,
                                         const BYTE secondShown, const int third, const D3DXVECTOR3& position)
{
    // Capturing by reference is sound because Forward runs the command before it returns; nothing
    // keeps the lambda, and the position is not copied on the way.
    return Forward(SRC_LOC, task, [&](CTWork_BattleCockpit& work) {
        return work.HitPointPopup(side, value, signFlag != 0, lower != 0, second, secondShown != 0, third, position);
    });
}

HRESULT TCtrlBattleCockpit_SkillEffectAt(CTaskInfo* const task, const UINT side, const CSkillInfo* const skill,
                                         const LONG x, const LONG y, const float key, const BYTE suppressSetup)
{
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) {
        return work.SkillEffectAt(side, skill, x, y, key, suppressSetup != 0);
    });
}

HRESULT TCtrlBattleCockpit_SkillEffect(CTaskInfo* const task, const UINT side, const CSkillInfo* const skill,
                                       const D3DXVECTOR3& position, const BYTE suppress)
{
    return Forward(SRC_LOC, task, [&](CTWork_BattleCockpit& work) {
        return work.SkillEffect(side, skill, position, suppress != 0);
    });
}

HRESULT TCtrlBattleCockpit_StatusEffects(CTaskInfo* const task, const UINT side, const BYTE opponents,
                                         const CSkillInfo* const skill, const CSkillInfo*, const DWORD statusBits,
                                         const int manaChange, const D3DXVECTOR3& position)
{
    // The unnamed record ends here; six of the remaining arguments go on to the work.
    return Forward(SRC_LOC, task, [&](CTWork_BattleCockpit& work) {
        return work.StatusEffects(side, opponents != 0, skill, statusBits, manaChange, position);
    });
}

HRESULT TCtrlBattleCockpit_AddRoleLamp(CTaskInfo* const task, const int role, const LONG x, const LONG y,
                                       const float key)
{
    return Forward(SRC_LOC, task, [=](CTWork_BattleCockpit& work) { return work.AddRoleLamp(role, x, y, key); });
}

HRESULT TCtrlBattleCockpit_ClearRoleLamps(CTaskInfo* const task, const BYTE fade)
{
    // A cockpit that cannot be found still gives S_OK, as with the three functions that follow.
    return ForwardQuietly(SRC_LOC, task, [=](CTWork_BattleCockpit& work) {
        work.ClearRoleLamps(fade != 0);
        return S_OK;
    });
}

HRESULT TCtrlBattleCockpit_ProjectLamps(CTaskInfo* const task, const D3DXMATRIX* const matrix)
{
    return ForwardQuietly(SRC_LOC, task, [=](CTWork_BattleCockpit& work) {
        // The work takes a reference, so null has to be stopped before it is dereferenced. The
        // error is reported and nothing is projected, yet the caller gets S_OK.
        if (!matrix)
            return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
        work.ProjectLamps(*matrix);
        return S_OK;
    });
}

HRESULT TCtrlBattleCockpit_SurrenderRelease(CTaskInfo* const task)
{
    // The command's own answer goes through Forward for reporting, but the caller cannot tell a
    // failed release from a successful one.
    return ForwardQuietly(SRC_LOC, task, [](CTWork_BattleCockpit& work) { return work.SurrenderRelease(); });
}

HRESULT TCtrlBattleCockpit_SurrenderRestore(CTaskInfo* const task)
{
    return ForwardQuietly(SRC_LOC, task, [](CTWork_BattleCockpit& work) { return work.SurrenderRestore(); });
}
