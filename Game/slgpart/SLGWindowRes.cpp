/*
 * Runs the loading of a window's pictures as a worker job and lets the holder follow it. StartJob
 * queues the job and keeps its id, and GetResult polls that id until the job ends, after which the
 * stored result answers. On the worker's side, Run opens the archive, loads the picture set and
 * hands over to LoadMore, with cancellation passed on through the handler.
 */
#include "Game/slgpart/SLGWindowRes.h"

#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

CSLGWindowRes::~CSLGWindowRes()
{
    CancelWorkerJob(m_jobId, -1);
}

HRESULT CSLGWindowRes::StartJob(std::unique_ptr<IThreadJob> job)
{
    CancelWorkerJob(m_jobId, -1);
    // The last job's failure is forgotten before the new one is queued.
    m_result = S_OK;
    if (!job) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_OUTOFMEMORY;
    }
    DWORD id = 0;
    if (const HRESULT hr = QueueWorkerJob(&id, job, SLG_WINDOW_JOB_BOOST); FAILED(hr))
        return hr;
    m_jobId = static_cast<int>(id);
    return S_OK;
}

HRESULT CSLGWindowRes::EndJob(const HRESULT result)
{
    // With the id gone, later calls of GetResult answer from m_result and no longer poll.
    m_jobId = -1;
    m_result = result;
    return result;
}

HRESULT CSLGWindowRes::GetResult()
{
    if (m_jobId == -1)
        return m_result;
    const HRESULT hr = PollWorkerJob(static_cast<DWORD>(m_jobId));
    if (hr == S_FALSE)
        return hr;
    // To the window a cancelled load is one that failed.
    return EndJob(hr == E_USER_CANCELLED ? E_FAIL : hr);
}

void CSLGWindowRes::CancelLoad()
{
    CancelWorkerJob(m_jobId, -1);
    m_result = S_OK;
}

DWORD CJob_SLGWindowInit::Fail(IThreadJobHandlerInterface& handler, const HRESULT hr)
{
    // The return value says only that the job failed; the HRESULT itself travels through the
    // handler.
    handler.SetResult(static_cast<DWORD>(hr));
    return SLG_WINDOW_JOB_FAILED;
}

BOOL CJob_SLGWindowInit::PollCancel(void* const context)
{
    auto* const handler = static_cast<IThreadJobHandlerInterface*>(context);
    return handler && handler->IsCancelRequested() ? TRUE : FALSE;
}

DWORD CJob_SLGWindowInit::Run(IThreadJobHandlerInterface& handler)
{
    // A job cancelled while still queued ends here without opening the archive.
    if (handler.IsCancelRequested()) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return THREAD_JOB_CANCELLED;
    }
    CPartialFile file;
    if (const HRESULT hr = OpenArchiveContent(&file, SLG_WINDOW_ARCHIVE, m_pictureSet, nullptr); FAILED(hr))
        return Fail(handler, ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", m_pictureSet));
    // The loader's progress context is the handler it asks whether to stop.
    const HRESULT loaded = m_pictures.Load(file, m_pictureSet, PollCancel, &handler);
    // Tested before FAILED, so that a cancelled load is noted as a notice and not reported as an
    // error.
    if (loaded == E_USER_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return THREAD_JOB_CANCELLED;
    }
    if (FAILED(loaded))
        return Fail(handler, ReportHResult(loaded, SRC_LOC, REPORT_ERROR, "CSTextureArray::Load() に失敗"));
    // The archive is closed before the holder's own loading, whose answer becomes that of the job.
    file.Close();
    return LoadMore(handler);
}
