#include "Common/WindowControl/WindowSkin.h"

#include <atomic>
#include <memory>

#include "Common/Utilitys/WorkerUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

namespace {

// The skins themselves come with the message windows; the job only marks them ready.
class CThreadJob_WindowSkinInit final : public IThreadJob {
public:
    DWORD Run(IThreadJobHandlerInterface& handler) override
    {
        handler.SetResult(static_cast<DWORD>(S_OK));
        return THREAD_JOB_SUCCESS;
    }
};

bool g_skinJobQueued = false;
std::atomic<bool> g_messageDialogSkinReady{false};

}  // namespace

HRESULT StartWindowSkinInit(DWORD* jobId)
{
    if (!jobId)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (g_skinJobQueued)
        return S_OK;
    std::unique_ptr<IThreadJob> job = std::make_unique<CThreadJob_WindowSkinInit>();
    const HRESULT hr = QueueWorkerJob(jobId, job, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    g_skinJobQueued = true;
    return S_OK;
}

HRESULT InitMessageDialogSkin(LPCSTR dataFolder)
{
    if (!dataFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    g_messageDialogSkinReady = true;
    return S_OK;
}

HRESULT InitQueryDialogSkin(LPCSTR dataFolder)
{
    if (!dataFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return S_OK;
}

HRESULT CreateMessageDialogTextures()
{
    if (!g_messageDialogSkinReady)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return S_OK;
}

void ReleaseDialogTextures()
{
    g_messageDialogSkinReady = false;
}

void ReleaseSystemTrayTexture() {}

void ReleaseWindowSkins()
{
    g_skinJobQueued = false;
}

void ReleaseWaitIconTexture() {}
