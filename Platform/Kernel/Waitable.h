#pragma once
// Objects that WaitForSingleObject / WaitForMultipleObjects accept. All their
// state is guarded by one process-wide lock, and every change wakes all waiters,
// which then look at their objects again.

#include <condition_variable>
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
};

WaitableState& Waitables();
