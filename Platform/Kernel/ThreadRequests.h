#pragma once
// Requests that one thread has another thread run, as a message sent across
// threads: the sender blocks until the target has run the request and answers
// its result. A thread runs the requests sent to it while it looks at its
// message queue (ServeThreadRequests, the message calls) and while it waits in
// WaitServingThreadRequests, so a thread can wait for another one that asks it
// for something without the two blocking each other.

#include <functional>

#include "Platform/Win32Types.h"

using ThreadRequest = std::function<LRESULT()>;

// Runs the request on the target thread and answers its result; runs it at
// once when the target is the calling thread. While blocked, the sender runs
// the requests sent to it. A target without a message queue fails at once (0,
// ERROR_INVALID_THREAD_ID); so does a request its target ended without running.
LRESULT SendThreadRequest(DWORD targetThreadId, ThreadRequest request);

// Runs the requests waiting for the calling thread; answers whether there were any.
bool ServeThreadRequests();

// WaitForMultipleObjects that runs the requests sent to the calling thread
// while it waits. Their running time counts against the timeout.
DWORD WaitServingThreadRequests(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
