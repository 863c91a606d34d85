/*
 * Runs queued jobs one after another on a background thread and lets a requester collect their
 * results by id. AddJob wraps a job in a record and wakes the loop; RunLoop picks the oldest
 * unfinished record, runs it without the lock, then marks it done, posts the notice and sets its
 * event. A finished record stays queued until PollJob or a cancel removes it. m_lock guards the
 * queue, the flags, m_current and the records' states, and waits are made with it released so that
 * the worker can finish. Start must succeed before jobs are accepted.
 */
#include "Lib/app/ThreadWorker.h"

#include <algorithm>
#include <exception>
#include <new>
#include <typeinfo>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Message.h"

// Has no thread until Start is called; AddJob and PollJob answer TWR_NOT_STARTED before that.
CThreadWorker g_ThreadWorker;

namespace {

// The worker's wake-up: a job was added or the worker may go on.
constexpr UINT kWakeMessage = 0x8001;

// Bits of the worker's m_flags, read and changed under m_lock. kStarted is set as the last step of
// Start.
constexpr DWORD kStarted = 0x1;
// Held during CancelAll, so that PickJob hands out nothing while the queue is emptied.
constexpr DWORD kStopping = 0x2;
constexpr DWORD kPaused = 0x4;
// The priority was raised by AddWaitTime; it stays so until a later call finds no job in the
// worker's hands.
constexpr DWORD kBoosted = 0x8;

// A bit of a record's own m_flags, not of the worker's, whose bit 0x1 means something else.
constexpr DWORD kCancelRequested = 0x1;
constexpr size_t kDescriptionSize = 512;

}  // namespace

HRESULT IThreadJob::Describe(char* text, size_t size) const
{
    if (!text || size == 0)
        return ReportHResult(E_INVALIDARG, SRC_LOC, REPORT_ERROR, "error");
    const HRESULT hr = StringCchCopyA(text, size, "no data");
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error");
    return S_OK;
}

// The event is manual-reset and starts unset, so a wait that begins after the job ended still
// returns at once. The constructor cannot answer a failed creation; AddJob checks m_doneEvent for
// it.
CThreadJobHandlerInterface::CThreadJobHandlerInterface(CThreadWorker& worker, DWORD id, DWORD boostThreshold)
    : m_boostThreshold(boostThreshold),
      m_worker(worker),
      m_id(id),
      m_doneEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
}

CThreadJobHandlerInterface::~CThreadJobHandlerInterface()
{
    if (m_doneEvent)
        CloseHandle(m_doneEvent);
}

bool CThreadJobHandlerInterface::IsCancelRequested()
{
    // The flag is set by the requesting thread in RequestCancel, hence the lock.
    Lock();
    const bool requested = (m_flags & kCancelRequested) != 0;
    Unlock();
    return requested;
}

LONG CThreadJobHandlerInterface::Lock()
{
    // The mutex is taken at the first level and further levels just count: two calls answer 1 and
    // 2 but lock it once. The depth can be read before locking because it belongs to the worker
    // thread.
    if (m_lockDepth == 0)
        m_worker.m_lock.lock();
    return ++m_lockDepth;
}

void CThreadJobHandlerInterface::Unlock()
{
    // At depth 0 the call does nothing, so a surplus Unlock does not release a mutex the job does
    // not hold.
    if (m_lockDepth != 0 && --m_lockDepth == 0)
        m_worker.m_lock.unlock();
}

void CThreadJobHandlerInterface::SetResult(DWORD value)
{
    Lock();
    // PollJob hands this out beside the job's result; a later call during the same run replaces
    // it.
    m_extra = value;
    Unlock();
}

CThreadWorker::~CThreadWorker()
{
    Stop();
}

// Returns after the thread has run its start hook, so a failing hook is answered here with its own
// code. On a worker already started it answers TWR_OK and keeps the earlier notice target.
DWORD CThreadWorker::Start(HWND noticeWindow, UINT noticeMessage)
{
    {
        const std::lock_guard lock(m_lock);
        if (m_flags & kStarted)
            return TWR_OK;
    }
    if (!m_ids.Init(CHandleList::kMaxCount))
        return TWR_RESOURCE;
    m_noticeThreadId = GetCurrentThreadId();
    m_noticeWindow = noticeWindow;
    m_noticeMessage = noticeMessage;
    m_startedEvent.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_startedEvent.IsValid()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
        m_ids.Release();
        return TWR_RESOURCE;
    }
    DWORD threadId = 0;
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, &threadId);
    if (!m_thread) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
        m_startedEvent.Reset();
        m_ids.Release();
        return TWR_THREAD_CREATION;
    }
    m_threadId = threadId;
    DWORD result = WaitForDone(m_startedEvent.Get());
    m_startedEvent.Reset();
    // ThreadMain stores the hook's result before it sets the event, so it can be read here once
    // the wait succeeded.
    if (result == TWR_OK)
        result = m_startResult;
    if (result != TWR_OK) {
        // After a failed hook the thread ends by itself; the quit message is for a failed wait,
        // where the worker may have entered its loop.
        PostThreadMessageA(threadId, WM_QUIT, 0, 0);
        EndThread();
        m_ids.Release();
        return result;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_LOWEST);
    const std::lock_guard lock(m_lock);
    // Set last, so jobs are accepted only once the thread has its message queue and its hook has
    // succeeded.
    m_flags |= kStarted;
    return TWR_OK;
}

void CThreadWorker::Stop()
{
    if (RefusedOnWorkerThread(SRC_LOC))
        return;
    bool started = false;
    {
        const std::lock_guard lock(m_lock);
        started = (m_flags & kStarted) != 0;
    }
    if (started) {
        // At the lowest priority other busy threads could hold up the running job, and with it
        // this wait.
        SetThreadPriority(m_thread, THREAD_PRIORITY_NORMAL);
        // Posted before the cancel, so the loop finds it as soon as the running job has returned.
        PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
        CancelAll();
        EndThread();
    }
    // The thread has been waited for by now; what is left is brought back to the state Start
    // expects.
    const std::lock_guard lock(m_lock);
    m_flags = 0;
    m_current = nullptr;
    m_queue.clear();
    m_ids.Release();
}

DWORD CThreadWorker::AddJob(DWORD* jobId, std::unique_ptr<IThreadJob>& job, DWORD boostThreshold)
{
    if (!jobId || !job)
        return ReportError(SRC_LOC, TWR_NULL_ARGUMENT);
    if (RefusedOnWorkerThread(SRC_LOC))
        return TWR_WORKER_THREAD;
    const std::lock_guard lock(m_lock);
    if (!(m_flags & kStarted))
        return ReportError(SRC_LOC, TWR_NOT_STARTED);
    // From here on each failure path has to give the id back.
    const DWORD id = m_ids.Alloc(0);
    if (id == CHandleList::kInvalidHandle)
        return TWR_NO_FREE_ID;
    try {
        std::unique_ptr<Record> record(new Record(*this, id, boostThreshold));
        // The constructor leaves the event null when it could not be created, and such a record
        // could not be waited for.
        if (!record->m_doneEvent) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
            m_ids.Free(id);
            return TWR_RESOURCE;
        }
        const IThreadJob& queued = *job;
        StringCchCopyA(record->m_typeName, sizeof record->m_typeName, typeid(queued).name());
        m_queue.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : out of memory");
        m_ids.Free(id);
        return TWR_RESOURCE;
    }
    // The job moves over after the last step that can throw, which is why a failed call leaves it
    // with the caller. The worker cannot see the record without its job, as m_lock is still held.
    m_queue.back()->m_job = std::move(job);
    PostWake();
    *jobId = id;
    return TWR_OK;
}

DWORD CThreadWorker::PollJob(DWORD jobId, DWORD* result, DWORD* extra)
{
    if (!result)
        return ReportError(SRC_LOC, TWR_NULL_OUT);
    if (RefusedOnWorkerThread(SRC_LOC))
        return TWR_WORKER_THREAD;
    const std::lock_guard lock(m_lock);
    if (!(m_flags & kStarted))
        return ReportError(SRC_LOC, TWR_NOT_STARTED);
    const Record* const record = FindRecord(jobId);
    if (!record)
        return TWR_UNKNOWN_ID;
    // TWR_OK with a pending result means the poll itself worked; extra is left untouched in that
    // case.
    if (!IsFinished(*record)) {
        *result = TWR_PENDING;
        return TWR_OK;
    }
    *result = record->m_result;
    if (extra)
        *extra = record->m_extra;
    // A result can be collected once, since the record and its id go with it.
    RemoveRecord(record);
    return TWR_OK;
}

DWORD CThreadWorker::CancelJob(DWORD jobId)
{
    // Both values stand for no job, so cancelling an unset id succeeds without effect.
    if (jobId == 0 || jobId == CHandleList::kInvalidHandle)
        return TWR_OK;
    if (RefusedOnWorkerThread(SRC_LOC))
        return TWR_WORKER_THREAD;
    std::unique_lock lock(m_lock);
    Record* const record = FindRecord(jobId);
    if (!record) {
        lock.unlock();
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : id=0x%08x", jobId);
        return TWR_UNKNOWN_ID;
    }
    // The worker still uses this record, so it must let go before the record may be deleted. A
    // record that is not current is removed directly: a queued job is then dropped without Run,
    // Cancel or a notice.
    if (record == m_current) {
        // The worker needs m_lock to finish the job; waiting with it held would block both
        // threads.
        lock.unlock();
        const DWORD waited = WaitCurrent(record, true);
        if (waited != TWR_OK)
            return waited;
        lock.lock();
    }
    // A request served during the wait may have taken the record already.
    if (const Record* const left = FindRecord(jobId))
        RemoveRecord(left);
    return TWR_OK;
}

// Leaves the records in place, so results are still fetched with PollJob. It does not lift a
// pause: a job queued on a paused worker is not finished until Resume is called.
DWORD CThreadWorker::WaitJob(DWORD jobId)
{
    if (RefusedOnWorkerThread(SRC_LOC))
        return TWR_WORKER_THREAD;
    std::vector<HANDLE> doneEvents;
    {
        // The events are gathered under the lock and waited for after it is released, because the
        // worker takes it to finish a job.
        const std::lock_guard lock(m_lock);
        if (jobId == CHandleList::kInvalidHandle) {
            for (const std::unique_ptr<Record>& record : m_queue) {
                if (!IsFinished(*record))
                    doneEvents.push_back(record->m_doneEvent);
            }
        } else {
            const Record* const record = FindRecord(jobId);
            if (!record) {
                ReportMessage(SRC_LOC, REPORT_ERROR, "error : id=0x%08x", jobId);
                return TWR_UNKNOWN_ID;
            }
            if (!IsFinished(*record))
                doneEvents.push_back(record->m_doneEvent);
        }
    }
    // Remembered because the worker may be at lowest or at boosted priority, and that level is put
    // back after the wait.
    const int priority = GetThreadPriority(m_thread);
    if (priority == THREAD_PRIORITY_ERROR_RETURN) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
        return TWR_RESOURCE;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_NORMAL);
    DWORD result = TWR_OK;
    // Waiting in turn is enough: jobs run in queue order and a set event stays set.
    for (const HANDLE doneEvent : doneEvents) {
        result = WaitForDone(doneEvent);
        if (result != TWR_OK)
            break;
    }
    SetThreadPriority(m_thread, priority);
    return result;
}

DWORD CThreadWorker::WaitCurrent(CThreadJobHandlerInterface* record, bool cancel)
{
    if (RefusedOnWorkerThread(SRC_LOC))
        return TWR_WORKER_THREAD;
    // Lifts a pause as a side effect, also for CancelJob on the current job and for CancelAll.
    Resume();
    std::unique_lock lock(m_lock);
    Record* const waited = record ? record : m_current;
    if (!waited)
        return TWR_OK;
    // A picked job that has not begun turns done here, yet IsFinished stays false until the worker
    // lets go, so the wait below still takes place.
    if (cancel)
        RequestCancel(*waited);
    if (IsFinished(*waited))
        return TWR_OK;
    const HANDLE doneEvent = waited->m_doneEvent;
    lock.unlock();
    return WaitForDone(doneEvent);
}

DWORD CThreadWorker::Pause()
{
    const std::lock_guard lock(m_lock);
    if (!(m_flags & kStarted))
        return TWR_NOT_STARTED;
    // Holds back the next pick; a job already picked runs to its end.
    m_flags |= kPaused;
    return TWR_OK;
}

DWORD CThreadWorker::Resume()
{
    const std::lock_guard lock(m_lock);
    if (!(m_flags & kStarted))
        return TWR_NOT_STARTED;
    m_flags &= ~kPaused;
    PostWake();
    return TWR_OK;
}

bool CThreadWorker::IsBusy() const
{
    const std::lock_guard lock(m_lock);
    return m_current != nullptr;
}

DWORD CThreadWorker::AddWaitTime(DWORD milliseconds)
{
    if (RefusedOnWorkerThread(SRC_LOC))
        return TWR_WORKER_THREAD;
    const std::lock_guard lock(m_lock);
    if (m_current) {
        DWORD& waitTime = m_current->m_waitTime;
        // Adds without wrapping: at 0xFFFFFFF0 a further 0x20 exceeds the remaining 0xF, so the
        // time stays at 0xFFFFFFFF. A wrapped sum would fall below the threshold again.
        waitTime = milliseconds > 0xFFFFFFFFu - waitTime ? 0xFFFFFFFFu : waitTime + milliseconds;
        // With a threshold of 100 and calls of 16 ms, the sixth call reaches 96 and the seventh,
        // at 112, raises the priority.
        if (waitTime >= m_current->m_boostThreshold && !(m_flags & kBoosted)) {
            m_flags |= kBoosted;
            SetThreadPriority(m_thread, THREAD_PRIORITY_NORMAL);
        }
    } else if (m_flags & kBoosted) {
        // The boost ends when a call finds the worker without a job. If the next job has already
        // been picked by then, it keeps the boost.
        m_flags &= ~kBoosted;
        SetThreadPriority(m_thread, THREAD_PRIORITY_LOWEST);
    }
    return TWR_OK;
}

void CThreadWorker::CancelAll()
{
    if (RefusedOnWorkerThread(SRC_LOC))
        return;
    {
        const std::lock_guard lock(m_lock);
        m_flags |= kStopping;
    }
    // WaitCurrent resumes the worker, but kStopping still keeps PickJob from starting another job.
    WaitCurrent(nullptr, true);
    const std::lock_guard lock(m_lock);
    // The worker picks nothing while stopping, so only a record whose wait
    // failed can still be in its hands.
    std::erase_if(m_queue, [this](const std::unique_ptr<Record>& record) { return record.get() != m_current; });
    m_ids.Reset();
    m_flags &= ~kStopping;
    PostWake();
}

DWORD CThreadWorker::ThreadProc(LPVOID parameter)
{
    static_cast<CThreadWorker*>(parameter)->ThreadMain();
    return 0;
}

void CThreadWorker::ThreadMain()
{
    ReportMessage(SRC_LOC, REPORT_INFO, "ワーカースレッドを開始します : ThreadID=0x%x", GetCurrentThreadId());
    // Makes the thread's message queue before anyone posts to it.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD startResult = OnThreadStart();
    if (startResult != TWR_OK)
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : r=%u", startResult);
    // Must be stored before the event is set, as Start reads it on waking.
    m_startResult = startResult;
    SetEvent(m_startedEvent.Get());
    if (startResult == TWR_OK)
        RunLoop();
    // Runs after a failed start hook too, so an override has to cope with a partly made state.
    OnThreadEnd();
    ReportMessage(SRC_LOC, REPORT_INFO, "ワーカースレッドを終了します : ThreadID=0x%x", GetCurrentThreadId());
}

void CThreadWorker::RunLoop()
{
    for (;;) {
        // Messages only wake the worker: it owns no windows, and any thread
        // message is as good as its wake-up, since the queue is scanned anew.
        MSG message;
        // Emptied before the queue is scanned: a job added after the scan leaves a new message,
        // and WaitMessage then returns at once. WM_QUIT is noticed between jobs and does not
        // interrupt one.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return;
        }
        if (Record* const picked = PickJob())
            RunPicked(*picked);
        else
            WaitMessage();
    }
}

CThreadJobHandlerInterface* CThreadWorker::PickJob()
{
    const std::lock_guard lock(m_lock);
    if (m_flags & (kPaused | kStopping))
        return nullptr;
    // Finished records that nobody has polled yet are still in the queue and are passed over.
    const auto next = std::find_if(m_queue.begin(), m_queue.end(), [](const std::unique_ptr<Record>& record) {
        return record->m_state != Record::STATE_DONE;
    });
    if (next == m_queue.end())
        return nullptr;
    // Marks the record as in the worker's hands. The queue holds pointers, so the record keeps its
    // address while others are added or removed.
    m_current = next->get();
    return m_current;
}

void CThreadWorker::RunPicked(Record& record)
{
    char description[kDescriptionSize];
    // Stands in the failure report when Describe throws before writing its text.
    StringCchCopyA(description, sizeof description, "no data");
    try {
        record.m_job->Describe(description, sizeof description);
    } catch (const std::exception& error) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "bad cast : %s", error.what());
    }
    const IThreadJob* const job = record.m_job.get();
    const DWORD started = timeGetTime();
    DWORD result = 0;
    const bool ran = RunRecord(record, &result);
    const std::lock_guard lock(m_lock);
    // When the job was cancelled between pick and run, the result that RequestCancel stored is
    // kept.
    if (ran) {
        record.m_result = result;
        if (result != THREAD_JOB_SUCCESS && result != THREAD_JOB_CANCELLED)
            ReportMessage(SRC_LOC, REPORT_ERROR,
                          "job error. : id=0x%08x, r1=%u(%s), r2=0x%08x, time=%u, addr=0x%08x, type=%s, info={ %s }\n",
                          record.m_id, result, "", record.m_extra, timeGetTime() - started,
                          static_cast<DWORD>(reinterpret_cast<uintptr_t>(job)), record.m_typeName, description);
    }
    record.m_state = Record::STATE_DONE;
    // The job is destroyed here, on the worker thread and with m_lock held, so its destructor must
    // not wait for the main thread.
    record.m_job.reset();
    // The notice goes first, so that a requester woken by the event finds it.
    PostNotice(record.m_id);
    SetEvent(record.m_doneEvent);
    // Cleared under the same lock as the steps above: a requester woken by the event gets the lock
    // after this and finds the record finished. The worker does not touch the record again, so it
    // may then be deleted.
    m_current = nullptr;
}

bool CThreadWorker::RunRecord(Record& record, DWORD* result)
{
    record.m_lockDepth = 0;
    {
        const std::lock_guard lock(m_lock);
        // The main thread may have cancelled the record after PickJob released the lock.
        if (record.m_state == Record::STATE_DONE) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "既にキャンセルされています。: id=0x%08x", record.m_id);
            return false;
        }
        record.m_state = Record::STATE_RUNNING;
    }
    *result = record.m_job->Run(record);
    // Whatever the depth left by Run, the mutex was locked once, so one unlock frees it; a depth
    // of 3 needs no three calls.
    if (record.m_lockDepth != 0) {
        m_lock.unlock();
        ReportMessage(SRC_LOC, REPORT_WARNING, "クリティカルセクションの参照カウントが残っていました。: count=%u",
                      static_cast<DWORD>(record.m_lockDepth));
        record.m_lockDepth = 0;
    }
    return true;
}

// The caller holds m_lock. A running job is asked to stop and sets its own result; one not yet
// begun is closed here as cancelled; a finished one keeps its result.
void CThreadWorker::RequestCancel(Record& record)
{
    record.m_flags |= kCancelRequested;
    if (record.m_state == Record::STATE_RUNNING) {
        record.m_job->Cancel();
    } else if (record.m_state == Record::STATE_QUEUED) {
        record.m_state = Record::STATE_DONE;
        record.m_result = THREAD_JOB_CANCELLED;
    }
}

// A record cancelled after the worker picked it is done but still in the
// worker's hands until the worker has let it go.
bool CThreadWorker::IsFinished(const Record& record) const
{
    return record.m_state == Record::STATE_DONE && &record != m_current;
}

// The caller holds m_lock; the pointer is good until the record is removed.
CThreadJobHandlerInterface* CThreadWorker::FindRecord(DWORD jobId) const
{
    if (!m_ids.Lookup(jobId, nullptr))
        return nullptr;
    const auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                    [jobId](const std::unique_ptr<Record>& record) { return record->m_id == jobId; });
    return found == m_queue.end() ? nullptr : found->get();
}

void CThreadWorker::RemoveRecord(const Record* record)
{
    // The id is read from the record, so it is freed before the erase destroys that record.
    m_ids.Free(record->m_id);
    std::erase_if(m_queue, [record](const std::unique_ptr<Record>& queued) { return queued.get() == record; });
}

bool CThreadWorker::RefusedOnWorkerThread(const SourceLocation& where) const
{
    // A wait on the worker thread for its own job would not end, so the calls that wait or manage
    // jobs are refused there.
    if (GetCurrentThreadId() != m_threadId)
        return false;
    ReportError(where);
    return true;
}

// The main thread's waits for the worker keep serving the requests sent to
// it, as a job may be waiting for one of them.
DWORD CThreadWorker::WaitForDone(HANDLE doneEvent) const
{
    if (WaitServingThreadRequests(1, &doneEvent, FALSE, INFINITE) == WAIT_OBJECT_0)
        return TWR_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
    return TWR_RESOURCE;
}

// A worker thread that has already ended needs no wake-up, so a failed post is no fault.
void CThreadWorker::PostWake() const
{
    PostThreadMessageA(m_threadId, kWakeMessage, 0, 0);
}

void CThreadWorker::PostNotice(DWORD jobId) const
{
    // Posting does not wait for the receiver, so it can be done under the lock. A notice may be
    // handled after CancelJob has freed its id, so receivers must accept unknown ids.
    if (m_noticeMessage == 0)
        return;
    const BOOL posted = m_noticeWindow
                            ? PostMessageA(m_noticeWindow, m_noticeMessage, 0, static_cast<LPARAM>(jobId))
                            : PostThreadMessageA(m_noticeThreadId, m_noticeMessage, 0, static_cast<LPARAM>(jobId));
    if (!posted)
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
}

void CThreadWorker::EndThread()
{
    if (WaitServingThreadRequests(1, &m_thread, FALSE, INFINITE) != WAIT_OBJECT_0)
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : GetLastError()=%u", GetLastError());
    CloseHandle(m_thread);
    m_thread = nullptr;
    // No longer matches a running thread, so RefusedOnWorkerThread lets callers through until the
    // next Start.
    m_threadId = 0xFFFFFFFFu;
}
