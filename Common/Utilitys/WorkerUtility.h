#pragma once
// The program's worker as HRESULTs: queueing a job and polling it.

#include <memory>

#include "Platform/Win32Types.h"

class IThreadJob;

// 0 gives S_OK, any other worker code E_FAIL.
HRESULT ThreadWorkerErrorToHResult(DWORD result);

// Queues the job on the program's worker; on success the worker owns it and
// `job` is left empty. A refusal is reported and gives E_FAIL.
HRESULT QueueWorkerJob(DWORD* jobId, std::unique_ptr<IThreadJob>& job, DWORD boostThreshold);

// 1 while the job is queued or running. Once it is done: a successful job
// gives the HRESULT it stored (a positive one is reported and gives S_OK), a
// cancelled one 0x800704C7, a failed one the negative HRESULT it stored, else
// E_FAIL. A failed poll gives E_FAIL.
HRESULT PollWorkerJob(DWORD jobId);
