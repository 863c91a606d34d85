#pragma once
// What the map windows' resource holders share: the worker job that fills a
// holder with a picture set of "gd.arc", and the holder's side of it. A
// holder keeps the result of a job that failed or was cancelled until it is
// asked to load again, and forgets the job id at every end of the job, since
// the worker hands a freed id to the next job.

#include <memory>

#include "Lib/app/ThreadWorker.h"

class CPartialFile;
class CSTextureArray;

constexpr char SLG_WINDOW_ARCHIVE[] = "gd.arc";
// The requester value the holders queue their jobs with.
constexpr DWORD SLG_WINDOW_JOB_BOOST = 1000;

class CSLGWindowRes {
public:
    CSLGWindowRes() = default;
    virtual ~CSLGWindowRes();
    CSLGWindowRes(const CSLGWindowRes&) = delete;
    CSLGWindowRes& operator=(const CSLGWindowRes&) = delete;

    // Cancels a running job, releases the pictures and queues the job anew.
    virtual HRESULT Initialize() = 0;
    // 0 when done or never asked, 1 while the job runs, else the failure of the last job.
    HRESULT GetResult();
    // The running job is cancelled; whatever it loaded stays.
    void CancelLoad();
    int JobId() const { return m_jobId; }

protected:
    // Cancels the running job and queues the new one; the holder's pictures
    // must have been released before.
    HRESULT StartJob(std::unique_ptr<IThreadJob> job);

private:
    HRESULT EndJob(HRESULT result);

    int m_jobId = -1;
    HRESULT m_result = S_OK;
};

// The job's common steps: the picture set into the array, then what the holder loads besides.
class CJob_SLGWindowInit : public IThreadJob {
public:
    DWORD Run(IThreadJobHandlerInterface& handler) override;

protected:
    CJob_SLGWindowInit(LPCSTR pictureSet, CSTextureArray& pictures) : m_pictureSet(pictureSet), m_pictures(pictures) {}
    // THREAD_JOB_SUCCESS, THREAD_JOB_CANCELLED, or a failure stored through Fail.
    virtual DWORD LoadMore(IThreadJobHandlerInterface& handler) = 0;
    static DWORD Fail(IThreadJobHandlerInterface& handler, HRESULT hr);

private:
    static BOOL PollCancel(void* context);

    const LPCSTR m_pictureSet;
    CSTextureArray& m_pictures;
};

// The job's result when it failed.
constexpr DWORD SLG_WINDOW_JOB_FAILED = 13;
