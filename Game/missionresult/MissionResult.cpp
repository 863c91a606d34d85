/*
 * Runs the mission result screen as one task whose move function is replaced stage by stage.
 * TMakeMissionResult makes the task, lets Init collect the values and pay the reward, and loads
 * pictures and sounds. The task then waits for the pictures, switches the music, plays the timed
 * schedule, pauses and fades out. All stages share one CWork_MissionResult, which holds the
 * element tasks and calls their move and draw functions itself. Init has to run before
 * LoadTexture, because the MVP it finds decides two of the pictures.
 */
#include "Game/missionresult/MissionResult.h"

#include <algorithm>
#include <cstdio>

#include "Common/AppFolders.h"
#include "Common/Initial.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundObject.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/missionresult/MissionResultRank.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGSoundEffects.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr char kMake[] = "TMakeMissionResult";
constexpr char kInit[] = "CWork_MissionResult::Init";
constexpr char kLoadTexture[] = "CWork_MissionResult::LoadTexture";
constexpr char kLoadSE[] = "CWork_MissionResult::LoadSE";
constexpr char kStopBgm[] = "CWork_MissionResult::StopBGM";
constexpr char kRestartBgm[] = "CWork_MissionResult::RestertBGM";
constexpr char kAction[] = "CWork_MissionResult::Action";
constexpr char kActionSkip[] = "CWork_MissionResult::ActionSkip";

constexpr int kStop = 0;
constexpr int kPlay = 1;
constexpr DWORD kBgmFadeMs = 500;
constexpr LONG kFullVolume = 256;
constexpr int kPlayingState = 2;
// The presentation runs five times as fast while fast forward is held.
constexpr LONG kFastForwardRate = 5;
// The counter of the mission's battles: opponents downed.
constexpr int kDownedCounter = 2;
// Input that skips the presentation. Right click and cancel have no effect there; they only end
// the pause, through kEndWaitActions.
constexpr DWORD kSkipActions = TSU_ACTION_LEFT_CLICK | TSU_ACTION_DECIDE;
constexpr DWORD kEndWaitActions = TSU_ACTION_LEFT_CLICK | TSU_ACTION_RIGHT_CLICK | TSU_ACTION_DECIDE | TSU_ACTION_CANCEL;
// Equals 255 * 65536 / 10000 without its fraction (16711680 / 10000 = 1671.168), which ties it to
// MISSION_RESULT_END_WAIT_MS and the 0 to 255 range of the ramp: a change to either means working
// it out again.
constexpr LONG kEndWaitStep = 1671;

// Sound players 0..3: the map's sound effects "map_02_MR_Exelent", "map_02_MR_Runk", "map_02_MR_Cash",
// "map_01_Window".
constexpr DWORD kSoundNumbers[MISSION_RESULT_SOUNDS] = {13, 14, 12, 11};
// Names by list slot, in the same order as the numbers array in LoadTexture. The last two slots
// take the MVP's face and name plate, so their picture number varies while the name stays.
constexpr LPCSTR kPictureNames[MISSION_RESULT_PICTURES] = {"Result001.png", "Result002.png", "Result003.png",
                                                           "rf001.png", "rf002.png"};
constexpr int kWindowPicture = 0;
constexpr int kBoxesPicture = 1;
constexpr int kDigitsPicture = 2;

// Reports the failure under the step's name and also puts it into the task answer, so a step can
// leave with a single return.
int* StepFail(int* const result, const HRESULT hr, const char* const format, const char* const step)
{
    ReportHResult(hr, SRC_LOC, REPORT_ERROR, format, step);
    return TaskFail(result, SRC_LOC, hr);
}

using Step = int* (*)(int*, CTaskInfo*, CWork_MissionResult&);

// Turns a step that takes the work by reference into the plain function a task stores. The work is
// looked up on each call, and a task without one fails before S runs, so the steps need no null
// check.
template <Step S>
int* WorkStep(int* const result, CTaskInfo* const task)
{
    CWork_MissionResult* const work = FindTaskWork<CWork_MissionResult>(task);
    return work ? S(result, task, *work) : TaskFail(result, SRC_LOC, E_FAIL);
}

// Frame time for the schedule clock: a 16 ms frame counts as 80 while fast forward is held. The
// elements take SLGFrameElapsedMs themselves, so this factor brings their starts forward without
// reaching their fades, slides and counts.
LONG PresentationElapsed()
{
    const LONG elapsed = SLGFrameElapsedMs();
    return IsFastForwardHeld() ? elapsed * kFastForwardRate : elapsed;
}

// Skip input, then the schedule; true once every element has finished.
int* RunPresentation(int* const result, CWork_MissionResult& work, const char* const step, bool* const done)
{
    HRESULT hr = S_OK;
    // The skip goes before Action, so that elements it has put at their end are stepped, and can
    // report finished, in the same frame.
    if (g_InputPlus.GetActionPressed() & kSkipActions)
        hr = work.ActionSkip();
    if (SUCCEEDED(hr))
        hr = work.Action(PresentationElapsed());
    // On failure done keeps the caller's false, so the caller changes no function and returns the
    // failed answer already stored in result.
    if (FAILED(hr))
        return StepFail(result, hr, "%s - CWork_MissionResult::Action に失敗", step);
    *done = work.AllFinished();
    return TaskAnswer(result, TaskContinue);
}

// Runs the fade-outs. On entry the finished flags are still set from the presentation; they are
// cleared when Action calls the new move functions, which happens before AllFinished is asked.
// Asking first would end the screen without a fade.
int* TMvMissionResult_Main020(int* const result, CTaskInfo* const task, CWork_MissionResult& work)
{
    bool done = false;
    RunPresentation(result, work, "TMvMissionResult_Main020", &done);
    if (done)
        task->SetMoveFunc(SLGEndStep, nullptr);
    return result;
}

// The pause on the complete screen. It ends when the ramp runs out, on a click or key from
// kEndWaitActions, or at once while fast forward is held.
int* TMvMissionResult_Main010(int* const result, CTaskInfo* const task, CWork_MissionResult& work)
{
    const bool waited = !StepLinearCounter(work.endWait, SLGFrameElapsedMs());
    if (!waited && !(g_InputPlus.GetActionPressed() & kEndWaitActions) && !IsFastForwardHeld())
        return TaskAnswer(result, TaskContinue);
    work.StartFadeOut();
    if (const HRESULT hr = work.RestertBGM(); FAILED(hr))
        return StepFail(result, hr, "%s - CWork_MissionResult::RestertBGM() に失敗", "TMvMissionResult_Main010");
    task->SetMoveFunc(WorkStep<TMvMissionResult_Main020>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* TMvMissionResult_Main(int* const result, CTaskInfo* const task, CWork_MissionResult& work)
{
    bool done = false;
    RunPresentation(result, work, "TMvMissionResult_Main", &done);
    if (done) {
        // The ramp is filled here and not in Init, so that the ten seconds count from the moment
        // the last element has finished.
        work.endWait = SLGRamp{MISSION_RESULT_END_WAIT_MS, kEndWaitStep, 0, 255};
        task->SetMoveFunc(WorkStep<TMvMissionResult_Main010>, nullptr);
    }
    return result;
}

int* TDrMissionResult_Main(int* const result, CTaskInfo*, CWork_MissionResult& work)
{
    if (const HRESULT hr = work.DrawAction(); FAILED(hr))
        return StepFail(result, hr, "%s - CWork_MissionResult::DrawAction に失敗", "TDrMissionResult_Main");
    return TaskAnswer(result, TaskContinue);
}

int* TMvMissionResult_Init(int* const result, CTaskInfo* const task, CWork_MissionResult& work)
{
    // With fast forward held this step sends no sound command at all.
    if (!IsFastForwardHeld()) {
        if (const HRESULT hr = work.StopBGM(); FAILED(hr))
            return StepFail(result, hr, "%s - CWork_MissionResult::StopBGM() に失敗", "TMvMissionResult_Init");
        const LONG volume = g_SystemInf.GetVolume(1);
        if (const HRESULT hr = SeCommand(kPlay, MISSION_RESULT_JINGLE, false, 0, volume); FAILED(hr))
            return StepFail(result, hr, "%s - CWork_MissionResult::PlaySingle() に失敗", "TMvMissionResult_Init");
    }
    // The task was made with an idle draw function; drawing begins only now that the textures have
    // been updated.
    task->Show();
    task->SetMoveFunc(WorkStep<TMvMissionResult_Main>, nullptr);
    task->SetDrawFunc(WorkStep<TDrMissionResult_Main>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// Polls the load once per move. The error code is looked at before the finished flag, so a failed
// load is reported whatever the flag says. UpdateTexture comes after the load and before the
// presentation, in which StartElement takes its textures from the list.
int* TMvMissionResult_WaitLoad(int* const result, CTaskInfo* const task, CWork_MissionResult& work)
{
    HRESULT code = S_OK;
    const BOOL finished = work.pictures.IsLoadingFinished(&code);
    if (FAILED(code))
        return StepFail(result, code, "%s - テクスチャのロード中にエラーが発生しました。", "TMvMissionResult_WaitLoad");
    if (!finished)
        return TaskAnswer(result, TaskContinue);
    if (const HRESULT hr = work.pictures.UpdateTexture(); FAILED(hr))
        return StepFail(result, hr, "%s - UpdateTexture() に失敗しました。", "TMvMissionResult_WaitLoad");
    task->SetMoveFunc(WorkStep<TMvMissionResult_Init>, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// The element tasks and their works are members of the work, so they go with it. The pointer is
// cleared before the detach so that the task no longer refers to the deleted object. The jingle is
// stopped here too, since the screen can close without a skip.
int* MissionResultRelease(int* const result, CTaskInfo* const task)
{
    SeCommand(kStop, MISSION_RESULT_JINGLE, false, 0, kFullVolume);
    delete task->Work();
    task->SetWork(nullptr);
    EndTaskDetach(task);
    return TaskAnswer(result, TaskContinue);
}

// The player's character with the most opponents downed (at least one); ties go to the smaller number.
const CSLGCharacter* FindMvp()
{
    const CSLGCharacter* best = nullptr;
    for (const CSLGCharacter* c = g_SLGUnitCtrl.Side(false).party.next; c; c = c->next) {
        const int downed = c->missionCounters[kDownedCounter];
        if (downed < 1)
            continue;
        // With no best yet this is 0 while downed is at least 1, so the first comparison succeeds
        // and best is not read while null. Two characters with 3 each and numbers 5 and 2 leave
        // number 2, whatever their order in the list.
        const int bestDowned = best ? best->missionCounters[kDownedCounter] : 0;
        if (downed > bestDowned || (downed == bestDowned && c->GetDisplayNumber() < best->GetDisplayNumber()))
            best = c;
    }
    return best;
}

}  // namespace

// Faces stand at pictures 3 to 21 and plates at 22 to 40, the second group of characters following
// directly on the first: 1 gives {3, 22}, 14 gives {16, 35}, 47 gives {17, 36} and 51 gives {21,
// 40}. Any other number, 0 included, gives -1 for both.
MvpFace MvpFaceOf(const int n)
{
    if (n >= 1 && n <= 14)
        return {n + 2, n + 21};
    if (n >= 47 && n <= 51)
        return {n - 30, n - 11};
    return {-1, -1};
}

// Ties each element task to the work of the same index. The tasks keep addresses inside this
// object, so a copied or moved screen would have tasks that point into the old one.
CWork_MissionResult::CWork_MissionResult()
{
    for (int i = 0; i < MISSION_RESULT_ELEMENTS; ++i)
        elements[i].SetWork(&elementWorks[i]);
}

// Stores each value at the index of the element that shows it and puts the elements back to their
// unstarted state. It also adds the reward to the mana pool, so a second call for the same mission
// would pay twice.
HRESULT CWork_MissionResult::Init()
{
    skipping = 0;
    std::fill(std::begin(values), std::end(values), 0);
    DWORD missionIT = 0;
    DWORD totalIT = 0;
    g_SLGCtrl.GetIT(&missionIT, &totalIT);
    values[MR_VALUE_PLACES] = g_SLGCtrl.captureCount;
    values[MR_VALUE_MANA] = g_SLGCtrl.gatheredMana;
    values[MR_VALUE_REMOVED] = g_SLGCtrl.defeatCount;
    values[MR_VALUE_IT] = static_cast<int>(missionIT);
    int rank = 0;
    int reward = 0;
    if (const HRESULT hr = GetRunk(&rank, &reward, g_SLGCtrl.GetMissionID(), missionIT); FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - CWork_MissionResult::GetRunk() に失敗", kInit);
    values[MR_VALUE_RANK] = rank;
    g_SLGCtrl.AddManaPool(reward);
    // The amount on the screen includes the reward: 300 gathered and a reward of 200 show as 500.
    values[MR_VALUE_MANA] += reward;

    // The reward is paid by now, so a mission without an MVP still gets it although no
    // presentation follows.
    const CSLGCharacter* const mvp = FindMvp();
    mvpNumber = mvp ? mvp->GetDisplayNumber() : 0;
    // Counters 0, 1 and 2 go to elements 13, 15 and 17, which draw digits; elements 14 and 16
    // between them are plain pictures.
    for (int i = 0; mvp && i < 3; ++i)
        values[MR_VALUE_MVP_FIRST + 2 * i] = mvp->missionCounters[i];

    elapsed = 0;
    for (int i = 0; i < MISSION_RESULT_ELEMENTS; ++i) {
        ResetElement(elementWorks[i], MissionElement(i).additive, &plane, sounds.data());
        // Action and ActionSkip start only elements that are not active, so each one is ended here
        // first.
        elements[i].End();
    }
    return S_OK;
}

// Needs mvpNumber from Init. A number without a face, 0 included, fails before the archive is
// read. With either kind of load the task still goes through TMvMissionResult_WaitLoad.
HRESULT CWork_MissionResult::LoadTexture(const bool atOnce)
{
    if (const HRESULT hr = pictures.Startup(MISSION_RESULT_PICTURES); FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - CHoshizueTextureList::Startup( %d ) に失敗", kLoadTexture,
                                 MISSION_RESULT_PICTURES);
    const MvpFace face = MvpFaceOf(mvpNumber);
    if (face.face < 0 || face.plate < 0)
        return SlgMainReport(SRC_LOC, FALSE, E_FAIL, "%s - MVP がプレイヤーキャラクタ以外のキャラクターです。[faceID = %d]",
                                 kLoadTexture, mvpNumber);
    // The position is the list slot and the value is the picture number: MVP 3 gives 0, 1, 2, 5,
    // 24.
    const int numbers[MISSION_RESULT_PICTURES] = {kWindowPicture, kBoxesPicture, kDigitsPicture, face.face,
                                                  face.plate};
    for (DWORD i = 0; i < MISSION_RESULT_PICTURES; ++i)
        if (const HRESULT hr = pictures.SetTextureParam(i, numbers[i], kPictureNames[i]); FAILED(hr))
            return SlgMainReport(SRC_LOC, FALSE, hr, "%s - CHoshizueTextureList::SetTextureParam( %d, %d, %s ) に失敗",
                                     kLoadTexture, static_cast<int>(i), numbers[i], kPictureNames[i]);
    char path[260];
    std::snprintf(path, sizeof path, "%s%s", GetAppFolder(AppFolder::HdData), MISSION_RESULT_PICTURE_SET);
    const HRESULT hr = atOnce ? pictures.LoadTexture(MISSION_RESULT_ARCHIVE, path)
                              : pictures.LoadTextureAS(MISSION_RESULT_ARCHIVE, path);
    if (FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - %s@%s", kLoadTexture, MISSION_RESULT_ARCHIVE,
                                 MISSION_RESULT_PICTURE_SET);
    return S_OK;
}

HRESULT CWork_MissionResult::LoadSE()
{
    // Without sound the lists stay as they are and the screen still opens.
    if (!SoundAvailable)
        return S_OK;
    for (int i = 0; i < MISSION_RESULT_SOUNDS; ++i)
        if (const HRESULT hr = SLGLoadSLGSE(&sounds[i], MISSION_RESULT_VOICES, kSoundNumbers[i]); FAILED(hr))
            return SlgMainReport(SRC_LOC, FALSE, hr, "%s - SLGLoadSLGSE( 0x%08x, %d, %d ) に失敗", kLoadSE,
                                     static_cast<DWORD>(i), MISSION_RESULT_VOICES, static_cast<int>(kSoundNumbers[i]));
    return S_OK;
}

// Notes for tracks 1 to 39 whether each is playing, track 1 at index 0, and then stops the music.
// The notes have to come before the stop command, because RestertBGM goes by them.
HRESULT CWork_MissionResult::StopBGM()
{
    for (int n = 1; n <= MISSION_RESULT_BGMS; ++n)
        bgmWasPlaying[n - 1] = GetSoundState(n, AdvSound::SOUND_KIND_BGM) == kPlayingState;
    if (const HRESULT hr = BgmCommand(kStop, 0, false, kBgmFadeMs, kFullVolume); FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - ＢＧＭを停止することが出来ませんでした。", kStopBgm);
    return S_OK;
}

// Sends one command per track: play for those StopBGM noted as playing, stop for the others. The
// first failure ends the loop, so later tracks get no command.
HRESULT CWork_MissionResult::RestertBGM()
{
    for (int n = 1; n <= MISSION_RESULT_BGMS; ++n) {
        const bool play = bgmWasPlaying[n - 1];
        const HRESULT hr = BgmCommand(play ? kPlay : kStop, n, play, kBgmFadeMs, kFullVolume);
        if (FAILED(hr))
            return SlgMainReport(SRC_LOC, FALSE, hr,
                                     play ? "%s - ＢＧＭを再生することが出来ませんでした。"
                                          : "%s - ＢＧＭを停止することが出来ませんでした。",
                                     kRestartBgm);
    }
    return S_OK;
}

// Row and element numbers agree up to 9 and differ from there on: row 10 starts element 18. The
// report carries how far the clock is past the planned start, which is negative when a skip starts
// a row early.
HRESULT CWork_MissionResult::StartRow(const int row, const char* const operation)
{
    const MissionScheduleRow& schedule = MissionSchedule(row);
    if (const HRESULT hr = StartElement(*this, elements[schedule.element], row); FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - TaskStartUP( %d, %d ) に失敗", operation, schedule.element,
                                 static_cast<int>(elapsed - schedule.start));
    return S_OK;
}

// Advances the clock and goes through the schedule once. An active element is moved, an inactive
// one is started if its time has passed, so an element started now is first moved by the next
// call. The comparison is strict: a start of 800 needs a clock of 801 or more. One long frame can
// start several rows.
HRESULT CWork_MissionResult::Action(const LONG elapsedMs)
{
    elapsed += elapsedMs;
    for (int row = 0; row < MISSION_RESULT_ELEMENTS; ++row) {
        const MissionScheduleRow& schedule = MissionSchedule(row);
        CTaskInfo& element = elements[schedule.element];
        if (element.IsActive()) {
            int result = TaskContinue;
            element.CallTaskFunction(&result, &element);
            // An element has to go on answering TaskContinue even after it has finished; any other
            // answer is an error for the whole screen.
            if (result != TaskContinue)
                return SlgMainReport(SRC_LOC, FALSE, E_FAIL, "%s - m_task[%d]::Action() に失敗", kAction,
                                         schedule.element);
        } else if (schedule.start < elapsed) {
            if (const HRESULT hr = StartRow(row, kAction); FAILED(hr))
                return hr;
        }
    }
    return S_OK;
}

// Starts the elements that are still waiting, then puts all motions at their end. skipping has to
// be set first, because StartElement reads it and stays silent; one skip sound stands in for all
// those starts. In the fade-out the elements are already active, so nothing is started and the
// jump cuts the fades short.
HRESULT CWork_MissionResult::ActionSkip()
{
    skipping = 1;
    for (int row = 0; row < MISSION_RESULT_ELEMENTS; ++row)
        if (!elements[MissionSchedule(row).element].IsActive())
            if (const HRESULT hr = StartRow(row, kActionSkip); FAILED(hr))
                return hr;
    // finished is not set by this; each element's move function raises it at its next step.
    for (CWork_MissionResultSub& element : elementWorks)
        FinishElement(element);
    SLGPlayListSE(&sounds[MISSION_RESULT_SKIP_SOUND]);
    SeCommand(kStop, MISSION_RESULT_JINGLE, false, 0, kFullVolume);
    return S_OK;
}

// Draws in element order, not schedule order, so a higher number covers a lower one. The first
// failure ends the loop, but DetachPlane and EndScene still run to close what was opened, and that
// failure is returned ahead of EndScene's.
HRESULT CWork_MissionResult::DrawAction()
{
    constexpr char kDraw[] = "TDrMissionResult_Main";
    IDirect3DDevice9* const device = g_Graphics.GetDevice();
    PlaneCtrlStartup(plane, device);
    std::fill(std::begin(plane.colours), std::end(plane.colours), 0xFFFFFFFF);
    if (const HRESULT hr = g_Graphics.BeginScene(); FAILED(hr))
        return SlgMainReport(SRC_LOC, FALSE, hr, "%s - BeginScene() に失敗", kDraw);
    HRESULT hr = SLGSetLinerFiler(device, FALSE, FALSE);
    if (FAILED(hr))
        SlgMainReport(SRC_LOC, FALSE, hr, "%s - SLGSetLinerFiler() に失敗", kDraw);
    for (int i = 0; SUCCEEDED(hr) && i < MISSION_RESULT_ELEMENTS; ++i)
        if (elements[i].IsVisible() && elements[i].Draw() != TaskContinue)
            hr = E_FAIL;
    DetachPlane(plane);
    const HRESULT ended = g_Graphics.EndScene();
    return FAILED(hr) ? hr : ended;
}

void CWork_MissionResult::StartFadeOut()
{
    for (CTaskInfo& element : elements)
        element.SetMoveFunc(StartElementFadeOut, nullptr);
}

bool CWork_MissionResult::AllFinished() const
{
    return std::all_of(elementWorks.begin(), elementWorks.end(),
                       [](const CWork_MissionResultSub& element) { return element.finished != 0; });
}

HRESULT TMakeMissionResult(CTaskInfo* const parent, CTaskInfo** const slot, DWORD, int* const mvp)
{
    if (!parent || !slot || !mvp)
        return SlgMainReport(SRC_LOC, FALSE, E_INVALIDARG, "%s - 引数が不正 ", kMake);
    // A screen already made has credited its reward: it only reports its MVP again.
    if (CWork_MissionResult* const shown = *slot ? FindTaskWork<CWork_MissionResult>(*slot) : nullptr) {
        *mvp = shown->mvpNumber;
        return S_OK;
    }
    TaskPlan plan;
    plan.release = MissionResultRelease;
    plan.move = WorkStep<TMvMissionResult_WaitLoad>;
    plan.draw = IdleTaskFunction;
    plan.mvPrio = MISSION_RESULT_PRIO;
    plan.drPrio = MISSION_RESULT_PRIO;
    // Without a task there is nothing to close, so this failure is passed to SetExitErrorHr. Later
    // failures only send the task to SLGEndStep and go back to the caller as hr.
    if (const HRESULT hr = MakeTask<CWork_MissionResult>(SRC_LOC, slot, parent, "CWork_MissionResult", plan);
        FAILED(hr)) {
        ReportError(SRC_LOC);
        SetExitErrorHr(SRC_LOC, E_FAIL);
        return E_FAIL;
    }
    CWork_MissionResult& work = *FindTaskWork<CWork_MissionResult>(*slot);
    HRESULT hr = work.Init();
    if (FAILED(hr))
        SlgMainReport(SRC_LOC, FALSE, hr, "%s - CWork_MissionResult::Init() に失敗", kMake);
    // Written before the loads, so the caller has the MVP's number even if one of them fails.
    if (SUCCEEDED(hr))
        *mvp = work.mvpNumber;
    // LoadTexture would fail for number 0, so the task is sent to its end before it, and the call
    // still counts as a success.
    if (SUCCEEDED(hr) && work.mvpNumber == 0) {
        (*slot)->SetMoveFunc(SLGEndStep, nullptr);
        return S_OK;
    }
    // Each load runs only while hr is good and stores its own result there, so the first failure
    // skips the rest.
    if (SUCCEEDED(hr) && FAILED(hr = work.LoadTexture(true)))
        SlgMainReport(SRC_LOC, FALSE, hr, "%s - CWork_MissionResult::LoadTexture() に失敗", kMake);
    if (SUCCEEDED(hr) && FAILED(hr = work.LoadSE()))
        SlgMainReport(SRC_LOC, FALSE, hr, "%s - CWork_MissionResult::LoadSE() に失敗", kMake);
    if (FAILED(hr))
        (*slot)->SetMoveFunc(SLGEndStep, nullptr);
    return hr;
}
