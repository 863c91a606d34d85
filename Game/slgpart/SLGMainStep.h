#pragma once
// What the strategy main task's step files share: the child slots by name and
// the change to the next step.

#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

inline CTaskInfo*& SlgSlot(const int slot)
{
    return SlgTaskTable.tasks[slot];
}

// The step runs from the next frame; the follow-up is where a child's notice moves the screen on.
inline int* SlgGoStep(int* const result, CTaskInfo* const task, const TaskFunction step,
                      const TaskFunction followUp = nullptr)
{
    task->SetMoveFunc(step, followUp);
    return TaskAnswer(result, TaskContinue);
}

// The acting unit's steps need it on a place: a unit on no place never acts.
inline CSLGUnit* SlgActingUnit()
{
    CSLGUnit* const unit = g_SLGCtrl.GetActiveUnit();
    return unit && unit->place ? unit : nullptr;
}
