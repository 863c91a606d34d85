#pragma once
// The map tasks' steps written against their work: the task function looks the
// work up and hands it over; a task without such a work is a fatal error. And
// the draw step's scene of its own around a drawing that may fail.

#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Lib/app/Report.h"

template <class Work, int* (*Step)(int* result, CTaskInfo* task, Work& work)>
int* SlgWorkStep(int* const result, CTaskInfo* const task)
{
    Work* const work = FindTaskWork<Work>(task);
    return work ? Step(result, task, *work) : TaskFail(result, SRC_LOC, E_FAIL);
}

// SLGBeginDraw, the drawing, SLGEndDraw; each failure is logged (the drawing's with `failure`), recorded
// as the fatal error and answered with the fatal control code.
template <class Draw>
int* SlgDrawInScene(int* const result, const char* const failure, const Draw& draw)
{
    if (const HRESULT hr = SLGBeginDraw(); FAILED(hr))
        return TaskFail(result, SRC_LOC, ReportErrorHResult(SRC_LOC, hr));
    if (const HRESULT hr = draw(); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", failure);
        SLGEndDraw();
        return TaskFail(result, SRC_LOC, hr);
    }
    if (const HRESULT hr = SLGEndDraw(); FAILED(hr))
        return TaskFail(result, SRC_LOC, ReportErrorHResult(SRC_LOC, hr));
    return TaskAnswer(result, TaskContinue);
}
