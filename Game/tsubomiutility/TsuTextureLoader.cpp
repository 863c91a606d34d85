/*
 * Loads many pictures in the background through a shared list of entries, each with its files, its
 * worker job and its texture slot. Entries are added first, StartLoad opens their sources and
 * queues the decoding, and PollLoad is called until it returns 1, finishing entries as their jobs
 * end. One loader reads archive contents by number or name; the other reads pictures inside
 * containers, either loose on disk or held in an archive. Jobs write straight into an entry's
 * texture, so a job must be finished or cancelled before its entry's files or textures are freed.
 */
#include "Game/tsubomiutility/TsuTextureLoader.h"

#include <cstring>
#include <new>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/PngUtility.h"
#include "Common/Utilitys/StringUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

// The worker's boost threshold for every picture job.
constexpr DWORD kJobBoostThreshold = 1000;

// The match is exact, including upper and lower case, and neither pointer may be null.
bool SameText(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Can be called repeatedly: the handle is marked invalid once closed, and the content object stays
// until the entry is released. A job still reading from these files has to be cancelled
// beforehand.
void CloseEntryFiles(TsuLoadEntry& entry)
{
    if (entry.file != INVALID_HANDLE_VALUE) {
        CloseHandle(entry.file);
        entry.file = INVALID_HANDLE_VALUE;
    }
    if (entry.content)
        entry.content->Close();
}

// Folds a refusal by the worker into TSU_NO_JOB, so callers have one value to test.
DWORD QueueJob(std::unique_ptr<IThreadJob>& job)
{
    DWORD id = TSU_NO_JOB;
    if (g_ThreadWorker.AddJob(&id, job, kJobBoostThreshold) != TWR_OK)
        return TSU_NO_JOB;
    return id;
}

}  // namespace

TsuLoadEntry::TsuLoadEntry() = default;

TsuLoadEntry::~TsuLoadEntry()
{
    TsuReleaseLoadEntry(*this);
}

// Does not cancel a running job; the list does that before it lets an entry go, because the job
// reads these files and writes into this slot.
void TsuReleaseLoadEntry(TsuLoadEntry& entry)
{
    CloseEntryFiles(entry);
    entry.content.reset();
    TsuReleaseTextureSlot(entry.slot);
    entry.done = 0;
}

// ---- the entry list ----

void CTsuLoadList::CancelAll()
{
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries) {
        if (entry->jobId != TSU_NO_JOB) {
            // The job is cancelled before CloseEntryFiles takes away the handle it reads from. A
            // Resume follows the cancel here just as in RemoveEntry.
            g_ThreadWorker.CancelJob(entry->jobId);
            g_ThreadWorker.Resume();
            entry->jobId = TSU_NO_JOB;
        }
        CloseEntryFiles(*entry);
    }
}

// Adds an entry at the end and returns a pointer that the list still owns; it holds until the
// entry is removed or the list cleared. On a failed allocation nothing is added and the result is
// null. Texts too long for their buffers are cut short.
TsuLoadEntry* CTsuLoadList::Append(LPCSTR path, LPCSTR name, int index, int copyFlag)
{
    std::unique_ptr<TsuLoadEntry> entry(new (std::nothrow) TsuLoadEntry);
    if (entry)
        entry->slot.systemTexture.reset(new (std::nothrow) CSTexture);
    if (!entry || !entry->slot.systemTexture)
        return ReportError(SRC_LOC, nullptr);
    StringCchCopyA(entry->path, sizeof entry->path, TextOrEmpty(path));
    StringCchCopyA(entry->name, sizeof entry->name, TextOrEmpty(name));
    entry->index = index;
    entry->copyFlag = copyFlag;
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

// Returns 0 while a job is pending and 1 once none is, which includes an empty list and jobs that
// failed. A result of 1 therefore does not mean that the pictures arrived: the done field of an
// entry tells that. Has to run on the main thread, since finishing an entry may upload its
// texture.
int CTsuLoadList::PollLoad()
{
    bool finished = true;
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries) {
        // Entries finished by an earlier poll, or that have no job, do not hold up the result.
        if (entry->jobId == TSU_NO_JOB)
            continue;
        DWORD result = 0;
        DWORD extra = 0;
        // A job the worker cannot report on does not count as pending, so it cannot keep the load
        // waiting forever; CancelAll clears its number at the end.
        if (g_ThreadWorker.PollJob(entry->jobId, &result, &extra) != TWR_OK)
            continue;
        if (result == TWR_PENDING)
            finished = false;
        else
            FinishEntry(*entry, result);
    }
    if (!finished)
        return 0;
    CancelAll();
    return 1;
}

void CTsuLoadList::FinishEntry(TsuLoadEntry& entry, DWORD result)
{
    // The job has ended, so its number is dropped and its files are closed whether it succeeded or
    // not.
    entry.jobId = TSU_NO_JOB;
    CloseEntryFiles(entry);
    if (result != THREAD_JOB_SUCCESS) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "load error : %s : %s (%d)", entry.path, entry.name, entry.index);
        return;
    }
    // Marks the picture as decoded into the system texture. With a copyFlag of 0 that is the end
    // result and no video texture is made.
    entry.done = 1;
    if (!entry.copyFlag)
        return;
    // A video texture already in the slot is refilled, so pointers to it stay valid; otherwise one
    // is made with the edge of the system texture.
    if (entry.slot.videoTexture)
        TsuUploadTexture(entry.slot.videoTexture, entry.slot.systemTexture.get());
    else
        TsuCreateTextureCopy(&entry.slot.videoTexture, entry.slot.systemTexture.get(), D3DFMT_UNKNOWN, "UnKnown");
}

void CTsuLoadList::ReleaseAll()
{
    // Clearing the list destroys the textures that running jobs write into, so the jobs have to be
    // cancelled first.
    CancelAll();
    m_entries.clear();
    state = 0;
}

// ---- archive contents ----

CZpakMulTextureLoader::~CZpakMulTextureLoader()
{
    Clear();
}

// Creates the file object now but leaves opening the archive to StartLoad. If that object cannot
// be made, the entry just appended is taken off again, so no entry is listed without one.
HRESULT CZpakMulTextureLoader::AddEntry(LPCSTR archivePath, DWORD contentNumber, int copyFlag)
{
    TsuLoadEntry* const entry = Append(archivePath, "", static_cast<int>(contentNumber), copyFlag);
    if (!entry)
        return E_OUTOFMEMORY;
    entry->content.reset(new (std::nothrow) CPartialFile);
    if (!entry->content) {
        m_entries.pop_back();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

HRESULT CZpakMulTextureLoader::AddEntryByName(LPCSTR archivePath, LPCSTR contentName, int copyFlag)
{
    if (const HRESULT hr = AddEntry(archivePath, 0, copyFlag); FAILED(hr))
        return hr;
    TsuLoadEntry& entry = *m_entries.back();
    // A negative index marks an entry that is looked up by name; StartEntry and FindEntryByName
    // rely on it. The 0 passed to AddEntry above is just a placeholder.
    entry.index = -1;
    StringCchCopyA(entry.name, sizeof entry.name, TextOrEmpty(contentName));
    return S_OK;
}

// Entries already started are skipped, so more can be added and StartLoad called again. One
// failure clears the whole list, including pictures already loaded, and makes pointers from the
// find methods invalid.
HRESULT CZpakMulTextureLoader::StartLoad()
{
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries) {
        if (entry->started)
            continue;
        if (const HRESULT hr = StartEntry(*entry); FAILED(hr)) {
            Clear();
            return hr;
        }
    }
    return S_OK;
}

HRESULT CZpakMulTextureLoader::StartEntry(TsuLoadEntry& entry)
{
    entry.started = 1;
    const HRESULT opened =
        entry.index < 0 ? OpenArchiveContent(entry.content.get(), entry.path, entry.name, nullptr)
                        : OpenArchiveContentByIndex(entry.content.get(), entry.path, static_cast<DWORD>(entry.index),
                                                    nullptr);
    if (FAILED(opened))
        return ReportHResult(opened, SRC_LOC, REPORT_ERROR, "open error : %s : %s (%d)", entry.path, entry.name,
                             entry.index);
    auto job = std::make_unique<CThreadJob_LoadPngSetForSTexture>();
    // The job gets the addresses of the entry's texture and size and the handle of its content, so
    // all three have to stay in place until it ends.
    HRESULT hr = job->AddFromHandle(entry.content->GetHandle(), entry.slot.systemTexture.get(),
                                    &entry.slot.pictureSize, true, D3DFMT_UNKNOWN);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // QueueJob takes a reference to a pointer of the base type, to which a pointer of the derived
    // type cannot bind, hence this extra variable.
    std::unique_ptr<IThreadJob> queued = std::move(job);
    entry.jobId = QueueJob(queued);
    if (entry.jobId == TSU_NO_JOB)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    return S_OK;
}

// Returns the earliest added match, or null. The path must be spelled exactly as it was given to
// AddEntry.
TsuLoadEntry* CZpakMulTextureLoader::FindEntry(LPCSTR archivePath, DWORD contentNumber) const
{
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries)
        if (entry->index == static_cast<int>(contentNumber) && SameText(entry->path, archivePath))
            return entry.get();
    return nullptr;
}

TsuLoadEntry* CZpakMulTextureLoader::FindEntryByName(LPCSTR archivePath, LPCSTR contentName) const
{
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries)
        if (entry->index < 0 && SameText(entry->name, contentName) && SameText(entry->path, archivePath))
            return entry.get();
    return nullptr;
}

// Removes the first matching entry that was added by name; entries added by number are never
// matched here.
void CZpakMulTextureLoader::RemoveEntry(LPCSTR archivePath, LPCSTR contentName)
{
    TsuLoadEntry* const entry = FindEntryByName(archivePath, contentName);
    if (!entry)
        return;
    // The removal below destroys the entry, which closes its files and frees its textures, so its
    // job has to be stopped first.
    if (entry->jobId != TSU_NO_JOB) {
        g_ThreadWorker.CancelJob(entry->jobId);
        g_ThreadWorker.Resume();
    }
    m_entries.remove_if([entry](const std::unique_ptr<TsuLoadEntry>& listed) { return listed.get() == entry; });
}

void CZpakMulTextureLoader::Clear()
{
    ReleaseAll();
}

// ---- pictures of containers ----

CTsu4agMTTextureLoader::~CTsu4agMTTextureLoader()
{
    Clear();
}

// Forgets the archive name, which switches the loader to loose files, but leaves the listed
// entries as they are.
void CTsu4agMTTextureLoader::ResetState()
{
    state = 0;
    m_archive[0] = '\0';
}

void CTsu4agMTTextureLoader::SetArchiveName(LPCSTR archiveName)
{
    StringCchCopyA(m_archive, sizeof m_archive, TextOrEmpty(archiveName));
}

// With an archive name set, the path is used as given, as a name inside that archive. Without one,
// the install folder is put in front with no separator added. AddEntry and FindEntry both build
// paths here, so an entry is found again while the archive name is still in the same state, set or
// empty, as when it was added.
void CTsu4agMTTextureLoader::MakeEntryPath(LPCSTR path, char (&out)[TSU_LOAD_PATH_SIZE]) const
{
    if (m_archive[0]) {
        StringCchCopyA(out, sizeof out, TextOrEmpty(path));
        return;
    }
    StringCchCopyA(out, sizeof out, GetAppFolder(AppFolder::Install));
    StringCchCatA(out, sizeof out, TextOrEmpty(path));
}

HRESULT CTsu4agMTTextureLoader::AddEntry(LPCSTR path, LPCSTR pictureName, int userValue)
{
    char fullPath[TSU_LOAD_PATH_SIZE] = {};
    MakeEntryPath(path, fullPath);
    // The index stays -1 until the picture is found by name. The user value becomes the entry's
    // copyFlag, so a nonzero one asks for a video texture.
    TsuLoadEntry* const entry = Append(fullPath, pictureName, -1, userValue);
    if (!entry)
        return E_OUTOFMEMORY;
    // A loose container is opened and searched at once, on the calling thread. If the picture is
    // not found the index stays -1, and StartLoad then fails on this entry. With an archive the
    // search waits for StartFromArchive.
    if (!m_archive[0])
        TsuFind4agPictureInFile(&entry->index, entry->path, entry->name);
    return S_OK;
}

TsuLoadEntry* CTsu4agMTTextureLoader::FindEntry(LPCSTR path, LPCSTR pictureName) const
{
    char fullPath[TSU_LOAD_PATH_SIZE] = {};
    MakeEntryPath(path, fullPath);
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries)
        if (SameText(entry->name, pictureName) && SameText(entry->path, fullPath))
            return entry.get();
    return nullptr;
}

HRESULT CTsu4agMTTextureLoader::StartLoad()
{
    for (const std::unique_ptr<TsuLoadEntry>& entry : m_entries) {
        if (entry->started)
            continue;
        entry->started = 1;
        if (m_archive[0]) {
            if (!StartFromArchive(*entry)) {
                Clear();
                return ReportError(SRC_LOC, E_INVALID_DATA);
            }
            continue;
        }
        // Compared with S_OK rather than tested by FAILED, because StartLooseFile returns S_FALSE,
        // a success code, when no job was queued. That case is turned into E_INVALID_DATA below.
        if (const HRESULT hr = StartLooseFile(*entry); hr != S_OK) {
            Clear();
            return FAILED(hr) ? hr : ReportError(SRC_LOC, E_INVALID_DATA);
        }
    }
    return S_OK;
}

// Returns false when memory runs out, which makes StartLoad drop the whole list. An archive
// content that cannot be opened, or a picture that is not found, returns true without a job: the
// other entries go on and this one never becomes done.
bool CTsu4agMTTextureLoader::StartFromArchive(TsuLoadEntry& entry)
{
    entry.content.reset(new (std::nothrow) CPartialFile);
    if (!entry.content)
        return ReportError(SRC_LOC, false);
    if (const HRESULT hr = OpenArchiveContent(entry.content.get(), m_archive, entry.path, nullptr); FAILED(hr)) {
        ReportHResult(hr, SRC_LOC, REPORT_ERROR, "open error : %s : %s", m_archive, entry.path);
        return true;
    }
    const HANDLE file = entry.content->GetHandle();
    const LPCSTR containerName = GetFileNamePart(entry.path);
    ULONGLONG position = 0;
    // The search by name reads from the same handle, so the position is noted here and put back
    // afterwards; the loading then starts from where the content was opened.
    entry.content->GetPosition64(&position);
    const HRESULT found = TsuFind4agPictureInContent(&entry.index, file, containerName, entry.name);
    entry.content->Seek64(static_cast<LONGLONG>(position), FILE_BEGIN);
    if (SUCCEEDED(found))
        entry.jobId = TsuLoad4agPictureAsync(entry.slot.systemTexture.get(), file, containerName, entry.index,
                                             &entry.slot.pictureSize);
    return true;
}

HRESULT CTsu4agMTTextureLoader::StartLooseFile(TsuLoadEntry& entry)
{
    // The handle is kept in the entry because the job reads from it after this method returns.
    // FinishEntry closes it when the job ends, and clearing the list does so on a failure.
    entry.file = CreateFileA(entry.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (entry.file == INVALID_HANDLE_VALUE)
        return ReportHResult(FailureFromLastError(), SRC_LOC, REPORT_ERROR, "open error : %s", entry.path);
    entry.jobId = TsuLoad4agPictureAsync(entry.slot.systemTexture.get(), entry.file, GetFileNamePart(entry.path),
                                         entry.index, &entry.slot.pictureSize);
    return entry.jobId == TSU_NO_JOB ? S_FALSE : S_OK;
}

void CTsu4agMTTextureLoader::Clear()
{
    ReleaseAll();
}

// Opens the container just for the search and closes it again; StartLooseFile opens its own handle
// for the loading.
HRESULT TsuFind4agPictureInFile(int* index, LPCSTR path, LPCSTR pictureName)
{
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ReportHResult(FailureFromLastError(), SRC_LOC, REPORT_ERROR, "open error : %s", path);
    const HRESULT hr = TsuFind4agPictureInContent(index, file, GetFileNamePart(path), pictureName);
    CloseHandle(file);
    return hr;
}

HRESULT TsuFind4agPictureInContent(int* index, HANDLE file, LPCSTR containerName, LPCSTR pictureName)
{
    // The result goes into a local first, so the caller's index keeps its value, such as -1, when
    // the search fails.
    UINT found = 0;
    const HRESULT hr = Find4agPictureByName(&found, file, containerName, pictureName, false, nullptr, 0);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "picture not found : %s : %s", containerName, pictureName);
    *index = static_cast<int>(found);
    return S_OK;
}

// Reads the picture's size before returning and leaves the decoding to the worker. The texture and
// the file handle must stay alive until the returned job ends; TSU_NO_JOB means that nothing was
// queued.
DWORD TsuLoad4agPictureAsync(CSTexture* texture, HANDLE file, LPCSTR containerName, int index, SIZE* size)
{
    // Stops a picture that was never found: as an unsigned number, -1 would become 4294967295.
    if (index < 0)
        return ReportError(SRC_LOC, TSU_NO_JOB);
    const UINT picture = static_cast<UINT>(index);
    HRESULT hr = Get4agPictureSize(file, containerName, picture, size);
    DWORD jobId = TSU_NO_JOB;
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTextureAsync(texture, nullptr, file, picture, true, 0, 0, D3DFMT_UNKNOWN, containerName,
                                          nullptr, 0, &jobId, kJobBoostThreshold);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return TSU_NO_JOB;
    }
    return jobId;
}
