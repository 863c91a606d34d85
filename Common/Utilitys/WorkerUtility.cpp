/*
 * Turns the answers of the shared g_ThreadWorker into HRESULTs. A caller queues a job, keeps its
 * id and polls with it until the answer is no longer S_FALSE. A poll has two layers: the worker's
 * code for the poll itself, then the job's outcome with the value it stored.
 */
#include "Common/Utilitys/WorkerUtility.h"

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

HRESULT ThreadWorkerErrorToHResult(DWORD result)
{
    return result == TWR_OK ? S_OK : E_FAIL;
}

HRESULT QueueWorkerJob(DWORD* jobId, std::unique_ptr<IThreadJob>& job, DWORD boostThreshold)
{
    const DWORD result = g_ThreadWorker.AddJob(jobId, job, boostThreshold);
    if (result != TWR_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : twr=%u", result);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT PollWorkerJob(DWORD jobId)
{
    DWORD result = 0;
    DWORD extra = 0;
    const DWORD polled = g_ThreadWorker.PollJob(jobId, &result, &extra);
    if (polled != TWR_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : twr=%u", polled);
        return E_FAIL;
    }
    // S_FALSE passes SUCCEEDED, so callers have to compare with it to recognise a pending job.
    if (result == TWR_PENDING)
        return S_FALSE;
    if (result == THREAD_JOB_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return E_USER_CANCELLED;
    }
    // Tested before the outcome, so a failed job's own HRESULT is kept instead of a plain E_FAIL.
    const HRESULT hr = static_cast<HRESULT>(extra);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (result != THREAD_JOB_SUCCESS) {
        // A failed job that stored no failure must not read as a success.
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : r1=%u, r2=0x%08x", result, extra);
        return E_FAIL;
    }
    // A stored S_FALSE passed on would read as still pending.
    if (hr != S_OK)
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "error");
    return S_OK;
}
