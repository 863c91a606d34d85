// The system menu opened from the player's control, its dispatch by the chosen
// code, the end of the game, the retry from the working slot and the tutorial.

#include "Game/slgpart/SLGMainSystemMenu.h"

#include "Common/MainWindow.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/main.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Platform/Window/Message.h"

namespace {

// RetryAnswerStep goes on to the retry only when dialogAnswer equals this; whatever else the
// dialog leaves there counts as a refusal.
constexpr DWORD kAnswerYes = 1;
constexpr int kFirstTutorial = 1;

// The playing objects follow the switched setting at once.
void RestartSounds()
{
    // A failed restart is only reported. The setting stays switched and the menu result step still
    // goes on to its next step.
    if (!GlobalSoundManager.RestartPlayingObjects())
        ReportError(SRC_LOC, E_FAIL);
}

// Both fields are cleared before the menu is made, so SystemMenuResultStep cannot act on a code
// left by an earlier menu. The screen then idles in Wait, and the menu's notice moves it on
// through the follow-up.
int* SystemMenuStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    work.menuResult = 0;
    work.menuValue = 0;
    if (const HRESULT hr = TMakeSlgMainMenu(task, &SlgSlot(SLG_SLOT_MENU)); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeSlgMainMenu() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_Wait, TMvSlgMain_SystemMenuResult);
}

int* SystemMenuResultStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The place to return to is the deferred step if there is one, then the task's follow-up, then
    // the player's control, so next is never null from here on.
    TaskFunction next = work.PopDeferredStep();
    if (!next)
        next = task->FollowUp() ? task->FollowUp() : TMvSlgMain_PlayerControl;
    // The pop took the step away. It is put back because the ends of the save, load and
    // configuration screens and a refused retry pop it again to find their way back.
    work.SetDeferredSteps(next, nullptr);
    switch (static_cast<DWORD>(work.menuResult)) {
    case SLG_MENU_SAVE:
        return SlgGoStep(result, task, TMvSlgMain_SaveStart);
    case SLG_MENU_LOAD:
        return SlgGoStep(result, task, TMvSlgMain_LoadStart);
    case SLG_MENU_BGM:
        g_SystemInf.SetBgmEnabled(!g_SystemInf.IsBgmEnabled());
        RestartSounds();
        break;
    case SLG_MENU_SE:
        g_SystemInf.SetSeEnabled(!g_SystemInf.IsSeEnabled());
        RestartSounds();
        break;
    // This switch and the system sound one only change the setting; unlike BGM and SE, they
    // restart nothing that is playing.
    case SLG_MENU_VOICE:
        g_SystemInf.SetVoiceEnabled(!g_SystemInf.IsVoiceEnabled());
        break;
    case SLG_MENU_SYSTEM_SE:
        g_SystemInf.SetSystemSeEnabled(!g_SystemInf.IsSystemSeEnabled());
        break;
    case SLG_MENU_CONFIG:
        return SlgGoStep(result, task, TMvSlgMain_ConfigStart);
    case SLG_MENU_TITLE_REQUEST:
        return SlgGoStep(result, task, TMvSlgMain_EndGame);
    case SLG_MENU_SCREEN_MODE:
        // The message is posted, not sent: the call returns without waiting for the window to
        // handle it, and the step goes on to next.
        PostMessageA(g_MainWindow, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
        break;
    case SLG_MENU_RETRY:
        return SlgGoStep(result, task, TMvSlgMain_RetryQuery);
    case SLG_MENU_TUTORIALS:
        return SlgGoStep(result, task, TMvSlgMain_TutorialStart);
    default:
        break;
    }
    return SlgGoStep(result, task, next);
}

// The title is only requested from the parent here. Clearing the deferred steps and waiting
// without a follow-up leaves no way back to the map from this step.
int* EndGameStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    SlgResetFrameClock();
    SLGMainRequestParent(task, SLG_REQUEST_TITLE, nullptr);
    work.SetDeferredSteps(nullptr, nullptr);
    return SlgGoStep(result, task, TMvSlgMain_Wait);
}

int* RetryQueryStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The menu's value tells whether it was chosen with the mouse.
    const BYTE byMouse = work.menuValue != 0 ? 1 : 0;
    if (const HRESULT hr = work.MakeDialog(byMouse, "リトライを実行します。よろしいですか？", "はい", "いいえ", SLG_QUERY_STYLE);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::MakeDialog() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_RetryAnswer);
}

int* RetryAnswerStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // The dialog is open as long as its slot holds a task, so dialogAnswer is read only after the
    // slot is empty. A refusal pops the step that SystemMenuResultStep stored.
    if (SlgSlot(SLG_SLOT_QUERY))
        return TaskAnswer(result, TaskContinue);
    if (work.dialogAnswer == kAnswerYes)
        return SlgRunStep(result, task, TMvSlgMain_Retry);
    return SlgPopDeferredStep(result, task, work);
}

int* RetryStep(int* const result, CTaskInfo* const task, CWork_SlgMain&)
{
    // The same call that LoadEndStep makes for a slot chosen by the player, here with the fixed
    // retry slot and so without any screen.
    if (const HRESULT hr = mcrSLGSaveDataLoad(task, SLG_RETRY_SLOT); FAILED(hr)) {
        SlgMainReport(SRC_LOC, FALSE, hr, "mcrSLGSaveDataLoad( 0x%08X, %d) の実行に失敗",
                      static_cast<unsigned>(reinterpret_cast<UINT_PTR>(task)), static_cast<int>(SLG_RETRY_SLOT));
        return TaskAnswer(result, TaskError);
    }
    return SlgGoStep(result, task, TMvSlgMain_Wait);
}

// The index must be set before RunTutorial, which looks the tutorial up by it in this same frame.
// When the script is over, TutorialEnd goes to the player's control, not to the deferred step.
int* TutorialStartStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    work.tutorialIndex = kFirstTutorial;
    return SlgRunStep(result, task, TMvSlgMain_RunTutorial);
}

}  // namespace

void SlgResetFrameClock()
{
    g_FrameTimer.discardNextStep = true;
}

// The steps above take the work as a third parameter. These wrappers give them the two-parameter
// form of a TaskFunction, which is what SlgGoStep and SlgRunStep accept.
int* TMvSlgMain_SystemMenu(int* result, CTaskInfo* task)
{
    return SlgMainStep<SystemMenuStep>(result, task);
}

int* TMvSlgMain_SystemMenuResult(int* result, CTaskInfo* task)
{
    return SlgMainStep<SystemMenuResultStep>(result, task);
}

int* TMvSlgMain_EndGame(int* result, CTaskInfo* task)
{
    return SlgMainStep<EndGameStep>(result, task);
}

int* TMvSlgMain_RetryQuery(int* result, CTaskInfo* task)
{
    return SlgMainStep<RetryQueryStep>(result, task);
}

int* TMvSlgMain_RetryAnswer(int* result, CTaskInfo* task)
{
    return SlgMainStep<RetryAnswerStep>(result, task);
}

int* TMvSlgMain_Retry(int* result, CTaskInfo* task)
{
    return SlgMainStep<RetryStep>(result, task);
}

int* TMvSlgMain_TutorialStart(int* result, CTaskInfo* task)
{
    return SlgMainStep<TutorialStartStep>(result, task);
}
