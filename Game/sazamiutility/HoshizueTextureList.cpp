/*
 * Loads pictures of a 4ag set into source textures and turns those into device textures for
 * drawing. Startup or SetupFromNames sizes the list, and SetTextureParam gives an element its
 * picture number and an empty source. LoadTexture then reads on the calling thread, while
 * LoadTextureAS queues worker jobs that IsLoadingFinished polls. Once everything is loaded,
 * UpdateTexture creates and fills the device textures and BindToNames hands them to the name list.
 * A failed job is remembered in m_jobFailure and blocks the last two steps until Release.
 */
#include "Game/sazamiutility/HoshizueTextureList.h"

#include <algorithm>
#include <cstdarg>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/StringUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

namespace {

// Jobs of the scene's pictures are raised once a frame waited this long.
constexpr DWORD kJobBoostThreshold = 1000;
// The first result of a job whose handler failed; the second result then carries the HRESULT.
constexpr DWORD kRunFailed = 13;

// Reports a text of the list under the scene's source name; answers `hr`.
HRESULT Say(UINT line, HRESULT hr, const char* format, ...) __attribute__((format(printf, 3, 4)));
HRESULT Say(UINT line, HRESULT hr, const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    FormatReportText(text, sizeof text, format, arguments);
    va_end(arguments);
    ReportMessage(SourceLocation{kSceneReportSource, line}, REPORT_ERROR, "%s", text);
    return hr;
}

// A macro so that __LINE__ is the line of the call. The expression yields `hr`, which allows a
// report and a return in one statement.
#define SAY(hr, ...) Say(static_cast<UINT>(__LINE__), hr, __VA_ARGS__)

// HRESULT is signed, while the %08X of the messages takes an unsigned value.
UINT CodeOf(HRESULT hr)
{
    return static_cast<UINT>(hr);
}

// The picture set, as an archive content or as a loose file; `handle` is at the set's first byte.
class PictureSetFile {
public:
    // A non-null archivePath selects the content inside that archive; otherwise setPath is opened
    // as a loose file. Both kinds of failure are reported and recorded as the exit error here, so
    // callers only pass the result on.
    HRESULT Open(LPCSTR op, LPCSTR archivePath, LPCSTR setPath, LPCSTR contentName)
    {
        HRESULT hr = S_OK;
        if (archivePath) {
            // Only the file name part of the archive path is used for opening; the whole path
            // appears just in the report.
            hr = OpenArchiveContent(&m_content, GetFileNamePart(archivePath), contentName, nullptr,
                                    ARCHIVE_ACCESS_ARCHIVE);
            if (FAILED(hr)) {
                SAY(hr, "%s - File Open Error. (CODE:0x%08X) (%s:%s)", op, CodeOf(hr), archivePath, setPath);
                SetExitErrorHr(SRC_LOC, hr);
                return hr;
            }
            m_handle = m_content.GetHandle();
            return S_OK;
        }
        m_loose.Reset(CreateFileA(setPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!m_loose.IsValid()) {
            // Fetched before reporting, because further Windows calls may overwrite the last
            // error.
            hr = HResultFromLastError();
            SAY(hr, "%s - File Open Error. (CODE:0x%08X) (%s)", op, CodeOf(hr), setPath);
            SetExitErrorHr(SRC_LOC, hr);
            return hr;
        }
        m_handle = m_loose.Get();
        return S_OK;
    }
    HANDLE Handle() const { return m_handle; }

private:
    CPartialFile m_content;
    COwnedHandle m_loose;
    // Refers to the handle held by m_content or m_loose, so it may be used only while this object
    // lives.
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

}  // namespace

// Drops the former content first, including jobs still running. A count of 0 succeeds but leaves
// the list empty, which SetTextureParam treats as if Startup had not been called.
HRESULT CHoshizueTextureList::Startup(DWORD count)
{
    Release();
    try {
        m_elements.resize(count);
    } catch (const std::bad_alloc&) {
        m_elements.clear();
        return SAY(E_OUTOFMEMORY, "%s - FAILED. new STexture[%2d]. (CODE:0x%08X)", "CHoshizueTextureList::Startup",
                   static_cast<int>(count), CodeOf(E_OUTOFMEMORY));
    }
    return S_OK;
}

HRESULT CHoshizueTextureList::SetTextureParam(DWORD index, int picture, LPCSTR name)
{
    static const char kOperation[] = "CHoshizueTextureList::SetTextureParam";
    const int shown = static_cast<int>(index);
    if (m_elements.empty())
        return SAY(E_TEXTURES_LOADING, "%s - [%2d] FAILED. Don't Call \"Startup()\" Function. (CODE:0x%08X)",
                   kOperation, shown, CodeOf(E_TEXTURES_LOADING));
    if (index >= Count())
        return SAY(E_INVALIDARG,
                   "%s - [%2d] FAILED. Invalid Argument. Index of The Element Is Exceeded. (make : %d, arg : %d) "
                   "(CODE:0x%08X)",
                   kOperation, shown, static_cast<int>(Count()), shown, CodeOf(E_INVALIDARG));
    HoshizueTextureElement& element = m_elements[index];
    // The job writes into the element's present source, so replacing that source now would free
    // memory still in use.
    if (element.jobId != kNoTextureJob)
        return SAY(E_FAIL, "%s - [%2d] FAILED. This Texture Does The Loading Waiting. (CODE:0x%08X)", kOperation,
                   shown, CodeOf(E_FAIL));
    // Allocated before the element is touched, so running out of memory leaves the old picture and
    // its texture intact.
    std::unique_ptr<CSTexture> source(new (std::nothrow) CSTexture);
    if (!source)
        return SAY(E_OUTOFMEMORY, "%s - [%2d] FAILED. new CSTexture = 0x%08X. (CODE:0x%08X)", kOperation, shown, 0u,
                   CodeOf(E_OUTOFMEMORY));
    // A video texture must not outlive the source it was filled from.
    if (element.device) {
        element.device->DetachSourceTexture();
        g_Graphics.ReleaseTexture(element.device);
        element.device = nullptr;
    }
    element.picture = picture;
    element.name.assign(name ? name : "");
    // Leaves room for a terminator: with a limit of N bytes, a name of N or more keeps its first N
    // - 1. BindToNames looks up the name as stored here.
    if (element.name.size() >= kTextureElementNameBytes)
        element.name.resize(kTextureElementNameBytes - 1);
    // Destroys the previous source, so the element has to be loaded again before it can be
    // uploaded.
    element.source = std::move(source);
    return S_OK;
}

// Makes one element per name, in the order the container yields them. The list keeps only a
// pointer to `names`, which therefore has to live until Release. An empty container gives an empty
// list and success.
HRESULT CHoshizueTextureList::SetupFromNames(SceneTextureNameList* names)
{
    if (!names)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    if (names->names.empty())
        return S_OK;
    if (const HRESULT hr = Startup(static_cast<DWORD>(names->names.size())); FAILED(hr))
        return hr;
    // Set only after Startup, because Startup calls Release, which clears m_names.
    m_names = names;
    DWORD index = 0;
    for (const auto& [name, entry] : names->names) {
        // An alias uses the picture number of its target. If one name has id 3 and another is its
        // alias, both elements get picture 3 and each loads its own copy.
        const DWORD id = entry.alias ? entry.alias->id : entry.id;
        if (const HRESULT hr = SetTextureParam(index++, static_cast<int>(id), name.c_str()); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Loads on the calling thread, beginning at the first element that still lacks its picture. Calls
// with a small `count` can thus work through a set in steps.
HRESULT CHoshizueTextureList::LoadTexture(LPCSTR archivePath, LPCSTR setPath, DWORD count)
{
    static const char kOperation[] = "CHoshizueTextureList::LoadTexture";
    if (!setPath)
        return SAY(E_INVALIDARG, "%s - FAILED (CODE:0x%08X) lpsz4agFileName = 0x00000000", kOperation,
                   CodeOf(E_INVALIDARG));
    // The first element that still needs its picture; empty ones are passed over.
    const auto first = std::find_if(m_elements.begin(), m_elements.end(), [](const HoshizueTextureElement& e) {
        return e.picture != -1 && !e.IsLoaded();
    });
    // Nothing is left to load, so the set isn't even opened.
    if (first == m_elements.end())
        return S_OK;
    const DWORD start = static_cast<DWORD>(first - m_elements.begin());
    const DWORD left = Count() - start;
    // With 10 elements and the first unloaded one at index 4, 6 are left: a count of 0 or 20
    // becomes 6, and a count of 3 covers indices 4 to 6. Empty and loaded elements inside that
    // range count too.
    count = count == 0 ? left : std::min(count, left);

    const LPCSTR contentName = GetFileNamePart(setPath);
    PictureSetFile file;
    if (const HRESULT hr = file.Open(kOperation, archivePath, setPath, contentName); FAILED(hr))
        return hr;
    return LoadTextureCommon(file.Handle(), contentName, start, count);
}

HRESULT CHoshizueTextureList::LoadTextureCommon(HANDLE file, LPCSTR contentName, DWORD first, DWORD count)
{
    static const char kOperation[] = "CHoshizueTextureList::LoadTextureCommon";
    if (file == INVALID_HANDLE_VALUE)
        return SAY(E_INVALIDARG, "%s - FAILED (CODE:0x%08X) hFile = 0x00000000", kOperation, CodeOf(E_INVALIDARG));
    // The set may begin in the middle of an archive, so its start is where the handle stands now,
    // not offset 0.
    ULONGLONG position = 0;
    if (FAILED(GetHandleFilePosition(file, &position)))
        return SAY(E_INVALIDARG, "%s - SetFilePointer( hFile, 0, NULL, FILE_CURRENT ) == FAILED (CODE:0x%08X)",
                   kOperation, CodeOf(E_INVALIDARG));
    for (DWORD i = first; i < first + count; ++i) {
        // The previous load moved the file pointer, and each load has to begin at the start of the
        // set.
        if (FAILED(SetHandleFilePosition(file, position)))
            return SAY(E_INVALIDARG, "%s - SetFilePointer( hFile, %d, NULL, FILE_BEGIN ) == FAILED (CODE:0x%08X)",
                       kOperation, static_cast<int>(position), CodeOf(E_INVALIDARG));
        HoshizueTextureElement& element = m_elements[i];
        if (element.picture == -1 || element.IsLoaded())
            continue;
        const HRESULT hr = Load4agPictureToTexture(element.source.get(), nullptr, file,
                                                   static_cast<UINT>(element.picture), true, 0, 0, kFormatDefault,
                                                   contentName, nullptr, 0);
        // The first failure ends the run; pictures loaded before it stay loaded.
        if (FAILED(hr)) {
            SAY(hr, "%s - [%2d] FAILED. (CODE:0x%08X) %s (IDX:%2d) (%s)", kOperation, static_cast<int>(i), CodeOf(hr),
                element.name.c_str(), element.picture, contentName);
            SetExitErrorHr(SRC_LOC, hr);
            return hr;
        }
    }
    return S_OK;
}

// Queues one job for each element that still needs its picture and returns without waiting for
// them. Elements with a job already running are passed over, so a repeated call doesn't queue them
// twice.
HRESULT CHoshizueTextureList::LoadTextureAS(LPCSTR archivePath, LPCSTR setPath)
{
    static const char kOperation[] = "CHoshizueTextureList::LoadTextureAS";
    if (!setPath)
        return SAY(E_INVALIDARG, "%s - FAILED (CODE:0x%08X) lpsz4agFileName = 0x00000000", kOperation,
                   CodeOf(E_INVALIDARG));
    const LPCSTR contentName = GetFileNamePart(setPath);
    for (DWORD i = 0; i < Count(); ++i) {
        const HoshizueTextureElement& element = m_elements[i];
        if (element.picture == -1 || element.IsLoaded() || element.jobId != kNoTextureJob)
            continue;
        // Opened anew for each element, so every job is set up from a handle at the start of the
        // set. This one goes away at the end of the pass, while the job keeps its own.
        PictureSetFile file;
        if (const HRESULT hr = file.Open(kOperation, archivePath, setPath, contentName); FAILED(hr))
            return hr;
        if (const HRESULT hr = LoadTextureASCommon(i, file.Handle(), contentName); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CHoshizueTextureList::LoadTextureASCommon(DWORD index, HANDLE file, LPCSTR contentName)
{
    static const char kOperation[] = "CHoshizueTextureList::LoadTextureASCommon";
    if (file == INVALID_HANDLE_VALUE)
        return SAY(E_INVALIDARG, "%s - FAILED. (CODE:0x%08X) hFile = 0x00000000", kOperation, CodeOf(E_INVALIDARG));
    HoshizueTextureElement& element = m_elements[index];
    // The job reads through a handle of its own, taken at the set's first byte.
    const HRESULT hr = Load4agPictureToTextureAsync(element.source.get(), nullptr, file,
                                                    static_cast<UINT>(element.picture), true, 0, 0, kFormatDefault,
                                                    contentName, nullptr, 0, &element.jobId, kJobBoostThreshold);
    if (FAILED(hr)) {
        // Without this reset, IsLoadingFinished could poll a job that was never queued.
        element.jobId = kNoTextureJob;
        SAY(hr, "%s - [%2d] FAILED. (CODE:0x%08X) %s (Idx:%d) (%s)", kOperation, static_cast<int>(index), CodeOf(hr),
            element.name.c_str(), element.picture, contentName);
        SetExitErrorHr(SRC_LOC, hr);
    }
    return hr;
}

// Polls every running job, clears the ids of those that ended and counts the settled elements.
// FALSE with S_OK in `code` means not ready yet; FALSE with a failure means that a job failed or
// was cancelled. An empty list counts as finished.
BOOL CHoshizueTextureList::IsLoadingFinished(HRESULT* code)
{
    static const char kOperation[] = "CHoshizueTextureList::IsLoadingFinished";
    if (code)
        *code = S_OK;
    DWORD finished = 0;
    for (HoshizueTextureElement& element : m_elements) {
        // Without a job, an element is settled when it is empty or loaded. One that was never
        // loaded keeps the answer at FALSE.
        if (element.jobId == kNoTextureJob) {
            if (element.picture == -1 || element.IsLoaded())
                ++finished;
            continue;
        }
        DWORD result = 0;
        DWORD extra = 0;
        // TWR_UNKNOWN_ID isn't treated as a polling error: if the picture is there the job counts
        // as done, otherwise as cancelled.
        const DWORD polled = g_ThreadWorker.PollJob(element.jobId, &result, &extra);
        if (polled == TWR_OK && result == TWR_PENDING)
            continue;
        if (polled != TWR_OK && polled != TWR_UNKNOWN_ID) {
            // The id is kept, so the next call polls this job again.
            SAY(E_FAIL, "%s - GetResult() Error. (CODE:0x%08X) (%s)", kOperation, polled, element.name.c_str());
            continue;
        }
        // The job is over; its record and id are gone.
        element.jobId = kNoTextureJob;
        if (polled == TWR_OK && result == kRunFailed) {
            SAY(static_cast<HRESULT>(extra), "%s - Handler Error. (Result1:0x%08X) (Result2:0x%08X) (%s)", kOperation,
                result, extra, element.name.c_str());
            SetExitErrorHr(SRC_LOC, static_cast<HRESULT>(extra));
            // A failed handler may still have left a success code in `extra`; E_FAIL then takes
            // its place, or the FAILED test below would miss the failure.
            m_jobFailure = FAILED(static_cast<HRESULT>(extra)) ? static_cast<HRESULT>(extra) : E_FAIL;
        } else if (!element.IsLoaded()) {
            // Cancelled, here or by another caller: the picture will never come.
            SAY(E_USER_CANCELLED, "%s - Load Cancel. (Result2:0x%08X) (%s)", kOperation, extra,
                element.name.c_str());
            m_jobFailure = E_USER_CANCELLED;
        }
    }
    // The ids of failed jobs are cleared, so only this member still knows of them. Later calls
    // keep failing until Release resets it.
    if (FAILED(m_jobFailure)) {
        if (code)
            *code = m_jobFailure;
        return FALSE;
    }
    // An element whose job ended in this very pass isn't counted yet. With three elements, two
    // loaded and the third just done, `finished` is 2 and the answer FALSE; the next call counts 3
    // and answers TRUE.
    return finished == Count() ? TRUE : FALSE;
}

// Uploads nothing until every element is settled. E_TEXTURES_LOADING asks the caller to try again
// later. It may be called repeatedly: textures of the right size are reused, and temporarily
// released ones are restored.
HRESULT CHoshizueTextureList::UpdateTexture()
{
    if (m_elements.empty())
        return S_OK;
    HRESULT code = S_OK;
    if (!IsLoadingFinished(&code))
        return FAILED(code) ? code : E_TEXTURES_LOADING;
    for (DWORD i = 0; i < Count(); ++i) {
        if (const HRESULT hr = UploadElement(i); FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CHoshizueTextureList::UploadElement(DWORD index)
{
    static const char kOperation[] = "CHoshizueTextureList::UpdateTexture";
    HoshizueTextureElement& element = m_elements[index];
    // An empty element has nothing to show.
    if (element.picture == -1 || !element.IsLoaded())
        return S_OK;
    const int shown = static_cast<int>(index);
    const UINT edge = element.source->GetEdge();
    const auto fail = [&](HRESULT hr, const char* what) {
        SAY(hr, "%s - [%2d] %s FAILED. (CODE:0x%08X) (size : %d px) (%s)", kOperation, shown, what, CodeOf(hr),
            static_cast<int>(edge), element.name.c_str());
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    };
    // Detaches first, so the texture is let go without a link to the source, which the element
    // keeps for another attempt.
    const auto release = [&element] {
        element.device->DetachSourceTexture();
        g_Graphics.ReleaseTexture(element.device);
        element.device = nullptr;
    };
    // A texture made at another size than its source's is made once more, then given up.
    for (int attempt = 0; !element.device || element.device->GetEdge() != edge; ++attempt) {
        if (element.device) {
            release();
            // Starting without a texture, pass 0 creates one, pass 1 replaces it if its size is
            // wrong, and pass 2 ends here if the second differs as well.
            if (attempt > 1)
                return fail(E_FAIL, "Create Texture");
        }
        // In Direct3D's convention 1 means a single level and 0 the full mipmap chain.
        const UINT levels = g_Graphics.IsMipMapOff() ? 1 : 0;
        if (const HRESULT hr = g_Graphics.CreateTexture(&element.device, edge, levels, kFormatDefault, false,
                                                        element.name.c_str());
            FAILED(hr)) {
            // A null pointer keeps the release methods away from a texture that was never made,
            // and a later call can try again.
            element.device = nullptr;
            return fail(hr, "Create Texture");
        }
        if (const HRESULT hr = element.device->SetSourceTexture(element.source.get()); FAILED(hr)) {
            // A texture without its source could not be filled, so it isn't kept.
            release();
            return fail(hr, "Attach Texture");
        }
    }
    // A temporarily released texture is brought back by EndTempRelease, which takes the place of
    // the ordinary Update.
    if (element.device->IsTempReleased()) {
        if (const HRESULT hr = element.device->EndTempRelease(); FAILED(hr)) {
            SAY(hr, "%s - [%2d] SurrenderRestore FAILED. (CODE:0x%08X) (%s)", kOperation, shown, CodeOf(hr),
                element.name.c_str());
            SetExitErrorHr(SRC_LOC, hr);
            return hr;
        }
        return S_OK;
    }
    if (const HRESULT hr = element.device->Update(true); FAILED(hr)) {
        SAY(hr, "%s - [%2d] Update FAILED. (CODE:0x%08X) (%s)", kOperation, shown, CodeOf(hr), element.name.c_str());
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    return S_OK;
}

// Does nothing for a list that wasn't set up from names. UpdateTexture has to come first, since an
// element without a device texture binds null.
HRESULT CHoshizueTextureList::BindToNames()
{
    if (!m_names)
        return S_OK;
    HRESULT code = S_OK;
    if (!IsLoadingFinished(&code))
        return FAILED(code) ? code : E_TEXTURES_LOADING;
    // Hands over the textures as they are now; once they are released or made anew, the names have
    // to be bound again.
    for (const HoshizueTextureElement& element : m_elements)
        SetTextureNameValue(*m_names, element.name.c_str(), element.device ? element.device->GetTexture() : nullptr);
    return S_OK;
}

// Null for an index out of range, while a job id is set, and before the upload. A job that has
// ended still hides the texture until IsLoadingFinished clears its id. The list goes on owning
// what it returns.
CVTexture* CHoshizueTextureList::GetTexture(DWORD index) const
{
    if (index >= Count() || m_elements[index].jobId != kNoTextureJob)
        return nullptr;
    return m_elements[index].device;
}

// The elements and their sources stay, and the next UpdateTexture restores the textures through
// EndTempRelease.
void CHoshizueTextureList::SurrenderRelease()
{
    for (const HoshizueTextureElement& element : m_elements) {
        if (element.device)
            element.device->TempRelease();
    }
}

// Only places a request with each texture, where SurrenderRelease calls TempRelease at once.
void CHoshizueTextureList::SurrenderReleaseOrder()
{
    for (const HoshizueTextureElement& element : m_elements) {
        if (element.device)
            element.device->RequestTempRelease();
    }
}

// Keeps the loaded sources, so UpdateTexture can make the device textures again without reading
// the file.
void CHoshizueTextureList::ReleaseTextures()
{
    for (HoshizueTextureElement& element : m_elements) {
        if (!element.device)
            continue;
        element.device->DetachSourceTexture();
        g_Graphics.ReleaseTexture(element.device);
        element.device = nullptr;
    }
}

void CHoshizueTextureList::Release()
{
    // Waits for a running job, so nothing writes into the textures freed below.
    for (HoshizueTextureElement& element : m_elements)
        CancelWorkerJob(element.jobId, kNoTextureJob);
    // The textures have to go before clear() destroys the sources they are attached to.
    ReleaseTextures();
    m_elements.clear();
    // The name list belongs to the caller and is only forgotten here, not freed.
    m_names = nullptr;
    m_jobFailure = S_OK;
}
