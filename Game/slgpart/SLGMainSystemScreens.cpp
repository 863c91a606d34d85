// The save, load and configuration screens opened from the system menu. Each
// takes the display as a modal root while the map waits: the map's textures
// are released in the ordered way before it and recovered after it, and the
// frame clock is reset on each side so that the stay does not move the map's
// time on.

#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/ConfigMode.h"
#include "Game/slgpart/SLGAzimuth.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGMainSystemMenu.h"
#include "Game/slgpart/SLGSurrenderRelease.h"

namespace {

enum class SystemScreen { Save, Load, Config };

// SlgMainCheck has already reported a failure of the three makers, so Open only turns it into
// TaskError. The E_INVALIDARG at the end is reached only by a value outside the enumeration.
HRESULT MakeScreen(const SystemScreen screen, CWork_SlgMain& work)
{
    const bool byMouse = work.menuValue != 0;
    switch (screen) {
    case SystemScreen::Save:
        return SlgMainCheck(SRC_LOC, TMakeSaveInter(nullptr, byMouse, true), "TMakeSaveInter() の実行に失敗");
    case SystemScreen::Load:
        // The load screen gets the address of menuResult for its outcome: LoadEndStep reads the
        // chosen slot from there, or a negative value when there is nothing to load.
        return SlgMainCheck(SRC_LOC, TMakeLoadInter(nullptr, &work.menuResult, byMouse),
                            "TMakeLoadInter() の実行に失敗");
    case SystemScreen::Config: {
        const BYTE mouse = static_cast<BYTE>(work.menuValue & 0xFF);
        return SlgMainCheck(SRC_LOC, TMakeConfigInter(&mouse), "TMakeConfigInter() の実行に失敗");
    }
    }
    return E_INVALIDARG;
}

// The textures go first, and only then is the screen made. As the screen holds the display as a
// modal root, `end` first runs once the map has the frame back, so the end steps need no test for
// whether the screen is still open. If making the screen fails, systemScreenOpen stays 1 and the
// task ends with an error.
int* Open(int* const result, CTaskInfo* const task, CWork_SlgMain& work, const SystemScreen screen,
          const TaskFunction end)
{
    if (const HRESULT hr = SLGSurrenderOrderRelease(task, &work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGSurrenderOrderRelease() の実行に失敗");
    SlgResetFrameClock();
    work.systemScreenOpen = 1;
    if (FAILED(MakeScreen(screen, work)))
        return TaskAnswer(result, TaskError);
    return SlgGoStep(result, task, end);
}

// The screen has handed the frame back; false after a reported failure.
bool Recover(CTaskInfo* const task, CWork_SlgMain& work)
{
    // The clock is reset before the recovery, so the reset holds even when the recovery fails. The
    // failure itself is reported by SlgMainCheck, and callers just answer TaskError.
    SlgResetFrameClock();
    return SUCCEEDED(
        SlgMainCheck(SRC_LOC, SLGSurrenderRelease_Recover(task, &work), "SLGSurrenderRelease_Recover() の実行に失敗"));
}

// The popped deferred step (or the follow-up) next, the deferred steps cleared.
int* BackToPopped(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The pop has to come before the clearing. The other way round the stored step would be lost
    // and the screen would go to the task's follow-up instead. `next` is the step's answer to be
    // returned, not the step function.
    int* const next = SlgPopDeferredStep(result, task, work);
    work.SetDeferredSteps(nullptr, nullptr);
    return next;
}

// Opening takes two steps: this one resets the clock and names the open step, which runs in the
// next frame and resets the clock again after releasing the textures.
int* Start(int* const result, CTaskInfo* const task, const TaskFunction open)
{
    SlgResetFrameClock();
    return SlgGoStep(result, task, open);
}

int* SaveStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    return Start(result, task, TMvSlgMain_SaveOpen);
}

int* SaveOpenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return Open(result, task, work, SystemScreen::Save, TMvSlgMain_SaveEnd);
}

int* SaveEndStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (!Recover(task, work))
        return TaskAnswer(result, TaskError);
    // The mark is cleared only after a successful recovery; a failed one leaves it at 1 and ends
    // the task with an error.
    work.systemScreenOpen = 0;
    return BackToPopped(result, task, work);
}

int* LoadStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    return Start(result, task, TMvSlgMain_LoadOpen);
}

int* LoadOpenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return Open(result, task, work, SystemScreen::Load, TMvSlgMain_LoadEnd);
}

int* LoadEndStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (!Recover(task, work))
        return TaskAnswer(result, TaskError);
    // Negative means that no slot was chosen and the map goes on; zero is a valid slot. So -1
    // returns to the popped step, while 0 loads slot 0 and 3 loads slot 3.
    if (work.menuResult < 0) {
        work.systemScreenOpen = 0;
        return BackToPopped(result, task, work);
    }
    // The adventure loads the slot and ends this screen.
    if (const HRESULT hr = mcrSLGSaveDataLoad(task, static_cast<DWORD>(work.menuResult)); FAILED(hr)) {
        SlgMainReport(SRC_LOC, FALSE, hr, "mcrSLGSaveDataLoad( 0x%08X, %d) の実行に失敗",
                      static_cast<unsigned>(reinterpret_cast<UINT_PTR>(task)), work.menuResult);
        return TaskAnswer(result, TaskError);
    }
    // The map is not resumed on this path: the steps to return to are dropped, the screen idles in
    // Wait, and systemScreenOpen stays 1.
    work.SetDeferredSteps(nullptr, nullptr);
    return SlgGoStep(result, task, TMvSlgMain_Wait);
}

int* ConfigStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    return Start(result, task, TMvSlgMain_ConfigOpen);
}

int* ConfigOpenStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    return Open(result, task, work, SystemScreen::Config, TMvSlgMain_ConfigEnd);
}

// The compass as the possibly changed settings want it.
HRESULT FollowCompassSetting(CTaskInfo* const task, CWork_SlgMain& work)
{
    // Switched off, the compass task in its slot is ended. Switched on, the panel recovery brings
    // it back, so the same call serves whether or not the setting was changed.
    if (!g_SystemInf.IsCompassShown())
        return TCtrlChild_Azimuth_Kill(SlgSlot(SLG_SLOT_AZIMUTH));
    return SLGRecoverInfoPanels(task, &work, FALSE, FALSE);
}

// Unlike the save and load ends, this one has a step between the recovery and the return, because
// the compass setting may have changed on the screen. If it fails, the deferred step is not popped
// and systemScreenOpen stays 1.
int* ConfigEndStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (!Recover(task, work))
        return TaskAnswer(result, TaskError);
    if (const HRESULT hr = FollowCompassSetting(task, work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGRecoverInfoPanels() の実行に失敗。");
    work.systemScreenOpen = 0;
    return BackToPopped(result, task, work);
}

}  // namespace

// Each screen is a chain of three steps. The menu's dispatch enters at Start, Start names Open,
// and Open names End, which alone decides where the map goes on.
int* TMvSlgMain_SaveStart(int* result, CTaskInfo* task)
{
    return SlgMainStep<SaveStartStep>(result, task);
}

int* TMvSlgMain_SaveOpen(int* result, CTaskInfo* task)
{
    return SlgMainStep<SaveOpenStep>(result, task);
}

int* TMvSlgMain_SaveEnd(int* result, CTaskInfo* task)
{
    return SlgMainStep<SaveEndStep>(result, task);
}

int* TMvSlgMain_LoadStart(int* result, CTaskInfo* task)
{
    return SlgMainStep<LoadStartStep>(result, task);
}

int* TMvSlgMain_LoadOpen(int* result, CTaskInfo* task)
{
    return SlgMainStep<LoadOpenStep>(result, task);
}

int* TMvSlgMain_LoadEnd(int* result, CTaskInfo* task)
{
    return SlgMainStep<LoadEndStep>(result, task);
}

int* TMvSlgMain_ConfigStart(int* result, CTaskInfo* task)
{
    return SlgMainStep<ConfigStartStep>(result, task);
}

int* TMvSlgMain_ConfigOpen(int* result, CTaskInfo* task)
{
    return SlgMainStep<ConfigOpenStep>(result, task);
}

int* TMvSlgMain_ConfigEnd(int* result, CTaskInfo* task)
{
    return SlgMainStep<ConfigEndStep>(result, task);
}
