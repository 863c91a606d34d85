#include "Game/slgpart/SLGMainScriptEntries.h"

#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"

namespace {

int g_displayFrames = 0;

constexpr char kDefaultComposition[] = "出力";

// The work of the task, and E_FAIL with the message-wait report when it stands in another step.
HRESULT MessageWaitWork(CTaskInfo* const task, CWork_SlgMain** const work)
{
    if (const HRESULT hr = GetSlgMainWork(task, work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if ((*work)->eventRunning)
        return S_OK;
    return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                         "TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態でないためこの関数は実行できません。");
}

void Record(CWork_SlgMain& work, const SlgScriptCall call, CSLGPlace* const place = nullptr,
            CSLGUnit* const unit = nullptr, const DWORD value = 0, const bool allEnemies = false)
{
    work.script.calls.push_back({call, place, unit, value, allEnemies});
}

// The stored camera looks at the place.
void LookAt(const CSLGPlace& place)
{
    for (int i = 0; i < 3; ++i) {
        g_SLGCtrl.cameraOffset[i] -= place.data->position[i];
        g_SLGCtrl.lookAt[i] = place.data->position[i];
    }
}

// The hidden mark of the unit, or of every unit of a side.
void MarkHidden(CSLGUnit* const unit, const bool allEnemies, const bool hidden)
{
    const auto mark = [hidden](CSLGUnit& at) {
        at.flags = hidden ? at.flags | SLG_UNIT_MARKED : at.flags & ~SLG_UNIT_MARKED;
    };
    if (unit) {
        mark(*unit);
        return;
    }
    for (CSLGUnit* at = g_SLGUnitCtrl.Side(allEnemies).units.sideNext; at; at = at->sideNext)
        mark(*at);
}

// The answer of a query on the work as 1 or 0; `withoutTask` for a null task.
template <class Answer>
HRESULT Query(CTaskInfo* const task, const HRESULT withoutTask, Answer answer)
{
    if (!task)
        return withoutTask;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return answer(*work) ? 1 : 0;
}

// An appear or disappear effect: the marks change at once, the effect runs its frames.
HRESULT StartUnitEffect(CTaskInfo* const task, const SlgScriptCallRecord& call, const bool hidden)
{
    if (!task)
        return E_FAIL;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    MarkHidden(call.unit, call.allEnemies, hidden);
    work->script.calls.push_back(call);
    work->script.unitEffectFrames = g_displayFrames;
    return S_OK;
}

void CountDown(int& frames)
{
    if (frames > 0)
        --frames;
}

}  // namespace

void SetSlgScriptDisplayFrames(const int frames)
{
    g_displayFrames = frames;
}

void SLGMainAdvanceScriptDisplays(CWork_SlgMain& work)
{
    SlgScriptDisplays& displays = work.script;
    if (displays.cameraFrames == 1 && displays.cameraTarget)
        LookAt(*displays.cameraTarget);
    if (displays.esoFrames == 1) {
        g_SLGCtrl.SetPlayEso(nullptr, nullptr);
        g_SLGCtrl.SetPlayEsoPlace(nullptr);
    }
    for (int* const frames : {&displays.cameraFrames, &displays.targetPointFrames, &displays.esoFrames,
                              &displays.infoFrames, &displays.unitEffectFrames})
        CountDown(*frames);
}

HRESULT TCtrlChild_SetCameraPos(CTaskInfo* const task, CSLGPlace* const place)
{
    if (!place)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!place->data)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "TCtrlChild_SetCameraPos() 指定された拠点がロードされていません。");
    CWork_SlgMain* work = nullptr;
    if (task)
        if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    LookAt(*place);
    if (work)
        Record(*work, SlgScriptCall::SetCameraPos, place);
    return S_OK;
}

HRESULT TCtrlChild_MoveCamera(CTaskInfo* const task, CSLGPlace* const place, const DWORD milliseconds)
{
    if (!task || !place)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    Record(*work, SlgScriptCall::MoveCamera, place, nullptr, milliseconds);
    // A place without data leaves the camera where it is; a move to its own target ends at once.
    if (!place->data)
        return S_OK;
    SlgScriptDisplays& displays = work->script;
    const bool there = displays.cameraTarget == place;
    displays.cameraTarget = place;
    displays.cameraFrames = there ? 0 : g_displayFrames;
    if (displays.cameraFrames == 0)
        LookAt(*place);
    return S_OK;
}

HRESULT TCtrlChild_SlgMain_TargetPoint(CTaskInfo* const task, CSLGPlace* const place)
{
    if (!task)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "引数エラー");
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    Record(*work, SlgScriptCall::TargetPoint, place ? place : work->script.cameraTarget);
    work->script.targetPointFrames = g_displayFrames;
    return S_OK;
}

int TCtrlChild_IsTargetPointActive(CTaskInfo* const task)
{
    return Query(task, 0, [](const CWork_SlgMain& work) { return work.script.targetPointFrames > 0; }) > 0 ? 1 : 0;
}

HRESULT TCtrlChild_SlgMain_PlayESO(CTaskInfo* const task, CSLGPlace* const place, const char* const file,
                                   const char* const composition)
{
    CWork_SlgMain* work = nullptr;
    if (task)
        if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
            return hr;
    g_SLGCtrl.SetPlayEso(file, composition ? composition : kDefaultComposition);
    g_SLGCtrl.SetPlayEsoPlace(place);
    if (work) {
        Record(*work, SlgScriptCall::PlayEso, place);
        work->script.esoFrames = g_displayFrames;
    }
    return S_OK;
}

HRESULT TCtrlChild_IsPlayingESO(CTaskInfo* const task)
{
    return Query(task, E_FAIL, [](const CWork_SlgMain& work) {
        return work.script.esoFrames > 0 || !work.eventRunning;
    });
}

HRESULT TCtrlChild_ShowInfo(CTaskInfo* const task, const char* const text, const DWORD milliseconds)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    Record(*work, SlgScriptCall::ShowInfo, nullptr, nullptr, milliseconds);
    work->script.infoText = text ? text : "";
    work->script.infoFrames = g_displayFrames;
    return S_OK;
}

HRESULT TCtrlChild_IsInfoDrawActive(CTaskInfo* const task)
{
    return Query(task, E_INVALIDARG, [](const CWork_SlgMain& work) { return work.script.infoFrames > 0; });
}

HRESULT TCtrlChild_SetEnemyAppEffect(CTaskInfo* const task, CSLGUnit* const unit, CSLGPlace* const place,
                                     const bool allEnemies)
{
    return StartUnitEffect(task, {SlgScriptCall::AppearEffect, place, unit, 0, allEnemies}, false);
}

HRESULT TCtrlChild_SetEnemyDeleteEffect(CTaskInfo* const task, CSLGUnit* const unit, const DWORD style,
                                        const bool allEnemies)
{
    return StartUnitEffect(task, {SlgScriptCall::DeleteEffect, nullptr, unit, style, allEnemies}, true);
}

HRESULT TCtrlChild_IsUnitEffectEnd(CTaskInfo* const task)
{
    return Query(task, E_FAIL, [](const CWork_SlgMain& work) { return work.script.unitEffectFrames == 0; });
}

HRESULT TCtrlChild_CalcStationingUnit(CTaskInfo* const task)
{
    if (!task)
        return 1;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    Record(*work, SlgScriptCall::CalcStationing);
    return S_OK;
}
