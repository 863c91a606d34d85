#pragma once
// The worker thread: one background thread that runs jobs one at a time in
// queue order, at the lowest priority unless a requester is kept waiting.
// The main thread queues a job, receives its id and polls, cancels or waits
// for it by that id.

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "Lib/app/Handle.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

// Codes that the worker's calls answer.
constexpr DWORD TWR_OK = 0;
constexpr DWORD TWR_PENDING = 1;  // PollJob's result while the job is queued or running
constexpr DWORD TWR_RESOURCE = 3;  // a system resource or a wait failed, or memory ran out
constexpr DWORD TWR_NULL_ARGUMENT = 5;
constexpr DWORD TWR_NULL_OUT = 6;
constexpr DWORD TWR_UNKNOWN_ID = 7;
constexpr DWORD TWR_THREAD_CREATION = 8;
constexpr DWORD TWR_NOT_STARTED = 11;
constexpr DWORD TWR_NO_FREE_ID = 12;
constexpr DWORD TWR_WORKER_THREAD = 14;  // called on the worker thread itself

// Job results the worker knows; any other result is a failure code of the job.
constexpr DWORD THREAD_JOB_SUCCESS = 0;
constexpr DWORD THREAD_JOB_CANCELLED = 2;

// What a running job sees of its queue record.
class IThreadJobHandlerInterface {
public:
    virtual ~IThreadJobHandlerInterface() = default;
    virtual bool IsCancelRequested() = 0;
    // The worker lock, which the main thread takes to read what a job
    // publishes. Nests; answers the depth.
    virtual LONG Lock() = 0;
    virtual void Unlock() = 0;
    // The extra value that the poller receives with the job's result.
    virtual void SetResult(DWORD value) = 0;
};

class IThreadJob {
public:
    virtual ~IThreadJob() = default;
    // Runs on the worker thread.
    virtual DWORD Run(IThreadJobHandlerInterface& handler) = 0;
    // Asks a running job to stop. Called on the requesting thread with the
    // worker lock held, so it may only set flags that Run polls.
    virtual void Cancel() {}
    // One line for failure reports.
    virtual HRESULT Describe(char* text, size_t size) const;
};

class CThreadWorker;

// The queue record of one job.
class CThreadJobHandlerInterface final : public IThreadJobHandlerInterface {
public:
    ~CThreadJobHandlerInterface() override;
    CThreadJobHandlerInterface(const CThreadJobHandlerInterface&) = delete;
    CThreadJobHandlerInterface& operator=(const CThreadJobHandlerInterface&) = delete;

    bool IsCancelRequested() override;
    LONG Lock() override;
    void Unlock() override;
    void SetResult(DWORD value) override;

private:
    friend class CThreadWorker;
    enum State : DWORD { STATE_QUEUED = 0, STATE_RUNNING = 1, STATE_DONE = 2 };

    CThreadJobHandlerInterface(CThreadWorker& worker, DWORD id, DWORD boostThreshold);

    LONG m_lockDepth = 0;  // the running job's, worker thread only
    DWORD m_waitTime = 0;
    const DWORD m_boostThreshold;
    CThreadWorker& m_worker;
    const DWORD m_id;
    std::unique_ptr<IThreadJob> m_job;
    DWORD m_state = STATE_QUEUED;
    DWORD m_flags = 0;
    DWORD m_result = 0;
    DWORD m_extra = 0;
    const HANDLE m_doneEvent;  // set once the worker has left the record
    char m_typeName[MAX_PATH] = {};
};

class CThreadWorker {
public:
    CThreadWorker() = default;
    // A derived worker must stop in its own destructor, before its hooks go.
    virtual ~CThreadWorker();
    CThreadWorker(const CThreadWorker&) = delete;
    CThreadWorker& operator=(const CThreadWorker&) = delete;

    // Completion notices (wParam 0, lParam the job id) go to the window, or
    // without one to the calling thread; message 0 sends none.
    DWORD Start(HWND noticeWindow, UINT noticeMessage);
    void Stop();
    // On success the worker owns the job and `job` is left empty; on failure
    // the caller keeps it.
    DWORD AddJob(DWORD* jobId, std::unique_ptr<IThreadJob>& job, DWORD boostThreshold);
    // result: TWR_PENDING, or the job's result once it is done (its record
    // and id are then freed).
    DWORD PollJob(DWORD jobId, DWORD* result, DWORD* extra);
    DWORD CancelJob(DWORD jobId);
    // An id of -1 waits for every job queued at the call.
    DWORD WaitJob(DWORD jobId);
    // Waits for the record, or without one for the running job, to be left by the worker.
    DWORD WaitCurrent(CThreadJobHandlerInterface* record, bool cancel);
    DWORD Pause();
    DWORD Resume();
    bool IsBusy() const;
    // The frame time a requester has waited; a job that kept it waiting for
    // its threshold has the worker raised to normal priority.
    DWORD AddWaitTime(DWORD milliseconds);
    void CancelAll();

protected:
    // Both run on the worker thread; a start hook's non-zero result ends it.
    virtual DWORD OnThreadStart() { return 0; }
    virtual void OnThreadEnd() {}

private:
    friend class CThreadJobHandlerInterface;
    using Record = CThreadJobHandlerInterface;

    static DWORD ThreadProc(LPVOID parameter);
    void ThreadMain();
    void RunLoop();
    Record* PickJob();
    void RunPicked(Record& record);
    bool RunRecord(Record& record, DWORD* result);
    void RequestCancel(Record& record);
    bool IsFinished(const Record& record) const;
    Record* FindRecord(DWORD jobId) const;
    void RemoveRecord(const Record* record);
    bool RefusedOnWorkerThread(const SourceLocation& where) const;
    DWORD WaitForDone(HANDLE doneEvent) const;
    void PostWake() const;
    void PostNotice(DWORD jobId) const;
    void EndThread();

    HANDLE m_thread = nullptr;
    std::atomic<DWORD> m_threadId{0xFFFFFFFFu};
    CHandleList m_ids;
    std::deque<std::unique_ptr<Record>> m_queue;
    mutable std::recursive_mutex m_lock;
    COwnedHandle m_startedEvent;
    DWORD m_flags = 0;
    Record* m_current = nullptr;
    DWORD m_noticeThreadId = 0;
    HWND m_noticeWindow = nullptr;
    UINT m_noticeMessage = 0;
    DWORD m_startResult = 0;
};

// The program's worker.
extern CThreadWorker g_ThreadWorker;

// Cancels the job of the id on the program's worker (waiting while it runs),
// lets a paused worker go on and sets the id to `none`; false when it was none.
template <typename Id>
bool CancelWorkerJob(Id& jobId, const Id none)
{
    if (jobId == none)
        return false;
    g_ThreadWorker.CancelJob(static_cast<DWORD>(jobId));
    g_ThreadWorker.Resume();
    jobId = none;
    return true;
}
