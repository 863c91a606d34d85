#pragma once
// How the strategy main screen's steps hand on to each other.

#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

inline CTaskInfo*& SlgSlot(const int slot)
{
    return SlgTaskTable.tasks[slot];
}

// The acting unit's steps need it on a place: a unit on no place never acts.
inline CSLGUnit* SlgActingUnit()
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    return unit && unit->place ? unit : nullptr;
}

// The step moves next frame; the follow-up is where a child's notice moves the screen on.
int* SlgGoStep(int* result, CTaskInfo* task, TaskFunction step, TaskFunction followUp = nullptr);
// The step moves in this frame.
int* SlgRunStep(int* result, CTaskInfo* task, TaskFunction step);
// The camera moves to the place in 500 ms and then `then` follows; a move that cannot start is fatal.
int* SlgCameraToPlace(int* result, CTaskInfo* task, CSLGPlace* place, TaskFunction then);
// The popped deferred step, or the task's follow-up without one.
int* SlgPopDeferredStep(int* result, CTaskInfo* task, CWork_SlgMain& work);

// A step written against the main screen's work.
template <int* (*Step)(int*, CTaskInfo*, CWork_SlgMain&)>
int* SlgMainStep(int* const result, CTaskInfo* const task)
{
    return SlgWorkStep<CWork_SlgMain, Step>(result, task);
}

// A failure is reported with the message and recorded as the fatal error; hr either way.
HRESULT SlgMainCheck(const SourceLocation& where, HRESULT hr, LPCSTR failure);
// A failure is only logged with the message; hr either way.
HRESULT SlgMainLog(const SourceLocation& where, HRESULT hr, LPCSTR failure);
