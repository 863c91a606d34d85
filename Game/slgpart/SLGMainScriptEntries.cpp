/*
 * Lets a caller drive the map's main task from outside: place or move the camera, mark a target
 * point, play an effect, show a line of text, and make units appear or vanish. Most commands first
 * check through MessageWaitWork that the task stands in its message wait, then start a child task
 * in one of the SlgSlot places. Several also switch the task to another step and keep the old one
 * to come back to. The queries poll the same slots and answer 1 or 0, so a caller starts a command
 * and then asks until it has ended. Camera placing and effect playing also accept a null task, and
 * then just write to g_SLGCtrl.
 */
#include "Game/slgpart/SLGMainScriptEntries.h"

#include "Common/TaskSystem/TaskUtility.h"
#include "Game/slgpart/SLGEsoPlayer.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGTargetPoint.h"
#include "Game/slgpart/SLGUnitMove.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

constexpr char kDefaultComposition[] = "出力";
constexpr DWORD kSeAppear = 0;
constexpr DWORD kSeJump = 4;
constexpr DWORD kSeEscape = 5;
constexpr DWORD kSeWarp = 6;

// The work of the task, and E_FAIL with the message-wait report when it stands in another step.
HRESULT MessageWaitWork(CTaskInfo* const task, CWork_SlgMain** const work)
{
    // The work is fetched first because the wait check reads it. A failed fetch keeps its own
    // code, while a task in the wrong step gives E_FAIL.
    if (const HRESULT hr = GetSlgMainWork(task, work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (SlgInMessageWait(*task, **work))
        return S_OK;
    return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                         "TCtrlChild_MoveCamera() : タスクがメッセージウエイト状態でないためこの関数は実行できません。");
}

// The stored camera looks at the place.
void LookAt(const CSLGPlace& place)
{
    for (int i = 0; i < 3; ++i) {
        g_SLGCtrl.cameraOffset[i] -= place.data->position[i];
        g_SLGCtrl.lookAt[i] = place.data->position[i];
    }
}

// The hidden mark of the unit, or of every unit of a side; the count of those with living characters.
int MarkHidden(CSLGUnit* const unit, const bool allEnemies, const bool hidden)
{
    int living = 0;
    // Changes the one mark bit and leaves the other flags alone. The count is of units, not
    // characters: a unit with three living characters adds 1, and one with none is marked but adds
    // 0.
    const auto mark = [hidden, &living](CSLGUnit& at) {
        at.flags = hidden ? at.flags | SLG_UNIT_MARKED : at.flags & ~SLG_UNIT_MARKED;
        living += at.GetAliveCharaCount() > 0 ? 1 : 0;
    };
    // A given unit takes precedence, and allEnemies then plays no part in what is marked.
    if (unit) {
        mark(*unit);
        return living;
    }
    // The walk starts behind the list head, so the head itself is not marked. An empty side gives
    // 0.
    for (CSLGUnit* at = g_SLGUnitCtrl.Side(allEnemies).units.sideNext; at; at = at->sideNext)
        mark(*at);
    return living;
}

// The answer of a query on the work as 1 or 0; `withoutTask` for a null task.
template <class Answer>
HRESULT Query(CTaskInfo* const task, const HRESULT withoutTask, Answer answer)
{
    // Each query chooses what a null task means to its caller, so the code is passed in and
    // returned without a report.
    if (!task)
        return withoutTask;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Both answers pass SUCCEEDED, so callers have to compare the value itself; a failed lookup is
    // the negative case.
    return answer(*task, *work) ? 1 : 0;
}

// The unit display's end notice moves the screen to its follow-up: the message wait it stays in.
HRESULT StartUnitDisplay(CTaskInfo* const task, const DWORD mode, CSLGUnit* const unit, CSLGPlace* const place)
{
    // The step is changed after the display task exists. If making it fails, the main task stays
    // as it was.
    if (const HRESULT hr = TMakeUnitMove(task, &SlgSlot(SLG_SLOT_UNIT_EFFECT), mode, unit, place); FAILED(hr))
        return hr;
    task->SetMoveFunc(task->Function(), task->Function());
    return S_OK;
}

// The vanish's sound and the style it shows: a jump is shown as a warp.
DWORD VanishSound(const DWORD style, const CSLGUnit* const unit, DWORD* const shown)
{
    *shown = style;
    if (style == SLG_UNIT_EFFECT_FIRST)
        return kSeWarp;
    if (style == SLG_UNIT_EFFECT_SECOND)
        return kSeEscape;
    // The sound is picked from the style asked for, and the display gets the replaced one. The
    // caller must therefore use *shown, not its own style, when it starts the display.
    if (style == SLG_UNIT_EFFECT_FIRST_ALSO) {
        *shown = SLG_UNIT_EFFECT_FIRST;
        return kSeJump;
    }
    // Reached by the remaining styles. A null unit stands for a whole side and gets the escape
    // sound whichever side it is; a single unit gets it if it is an enemy, and the warp sound
    // otherwise.
    return !unit || unit->IsEnemy() ? kSeEscape : kSeWarp;
}

}  // namespace

HRESULT TCtrlChild_SetCameraPos(CTaskInfo* const task, CSLGPlace* const place)
{
    if (!place)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Checked ahead of both routes below, since each reads the position from the loaded data.
    if (!place->data)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR,
                             "TCtrlChild_SetCameraPos() 指定された拠点がロードされていません。");
    // With no task there is no work to move, so the camera stored in g_SLGCtrl is changed instead.
    // This function does not ask for the message wait.
    if (!task) {
        LookAt(*place);
        return S_OK;
    }
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const D3DXVECTOR3 point(place->data->position[0], place->data->position[1], place->data->position[2]);
    return work->SetCameraPos(&point, nullptr, nullptr);
}

HRESULT TCtrlChild_MoveCamera(CTaskInfo* const task, CSLGPlace* const place, const DWORD milliseconds)
{
    if (!task || !place)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    // MessageWaitWork has just confirmed that this is a message-wait step. It becomes the
    // follow-up of the camera step, which is how the task can get back to waiting.
    const TaskFunction back = task->Function();
    const TaskFunction step = mcrMoveCameraInit(task, place, milliseconds, TRUE);
    if (!step)
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "mcrMoveCameraInit() の実行に失敗。");
    task->SetMoveFunc(step, back);
    return S_OK;
}

// Leaves the task's step unchanged, so the task is still in its message wait afterwards and can
// take another command at once.
HRESULT TCtrlChild_SlgMain_TargetPoint(CTaskInfo* const task, CSLGPlace* const place)
{
    if (!task)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "引数エラー");
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    // A null place falls back to the place the work holds as the camera's target.
    if (const HRESULT hr = TMakeTargetPoint(SlgSlot(SLG_SLOT_PLACE_DRAW), place ? place : work->cameraTargetPlace);
        FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "TCtrlChild_PlaceDraw_TargetPoint() の実行に失敗しました。");
    return S_OK;
}

// Narrows the query to a plain 1 or 0: a failure code is negative, fails the comparison with 0 and
// reads as not active.
int TCtrlChild_IsTargetPointActive(CTaskInfo* const task)
{
    return Query(task, 0, [](const CTaskInfo&, const CWork_SlgMain&) {
               return PlaceDraw_IsTargetPointActive(SlgSlot(SLG_SLOT_PLACE_DRAW)) != 0;
           }) > 0
               ? 1
               : 0;
}

HRESULT TCtrlChild_SlgMain_PlayESO(CTaskInfo* const task, CSLGPlace* const place, const char* const file,
                                   const char* const composition)
{
    const char* const shown = composition ? composition : kDefaultComposition;
    // Without a task nothing is played; the effect and its place are just recorded in g_SLGCtrl.
    if (!task) {
        g_SLGCtrl.SetPlayEso(file, shown);
        g_SLGCtrl.SetPlayEsoPlace(place);
        return S_OK;
    }
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    if (FAILED(TMakeSlgEsoPlayer(task, &SlgSlot(SLG_SLOT_ESO), 0, file, shown, TRUE, TRUE))) {
        // A player left without its effect would count as playing for the map's next effect.
        EndTaskNow(SlgSlot(SLG_SLOT_ESO));
        // The slot must not keep pointing at the ended task, because TCtrlChild_IsPlayingESO reads
        // it.
        SlgSlot(SLG_SLOT_ESO) = nullptr;
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "TMakeSlgEsoPlayer( %s, %s ) の実行に失敗",
                             file ? file : "", shown);
    }
    // Recorded after the player was made, so a failed start leaves the previously recorded effect
    // and place as they were.
    g_SLGCtrl.SetPlayEso(file, shown);
    g_SLGCtrl.SetPlayEsoPlace(place);
    // The current step is saved before SetMoveFunc replaces it. No follow-up is given here, so
    // this field is what holds the way back to the message wait.
    work->messageWaitStep = task->Function();
    task->SetMoveFunc(TMvSlgMain_EsoFadeOut, nullptr);
    return S_OK;
}

// Playing covers more than the player itself. The answer is also 1 while the task stands outside
// its message wait, so the fade step set by TCtrlChild_SlgMain_PlayESO counts even if the player
// is not active.
HRESULT TCtrlChild_IsPlayingESO(CTaskInfo* const task)
{
    return Query(task, E_FAIL, [](const CTaskInfo& at, const CWork_SlgMain& work) {
        return TCtrlChild_EsoPlayer_IsActive(SlgSlot(SLG_SLOT_ESO)) > 0 || !SlgInMessageWait(at, work);
    });
}

// Null text is shown as an empty line, not refused. On success the task leaves its message wait
// for the info step.
HRESULT TCtrlChild_ShowInfo(CTaskInfo* const task, const char* const text, const DWORD milliseconds)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    if (const HRESULT hr =
            TMakeSLGInfoDraw(task, &SlgSlot(SLG_SLOT_INFO_LINE), text ? text : "", static_cast<int>(milliseconds));
        FAILED(hr))
        return hr;
    // Saved before the switch, as in TCtrlChild_SlgMain_PlayESO, because the new step gets no
    // follow-up.
    work->messageWaitStep = task->Function();
    task->SetMoveFunc(TMvSlgMain_InfoWait, nullptr);
    return S_OK;
}

HRESULT TCtrlChild_IsInfoDrawActive(CTaskInfo* const task)
{
    return Query(task, E_INVALIDARG,
                 [](const CTaskInfo&, const CWork_SlgMain&) { return IsTaskActive(SlgSlot(SLG_SLOT_INFO_LINE)); });
}

// Serves both sides despite its name: allEnemies picks the side to unmark when no unit is given,
// and it always picks the kind of display.
HRESULT TCtrlChild_SetEnemyAppEffect(CTaskInfo* const task, CSLGUnit* const unit, CSLGPlace* const place,
                                     const bool allEnemies)
{
    if (!task)
        return E_FAIL;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    SlgPlaySE(*work, kSeAppear);
    // The hidden mark is taken off before the units are stationed and displayed. The count is not
    // used, so the sound plays even if no unit has a living character.
    MarkHidden(unit, allEnemies, false);
    if (place)
        if (const HRESULT hr = MakeStationingUnit(place); FAILED(hr))
            return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "MakeStationingUnit() の実行に失敗");
    const DWORD kind = allEnemies ? SLG_UNIT_APPEAR_ENEMY : SLG_UNIT_APPEAR_PLAYER;
    if (FAILED(StartUnitDisplay(task, kind, unit, place)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "ユニット出現表示タスクの起動に失敗しました。");
    return S_OK;
}

// Marks the units as hidden, then starts the display of their going. The mark is set before the
// display task exists, and a failed start does not take it off.
HRESULT TCtrlChild_SetEnemyDeleteEffect(CTaskInfo* const task, CSLGUnit* const unit, const DWORD style,
                                        const bool allEnemies)
{
    if (!task)
        return E_FAIL;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = MessageWaitWork(task, &work); FAILED(hr))
        return hr;
    DWORD shown = style;
    const DWORD sound = VanishSound(style, unit, &shown);
    // Only units with someone left alive make a sound as they go.
    if (MarkHidden(unit, allEnemies, true) > 0)
        SlgPlaySE(*work, sound);
    const DWORD kind = allEnemies ? SLG_UNIT_DISAPPEAR_ENEMY : SLG_UNIT_DISAPPEAR_PLAYER;
    // Style and side travel in one value, joined bit by bit. The style is the one VanishSound put
    // in shown, so a jump arrives here as a warp.
    if (FAILED(StartUnitDisplay(task, shown | kind, unit, nullptr)))
        return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "ユニット消滅表示タスクの起動に失敗しました。");
    return S_OK;
}

// Answers 1 when the display is over, the reverse of the other slot queries. A failure code is
// nonzero too, so compare with 1 and not just with zero.
HRESULT TCtrlChild_IsUnitEffectEnd(CTaskInfo* const task)
{
    return Query(task, E_FAIL,
                 [](const CTaskInfo&, const CWork_SlgMain&) { return !IsTaskActive(SlgSlot(SLG_SLOT_UNIT_EFFECT)); });
}

HRESULT TCtrlChild_CalcStationingUnit(CTaskInfo* const task)
{
    // A null task gives 1, which passes SUCCEEDED although nothing was calculated.
    if (!task)
        return 1;
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return work->CalcStationingUnitToScreen();
}
