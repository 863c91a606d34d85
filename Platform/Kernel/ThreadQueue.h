#pragma once
// The message queue of a thread: the requests other threads sent to it and the
// messages posted to it. A thread gets its queue when it first uses one of the
// queue calls and keeps it until it ends. Queues are guarded by the waitable
// lock, so an arrival wakes every wait.

#include <deque>
#include <memory>
#include <mutex>

#include "Platform/Kernel/ThreadRequests.h"

struct PostedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};

struct SentRequest {
    ThreadRequest run;
    LRESULT result = 0;
    bool finished = false;
    bool abandoned = false;  // the target ended without running it
};

struct ThreadQueue {
    std::deque<std::shared_ptr<SentRequest>> sent;
    std::deque<PostedMessage> posted;
};

// The calling thread's queue, made at first use. Call without the waitable lock.
ThreadQueue& CurrentThreadQueue();
// With the waitable lock held: the queue of that thread, or null when it has none.
ThreadQueue* FindThreadQueue(DWORD threadId);
// Appends to the queue of that thread; false when it has none.
bool PostToThreadQueue(DWORD threadId, const PostedMessage& message);
// With the waitable lock held: runs the requests sent to the queue, the lock
// released around each one; answers whether any ran.
bool RunSentRequests(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);
