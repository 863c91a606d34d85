/*
 * Opens the save/load screen as a root task and makes the thumbnails for a saved slot. A request
 * creates the task with its work, asks for the captures and only then pushes the task; its move
 * function sets the screen up once, then runs one step per call until the work is done, and
 * SaveLoadEnd closes it. The capture, its mosaic areas and both thumbnails are shared globals:
 * RequestSaveScreenCapture must come first, and a frame must be drawn, before MakeSaveThumbnails
 * has a picture to work from.
 */
#include "Common/SaveControl/SaveMode.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/main.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SaveModeWork.h"
#include "Common/SaveControl/SaveThumbnail.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kCaptureMosaicNodes = 20;
constexpr LONG kCaptureMosaicWidth = 800;
constexpr LONG kCaptureMosaicHeight = 600;
constexpr UINT kLargeMosaicBlock = 10;
constexpr UINT kSmallMosaicBlock = 6;

// Global because the frame is copied in after the request has returned.
CSSurface g_capture;
CEsMosaicArea g_captureMosaic;
CSSurface g_smallThumbnail;
CSSurface g_largeThumbnail;

// The capture's areas in the pixels of the large thumbnail, so that the small
// one, made from it, conceals the same places.
HRESULT ScaleAreas(const CEsMosaicArea& areas, LONG divisor, CEsMosaicArea* scaled)
{
    if (scaled->Create(static_cast<UINT>(areas.Count()), kCaptureMosaicWidth / divisor,
                       kCaptureMosaicHeight / divisor) != 0)
        return ReportError(SRC_LOC, E_FAIL);
    // Works on a copy, so the capture's own areas stay as they are. With divisor 2 an area at 300,
    // 200 of 120 by 80 becomes 150, 100 of 60 by 40.
    for (EsMosaicAreaRecord area : areas) {
        area.x /= divisor;
        area.y /= divisor;
        area.width /= divisor;
        area.height /= divisor;
        if (scaled->Add(&area) != 0)
            return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

// Only the save screen gives up the capture. The task ends even if its work cannot be found.
int* SaveLoadEnd(int* result, CTaskInfo* task)
{
    CTWork_SaveLoadInter* work = nullptr;
    if (SUCCEEDED(GetTaskWorkAs(task, &work)) && work->IsSaveMode())
        ReleaseSaveScreenCapture();
    task->End();
    return TaskAnswer(result, TaskContinue);
}

int* SaveLoadRun(int* result, CTaskInfo* task)
{
    CTWork_SaveLoadInter* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->RunStep(g_FrameTimer.timeStep);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // StepFadeOut sets the done flag as its last act.
    if (work->IsDone())
        task->SetMoveFunc(GotoNextMoveFunc, SaveLoadEnd);
    return TaskAnswer(result, TaskContinue);
}

int* SaveLoadStart(int* result, CTaskInfo* task, bool save)
{
    CTWork_SaveLoadInter* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr) && save)
        SetSaveCaptionFromScene();
    if (SUCCEEDED(hr))
        hr = work->Setup(task, save);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    // Replaces the start function, so the setup runs once.
    task->SetMoveFunc(SaveLoadRun, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* SaveStart(int* result, CTaskInfo* task)
{
    return SaveLoadStart(result, task, true);
}

int* LoadStart(int* result, CTaskInfo* task)
{
    return SaveLoadStart(result, task, false);
}

// The task with its work, not yet in the tree.
CTWork_SaveLoadInter* CreateScreenTask(CTaskInfo** slot, TaskFunction start, CTaskInfo** made)
{
    static const CTaskWorkAlloc<CTWork_SaveLoadInter> allocator;
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    auto* const work = task ? static_cast<CTWork_SaveLoadInter*>(
                                  CreateTaskWork(task, DeleteTaskWork, &allocator, "CTWork_SaveLoadInter"))
                            : nullptr;
    // The task may exist without its work; it is released here so that a failure leaves nothing
    // behind.
    if (!work) {
        ReportError(SRC_LOC);
        if (task)
            ReleaseTask(task, SRC_LOC);
        return nullptr;
    }
    task->SetMvPrio(0);
    task->SetDrPrio(0);
    task->SetMoveFunc(start, nullptr);
    // This task draws nothing itself; the work has a draw task of its own, shown by StepOpen.
    task->SetDrawFunc(IdleTaskFunction, nullptr);
    *made = task;
    return work;
}

// A failed request releases the task it made, so no screen runs that its caller believes failed.
HRESULT Withdraw(CTaskInfo* task, HRESULT hr)
{
    ReportErrorHResult(SRC_LOC, hr);
    ReleaseTask(task, SRC_LOC);
    return hr;
}

}  // namespace

HRESULT RequestSaveScreenCapture()
{
    if (!g_TaskController)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // Same size and format as the back buffer, which is copied into it.
    HRESULT hr = g_capture.Create(&g_Graphics, g_Graphics.GetBackBufferWidth(), g_Graphics.GetBackBufferHeight(),
                                  g_Graphics.GetBackBufferFormat());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (g_captureMosaic.Create(kCaptureMosaicNodes, kCaptureMosaicWidth, kCaptureMosaicHeight) != 0)
        return ReportError(SRC_LOC, E_FAIL);
    if (FAILED(hr = g_TaskController->AddSurfaceCapture(&g_capture, &g_captureMosaic)))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT MakeSaveThumbnails()
{
    // The slot writer answers this failure with blank thumbnails.
    if (!g_capture.GetSurface())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    HRESULT hr = MakeThumbnail(&g_largeThumbnail, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT,
                               &g_capture, &g_captureMosaic, kLargeMosaicBlock);
    // A capture 800 wide gives 2. One narrower than the large thumbnail would give 0, so 1 is the
    // least divisor.
    const LONG reduction = static_cast<LONG>(
        std::max<UINT>(1, g_capture.GetWidth() / SAVE_LARGE_THUMBNAIL_WIDTH));
    CEsMosaicArea largeAreas;
    if (SUCCEEDED(hr))
        hr = ScaleAreas(g_captureMosaic, reduction, &largeAreas);
    // The large thumbnail is the source here and has to be made first.
    if (SUCCEEDED(hr))
        hr = MakeThumbnail(&g_smallThumbnail, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT,
                           &g_largeThumbnail, &largeAreas, kSmallMosaicBlock);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

void ReleaseSaveScreenCapture()
{
    g_capture.Release();
    g_smallThumbnail.Release();
    g_largeThumbnail.Release();
}

CSSurface& GetSmallSaveThumbnail()
{
    return g_smallThumbnail;
}

CSSurface& GetLargeSaveThumbnail()
{
    return g_largeThumbnail;
}

HRESULT TMakeSaveInter(CTaskInfo** slot, const bool openedByMouse, const bool capture)
{
    // Checked before anything is created, so a refusal has nothing to undo.
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    CTaskInfo* task = nullptr;
    CTWork_SaveLoadInter* const work = CreateScreenTask(slot, SaveStart, &task);
    // CreateScreenTask has already reported the failure.
    if (!work)
        return E_FAIL;
    work->SetSaveMode(true);
    work->SetOpenedByMouse(openedByMouse);
    HRESULT hr = work->Capture().Request();
    if (FAILED(hr))
        return Withdraw(task, hr);
    // Without the flag the thumbnails come from an earlier capture, if one is still held.
    if (capture && FAILED(hr = RequestSaveScreenCapture()))
        return Withdraw(task, hr);
    PushRootTask(task);
    return S_OK;
}

HRESULT TMakeLoadInter(CTaskInfo** slot, int* result, const bool openedByMouse)
{
    if (!result)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, E_ROOT_PENDING);
    CTaskInfo* task = nullptr;
    CTWork_SaveLoadInter* const work = CreateScreenTask(slot, LoadStart, &task);
    if (!work)
        return E_FAIL;
    work->SetSaveMode(false);
    // LoadSlot writes through this pointer much later, so the caller's variable must outlive the
    // screen. It becomes -1 only after the capture request has succeeded.
    work->SetResultRecord(result);
    work->SetOpenedByMouse(openedByMouse);
    if (const HRESULT hr = work->Capture().Request(); FAILED(hr))
        return Withdraw(task, hr);
    *result = -1;
    PushRootTask(task);
    return S_OK;
}
