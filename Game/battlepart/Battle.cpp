#include "Game/battlepart/Battle.h"

#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

int* BattleMove(int* result, CTaskInfo* const task)
{
    CBattle* work = nullptr;
    if (const HRESULT hr = GetBattleWork(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    work->animeControlUp = true;
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

HRESULT TMakeBattle_Common(CTaskInfo** const slot, const BattleParam* const param, CSLGUnit* const first,
                           CSLGUnit* const second)
{
    if (!slot || !param || !first || !second)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTaskInfo* const root = g_TaskController ? g_TaskController->Root() : nullptr;
    if (!root)
        return ReportError(SRC_LOC, E_FAIL);
    const auto setup = [=](CBattle& work, CTaskInfo*) {
        work.param = *param;
        work.first = first;
        work.second = second;
        return S_OK;
    };
    return MakeTask<CBattle>(SRC_LOC, slot, root, "CBattle",
                             {.name = "CBattle", .move = BattleMove}, setup);
}

HRESULT GetBattleWork(CTaskInfo* const task, CBattle** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TCtrlChild_Battle_DrawStart(CTaskInfo* const task)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CBattle* work = nullptr;
    if (FAILED(GetBattleWork(task, &work)))
        return ReportError(SRC_LOC, E_FAIL);
    if (!work->animeControlUp)
        return 1;
    work->drawing = true;
    return S_OK;
}

int TCtrlChild_Battle_CheckResult(CTaskInfo* const task)
{
    CBattle* work = nullptr;
    if (FAILED(GetBattleWork(task, &work)) || work->result == BATTLE_RESULT_NONE)
        return BATTLE_RESULT_NONE;
    work->step = CBattle::STEP_ENDING;
    return work->result;
}
