/*
 * Loads the message windows' skins on a worker thread and hands out their pictures by image-set
 * name. The job reads the skin definition into g_SkinDatabase, makes one picture list per image
 * set and fills each from the archive, then raises g_skinsLoaded. Database and lists share one
 * index, which is how GetSkinImageList gets from a name to its pictures. Callers queue the job
 * with StartWindowSkinInit, wait for it to end and only then ask for lists; ReleaseWindowSkins
 * makes a fresh load possible.
 */
#include "Common/WindowControl/WindowSkin.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/SkinImageList.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kJobFailed = 13;
constexpr DWORD kRequesterValue = 1000;
constexpr char kSkinArchive[] = "wnd.arc";
constexpr char kSkinDefinition[] = "skin";

std::vector<std::unique_ptr<AdvWindow::CSkinImageList>> g_skinImageLists;
std::atomic<bool> g_skinsLoaded{false};

// The path is resolved from a stem without extension, and the resolver also tells whether the file
// found is compiled, which Load needs to know. The file object must stay open until Load returns,
// as Load works on its handle.
HRESULT ReadSkinDefinition()
{
    char stem[MAX_PATH + 1];
    HRESULT hr = StringCchPrintfA(stem, sizeof stem, "%s%s", GetAppFolder(AppFolder::HdData), kSkinDefinition);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    char path[DEFINITION_FILE_PATH_SIZE];
    bool compiled = false;
    if (FAILED(hr = ResolveDefinitionFile(path, stem, &compiled)))
        return ReportErrorHResult(SRC_LOC, hr);
    CRWFile file;
    DWORD size = 0;
    hr = file.Open(path, true, false, false);
    if (SUCCEEDED(hr))
        hr = file.GetSize32(&size);
    if (SUCCEEDED(hr))
        hr = g_SkinDatabase.Load(file.GetHandle(), size, compiled);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

}  // namespace

// The handler is stored only while LoadSkins runs, so that PollCancel can reach it through the
// job. A cancel is kept apart from a failure and sets no result.
DWORD CThreadJob_WindowSkinInit::Run(IThreadJobHandlerInterface& handler)
{
    m_handler = &handler;
    const HRESULT hr = LoadSkins(handler);
    m_handler = nullptr;
    if (hr == E_USER_CANCELLED) {
        DebugPrintf(SRC_LOC, "%s : cancel\n", "");
        return THREAD_JOB_CANCELLED;
    }
    if (FAILED(hr)) {
        handler.SetResult(static_cast<DWORD>(hr));
        return kJobFailed;
    }
    return THREAD_JOB_SUCCESS;
}

HRESULT CThreadJob_WindowSkinInit::Describe(char* text, size_t size) const
{
    return StringCchCopyA(text, size, "CThreadJob_WindowSkinInit");
}

// The worker's cancel request is the job's own, asked once more.
BOOL CThreadJob_WindowSkinInit::PollCancel(void* context)
{
    const auto* const job = static_cast<const CThreadJob_WindowSkinInit*>(context);
    return job->m_cancel != 0 || (job->m_handler && job->m_handler->IsCancelRequested());
}

// Cancelling is checked between the steps, before each image set and, through the callback, within
// the decoding. Stopping early leaves the lists partly filled but the loaded flag down, so a later
// job starts over.
HRESULT CThreadJob_WindowSkinInit::LoadSkins(IThreadJobHandlerInterface& handler)
{
    if (PollCancel(this))
        return E_USER_CANCELLED;
    if (const HRESULT hr = ReadSkinDefinition(); FAILED(hr))
        return hr;
    if (PollCancel(this))
        return E_USER_CANCELLED;
    const UINT count = g_SkinDatabase.GetImageSetCount();
    // A definition without image sets counts as damaged, not as an empty skin.
    if (count == 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    try {
        // All lists are made before the first is filled, so list i belongs to image set i from the
        // start.
        g_skinImageLists.clear();
        for (UINT i = 0; i < count; ++i)
            g_skinImageLists.push_back(std::make_unique<AdvWindow::CSkinImageList>());
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    for (UINT i = 0; i < count; ++i) {
        if (PollCancel(this))
            return E_USER_CANCELLED;
        const LPCSTR name = g_SkinDatabase.ImageSetName(static_cast<int>(i));
        CPartialFile content;
        HRESULT hr = OpenArchiveContent(&content, kSkinArchive, name, nullptr);
        if (SUCCEEDED(hr))
            hr = g_skinImageLists[i]->LoadContainer(&g_Graphics, nullptr, &content, name, PollCancel, this);
        // Closed before the result is examined, so that cancel and failure close it too.
        content.Close();
        if (hr == E_USER_CANCELLED) {
            ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
            return hr;
        }
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    handler.Lock();
    g_skinsLoaded = true;
    handler.Unlock();
    return S_OK;
}

HRESULT StartWindowSkinInit(DWORD* jobId)
{
    if (!jobId)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // With the skins already loaded this succeeds without writing *jobId, so the caller should
    // give it a known value beforehand.
    if (g_skinsLoaded)
        return S_OK;
    std::unique_ptr<IThreadJob> job(new (std::nothrow) CThreadJob_WindowSkinInit);
    if (!job)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    return QueueWorkerJob(jobId, job, kRequesterValue);
}

bool AreWindowSkinsLoaded()
{
    return g_skinsLoaded;
}

AdvWindow::CSkinImageList* GetSkinImageList(LPCSTR imageSetName)
{
    const int index = imageSetName ? g_SkinDatabase.ImageSetIndex(imageSetName) : -1;
    // The database is filled before the lists exist, so a known name can still have an index past
    // their end.
    if (index < 0 || static_cast<size_t>(index) >= g_skinImageLists.size())
        return ReportError(SRC_LOC, nullptr);
    // The list stays owned here; the pointer dies with ReleaseWindowSkins or when a new load
    // clears the lists.
    return g_skinImageLists[static_cast<size_t>(index)].get();
}


void ReleaseWindowSkins()
{
    g_SkinDatabase.Clear();
    g_skinImageLists.clear();
    g_skinsLoaded = false;
}

void ReleaseWaitIconTexture() {}
