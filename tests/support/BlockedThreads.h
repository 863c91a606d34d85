#pragma once
// Waits for other threads to reach a blocking wait, without sleeping for it.

#include <thread>

#include "Platform/Kernel/KernelFaults.h"

// Returns once `count` threads more than `before` sleep in a kernel wait.
inline void WaitForBlockedThreads(DWORD before, DWORD count)
{
    while (KernelBlockedThreads() < before + count)
        std::this_thread::yield();
}
