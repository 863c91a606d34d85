/*
 * Serves the party edit and skill swap kinds with a task that draws nothing and leads straight
 * back. It waits until the manager is idle, requests the screen to return to, and ends once the
 * manager no longer holds it as the current screen. Both makers share MakeUnbuilt and differ only
 * in the task's name.
 */
#include "Game/scrpart/ExclScreenUnbuilt.h"

#include "Common/TaskSystem/TaskMaker.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/StatusCharaLoad.h"

namespace {

constexpr DWORD kMvPrio = 9003;

class CExclScreenUnbuilt : public CExclScreenTaskWork {
public:
    using StateFunction = HRESULT (CExclScreenUnbuilt::*)();

    // Once the hand-over to this screen is done, ask for the way back.
    HRESULT WaitHandOver()
    {
        // During a switch the manager still has to see done from the old screen and reset the
        // word; a request written earlier would be lost in that reset.
        if (manager->Status() != EXCL_STATUS_IDLE)
            return S_OK;
        manager->request->kind = back;
        manager->Status() = EXCL_STATUS_REQUESTED;
        // Moves the sheet's tab along with the screen being returned to.
        if (back == EXCL_SCREEN_STATUS)
            manager->SelectTab(EXCL_SCREEN_STATUS);
        if (mode != EXCL_TRANSITION_NONE)
            manager->StartTransition(mode, 1);
        stateFunction = &CExclScreenUnbuilt::WaitManager;
        return S_OK;
    }
    // The manager has moved on to the next screen (or to closing): this one is done.
    HRESULT WaitManager()
    {
        // Setting done sooner would overwrite the request before the manager's Run had read it.
        if (manager->screenTask == task)
            return S_OK;
        manager->Status() = EXCL_STATUS_DONE;
        stateFunction = nullptr;
        task->End();
        return S_OK;
    }

    StateFunction stateFunction = &CExclScreenUnbuilt::WaitHandOver;
    CTaskInfo* task = nullptr;
    LONG back = EXCL_SCREEN_CLOSE;
    int mode = EXCL_TRANSITION_END;
};

HRESULT MakeUnbuilt(const char* name, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    // The manager can run without a request, but WaitHandOver writes through it unchecked.
    if (!manager || !manager->request)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPartLevel(0);
    const auto setup = [manager](CExclScreenUnbuilt& work, CTaskInfo* task) {
        work.manager = manager;
        work.task = task;
        // Opened by a switch: the screen that asked for it still holds the status word.
        const bool switched = manager->Status() == EXCL_STATUS_REQUESTED;
        // Reached from another screen, it returns to the status screen without a transition;
        // opened directly by the caller, it closes with the end transition.
        work.back = switched ? EXCL_SCREEN_STATUS : EXCL_SCREEN_CLOSE;
        work.mode = switched ? EXCL_TRANSITION_NONE : EXCL_TRANSITION_END;
        manager->screenTask = task;
        return S_OK;
    };
    return MakeTask<CExclScreenUnbuilt>(SRC_LOC, nullptr, parent, name,
                                        {.name = name,
                                         .move = ExclScreenMove<CExclScreenUnbuilt>,
                                         .mvPrio = kMvPrio,
                                         .show = true,
                                         .setupReport = TaskSetupReport::Plain},
                                        setup);
}

}  // namespace

// The slot is ignored; the task is kept in the manager's screenTask instead.
HRESULT TMakeTsuPartyEdit(CTaskInfo**, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    return MakeUnbuilt("CTsuPartyEdit", manager, parent);
}

HRESULT TMakeScreenSkillSwap(CTaskInfo**, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    return MakeUnbuilt("CScreenSkillSwap", manager, parent);
}
