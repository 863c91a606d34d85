#pragma once
// The first part of the game on the root task: it finishes start-up inside
// the main loop, and hands the root task to the logo part no sooner than one
// second after it began. The restart steps that start a new game or continue
// from a slot live here too.

#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/BasicTask.h"
#include "Lib/app/ThreadWorker.h"

class CTaskInfo;
class CVTexture;

class CTWork_Initial : public ITaskWork {
public:
    CTWork_Initial() = default;
    // Cancels a job still queued or running and resumes the worker.
    ~CTWork_Initial() override;

    DWORD jobId = 0;
    DWORD startTime = 0;
};

// The start-up job on the worker thread: skins, menu texture, dialog skins,
// the display-object and sound managers and the text history.
class CThreadJob_Initial final : public IThreadJob {
public:
    DWORD Run(IThreadJobHandlerInterface& handler) override;
    void Cancel() override { m_cancel = true; }

private:
    volatile bool m_cancel = false;
};

// The steps of the first part, in order.
int* Initial_Start(int* result, CTaskInfo* task);
int* Initial_InitSound(int* result, CTaskInfo* task);
int* Initial_StartSkinInit(int* result, CTaskInfo* task);
int* Initial_QueueJob(int* result, CTaskInfo* task);
int* Initial_WaitJob(int* result, CTaskInfo* task);
int* Initial_LoadTables(int* result, CTaskInfo* task);
// The game-data tables the first part loads: S_FALSE when a table did not load (it has told why),
// the error of another load.
HRESULT LoadStartUpTables();
int* Initial_ResetGame(int* result, CTaskInfo* task);
int* Initial_End(int* result, CTaskInfo* task);

// The restart steps: the game state forgotten, then a slot read (g_StartSlot)
// or a new game, and the adventure part.
int* Initial_Restart(int* result, CTaskInfo* task);
int* SaveDataRestore(int* result, CTaskInfo* task);
int* SaveDataNew(int* result, CTaskInfo* task);
int* Initial_RestartWait(int* result, CTaskInfo* task);
int* Initial_RestartEnd(int* result, CTaskInfo* task);

// The part the first part hands the root task to: the logo part's first
// step. Another program of the project (the sample scene) puts its own here
// before the game starts.
extern TaskFunction g_FirstPartEntry;

// The first part waits this long from its start before the logo.
constexpr DWORD INITIAL_MINIMUM_TIME = 1000;

// Made by the first part through the graphics object, which releases it before
// a device reset and makes it again after; kept until shutdown.
extern CVTexture* g_ScreenWorkTexture;
HRESULT CreateScreenWorkTexture();
void ReleaseScreenWorkTexture();
