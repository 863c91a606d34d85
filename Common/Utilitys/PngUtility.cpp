/*
 * Decodes a PNG stream from an open file handle into a surface or texture, and runs lists of such
 * loads as a worker job. The public loaders wrap their object in a picture target and meet in
 * LoadPngToTarget, which notes the handle's position, connects the PNG loader's callbacks to it
 * and passes on to DecodeIntoTarget for header, target and rows. The job stores entries first,
 * then Run walks them through LoadEntry, which ends in the same texture loader. Cancellation
 * travels as E_USER_CANCELLED through all of these layers and is logged as a notice, not as an
 * error.
 */
#include "Common/Utilitys/PngUtility.h"

#include <exception>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/Gaf004Utility.h"
#include "Common/Utilitys/PictureTarget.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Report.h"
#include "Lib/user/gaf004/PngLoader.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

// The stream behind the PNG loader's callbacks: the handle and where the stream starts.
struct HandleStream {
    HANDLE file;
    ULONGLONG start;
};

// ReadFile also succeeds with fewer bytes at the end of the file, so the count is compared too and
// a truncated stream becomes a read error. Each read continues where the handle stands, so nothing
// else may move the handle during a decode.
GafResult ReadExactly(BYTE* buffer, UINT count, UINT, void* context)
{
    const HandleStream& stream = *static_cast<const HandleStream*>(context);
    DWORD read = 0;
    if (!ReadFile(stream.file, buffer, count, &read, nullptr) || read < count)
        return ReportError(SRC_LOC, GAF_E_READ);
    return GAF_OK;
}

// Goes back to the recorded start rather than to offset 0, because the PNG may lie in the middle
// of a larger file.
GafResult RestartStream(void* context)
{
    const HandleStream& stream = *static_cast<const HandleStream*>(context);
    if (FAILED(SetHandleFilePosition(stream.file, stream.start)))
        return ReportError(SRC_LOC, GAF_E_SEEK);
    return GAF_OK;
}

void ReportLoadFailure(const SourceLocation& where, HRESULT hr)
{
    if (hr == E_USER_CANCELLED)
        ReportMessage(where, REPORT_NOTICE, "cancel");
    else
        ReportError(where);
}

HRESULT DecodeIntoTarget(CPngLoader& png, CPictureTarget& target, SIZE* size, D3DFORMAT format, bool create,
                         GafCancelPoll cancel, void* context)
{
    // Any nonzero result is a failure. The header has to be read first, since the target's size
    // comes from it.
    if (const GafResult result = png.ReadHeader()) {
        ReportGafResult(SRC_LOC, result);
        return GafResultToHResult(result);
    }
    const UINT width = png.GetWidth();
    const UINT height = png.GetHeight();
    if (create) {
        if (const HRESULT hr = target.Create(width, height, format); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // The target is described even when it was just created: a texture is usually larger than the
    // picture, and the channel masks below must match the format it really has.
    UINT targetWidth = 0;
    UINT targetHeight = 0;
    D3DFORMAT targetFormat = D3DFMT_UNKNOWN;
    if (const HRESULT hr = target.GetDesc(&targetWidth, &targetHeight, &targetFormat); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Only a target that is too small is refused. A 300x200 picture is accepted by a 512x512
    // texture and covers just a part of it.
    if (targetWidth < width || targetHeight < height)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    PixelFormatInfo info{};
    if (!GetPixelFormatInfo(targetFormat, &info))
        return ReportError(SRC_LOC, E_FAIL);
    // The caller gets the picture's size, not the target's, which it needs to find the used part
    // of a texture. It is written before decoding, so it is set even if the rows then fail or are
    // cancelled.
    if (size)
        *size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};

    void* bits = nullptr;
    INT pitch = 0;
    if (const HRESULT hr = target.Lock(nullptr, 0, &bits, &pitch); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The decoder writes straight into the locked memory. The pitch is the distance between rows
    // in bytes and may exceed width times bytes per pixel.
    GafRowDestination row{};
    row.size = GAF_ROW_DESTINATION_SIZE;
    row.bits = static_cast<BYTE*>(bits);
    row.pitch = pitch;
    row.kind = GAF_ROW_MASKED;
    row.bytesPerPixel = info.bytesPerPixel;
    row.masks[GAF_RED] = info.redMask;
    row.masks[GAF_GREEN] = info.greenMask;
    row.masks[GAF_BLUE] = info.blueMask;
    row.masks[GAF_ALPHA] = info.alphaMask;
    row.alphaSource = -1;
    const GafResult result = png.DecodeRows(&row, 1, cancel, context);
    // Unlocked before the result is looked at, so that a failed or cancelled decode does not leave
    // the target locked when the caller releases it.
    target.Unlock();
    if (result) {
        const HRESULT hr = GafResultToHResult(result);
        ReportLoadFailure(SRC_LOC, hr);
        return hr;
    }
    return S_OK;
}

HRESULT LoadPngToTarget(CPictureTarget& target, SIZE* size, HANDLE file, D3DFORMAT format, bool create,
                        GafCancelPoll cancel, void* context)
{
    if (target.IsNull() || !file || file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The loader's callbacks keep a pointer to this local, so it is declared before the loader and
    // outlives it.
    HandleStream stream{file, 0};
    if (const HRESULT hr = GetHandleFilePosition(file, &stream.start); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CPngLoader png;
    if (const GafResult result = png.SetCallbacks(ReadExactly, RestartStream, &stream)) {
        ReportGafResult(SRC_LOC, result);
        return GafResultToHResult(result);
    }
    const HRESULT hr = DecodeIntoTarget(png, target, size, format, create, cancel, context);
    // Without the create flag the target belongs to the caller's earlier work and is kept,
    // although a decode that stopped midway may have overwritten some rows.
    if (FAILED(hr) && create) {
        target.Release();
        ReportLoadFailure(SRC_LOC, hr);
    }
    return hr;
}

// The array reference keeps sizeof equal to the field's full size, so up to MAX_PATH characters
// fit. A longer text fails, and the caller drops the entry instead of loading under a cut name.
HRESULT CopyEntryText(char (&field)[MAX_PATH + 1], LPCSTR text)
{
    const HRESULT hr = StringCchCopyA(field, sizeof field, text);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

}  // namespace

HRESULT LoadPngToSurface(CSSurface* surface, SIZE* size, HANDLE file, D3DFORMAT format, bool create,
                         GafCancelPoll cancel, void* context)
{
    CPictureTarget target(surface);
    return LoadPngToTarget(target, size, file, format, create, cancel, context);
}

HRESULT LoadPngToTexture(CSTexture* texture, SIZE* size, HANDLE file, LPCSTR, D3DFORMAT format, bool create,
                         GafCancelPoll cancel, void* context)
{
    CPictureTarget target(texture);
    const HRESULT hr = LoadPngToTarget(target, size, file, format, create, cancel, context);
    if (hr == E_USER_CANCELLED)
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
    else if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT LoadPngFileToTexture(CSTexture* texture, SIZE* size, LPCSTR name, D3DFORMAT format, bool create,
                             GafCancelPoll cancel, void* context)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char path[MAX_PATH + 1];
    if (const HRESULT hr = StringCchPrintfA(path, sizeof path, "%s%s", GetAppFolder(AppFolder::HdData), name);
        FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The handle is owned here and closed on return, which is late enough because decoding
    // finishes inside the call below.
    const COwnedHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid())
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    return LoadPngToTexture(texture, size, file.Get(), name, format, create, cancel, context);
}

// ---- the PNG set job ----

HRESULT CThreadJob_LoadPngSetForSTexture::AddFromArchive(LPCSTR archivePath, LPCSTR contentName, CSTexture* texture,
                                                         SIZE* size, bool create, D3DFORMAT format)
{
    // An empty archive path is valid and selects a plain file, so only null is refused; the
    // content name must not be empty.
    if (!archivePath || !contentName || !*contentName || !texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Entry entry;
    if (const HRESULT hr = CopyEntryText(entry.archivePath, archivePath); FAILED(hr))
        return hr;
    if (const HRESULT hr = CopyEntryText(entry.contentName, contentName); FAILED(hr))
        return hr;
    return AddEntry(entry, texture, size, create, format);
}

HRESULT CThreadJob_LoadPngSetForSTexture::AddFromHandle(HANDLE file, CSTexture* texture, SIZE* size, bool create,
                                                        D3DFORMAT format)
{
    if (!file || file == INVALID_HANDLE_VALUE || !texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Entry entry;
    // The position is saved because the reopened handle has a file pointer of its own that starts
    // at 0, not where the caller's stands.
    if (const HRESULT hr = GetHandleFilePosition(file, &entry.position); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    entry.file.Reset(ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ, 0));
    if (!entry.file.IsValid())
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    return AddEntry(entry, texture, size, create, format);
}

HRESULT CThreadJob_LoadPngSetForSTexture::AddEntry(Entry& entry, CSTexture* texture, SIZE* size, bool create,
                                                   D3DFORMAT format)
{
    entry.texture = texture;
    entry.size = size;
    entry.create = create;
    entry.format = format;
    // Growing the list can throw when memory runs out; the exception is turned into an HRESULT
    // here so that callers only handle return codes. The move hands the file handle to the list's
    // entry, which closes it when the job is destroyed.
    try {
        m_entries.push_back(std::move(entry));
    } catch (const std::exception& e) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", e.what());
        return E_FAIL;
    }
    return S_OK;
}

// The context must be the job itself, as LoadEntry passes it. The flag is atomic because Cancel
// may be called from another thread while the decoder polls.
BOOL CThreadJob_LoadPngSetForSTexture::PollCancel(void* context)
{
    return static_cast<const CThreadJob_LoadPngSetForSTexture*>(context)->m_cancel ? TRUE : FALSE;
}

HRESULT CThreadJob_LoadPngSetForSTexture::LoadEntry(const Entry& entry)
{
    // A valid handle marks an entry from AddFromHandle; entries from AddFromArchive have only
    // names and are opened when their turn comes.
    if (entry.file.IsValid()) {
        if (const HRESULT hr = SetHandleFilePosition(entry.file.Get(), entry.position); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return LoadPngToTexture(entry.texture, entry.size, entry.file.Get(), "", entry.format, entry.create, PollCancel,
                                this);
    }
    CPartialFile content;
    const char* shownName = entry.contentName;
    char path[MAX_PATH + 1];
    HRESULT hr = S_OK;
    if (entry.archivePath[0]) {
        hr = OpenArchiveContent(&content, entry.archivePath, entry.contentName, nullptr);
        // LoadPngToTarget takes the handle's current position as the start of the stream, so it
        // has to be set before the handle is passed on.
        if (SUCCEEDED(hr))
            hr = content.Seek64(0, FILE_BEGIN);
    } else {
        hr = StringCchPrintfA(path, sizeof path, "%s%s", GetAppFolder(AppFolder::HdData), entry.contentName);
        // Set before the result is tested, so that the failure message shows the full path that
        // was tried.
        shownName = path;
        if (SUCCEEDED(hr))
            hr = OpenWholeFile(path, &content);
    }
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "hr=0x%08x : ファイル \"%s\" が存在していません。", static_cast<DWORD>(hr),
                      shownName);
        return hr;
    }
    hr = LoadPngToTexture(entry.texture, entry.size, content.GetHandle(), shownName, entry.format, entry.create,
                          PollCancel, this);
    if (FAILED(hr) && hr != E_USER_CANCELLED)
        ReportMessage(SRC_LOC, REPORT_ERROR, "hr=0x%08x : ファイル \"%s\" のロードに失敗。", static_cast<DWORD>(hr),
                      shownName);
    return hr;
}

HRESULT CThreadJob_LoadPngSetForSTexture::RunEntries()
{
    bool failed = false;
    for (const Entry& entry : m_entries) {
        // Catches a cancel between entries, while PollCancel catches one inside a decode. Either
        // way the remaining entries are skipped, unlike after an ordinary failure.
        if (m_cancel) {
            ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
            return E_USER_CANCELLED;
        }
        const HRESULT hr = LoadEntry(entry);
        if (hr == E_USER_CANCELLED)
            return hr;
        // Only the fact of a failure is kept: if the second of three entries fails, the third is
        // still loaded, and the individual error code appears only in the log.
        failed |= FAILED(hr);
    }
    if (failed)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    return S_OK;
}

DWORD CThreadJob_LoadPngSetForSTexture::Run(IThreadJobHandlerInterface& handler)
{
    const HRESULT hr = RunEntries();
    if (SUCCEEDED(hr))
        return THREAD_JOB_SUCCESS;
    if (hr == E_USER_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return THREAD_JOB_CANCELLED;
    }
    // The handler receives the HRESULT only for a real failure; success and cancellation are told
    // by the return value alone.
    handler.SetResult(static_cast<DWORD>(hr));
    ReportErrorHResult(SRC_LOC, hr);
    return 13;
}

HRESULT CThreadJob_LoadPngSetForSTexture::Describe(char* text, size_t size) const
{
    if (!text || size == 0)
        return E_INVALIDARG;
    return StringCchPrintfA(text, size, "count=%u", static_cast<UINT>(m_entries.size()));
}
