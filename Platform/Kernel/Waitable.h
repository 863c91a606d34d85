#pragma once
// Objects that WaitForSingleObject / WaitForMultipleObjects accept. All their
// state is guarded by one process-wide lock, and every change wakes all waiters,
// which then look at their objects again.

#include <condition_variable>
#include <functional>
#include <mutex>

#include "Platform/Kernel/KernelObject.h"

class Waitable : public KernelObject {
public:
    // Both are called with the waitable lock held.
    virtual bool IsSignalled() const = 0;
    // A satisfied wait takes the object (an auto-reset event resets).
    virtual void Acquire() {}
};

struct WaitableState {
    std::mutex mutex;
    std::condition_variable changed;
    DWORD blocked = 0;  // threads asleep in a wait
};

WaitableState& Waitables();

struct ThreadQueue;

// With the waitable lock held: waits until `ready` (called with the lock held)
// holds, running the requests sent to `serving`, when given, meanwhile. False
// when the timeout (INFINITE: none) passed first.
bool WaitUntil(std::unique_lock<std::mutex>& lock, ThreadQueue* serving, DWORD milliseconds,
               const std::function<bool()>& ready);

// WaitForMultipleObjects; with a queue, the requests sent to it run while waiting.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, ThreadQueue* serving);
