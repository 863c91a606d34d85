/*
 * Plays a movie file through one global player, driven by a task whose move function is swapped
 * from stage to stage. MovieStart opens and runs the file, MoviePlaying waits for its end or a
 * skip, and MovieEnd closes the player and ends the task; the release function closes the player
 * as well. g_MoviePlayer is also reached from outside the task, at times when no movie may exist,
 * so the public functions that use it test for null first.
 */
#include "Common/Tasks/Movie.h"

#include <cstdio>

#include "Common/AppFolders.h"
#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/main.h"
#include "Lib/app/Report.h"
#include "Lib/dx/Wave2.h"
#include "Lib/user/DShowRender.h"

CDShowRender* g_MoviePlayer = nullptr;

namespace {

constexpr UINT kErrorIcon = 16;
constexpr LONG kMovieWidth = 800;
constexpr LONG kMovieHeight = 600;

// A paused player counts as running too, since the test is against State_Stopped; the state is
// asked only of a built player.
bool IsRunning(const CDShowRender& player) { return player.IsBuilt() && player.State() != State_Stopped; }

int* MovieEnd(int* result, CTaskInfo* task)
{
    CloseMovie();
    task->End();
    return TaskAnswer(result, TaskContinue);
}

// Lets one more move call pass between stopping a skipped movie and closing its player.
int* MovieAfterSkip(int* result, CTaskInfo* task)
{
    task->SetMoveFunc(MovieEnd, nullptr);
    return TaskAnswer(result, TaskContinue);
}

int* MoviePlaying(int* result, CTaskInfo* task)
{
    CTWork_Movie* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return TaskAnswer(result, TaskError);
    }
    // CloseMovie may have been called from outside while the task was waiting; with no player left
    // the task goes straight to its end.
    if (!g_MoviePlayer) {
        task->SetMoveFunc(MovieEnd, nullptr);
    } else if (IsAdvanceInputPressed() && work->skippable) {
        g_MoviePlayer->StopAndWait();
        task->SetMoveFunc(MovieAfterSkip, nullptr);
    } else if (g_MoviePlayer->IsComplete()) {
        g_MoviePlayer->StopAndWait();
        task->SetMoveFunc(MovieEnd, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}

int* MovieStart(int* result, CTaskInfo* task)
{
    CTWork_Movie* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return TaskAnswer(result, TaskError);
    }
    char path[MAX_PATH];
    // The number is padded to four digits: 7 gives mv0007.bin.
    std::snprintf(path, sizeof path, "%smv%04u.bin", GetAppFolder(AppFolder::HdData), work->number);
    // g_MoviePlayer is overwritten next, so a player still held must be closed here or its pointer
    // would be lost.
    CloseMovie();
    g_MoviePlayer = new CDShowRender();
    g_MoviePlayer->SetWindow(g_MainWindow, 0, 0, kMovieWidth, kMovieHeight);
    HRESULT hr = g_MoviePlayer->Open(path, SoundAvailable);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        MessageBoxFormat(g_MainWindow, kErrorIcon, "HoshizueTrial", "%s",
                         "ムービーファイルを開くことができませんでした。スキップします。");
        // A file that cannot be opened is not fatal: after the message, MovieEnd deletes the new
        // player and ends the task as after a normal movie.
        task->SetMoveFunc(MovieEnd, nullptr);
        return TaskAnswer(result, TaskContinue);
    }
    g_MoviePlayer->SetVolume(VolumeToDecibels(g_SystemInf.GetVolume(0)));
    hr = g_MoviePlayer->Run();
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        MessageBoxFormat(g_MainWindow, kErrorIcon, "HoshizueTrial", "%s",
                         "ムービーファイルの再生に失敗しました。スキップします。");
        task->SetMoveFunc(MovieEnd, nullptr);
        return TaskAnswer(result, TaskContinue);
    }
    task->SetMoveFunc(MoviePlaying, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// A movie task ended from outside never leaves a player behind.
int* MovieRelease(int* result, CTaskInfo* task)
{
    delete task->Work();
    // The pointer is cleared because ReleaseTaskWork treats a work still attached as a failed
    // release. After a normal end MovieEnd has already closed the player, and the CloseMovie below
    // returns at once.
    task->SetWork(nullptr);
    CloseMovie();
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

bool IsMoviePlaying()
{
    return g_MoviePlayer && IsRunning(*g_MoviePlayer);
}

void PlayMovieIfStopped()
{
    if (g_MoviePlayer && !IsRunning(*g_MoviePlayer))
        g_MoviePlayer->Run();
}

void StopMovieIfPlaying()
{
    if (g_MoviePlayer && IsRunning(*g_MoviePlayer))
        g_MoviePlayer->StopAndWait();
}

void SuspendMovie()
{
    if (g_MoviePlayer)
        g_MoviePlayer->Suspend();
}

HRESULT ResumeMovie()
{
    return g_MoviePlayer ? g_MoviePlayer->Resume() : S_OK;
}

void CloseMovie()
{
    if (!g_MoviePlayer)
        return;
    if (IsRunning(*g_MoviePlayer))
        g_MoviePlayer->StopAndWait();
    g_MoviePlayer->Release();
    delete g_MoviePlayer;
    g_MoviePlayer = nullptr;
}

HRESULT TMakeMovie(CTaskInfo** ownerSlot, CTaskInfo* parent, UINT number, bool skippable)
{
    const auto setup = [=](CTWork_Movie& work, CTaskInfo*) {
        work.number = number;
        work.skippable = skippable ? 1 : 0;
        return S_OK;
    };
    return MakeTask<CTWork_Movie>(SRC_LOC, ownerSlot, parent, "CTWork_Movie",
                                  {.release = MovieRelease, .move = MovieStart, .mvPrio = 0}, setup);
}
