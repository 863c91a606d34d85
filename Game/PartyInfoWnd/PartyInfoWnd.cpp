#include "Game/PartyInfoWnd/PartyInfoWnd.h"

#include <algorithm>

#include "Common/TaskSystem/TaskMaker.h"
#include "Lib/app/Report.h"

namespace {

PartyInfoWndTestHook* g_hook = nullptr;

void Record(const char* name)
{
    if (g_hook)
        g_hook->calls.emplace_back(name);
}

// The window's work, with the call recorded.
HRESULT Reach(const SourceLocation& where, CTaskInfo* task, CTWork_PartyInfoWnd** work, const char* name)
{
    if (const HRESULT hr = GetTaskWorkAs(task, work); FAILED(hr))
        return ReportErrorHResult(where, hr);
    Record(name);
    return S_OK;
}

// One request a frame; a screen or panel request waits for the window's wait to end.
int* PartyInfoWndMove(int* result, CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->waiting)
        return TaskAnswer(result, TaskContinue);
    if (!g_hook || g_hook->requests.empty()) {
        if (!g_hook || !g_hook->stays)
            EndTask(task);
        return TaskAnswer(result, TaskContinue);
    }
    const PartyInfoWndRequest next = g_hook->requests.front();
    g_hook->requests.pop_front();
    work->request = {task, next.code, next.data, next.value};
    const int taken = task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&work->request));
    work->waiting = next.code != PARTY_WND_REQUEST_SWAP && taken != 0;
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void CPartyInfoWndParam::SetFirstParty(IBaseCharaInfo* const (&members)[PARTY_WND_MEMBERS], const BYTE allRounder)
{
    std::copy(std::begin(members), std::end(members), first.members);
    first.allRounder = allRounder;
}

void CPartyInfoWndParam::SetSecondParty(IBaseCharaInfo* const (&members)[PARTY_WND_MEMBERS], const BYTE allRounder,
                                        const int extra)
{
    std::copy(std::begin(members), std::end(members), second.members);
    second.allRounder = allRounder;
    second.extra = extra;
}

void SetPartyInfoWndTestHook(PartyInfoWndTestHook* const hook)
{
    g_hook = hook;
    SetPartyInfoWndResStandIn(hook ? &hook->load : nullptr);
}

HRESULT TMakePartyInfoWnd(CTaskInfo** const slot, CTaskInfo* const parent, const CPartyInfoWndParam* const param,
                          CPartyInfoWndRes* const resources)
{
    if (!slot || !param || !resources)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (g_hook) {
        g_hook->opened.push_back(*param);
        if (FAILED(g_hook->makeResult))
            return ReportErrorHResult(SRC_LOC, g_hook->makeResult);
    }
    const auto setup = [=](CTWork_PartyInfoWnd& work, CTaskInfo*) {
        work.param = *param;
        work.resources = resources;
        return S_OK;
    };
    return MakeTask<CTWork_PartyInfoWnd>(SRC_LOC, slot, parent, "CTWork_PartyInfoWnd",
                                         {.name = "PartyInfoWnd",
                                          .move = PartyInfoWndMove,
                                          .drPrio = param->drPrio,
                                          .show = true},
                                         setup);
}

HRESULT TCtrlPartyInfoWnd_WaitEnd(CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    if (const HRESULT hr = Reach(SRC_LOC, task, &work, "WaitEnd"); FAILED(hr))
        return hr;
    work->waiting = false;
    return S_OK;
}

HRESULT TCtrlPartyInfoWnd_SurrenderRelease(CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SurrenderRelease");
}

HRESULT TCtrlPartyInfoWnd_SurrenderRestore(CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    return Reach(SRC_LOC, task, &work, "SurrenderRestore");
}

HRESULT TCtrlPartyInfoWnd_UpdatePartyInfo(CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    return Reach(SRC_LOC, task, &work, "UpdatePartyInfo");
}
