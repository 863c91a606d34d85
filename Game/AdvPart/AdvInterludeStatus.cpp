// The character screens opened over the adventure or the strategy map.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Common/TaskSystem/PendingRootTask.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Lib/app/Report.h"

namespace AdvPart {

namespace {

constexpr char kWorkName[] = "AdvPart::CTWork_AdvStatusInter";
constexpr UINT kAnyKind = 0xFFFFFFFF;

int* StatusInterWait(int* result, CTaskInfo* const task)
{
    CTWork_AdvStatusInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return TaskAnswer(result, TaskError);
    }
    if (!IsTaskActive(work->screenTask))
        task->End();
    return TaskAnswer(result, TaskContinue);
}

int* StatusInterOpen(int* result, CTaskInfo* const task)
{
    CTWork_AdvStatusInter* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = TMakeExclScreen(&work->screenTask, &work->request, nullptr, task);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(StatusInterWait, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// The interlude with its request cleared for a screen kind.
HRESULT MakeStatusInter(CTaskInfo** const slot, const LONG kind, CExclScreenCall** const request)
{
    CTWork_AdvStatusInter* work = nullptr;
    const HRESULT hr = MakePendingRootTask(slot, StatusInterOpen, kWorkName, &work);
    if (FAILED(hr))
        return hr;
    work->request.Init();
    work->request.words[CExclScreenCall::WORD_KIND] = kind;
    work->request.words[CExclScreenCall::WORD_PAGE] = 0;
    work->request.words[CExclScreenCall::WORD_FIRST] = 0;
    *request = &work->request;
    return S_OK;
}

}  // namespace

CTWork_AdvStatusInter::~CTWork_AdvStatusInter()
{
    EndTaskDetach(screenTask);
}

}  // namespace AdvPart

using AdvPart::MakeStatusInter;

HRESULT TMakeAdvStatusInter(CTaskInfo** const slot, const int characterId)
{
    CExclScreenCall* request = nullptr;
    HRESULT hr = MakeStatusInter(slot, EXCL_SCREEN_STATUS, &request);
    if (FAILED(hr))
        return hr;
    for (CSLGCharacter* character = g_SLGUnitCtrl.Side(false).party.next; character; character = character->next) {
        if (static_cast<int>(character->GetId()) == characterId) {
            if (hr = request->PushCharaInfo(character); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
            break;
        }
    }
    return S_OK;
}

HRESULT TMakeAdvPartyStatusInter(CTaskInfo** const slot)
{
    CExclScreenCall* request = nullptr;
    HRESULT hr = MakeStatusInter(slot, EXCL_SCREEN_PARTY_EDIT, &request);
    if (FAILED(hr))
        return hr;
    for (CSLGCharacter* character = g_SLGUnitCtrl.Side(false).party.next; character; character = character->next) {
        if (hr = request->PushCharaInfo(character); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT TMakeAdvPermanentWillInter(const int number)
{
    if (number <= 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CExclScreenCall* request = nullptr;
    const HRESULT hr = MakeStatusInter(nullptr, EXCL_SCREEN_STATUS, &request);
    if (FAILED(hr))
        return hr;
    // The request opens the skill screen's permanent-will page when any character holds it.
    request->PushCharaInfoByMask(number, AdvPart::kAnyKind);
    return S_OK;
}
