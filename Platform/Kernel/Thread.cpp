// Threads on std::thread. A thread object is waitable: it is signalled once
// the thread function has returned.
#include <cerrno>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Waitable.h"

namespace {

// All members are guarded by the waitable lock.
class ThreadObject final : public Waitable {
public:
    // CreateThread passes 1 for a suspended start and 0 otherwise; RunThread holds the start
    // routine back until the count is 0.
    explicit ThreadObject(DWORD suspendCount) : suspendCount(suspendCount) {}

    bool IsSignalled() const override { return finished; }

    DWORD suspendCount;
    // Zero until the thread has stored its own id, which is what CreateThread waits for.
    DWORD threadId = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
};

// Shares ownership, so the object outlives closed handles for as long as its thread runs.
thread_local std::shared_ptr<ThreadObject> currentThread;

bool IsKnownPriority(int priority)
{
    return priority == THREAD_PRIORITY_IDLE ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

// Lowers the host thread's scheduling priority for the low Windows ones. An
// unprivileged thread may only raise its nice value, so nothing else is tried.
void HintHostPriority(DWORD threadId, int priority)
{
    const int niceValue = priority == THREAD_PRIORITY_IDLE           ? 19
                          : priority == THREAD_PRIORITY_LOWEST       ? 10
                          : priority == THREAD_PRIORITY_BELOW_NORMAL ? 5
                                                                     : 0;
    // getpriority can return -1 as a real nice value, so only errno, cleared beforehand, tells a
    // failure apart.
    errno = 0;
    // On Linux a thread id given with PRIO_PROCESS selects that one thread, not the whole process.
    const int current = getpriority(PRIO_PROCESS, threadId);
    // A lowered thread stays lowered: after LOWEST has set 10, NORMAL asks for 0, which is not
    // above 10, and the host value is left alone.
    if (errno == 0 && niceValue > current)
        setpriority(PRIO_PROCESS, threadId, niceValue);
}

void RunThread(const std::shared_ptr<ThreadObject>& thread, LPTHREAD_START_ROUTINE start, LPVOID parameter)
{
    currentThread = thread;
    WaitableState& state = Waitables();
    {
        std::unique_lock lock(state.mutex);
        // The id is published before the suspend wait; otherwise CreateThread would block on a
        // suspended thread that nobody has a handle to resume yet.
        thread->threadId = GetCurrentThreadId();
        state.changed.notify_all();
        state.changed.wait(lock, [&] { return thread->suspendCount == 0; });
    }
    // Runs without the waitable lock, since the routine may itself wait, send requests or create
    // threads, all of which take it.
    const DWORD exitCode = start(parameter);
    const std::lock_guard lock(state.mutex);
    // Exit code and finished flag change under one lock, so a waiter that sees the thread
    // signalled also reads its final code.
    thread->exitCode = exitCode;
    thread->finished = true;
    state.changed.notify_all();
}

}  // namespace

std::shared_ptr<KernelObject> CurrentThreadObject()
{
    // Reached by a thread that CreateThread did not start, such as the main one; it gets an object
    // on first request.
    if (!currentThread) {
        // No other thread can see it yet.
        currentThread = std::make_shared<ThreadObject>(0);
        currentThread->threadId = GetCurrentThreadId();
    }
    return currentThread;
}

DWORD GetCurrentThreadId()
{
    thread_local const DWORD threadId = static_cast<DWORD>(gettid());
    return threadId;
}

HANDLE CreateThread(SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    DWORD* threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Shared by the new thread's closure and this call, so neither side depends on the other still
    // holding it.
    const auto thread = std::make_shared<ThreadObject>((flags & CREATE_SUSPENDED) ? 1 : 0);
    try {
        std::thread([thread, start, parameter] { RunThread(thread, start, parameter); }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    WaitableState& state = Waitables();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return thread->threadId != 0; });
    if (threadId)
        *threadId = thread->threadId;
    lock.unlock();
    return InsertKernelObject(thread);
}

DWORD ResumeThread(HANDLE handle)
{
    const std::shared_ptr<ThreadObject> thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread)
        return static_cast<DWORD>(-1);
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    const DWORD previous = thread->suspendCount;
    // Returns the count before the call: 1 becomes 0, wakes the thread and answers 1, while a
    // count of 0 stays 0 and answers 0.
    if (previous > 0 && --thread->suspendCount == 0)
        state.changed.notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode)
{
    const std::shared_ptr<ThreadObject> thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread)
        return FALSE;
    const std::lock_guard lock(Waitables().mutex);
    *exitCode = thread->exitCode;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    const std::shared_ptr<ThreadObject> thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread)
        return FALSE;
    if (!IsKnownPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::lock_guard lock(Waitables().mutex);
    thread->priority = priority;
    // Once the thread has ended the host may give its id to another thread, which must not be
    // slowed in its place.
    if (!thread->finished)
        HintHostPriority(thread->threadId, priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    const std::shared_ptr<ThreadObject> thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread)
        return THREAD_PRIORITY_ERROR_RETURN;
    const std::lock_guard lock(Waitables().mutex);
    return thread->priority;
}
