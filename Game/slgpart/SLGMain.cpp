/*
 * Creates the strategy map's main task and answers the messages its child tasks send it.
 * TMakeSlgMain checks the game data, makes the task or takes over the one in the slot, enters it
 * in SlgTaskTable, starts two children and puts it under its parent. Messages arrive at
 * SlgMainNotify, which passes them on by the table slot the sender sits in, so a child must be in
 * its slot to be recognised. The remaining functions let callers hide, stop or release the screen,
 * or ask its parent for a load.
 */
#include "Game/slgpart/SLGMain.h"

#include <cstdio>

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/slgpart/SLGEsoPlayer.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceInfoWnd.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGUnitMove.h"
#include "Game/slgpart/SLGWait.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGArtifactDraw.h"

namespace {

constexpr DWORD kMainMovePriority = 7002;
constexpr DWORD kMainDrawPriority = 7012;
constexpr char kNoTask[] = "引数エラー。ＳＬＧが起動していない可能性があります。";

// The children the screen hides and shows with itself, in mask bit order.
constexpr int kHiddenChildSlots[SLG_HIDDEN_CHILDREN] = {
    SLG_SLOT_PLACE_DRAW,      SLG_SLOT_BLOOM,           SLG_SLOT_ARTIFACT_DRAW,  SLG_SLOT_PLACE_DRAW_INFO,
    SLG_SLOT_PLACE_INFO_WND,  SLG_SLOT_PLACE_DRAW_NEXT, SLG_SLOT_RESERVE_PLACE_DRAW, SLG_SLOT_UNIT_DRAW_INFO,
    SLG_SLOT_UNIT_DRAW,       SLG_SLOT_UNIT_EFFECT,     SLG_SLOT_STATE_PANEL,    SLG_SLOT_IT_GAUGE,
    SLG_SLOT_GAUGE_PARTY_MENU, SLG_SLOT_AZIMUTH,        SLG_SLOT_PLANE_FILTER,   SLG_SLOT_WAIT_DRAW,
    SLG_SLOT_EXTRA_DISPLAY,
};

LPCSTR PlaceDisplayName(const CSLGPlace& place)
{
    return place.GetName();
}

// A unit with characters stands somewhere, a unit without any stands nowhere.
void CheckPlayerUnit(CSLGUnit& unit, CSLGPlace* const defaultPlace)
{
    // Both repairs only warn and carry on, so a unit set up inconsistently does not keep the map
    // from starting.
    if (unit.GetCharaCount() > 0 && !unit.place) {
        ReportMessage(SRC_LOC, REPORT_WARNING,
                      "ユニット \"%s\" がキャラクタがセットされているのに、拠点に設置されていません。\n"
                      "※ 自動でデフォルト拠点を適応しました。",
                      unit.name);
        SetUnitPlace(&unit, defaultPlace, 2);
    } else if (unit.GetCharaCount() == 0 && unit.place) {
        ReportMessage(SRC_LOC, REPORT_WARNING,
                      "ユニット \"%s\" が拠点に設置されていますが、キャラクタが存在しません。\n※ 自動で拠点から解除されます。",
                      unit.name);
        SetUnitPlace(&unit, nullptr, 2);
    }
}

// Steps 5 to 7 of the maker, for a new task and for one taken again.
HRESULT StartMainTask(CTaskInfo* const task, CTaskInfo* const parent, const DWORD mode)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return hr;
    // The table entry is written before the children are made, and insertion under the parent
    // comes last. A new task whose children fail therefore has no parent yet, which the maker
    // relies on when it cleans up.
    SlgTaskTable.tasks[SLG_SLOT_MAIN] = task;
    // A nonzero mode starts the screen with an event running; TCtrlChild_ReleaseMessageWait clears
    // the flag later.
    work->eventRunning = mode != 0;
    if (const HRESULT hr = TMakePlaneFilter(task, &SlgTaskTable.tasks[SLG_SLOT_PLANE_FILTER]); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakePlaneFilter() の実行に失敗");
        return hr;
    }
    if (const HRESULT hr = TMakeWaitDraw(task, &SlgTaskTable.tasks[SLG_SLOT_WAIT_DRAW]); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "TMakeWaitDraw() の実行に失敗");
        return hr;
    }
    // A task taken again is already under its parent: a second insertion would break the lists.
    if (task->Parent() != parent && !AddTask(parent, task))
        return E_FAIL;
    return S_OK;
}

CTaskInfo* CreateMainTask(CTaskInfo** const slot)
{
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    if (!task)
        return nullptr;
    // Static, so the address handed to CreateTaskWork stays valid after this function returns.
    static const CTaskWorkAlloc<CWork_SlgMain> allocator;
    if (!CreateTaskWork(task, TMvSlgMain_Release, &allocator, "CWork_SlgMain")) {
        ReleaseTask(task, SRC_LOC);
        return nullptr;
    }
    task->SetNotifyFunc(SlgMainNotify);
    task->SetDeviceLostFunc(TMvSlgMain_DeviceLost);
    task->SetDeviceResetFunc(TMvSlgMain_DeviceReset);
    task->SetMvPrio(kMainMovePriority);
    // The first move step does the setup; until a step installs another draw function, the wait
    // function stands in for drawing.
    task->SetMoveFunc(TMvSlgMain_Setup, nullptr);
    task->SetDrPrio(kMainDrawPriority);
    task->SetDrawFunc(TMvSlgMain_Wait, nullptr);
    task->Show();
    return task;
}

void GotoFollowUp(CTaskInfo* const task)
{
    // GotoNextMoveFunc writes a step's answer, but this call comes from a message and not from a
    // running step, so the answer is dropped.
    int ignored = 0;
    GotoNextMoveFunc(&ignored, task);
}

// The parent's answer to a child's request, by the slot the child sits in.
int AnswerChild(CTaskInfo* const task, CWork_SlgMain& work, const TaskRequest& request)
{
    const CTaskInfo* const child = request.task;
    // Empty slots hold null, so a null sender has to be ruled out or it would match the first
    // empty slot.
    const auto in = [child](int slot) { return child && SlgTaskTable.tasks[slot] == child; };
    // For some kinds the pointer field carries a plain number, as with the menu's result.
    const LPARAM a = reinterpret_cast<LPARAM>(request.argument);
    if (in(SLG_SLOT_MENU)) {
        if (request.kind == SLG_REQUEST_MENU_RESULT) {
            // Both values are stored before the follow-up is started, so that the next step finds
            // them in place.
            work.menuResult = static_cast<int>(a);
            work.menuValue = static_cast<int>(request.second);
            GotoFollowUp(task);
            return 0;
        }
        // The answer to a cancel is data: the window's detail value while the party window is
        // open, otherwise 0.
        if (request.kind == SLG_REQUEST_MENU_CANCEL)
            return SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND] ? work.unitWindowDetail : 0;
        return 1;
    }
    if (in(SLG_SLOT_ARTIFACT_DRAW)) {
        // The flag changes on these two kinds alone; another message, such as the child's release,
        // leaves it as it was.
        if (request.kind == SLG_REQUEST_ARTIFACT_READY || request.kind == SLG_REQUEST_ARTIFACT_NOT_READY)
            work.artifactDrawReady = request.kind == SLG_REQUEST_ARTIFACT_READY;
        return 0;
    }
    if (in(SLG_SLOT_PLACE_DRAW)) {
        if (request.kind == SLG_REQUEST_PLACE_MARKERS_READY || request.kind == SLG_REQUEST_PLACE_MARKERS_NOT_READY)
            work.placeDrawReady = request.kind == SLG_REQUEST_PLACE_MARKERS_READY;
        return 0;
    }
    if (in(SLG_SLOT_PLACE_INFO_WND)) {
        // Here the return value is the gauge fraction cut to an int, not a sign of success.
        if (request.kind == SLG_REQUEST_CONSTRUCTION_PART)
            return static_cast<int>(work.GaugeFraction());
        if (request.kind == SLG_REQUEST_PLACE_BUTTON) {
            // The button is recorded in the same fields as a menu choice, but unlike the menu's
            // result it does not start the follow-up step here.
            work.menuResult = 25;
            work.menuValue = 0;
        }
        return 0;
    }
    if (in(SLG_SLOT_UNIT_EFFECT)) {
        if (request.kind == SLG_REQUEST_UNIT_MOVE_ENDED)
            GotoFollowUp(task);
        else if (request.kind == SLG_REQUEST_UNIT_MOVE_POSITION && request.argument) {
            // The argument points to three floats, x, y and z of the moving unit, and the camera's
            // look-at point follows them.
            const float* const point = static_cast<const float*>(request.argument);
            const D3DXVECTOR3 lookAt(point[0], point[1], point[2]);
            work.SetCameraPos(&lookAt, nullptr, nullptr);
        }
        return 0;
    }
    if (in(SLG_SLOT_CHARA_SCREEN)) {
        // Messages from the character screen count only while the work is released or a release
        // state is set; otherwise they are swallowed with 0.
        if (!work.released && !work.screenReleaseState)
            return 0;
        // The child's own release is treated like its finished message, so the state is cleared
        // even when the screen goes away without reporting an end.
        if (request.kind == SLG_REQUEST_WORK_RELEASED || request.kind == EXCL_MSG_FINISHED)
            work.screenReleaseState = 0;
        else if (request.kind == EXCL_MSG_RELEASED || request.kind == EXCL_MSG_SCREENS_GONE ||
                 request.kind == EXCL_MSG_FADED_IN)
            GotoFollowUp(task);
        return 0;
    }
    if (in(SLG_SLOT_ESO)) {
        SceneCameraBlock& camera = work.scene.Scene().CameraState().block;
        if (request.kind == SLG_REQUEST_ESO_CAMERA_CLEAR) {
            // The offset and the flag are reset before SetCameraPos runs, so it works on a camera
            // no longer held by this child.
            camera.offset = D3DXVECTOR3(0, 0, 0);
            work.esoCamera = FALSE;
            work.SetCameraPos(nullptr, nullptr, nullptr);
        } else if (request.kind == SLG_REQUEST_ESO_CAMERA && request.argument) {
            const float* const eye = static_cast<const float*>(request.argument);
            const float* const target = reinterpret_cast<const float*>(request.second);
            camera.eye = D3DXVECTOR3(eye[0], eye[1], eye[2]);
            // The target is optional: when it is null the camera moves its eye and goes on looking
            // at the old target.
            if (target)
                camera.target = D3DXVECTOR3(target[0], target[1], target[2]);
            work.esoCamera = TRUE;
            ApplySceneView(camera);
        }
        return 0;
    }
    // These children need no reaction, but 0 still tells them apart from an unknown sender, which
    // gets 1.
    const int quiet[] = {SLG_SLOT_PLACE_DRAW_NEXT, SLG_SLOT_BLOOM,       SLG_SLOT_UNIT_DRAW_INFO,
                         SLG_SLOT_STATE_PANEL,     SLG_SLOT_IT_GAUGE,    SLG_SLOT_INFO_LINE,
                         SLG_SLOT_PLANE_FILTER,    SLG_SLOT_WAIT_DRAW,   SLG_SLOT_TRAINING_WND,
                         SLG_SLOT_BATTLE,          SLG_SLOT_EXTRA_DISPLAY};
    for (const int slot : quiet)
        if (in(slot))
            return 0;
    return 1;
}

}  // namespace

CWork_SlgMain::CWork_SlgMain()
{
    for (SceneInterpolator& counter : lookAtCounters)
        ClearInterpolator(counter);
}

CWork_SlgMain::~CWork_SlgMain() = default;

// The two steps form a short queue. After setting A and B, three pops give A, B and null; setting
// again overwrites steps not yet popped.
void CWork_SlgMain::SetDeferredSteps(const TaskFunction first, const TaskFunction second)
{
    deferredSteps[0] = first;
    deferredSteps[1] = second;
}

TaskFunction CWork_SlgMain::PopDeferredStep()
{
    const TaskFunction first = deferredSteps[0];
    deferredSteps[0] = deferredSteps[1];
    deferredSteps[1] = nullptr;
    return first;
}

void CWork_SlgMain::SetScreenReturn(const TaskFunction step, const DWORD value)
{
    screenReturn = step;
    screenReturnValue = value;
}

TaskFunction CWork_SlgMain::PopScreenReturn()
{
    // The value is cleared but the step is kept, so read screenReturnValue before calling this.
    screenReturnValue = 0;
    return screenReturn;
}

// Returns hr unchanged, so a caller can report and return in one statement. Quiet reports are
// warnings; the others are errors and also set the exit error.
HRESULT SlgMainReport(const SourceLocation& where, const BOOL quiet, const HRESULT hr, const LPCSTR format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    FormatReportText(text, sizeof text, format, arguments);
    va_end(arguments);
    EscapePercent(text);
    if (!quiet) {
        ReportHResult(hr, where, REPORT_ERROR, "%s", text);
        SetExitErrorHr(where, hr);
    } else {
        ReportMessage(where, REPORT_WARNING, "%s", text);
    }
    return hr;
}

int* SlgMainFail(int* const result, const SourceLocation& where, const HRESULT hr, const LPCSTR message)
{
    // The message goes in as an argument of "%s", so percent signs in it are not taken as format
    // codes.
    SlgMainReport(where, FALSE, hr, "%s", message);
    return TaskAnswer(result, TaskError);
}

HRESULT CheckErr()
{
    if (g_SLGCtrl.GetActiveSceneName()[0] == '\0') {
        ReportMessage(SRC_LOC, REPORT_ERROR,
                      "アクティブなシーンが設定されていません。\n※ SLG を実行するためには必ず設定されていなければなりません。");
        return E_INVALIDARG;
    }
    // The default place must be settled before the units are checked, because CheckPlayerUnit
    // moves units without a place there.
    if (!g_SLGCtrl.defaultPlace) {
        // A map without places has no first place to fall back on.
        if (g_SLGPlaceCtrl.GetPlaceCount() <= 0 || !g_SLGPlaceCtrl.GetPlaceArray()) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "拠点がありません。[%s]", g_SLGCtrl.GetActiveSceneName());
            return E_FAIL;
        }
        g_SLGCtrl.defaultPlace = &g_SLGPlaceCtrl.GetPlaceArray()[0];
        ReportMessage(SRC_LOC, REPORT_WARNING,
                      "デフォルト拠点が設定されていません。\n※ \"%s\" を自動でデフォルト拠点に設定しました。",
                      PlaceDisplayName(*g_SLGCtrl.defaultPlace));
    }
    // The array starts zeroed and null entries are skipped, so gaps among the player's units do no
    // harm.
    CSLGUnit* units[SLG_PLAYER_UNIT_COUNT] = {};
    const int count = g_SLGUnitCtrl.GetPlayerUnits(units);
    for (int i = 0; i < count; ++i)
        if (units[i])
            CheckPlayerUnit(*units[i], g_SLGCtrl.defaultPlace);
    return S_OK;
}

HRESULT TMakeSlgMain(const SlgMainParam* const param)
{
    if (!param || !param->parent || !param->slot) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    SetPartLevel(0);
    // The data is checked before a task is created, so a failed check leaves an empty slot empty.
    if (const HRESULT hr = CheckErr(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CheckErr() の実行に失敗しました。");
        return hr;
    }
    // Remembered now, since creation fills the slot; the failure path below must tear down a new
    // task but leave one that was already there alone.
    const bool reused = *param->slot != nullptr;
    if (!reused && !CreateMainTask(param->slot)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "タスクのメモリ確保に失敗");
        return E_OUTOFMEMORY;
    }
    CTaskInfo* const task = *param->slot;
    if (const HRESULT hr = StartMainTask(task, param->parent, param->mode); FAILED(hr)) {
        if (!reused) {
            // The release function runs once by hand, then DeleteTaskWork takes its place, so that
            // releasing the task frees the work without running the screen's own release a second
            // time.
            task->CallReleaseFunc();
            task->SetReleaseFunc(DeleteTaskWork);
            if (!task->Parent())
                ReleaseTask(task, SRC_LOC);
        }
        return hr;
    }
    return S_OK;
}

HRESULT GetSlgMainWork(CTaskInfo* const task, CWork_SlgMain** const work)
{
    return GetTaskWorkAs(task, work);
}

int SLGMainRequestParent(CTaskInfo* const task, const DWORD kind, void* const argument)
{
    if (!task)
        return ReportError(SRC_LOC, 0);
    // The request lives on this stack frame, so the receiver must finish with it during the call
    // and not keep its address.
    TaskRequest request{task, kind, argument};
    return task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
}

int SlgMainNotify(CTaskInfo* const task, const UINT type, const LPARAM data)
{
    // The cast yields null for a task with another kind of work, and such a message is answered 1
    // like an unknown one.
    CWork_SlgMain* const work = task ? dynamic_cast<CWork_SlgMain*>(task->Work()) : nullptr;
    if (!work)
        return 1;
    if (type == TASK_NOTIFY_CHILD_RELEASED) {
        // For this type the data is the child task itself, not a request. Wrapping it lets
        // AnswerChild handle a release by slot like other messages; it does not reach the training
        // or party window handlers below.
        const TaskRequest ended{reinterpret_cast<CTaskInfo*>(data), SLG_REQUEST_WORK_RELEASED, nullptr};
        return AnswerChild(task, *work, ended);
    }
    if (type != TASK_NOTIFY_REQUEST || !data)
        return 1;
    const TaskRequest& request = *reinterpret_cast<const TaskRequest*>(data);
    // The training window's record begins as a request does: the window, then the kind.
    if (request.task && request.task == SlgTaskTable.tasks[SLG_SLOT_TRAINING_WND] &&
        request.kind == TRAINING_WND_RESULT)
        return SlgTrainingResult(*work, *reinterpret_cast<const TrainingWndResult*>(data));
    if (request.task && request.task == SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND])
        return SlgWindowRequest(*work, *reinterpret_cast<TaskRequest*>(data));
    return AnswerChild(task, *work, request);
}

HRESULT SLGMainSetVisible(CTaskInfo* const task, const BOOL visible)
{
    CWork_SlgMain* work = nullptr;
    if (!task || FAILED(GetSlgMainWork(task, &work)))
        return E_INVALIDARG;
    if (visible) {
        task->Show();
        // Only children hidden by this function come back; those already hidden beforehand have no
        // bit and stay hidden. The bit is cleared even when the child has gone meanwhile.
        for (int bit = 0; bit < SLG_HIDDEN_CHILDREN; ++bit) {
            if (!(work->hiddenChildren & (1u << bit)))
                continue;
            work->hiddenChildren &= ~(1u << bit);
            if (CTaskInfo* const child = SlgTaskTable.tasks[kHiddenChildSlots[bit]])
                child->Show();
        }
        return S_OK;
    }
    task->Hide();
    for (int bit = 0; bit < SLG_HIDDEN_CHILDREN; ++bit) {
        CTaskInfo* const child = SlgTaskTable.tasks[kHiddenChildSlots[bit]];
        // The gauge, entry 11 of the list, is noted as bit 0x800. Hiding twice is harmless: the
        // second pass finds the children hidden and leaves the earlier bits set.
        if (child && child->IsVisible()) {
            child->Hide();
            work->hiddenChildren |= 1u << bit;
        }
    }
    return S_OK;
}

HRESULT TCtrlChild_ReleaseMessageWait(CTaskInfo* const task)
{
    CWork_SlgMain* work = nullptr;
    if (!task) {
        ReportMessage(SRC_LOC, REPORT_ERROR, kNoTask);
        return E_INVALIDARG;
    }
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return hr;
    work->eventRunning = FALSE;
    return S_OK;
}

HRESULT TCtrlChild_StopSlgMain(CTaskInfo* const task)
{
    if (!task) {
        ReportMessage(SRC_LOC, REPORT_ERROR, kNoTask);
        return E_INVALIDARG;
    }
    // Only the move step is replaced: the task, its draw function and its children stay.
    task->SetMoveFunc(TMvSlgMain_Wait, nullptr);
    return S_OK;
}

HRESULT mcrSLGSaveDataLoad(CTaskInfo* const task, const DWORD slot)
{
    CWork_SlgMain* work = nullptr;
    CTaskInfo* main = task;
    // A task that is not the main screen is accepted too; the one in the main slot is then used
    // instead.
    if (!main || !dynamic_cast<CWork_SlgMain*>(main->Work()))
        main = SlgTaskTable.tasks[SLG_SLOT_MAIN];
    if (!main || FAILED(GetSlgMainWork(main, &work)))
        return E_FAIL;
    // The slot number travels in the pointer field. The parent's answer is not looked at, so S_OK
    // means the load was asked for, not that it succeeded.
    SLGMainRequestParent(main, SLG_REQUEST_LOAD, reinterpret_cast<void*>(static_cast<UINT_PTR>(slot)));
    return S_OK;
}
