/*
 * Gives each thread a queue on first use and lets other threads find it by id through one shared
 * map. The map holds plain pointers, while a thread-local owner holds the queue itself and removes
 * the entry as the thread ends. Posted messages are only appended here; sent requests are run by
 * RunSentRequests, which stores the result and wakes the sender.
 */
#include "Platform/Kernel/ThreadQueue.h"

#include <unordered_map>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Waitable.h"

namespace {

// Guarded by the waitable lock. Never destroyed: threads may end while the process exits.
std::unordered_map<DWORD, ThreadQueue*>& Queues()
{
    static auto* const queues = new std::unordered_map<DWORD, ThreadQueue*>;
    return *queues;
}

// Owns the calling thread's queue. When the thread ends the queue goes with it,
// and the senders still waiting on it are answered.
class QueueOwner {
public:
    ~QueueOwner()
    {
        if (!queue)
            return;
        WaitableState& state = Waitables();
        const std::lock_guard lock(state.mutex);
        // The entry goes while the queue still exists, because the member is destroyed after this
        // body; a lookup under the lock therefore finds a live queue or none.
        Queues().erase(threadId);
        for (const std::shared_ptr<SentRequest>& request : queue->sent) {
            request->abandoned = true;
            request->finished = true;
        }
        state.changed.notify_all();
    }

    DWORD threadId = 0;
    std::unique_ptr<ThreadQueue> queue;
};

thread_local QueueOwner t_owner;

}  // namespace

ThreadQueue& CurrentThreadQueue()
{
    if (!t_owner.queue) {
        auto queue = std::make_unique<ThreadQueue>();
        const DWORD threadId = GetCurrentThreadId();
        // The mutex is not recursive, so a caller already holding it would deadlock here on first
        // use.
        const std::lock_guard lock(Waitables().mutex);
        Queues()[threadId] = queue.get();
        t_owner.threadId = threadId;
        t_owner.queue = std::move(queue);
    }
    return *t_owner.queue;
}

ThreadQueue* FindThreadQueue(DWORD threadId)
{
    const auto found = Queues().find(threadId);
    return found == Queues().end() ? nullptr : found->second;
}

bool PostToThreadQueue(DWORD threadId, const PostedMessage& message)
{
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    ThreadQueue* const queue = FindThreadQueue(threadId);
    if (!queue)
        return false;
    queue->posted.push_back(message);
    state.changed.notify_all();
    return true;
}

bool RunSentRequests(std::unique_lock<std::mutex>& lock, ThreadQueue& queue)
{
    bool ran = false;
    while (!queue.sent.empty()) {
        // Taken off the queue before unlocking, since the request may serve this queue again or
        // others may append to it meanwhile.
        const std::shared_ptr<SentRequest> request = std::move(queue.sent.front());
        queue.sent.pop_front();
        lock.unlock();
        const LRESULT result = request->run();
        lock.lock();
        request->result = result;
        request->finished = true;
        Waitables().changed.notify_all();
        ran = true;
    }
    return ran;
}
