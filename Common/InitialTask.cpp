/*
 * Finishes start-up as a chain of steps on the root task, and holds a second chain that restarts
 * the game. A step does its work and installs its successor with SetMoveFunc; long work goes to
 * the worker, and Initial_WaitJob polls it before moving to the follow-up step. The first chain
 * runs from Initial_Start through the skin job, CThreadJob_Initial and the tables to Initial_End.
 * The second runs from Initial_Restart through SaveDataRestore or SaveDataNew to
 * Initial_RestartEnd. CTWork_Initial carries the job id and the start time between steps of the
 * first chain.
 */
#include "Common/InitialTask.h"

#include <memory>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/BackLogControl/TextRecord.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/Initial.h"
#include "Common/Menu/MenuBase.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/ScenarioControl/AdvTextAccess.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/MessageDialog.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Common/main.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/LogoPart/LogoPart.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/BloomTexture.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/GameResult.h"

CVTexture* g_ScreenWorkTexture = nullptr;

namespace {

constexpr UINT kScreenWorkTextureEdge = 1024;
constexpr DWORD kStartupJobBoost = 1000;
constexpr DWORD kJobFailed = 13;
constexpr UINT kTextHistoryCapacity = 500;
constexpr UINT kTextHistoryLineLimit = 72;
constexpr UINT kObjectManagerLayers = 10;

// The next step, installed for the next frame.
int* Next(int* result, CTaskInfo* task, TaskFunction step, TaskFunction followUp = nullptr)
{
    task->SetMoveFunc(step, followUp);
    return TaskAnswer(result, TaskContinue);
}

// Gives null when the task holds no matching work object; the steps then fail with
// E_OBJECT_MISSING.
CTWork_Initial* WorkOf(CTaskInfo* task)
{
    CTWork_Initial* work = nullptr;
    return SUCCEEDED(GetTaskWorkAs(task, &work)) ? work : nullptr;
}

// The argument is the address of the m_cancel flag, not of the job object. The volatile read makes
// each call look at the flag again, since Cancel can set it while the skins load.
bool IsJobCancelled(void* job)
{
    return *static_cast<volatile bool*>(job);
}

// A table that failed to load is logged ("error", the code, then the
// arguments) and the fatal error recorded.
template <class... Args>
bool TableLoaded(HRESULT hr, const SourceLocation& where, const char* format, Args... arguments)
{
    if (SUCCEEDED(hr))
        return true;
    // The format must begin with a string and a hexadecimal field, for the word "error" and the
    // code; the caller's arguments fill the rest.
    ReportMessage(where, REPORT_ERROR, format, "error", static_cast<DWORD>(hr), arguments...);
    SetExitErrorHr(where, hr);
    return false;
}

}  // namespace

CTWork_Initial::~CTWork_Initial()
{
    CancelWorkerJob(jobId, DWORD{0});
}

// Runs the steps in array order and stops at the first failure. A cancel request is seen between
// steps, and the skin load also polls m_cancel while it runs.
DWORD CThreadJob_Initial::Run(IThreadJobHandlerInterface& handler)
{
    HRESULT (*const steps[])(CThreadJob_Initial&) = {
        [](CThreadJob_Initial& job) {
            // The cast drops volatile to fit a plain pointer parameter; IsJobCancelled puts it
            // back.
            return LoadSaveLoadSkins(IsJobCancelled, const_cast<bool*>(&job.m_cancel));
        },
        [](CThreadJob_Initial&) { return GsMenu::LoadMenuBase(); },
        [](CThreadJob_Initial&) {
            if (CreateSpriteVertexBuffer(&g_Graphics))
                return S_OK;
            return ReportError(SRC_LOC, E_FAIL);
        },
        [](CThreadJob_Initial&) { return InitMessageDialogSkin(); },
        [](CThreadJob_Initial&) { return InitQueryDialogSkin(); },
        [](CThreadJob_Initial&) {
            return g_AdvObjectManager.Initialize(g_Graphics.GetBackBufferWidth(), g_Graphics.GetBackBufferHeight(),
                                                 g_TaskController.get(), &g_Graphics, kObjectManagerLayers);
        },
        [](CThreadJob_Initial&) { return GlobalSoundManager.Initialize(g_TaskController.get(), true); },
        [](CThreadJob_Initial&) {
            // Needs the sound manager that the step before this one initialised.
            return RegisterSoundBanks(&GlobalSoundManager) && RegisterSoundTypes(&GlobalSoundManager) ? S_OK : E_FAIL;
        },
        [](CThreadJob_Initial&) {
            g_TextRecord.SetCapacity(kTextHistoryCapacity);
            return g_TextRecord.SetLineLimit(kTextHistoryLineLimit);
        },
    };
    for (const auto step : steps) {
        if (handler.IsCancelRequested()) {
            ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
            return THREAD_JOB_CANCELLED;
        }
        const HRESULT hr = step(*this);
        if (FAILED(hr)) {
            ReportErrorHResult(SRC_LOC, hr);
            // The cause travels separately, because the return value is kJobFailed whichever step
            // failed.
            handler.SetResult(static_cast<DWORD>(hr));
            return kJobFailed;
        }
    }
    return THREAD_JOB_SUCCESS;
}

HRESULT CreateScreenWorkTexture()
{
    // Releasing first lets this be called again without losing hold of an earlier texture.
    ReleaseScreenWorkTexture();
    // The back buffer's format: the copy into it needs no conversion, which some default texture formats lack.
    return g_Graphics.CreateTexture(&g_ScreenWorkTexture, kScreenWorkTextureEdge, 1, kFormatBackBuffer, true, "");
}

void ReleaseScreenWorkTexture()
{
    if (g_ScreenWorkTexture)
        g_Graphics.ReleaseTexture(g_ScreenWorkTexture);
    g_ScreenWorkTexture = nullptr;
}

int* Initial_Start(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 1))
        return TaskAnswer(result, TaskError);
    CTWork_Initial* const work = AttachTaskWork<CTWork_Initial>(task, "CTWork_Initial");
    if (!work)
        return TaskFail(result, SRC_LOC, E_OUTOFMEMORY);
    // Each later call runs only while hr is a success, so the first failure skips the rest and its
    // code reaches TaskFail.
    HRESULT hr = CreateScreenWorkTexture();
    if (SUCCEEDED(hr))
        hr = CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture);
    if (SUCCEEDED(hr))
        hr = CreateWaitScreen();
    if (SUCCEEDED(hr))
        hr = ShowWaitScreen(0);
    if (SUCCEEDED(hr))
        hr = InitTransManager();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // totalRaw is not capped as timeStep is, so long loading frames count in full towards the
    // minimum time.
    work->startTime = g_FrameTimer.totalRaw;
    return Next(result, task, Initial_InitSound);
}

int* Initial_InitSound(int* result, CTaskInfo* task)
{
    const HRESULT hr = g_SoundStack.Initialize(&GlobalSoundManager);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return Next(result, task, Initial_StartSkinInit);
}

int* Initial_StartSkinInit(int* result, CTaskInfo* task)
{
    CTWork_Initial* const work = WorkOf(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    const HRESULT hr = StartWindowSkinInit(&work->jobId);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // The wait step runs first and Initial_QueueJob follows it, so the second job is queued only
    // after the skin job has ended and jobId is free again.
    return Next(result, task, Initial_WaitJob, Initial_QueueJob);
}

int* Initial_QueueJob(int* result, CTaskInfo* task)
{
    CTWork_Initial* const work = WorkOf(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    std::unique_ptr<IThreadJob> job = std::make_unique<CThreadJob_Initial>();
    const HRESULT hr = QueueWorkerJob(&work->jobId, job, kStartupJobBoost);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return Next(result, task, Initial_WaitJob, Initial_LoadTables);
}

int* Initial_WaitJob(int* result, CTaskInfo* task)
{
    CTWork_Initial* const work = WorkOf(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    const HRESULT hr = PollWorkerJob(work->jobId);
    // S_FALSE counts as a success, so it needs its own test: the job is not done, and this step
    // stays installed to poll again.
    if (hr == S_FALSE)
        return TaskAnswer(result, TaskContinue);
    // Cleared before the result is judged, so that on failure too the destructor no longer names a
    // finished job.
    work->jobId = 0;
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Leads to Initial_QueueJob after the skin job and to Initial_LoadTables after the start-up
    // job.
    return GotoNextMoveFunc(result, task);
}

HRESULT LoadStartUpTables()
{
    if (!TableLoaded(g_FilterIndexArray.LoadFromArchive("FilterIndex.bin", 0), SRC_LOC, "FilterIndex: %s %08X") ||
        !TableLoaded(g_ChargeManaArray.LoadFromArchive("ChargeMana.bin", 0), SRC_LOC, "ChargeMana: %s %08X"))
        return S_FALSE;
    for (UINT n = 0; n < SKILL_TABLE_COUNT; ++n)
        if (!TableLoaded(g_SkillArrays[n].LoadFromArchiveByIndex(n, 0), SRC_LOC, "%s %08X: index1=%d",
                         static_cast<int>(n)))
            return S_FALSE;
    // These lists follow the skill tables in the archive's index, so list n is loaded from
    // SKILL_TABLE_COUNT + n, while the log shows n alone.
    for (UINT n = 0; n < PERMANENT_WILL_SKILL_LIST_COUNT; ++n)
        if (!TableLoaded(g_SkillPermanentWillLists[n].LoadFromArchiveByIndex(SKILL_TABLE_COUNT + n, 0), SRC_LOC,
                         "%s %08X: index2=%d", static_cast<int>(n)))
            return S_FALSE;
    // The party table records its own failure.
    if (FAILED(LoadMissonEMPartyInfo(1)))
        return S_FALSE;
    // A failure here is neither logged nor recorded on the spot; its code goes back to the caller,
    // which hands it to TaskFail.
    HRESULT (*const loads[])() = {
        [] { return g_OrihalconNameBinany.LoadFromArchive("OrihalconName.bin", 0); },
        LoadArchitectTables,
        LoadBuildingTables,
        LoadPermanentWillTable,
    };
    for (const auto load : loads)
        if (const HRESULT hr = load(); FAILED(hr))
            return hr;
    return S_OK;
}

int* Initial_LoadTables(int* result, CTaskInfo* task)
{
    // Comes after the start-up job, whose steps initialise the two dialog skins.
    HRESULT hr = UploadDialogTextures();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    hr = LoadStartUpTables();
    // S_FALSE would pass the FAILED test below and start-up would go on without the table.
    // TaskError is enough, as the failure is already recorded.
    if (hr == S_FALSE)
        return TaskAnswer(result, TaskError);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return Next(result, task, Initial_ResetGame);
}

int* Initial_ResetGame(int* result, CTaskInfo* task)
{
    const HRESULT hr = TaskLocalSaveDefault();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return Next(result, task, Initial_End);
}

TaskFunction g_FirstPartEntry = TMakeLogoPart;

int* Initial_End(int* result, CTaskInfo* task)
{
    CTWork_Initial* const work = WorkOf(task);
    if (!work)
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    // With startTime 400 this step repeats up to a run time of 1400 and moves on from 1401. The
    // unsigned difference stays right when the counter wraps.
    if (g_FrameTimer.totalRaw - work->startTime <= INITIAL_MINIMUM_TIME)
        return TaskAnswer(result, TaskContinue);
    task->SetMoveFunc(g_FirstPartEntry, nullptr);
    // Must stay after the last use of work, which the task gives up here.
    ReleaseTaskWork(task);
    SetPartLevel(0);
    return TaskAnswer(result, TaskContinue);
}

int* Initial_Restart(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 1))
        return TaskAnswer(result, TaskError);
    ResetAutoSaveState();
    ResetLocalGameState();
    ClearTextHistory();
    g_AdvObjectManager.DeleteAllObjects();
    g_AdvObjectManager.DeleteAllPresets();
    GlobalSoundManager.DeleteAllObjects();
    GlobalSoundManager.DeleteAllPresets();
    g_SoundStack.Release();
    ClearAdvText(-1);
    // Runs ahead of both branches, so a slot is read after the defaults are in place and a new
    // game starts from them.
    const HRESULT hr = TaskLocalSaveDefault();
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Slot 0 means a new game, so it can never name a save to restore.
    return Next(result, task, g_StartSlot != 0 ? SaveDataRestore : SaveDataNew);
}

int* SaveDataRestore(int* result, CTaskInfo* task)
{
    const HRESULT hr = LoadLocalSave(g_StartSlot);
    if (FAILED(hr)) {
        // The save variant blames damaged data on the save instead of the installation. The error
        // is then on record, so TaskError suffices.
        SetExitErrorHrSave(SRC_LOC, hr);
        return TaskAnswer(result, TaskError);
    }
    // The retry point that belonged to the slot comes back with it.
    if (g_StartSlot != LOCAL_SAVE_WORKING_SLOT) {
        // Skipped for the working slot, which is itself the target of the copy. A failed copy is
        // only reported, because the slot has already loaded and play can go on.
        const HRESULT copied = CopyCompanionToWorkingSave(g_StartSlot);
        if (FAILED(copied))
            ReportErrorHResult(SRC_LOC, copied);
    }
    return Next(result, task, Initial_RestartWait);
}

int* SaveDataNew(int* result, CTaskInfo* task)
{
    // The working save of an earlier game must not outlive the start of a new one.
    DeleteWorkingSave();
    return Next(result, task, Initial_RestartEnd);
}

// Puts one more step between reading a slot and Initial_RestartEnd; a new game does not pass
// through it.
int* Initial_RestartWait(int* result, CTaskInfo* task)
{
    return Next(result, task, Initial_RestartEnd);
}

// The slot path and the new-game path meet here before the adventure part.
int* Initial_RestartEnd(int* result, CTaskInfo* task)
{
    SetPartLevel(0);
    return Next(result, task, TMakeAdvPart);
}
