/*
 * Runs a function on another thread by putting a shared request on the target's queue and sleeping
 * until it is marked finished, either by the target running it or by the target's queue being torn
 * down.
 */
#include "Platform/Kernel/ThreadRequests.h"

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"

LRESULT SendThreadRequest(DWORD targetThreadId, ThreadRequest request)
{
    if (targetThreadId == GetCurrentThreadId())
        return request();
    // Made before the lock is taken, because creating a queue takes the same lock.
    ThreadQueue& own = CurrentThreadQueue();
    const auto sent = std::make_shared<SentRequest>();
    sent->run = std::move(request);
    WaitableState& state = Waitables();
    std::unique_lock lock(state.mutex);
    ThreadQueue* const target = FindThreadQueue(targetThreadId);
    if (!target) {
        lock.unlock();
        SetLastError(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    target->sent.push_back(sent);
    state.changed.notify_all();
    // Serving the own queue here lets two threads send to each other at once without a deadlock.
    WaitUntil(lock, &own, INFINITE, [&] { return sent->finished; });
    if (sent->abandoned) {
        lock.unlock();
        SetLastError(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    return sent->result;
}

bool ServeThreadRequests()
{
    ThreadQueue& own = CurrentThreadQueue();
    std::unique_lock lock(Waitables().mutex);
    return RunSentRequests(lock, own);
}

DWORD WaitServingThreadRequests(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return WaitForObjects(count, handles, waitAll, milliseconds, &CurrentThreadQueue());
}
