#include "Common/SaveControl/SaveMode.h"

#include <utility>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TaskSystem/PendingRootTask.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kNoSlot = -1;
constexpr UINT kCaptureMosaicNodes = 20;
constexpr LONG kCaptureMosaicWidth = 800;
constexpr LONG kCaptureMosaicHeight = 600;

LoadScreenAnswer g_answer;
SaveScreenAnswer g_saveAnswer;
CSSurface g_capture;
CEsMosaicArea g_captureMosaic;

int* LoadStart(int* result, CTaskInfo* task)
{
    CTWork_SaveLoadInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    *work->result = g_answer ? g_answer(work->openedByMouse) : kNoSlot;
    task->End();
    return TaskAnswer(result, TaskContinue);
}

int* SaveStart(int* result, CTaskInfo* task)
{
    CTWork_SaveLoadInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (g_saveAnswer)
        g_saveAnswer(work->openedByMouse);
    g_capture.Release();
    task->End();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

void SetLoadScreenAnswer(LoadScreenAnswer answer)
{
    g_answer = std::move(answer);
}

void SetSaveScreenAnswer(SaveScreenAnswer answer)
{
    g_saveAnswer = std::move(answer);
}

HRESULT RequestSaveScreenCapture()
{
    if (!g_TaskController)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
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

const CSSurface& GetSaveScreenCapture()
{
    return g_capture;
}

HRESULT TMakeSaveInter(CTaskInfo** slot, const bool openedByMouse, const bool capture)
{
    CTWork_SaveLoadInter* work = nullptr;
    HRESULT hr = MakePendingRootTask(slot, SaveStart, "CTWork_SaveLoadInter", &work, IdleTaskFunction);
    if (FAILED(hr))
        return hr;
    work->openedByMouse = openedByMouse;
    if (capture && FAILED(hr = RequestSaveScreenCapture()))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT TMakeLoadInter(CTaskInfo** slot, int* result, bool openedByMouse)
{
    if (!result)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_SaveLoadInter* work = nullptr;
    if (const HRESULT hr = MakePendingRootTask(slot, LoadStart, "CTWork_SaveLoadInter", &work, IdleTaskFunction);
        FAILED(hr))
        return hr;
    work->result = result;
    *result = kNoSlot;
    work->openedByMouse = openedByMouse;
    return S_OK;
}
