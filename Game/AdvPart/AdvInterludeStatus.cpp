// The character screens opened over the adventure or the strategy map.

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/AdvInterlude.h"
#include "Common/TaskSystem/PendingRootTask.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/PlayerCharacters.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Lib/app/Report.h"

namespace AdvPart {

namespace {

constexpr char kWorkName[] = "AdvPart::CTWork_AdvStatusInter";
// Passed as the id to PushCharaInfoByMask to leave the choice of characters open.
constexpr int kEveryId = -1;

// The interlude lasts as long as its screen: once the screen task is no longer active, the
// interlude ends itself.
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

// Runs as the interlude's first move, after the maker functions below have filled the request, and
// makes the screen as a child of this task.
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
    // The work owns the request, so the pointer handed out is good only while the interlude task
    // lives.
    CTWork_AdvStatusInter* work = nullptr;
    const HRESULT hr = MakePendingRootTask(slot, StatusInterOpen, kWorkName, &work);
    if (FAILED(hr))
        return hr;
    // Init comes first, because it would wipe the kind and the pushed characters if it ran later.
    work->request.Init();
    work->request.kind = kind;
    work->request.mode = 0;
    work->request.current = 0;
    *request = &work->request;
    return S_OK;
}

}  // namespace

CTWork_AdvStatusInter::~CTWork_AdvStatusInter()
{
    // Takes the screen down with the interlude if it is still open.
    EndTaskDetach(screenTask);
}

}  // namespace AdvPart

using AdvPart::MakeStatusInter;

// Opens the status screen for one character. The task is made before the search, so an unknown id
// still opens the screen, with no character pushed, and returns S_OK.
HRESULT TMakeAdvStatusInter(CTaskInfo** const slot, const int characterId)
{
    CExclScreenCall* request = nullptr;
    if (const HRESULT hr = MakeStatusInter(slot, EXCL_SCREEN_STATUS, &request); FAILED(hr))
        return hr;
    IBaseCharaInfo* found = nullptr;
    ForEachPlayerCharacter([&](IBaseCharaInfo& character) {
        // The loop cannot stop early, so the test on found keeps the first match.
        if (!found && static_cast<int>(character.GetId()) == characterId)
            found = &character;
    });
    if (!found)
        return S_OK;
    const HRESULT hr = request->PushCharaInfo(found);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Pushes the player characters in the order ForEachPlayerCharacter visits them. After a failed
// push the rest are skipped and that error is returned, though the interlude is already pending by
// then.
HRESULT TMakeAdvPartyStatusInter(CTaskInfo** const slot)
{
    CExclScreenCall* request = nullptr;
    HRESULT hr = MakeStatusInter(slot, EXCL_SCREEN_PARTY_EDIT, &request);
    if (FAILED(hr))
        return hr;
    ForEachPlayerCharacter([&](IBaseCharaInfo& character) {
        if (SUCCEEDED(hr))
            hr = request->PushCharaInfo(&character);
    });
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT TMakeAdvPermanentWillInter(const int number)
{
    // Checked before anything is made, so a bad number leaves no pending root behind.
    if (number <= 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CExclScreenCall* request = nullptr;
    const HRESULT hr = MakeStatusInter(nullptr, EXCL_SCREEN_STATUS, &request);
    if (FAILED(hr))
        return hr;
    // The request opens the skill screen's learning page when any character can still learn the will's skill.
    request->PushCharaInfoByMask(number, AdvPart::kEveryId);
    return S_OK;
}
