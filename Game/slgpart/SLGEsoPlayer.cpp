/*
 * Plays effect compositions as tasks on the one shared effect player. The maker sets up the player
 * and opens the composition, each move updates it and decides between looping and ending, and the
 * draw function paints it. The release closes the composition but leaves the player object for the
 * next task. Since the player is shared, opening a second composition acts on the same player that
 * a running task uses.
 */
#include "Game/slgpart/SLGEsoPlayer.h"

#include <cstring>

#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlayer.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGUtils.h"

namespace {

constexpr DWORD kEsoMovePriority = 7201;

struct PredefinedEso {
    LPCSTR fileName;
    LPCSTR compositionName;
};

constexpr PredefinedEso kPredefined[] = {
    {"DamageEf.eso", "出力"},
};

CWork_SLGEsoPlay* EsoWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_SLGEsoPlay*>(task->Work()) : nullptr;
}

void CopyName(char (&field)[SLG_ESO_NAME_BYTES], const LPCSTR name)
{
    // strncpy leaves a long name without a terminator, so the last byte is set by hand; longer
    // names are cut and a null name becomes an empty one.
    std::strncpy(field, name ? name : "", SLG_ESO_NAME_BYTES - 1);
    field[SLG_ESO_NAME_BYTES - 1] = '\0';
}

void ReportEsoCamera(CTaskInfo* const task)
{
    // The parent gets the addresses of these locals, so it must copy the values while handling the
    // message.
    float eye[3] = {g_EsoCamera.eye.x, g_EsoCamera.eye.y, g_EsoCamera.eye.z};
    float target[3] = {g_EsoCamera.target.x, g_EsoCamera.target.y, g_EsoCamera.target.z};
    SendParentTaskMessage(task, SLG_REQUEST_ESO_CAMERA, reinterpret_cast<LPARAM>(eye),
                          reinterpret_cast<LPARAM>(target));
}

int* PlayStep(int* const result, CTaskInfo* const task)
{
    const CWork_SLGEsoPlay* const work = EsoWork(task);
    CEsoPlayer* const player = SLGEsoPlayer();
    // A stop request is seen here, at the next move and before the player advances; a vanished
    // player ends the task the same way.
    if (!work || !player || work->stopFlag) {
        task->SetMoveFunc(SLGStateEnd, nullptr);
        return TaskAnswer(result, TaskContinue);
    }
    // A nonzero result is taken as the end of the composition. The camera is still reported for
    // that frame, and an ending task is hidden and released at its following move.
    if (player->Update()) {
        if (work->loopFlag)
            player->Rewind();
        else
            task->SetMoveFunc(SLGStateEnd, nullptr);
    }
    if (work->reportFlag)
        ReportEsoCamera(task);
    return TaskAnswer(result, TaskContinue);
}

int* DrawEso(int* const result, CTaskInfo* const task)
{
    if (const HRESULT hr = SLGDrawBegin(); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (CEsoPlayer* const player = SLGEsoPlayer(); player && EsoWork(task))
        player->Draw();
    if (const HRESULT hr = SLGDrawEnd(); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

int* ReleaseEso(int* const result, CTaskInfo* const task)
{
    // Closing comes first, while the task still has its work; the common release then deletes that
    // and tells the parent.
    if (CEsoPlayer* const player = SLGEsoPlayer())
        player->Close();
    return SLGReleaseTaskWork(result, task);
}

HRESULT OpenEso(CWork_SLGEsoPlay& work, const int loop, const LPCSTR fileName, const LPCSTR compositionName)
{
    CEsoPlayer* const player = SLGEsoPlayer();
    if (!player)
        return ReportError(SRC_LOC, E_FAIL);
    work.loopFlag = loop;
    CopyName(work.fileName, fileName);
    CopyName(work.compositionName, compositionName);
    // Opened from the work's own copies, so names too long for the fields are looked up in their
    // cut form.
    if (player->Open(work.fileName, work.compositionName) != 0)
        return ReportError(SRC_LOC, E_FAIL);
    player->SetPosition(0, 0, 0);
    player->SetScale(1, 1, 1);
    ResetEsoCamera();
    // Cleared only after a successful open, so a stop left over from an earlier play in the same
    // slot does not end the new one.
    work.stopFlag = 0;
    return S_OK;
}

}  // namespace

HRESULT TMakeSlgEsoPlayer(CTaskInfo* const parent, CTaskInfo** const slot, const int loop, const LPCSTR fileName,
                          const LPCSTR compositionName, const int report, const int startHidden)
{
    // The plan applies only when a new task is made. A task already in the slot keeps its move
    // function and visibility, and just gets the new composition.
    TaskPlan plan = SlgTaskPlan(startHidden ? TMvSlgMain_Wait : PlayStep, DrawEso, kEsoMovePriority, !startHidden);
    plan.release = ReleaseEso;
    const TaskWorkSetupOf<CWork_SLGEsoPlay> setup = [&](CWork_SLGEsoPlay& work, CTaskInfo*) {
        work.reportFlag = report;
        // Must precede OpenEso, as it sets the file path that the open relies on.
        if (FAILED(SLGEsoPlayerSetup()))
            return ReportError(SRC_LOC, E_FAIL);
        return OpenEso(work, loop, fileName, compositionName);
    };
    return MakeSlgTask<CWork_SLGEsoPlay>(SRC_LOC, slot, parent, "CWork_SLGEsoPlay", plan, setup);
}

HRESULT TMakeSlgEsoPlayer(CTaskInfo* const parent, CTaskInfo** const slot, const int loop, const int effect)
{
    // The sign is checked before the cast, which would turn -1 into a huge index. With one table
    // entry only effect 0 passes.
    if (effect < 0 || static_cast<size_t>(effect) >= std::size(kPredefined))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const PredefinedEso& eso = kPredefined[effect];
    return TMakeSlgEsoPlayer(parent, slot, loop, eso.fileName, eso.compositionName, 0, 0);
}

HRESULT TCtrlChild_EsoPlayer_Start(CTaskInfo* const task)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Waiting is recognised by the move function itself, so starting a task that already plays
    // does not disturb it.
    if (task->Function() == TMvSlgMain_Wait) {
        task->Show();
        task->SetMoveFunc(PlayStep, nullptr);
    }
    return S_OK;
}

HRESULT TCtrlChild_EsoPlayer_Stop(CTaskInfo* const task)
{
    // Only raises the flag that PlayStep reads; a task still waiting hidden does not react until
    // it is started.
    if (CWork_SLGEsoPlay* const work = EsoWork(task))
        work->stopFlag = 1;
    return S_OK;
}

int TCtrlChild_EsoPlayer_IsActive(CTaskInfo* const task)
{
    return task && task->IsActive() ? 1 : 0;
}
