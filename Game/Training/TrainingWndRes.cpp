/*
 * Fills the training window's pictures through a background job: Initialize drops what an earlier
 * load left and starts the job, whose extra step reads the digit picture.
 */
#include "Game/Training/TrainingWndRes.h"

#include <new>

#include "Game/tsubomiutility/TsuTexture.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kNumberArchive[] = "SG000.zpak";
constexpr DWORD kNumberContent = 1;

}  // namespace

CTrainingWndRes::~CTrainingWndRes()
{
    Release();
}

HRESULT CTrainingWndRes::Initialize()
{
    Release();
    return StartJob(std::unique_ptr<IThreadJob>(new (std::nothrow) CJob_TrainingWndInit(*this)));
}

void CTrainingWndRes::Release()
{
    // The load is cancelled first, because the job holds a reference to this object and writes
    // into the two pictures released next.
    CancelLoad();
    pictures.Release();
    numberPicture.Release();
}

DWORD CJob_TrainingWndInit::LoadMore(IThreadJobHandlerInterface& handler)
{
    if (handler.IsCancelRequested())
        return THREAD_JOB_CANCELLED;
    SIZE size{};
    if (const HRESULT hr = TsuReadZpakTexture(&m_holder.numberPicture, kNumberArchive, kNumberContent, &size);
        FAILED(hr))
        return Fail(handler, ReportHResult(hr, SRC_LOC, REPORT_ERROR, "TsuReadZpakTexture() に失敗"));
    return THREAD_JOB_SUCCESS;
}
