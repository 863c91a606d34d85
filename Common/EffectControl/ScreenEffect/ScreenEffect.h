#pragma once
// What every screen-effect task shares: the creator that makes the task or
// re-initialises the running one in the owner slot, the scene bracket of the
// draw functions, the hide rule while screen effects are off, and the capture
// of the frame drawn so far into the screen work texture.

#include <type_traits>

#include "Common/TaskSystem/TaskMaker.h"
#include "Common/main.h"

class CTexture;

// The functions an effect task runs.
struct ScreenEffectFunctions {
    TaskFunction move;
    TaskFunction moveFollowUp;
    TaskFunction draw;
};

// Makes the task in the owner slot (or takes the one there, with its work when
// it is of class T), runs the setup on the work, sets the priorities and
// functions, shows it and adds it under the parent. A failure is reported and
// the task released (a running one is ended): E_FAIL, or the setup's code.
template <class T, class Setup>
HRESULT MakeScreenEffect(CTaskInfo** ownerSlot, CTaskInfo* parent, const char* typeName, Setup setup,
                         const ScreenEffectFunctions& functions, DWORD mvPrio, DWORD drPrio)
{
    return MakeTask<T>(SRC_LOC, ownerSlot, parent, typeName,
                       {.move = functions.move,
                        .moveFollowUp = functions.moveFollowUp,
                        .draw = functions.draw,
                        .mvPrio = mvPrio,
                        .drPrio = drPrio,
                        .show = true,
                        .setupReport = TaskSetupReport::Plain},
                       setup);
}

// Records the failure as the exit error and stores the fatal code in `result`.
void RecordScreenEffectFailure(int* result, HRESULT hr);

// The work of a move or draw function; a failed lookup is recorded as the exit
// error and the fatal code is stored in `result`.
template <class T>
T* ScreenEffectWork(int* result, CTaskInfo* task)
{
    T* work = nullptr;
    const HRESULT hr = GetTaskWorkAs(task, &work);
    if (FAILED(hr)) {
        RecordScreenEffectFailure(result, hr);
        return nullptr;
    }
    return work;
}

// An effect with the hide flag draws nothing while screen effects are off.
bool IsScreenEffectHidden(bool hideFlag);

// The default states, the whole-screen viewport and BeginScene; false when the
// scene cannot begin, and the frame is then not drawn.
bool BeginScreenEffectScene();
void EndScreenEffectScene();

// The whole-screen viewport, the default states and the configured filter on stage 0.
void SetScreenCopyStates();
// The states above and the back buffer's area (null: all of it) copied into level 0
// of the texture; a failure is reported and answered.
HRESULT CaptureScreen(CTexture* texture, const RECT* area = nullptr);

// The move function of an effect: its step with the frame's elapsed time,
// given the task when the step takes it.
template <class T, auto Step>
int* ScreenEffectMove(int* result, CTaskInfo* task)
{
    T* const work = ScreenEffectWork<T>(result, task);
    if (!work)
        return result;
    if constexpr (std::is_invocable_v<decltype(Step), T*, CTaskInfo*, DWORD>)
        (work->*Step)(task, g_FrameTimer.timeStep);
    else
        (work->*Step)(g_FrameTimer.timeStep);
    return TaskAnswer(result, TaskContinue);
}

// The draw function of every effect: its Draw inside the scene, unless the
// work has a hide flag that holds now. A scene that cannot begin skips the
// frame; the Draw's own failure is reported there and is not the frame's.
template <class T>
int* ScreenEffectDraw(int* result, CTaskInfo* task)
{
    T* const work = ScreenEffectWork<T>(result, task);
    if (!work)
        return result;
    bool hidden = false;
    if constexpr (requires { work->IsHidden(); })
        hidden = IsScreenEffectHidden(work->IsHidden());
    if (!hidden && BeginScreenEffectScene()) {
        work->Draw();
        EndScreenEffectScene();
    }
    return TaskAnswer(result, TaskContinue);
}
