/*
 * Keeps the numbered slot saves and the description of the running game, g_SaveDataHeader, which
 * saves are written from and a load replaces. A slot number becomes a path through SlotPath, while
 * the byte format is left to WriteLocalSaveFile, ReadLocalSave and VerifyLocalSaveFile. Loading
 * checks the digest first, then OpenBody walks to the first part block, and the shared description
 * changes only after both succeed. The retry slot is mirrored to and from a companion slot. Play
 * time and the auto-save situation live in the same description, so they travel with a save.
 */
#include "Common/SaveControl/LocalSave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

SaveDataHeader g_SaveDataHeader{};

namespace {

constexpr UINT kCopyAttempts = 3;
constexpr DWORD kCopyRetryDelay = 100;
constexpr DWORD kCopyChunk = 0x10000;
constexpr char kNewGameSkin[] = "Normal";

// The range is 1 to 53: slot 53 has companion 117, while the retry slot 54 has none, being itself
// the other side of the copies.
bool IsCompanionOwner(const UINT n)
{
    return n >= 1 && n < LOCAL_SAVE_WORKING_SLOT;
}

// Builds the path once and keeps whether that worked; `made` must be checked before `text` is used
// as a file name.
struct SlotPath {
    char text[LOCAL_SAVE_PATH_SIZE];
    bool made;
    explicit SlotPath(const UINT n) : text{}, made(MakeLocalSaveFileName(text, n)) {}
};

bool Exists(const SlotPath& path)
{
    return GetFileAttributesA(path.text) != INVALID_FILE_ATTRIBUTES;
}

// The operation, tried again 100 ms after a sharing violation, three times in all.
template <class Operation>
HRESULT WithSharingRetry(const Operation& operation)
{
    // Only a sharing violation leads to another round; any other result, success included, ends
    // the loop at once. After the third violation that error is what the caller gets.
    HRESULT hr = S_OK;
    for (UINT attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kCopyRetryDelay);
        hr = operation();
        if (hr != E_SHARING_VIOLATION)
            break;
    }
    return hr;
}

// The whole of the source file written into `target`.
HRESULT CopyContent(const SlotPath& source, const HANDLE target)
{
    CRWFile from;
    HRESULT hr = from.Open(source.text, true, false, false);
    ULONGLONG left = 0;
    if (SUCCEEDED(hr))
        hr = from.GetSize64(&left);
    CRWFile to(target);
    std::vector<BYTE> buffer(kCopyChunk);
    // A file of 150000 bytes goes over as 65536, 65536 and 18928 bytes. An empty one skips the
    // loop and succeeds.
    while (SUCCEEDED(hr) && left > 0) {
        const DWORD count = DWORD(std::min<ULONGLONG>(left, kCopyChunk));
        hr = from.Read(buffer.data(), count);
        if (SUCCEEDED(hr))
            hr = to.Write(buffer.data(), count);
        left -= count;
    }
    return hr;
}

// A failed copy leaves the target as it was, like a failed slot save.
HRESULT CopySlot(const SlotPath& source, const SlotPath& target)
{
    return WriteFileReplacing(target.text, [&](const HANDLE file) { return CopyContent(source, file); });
}

// The file of slot `from` copied over slot `to`, or `to` deleted when `from` has no file.
HRESULT MirrorSlot(const UINT from, const UINT to)
{
    const SlotPath source(from);
    const SlotPath target(to);
    if (!source.made || !target.made)
        return E_INVALIDARG;
    if (Exists(source))
        return WithSharingRetry([&] { return CopySlot(source, target); });
    // Without a source the old target has to go, or a later copy the other way would bring back a
    // state that no longer belongs to the slot. With neither file there is nothing to do and the
    // result is S_OK.
    if (Exists(target))
        return WithSharingRetry([&] { return DeleteFileA(target.text) ? S_OK : FailureFromLastError(); });
    return S_OK;
}

// Opens the slot for reading, reads its description and leaves the file at the first part block.
HRESULT OpenBody(const SlotPath& path, CRWFile& file, SaveDataHeader* const description)
{
    if (!path.made)
        return E_INVALIDARG;
    HRESULT hr = file.Open(path.text, true, false, false);
    if (FAILED(hr))
        return hr;
    ULONGLONG bodyOffset = 0;
    // The pictures are not decoded here, so the body offset from the header is what carries the
    // file past them; reading the body word there then moves it on to the first part block.
    hr = ReadLocalSave(file.GetHandle(), description, false, nullptr, nullptr, &bodyOffset);
    if (SUCCEEDED(hr))
        hr = file.Seek64(static_cast<LONGLONG>(bodyOffset), FILE_BEGIN);
    if (SUCCEEDED(hr))
        hr = ReadLocalSaveBodyWord(file.GetHandle());
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

}  // namespace

bool MakeLocalSaveFileName(char* const buffer, const UINT n)
{
    if (!buffer)
        return ReportError(SRC_LOC, false);
    char name[LOCAL_SAVE_PATH_SIZE];
    std::snprintf(name, sizeof name, GetGameConstString(GCS_SLOT_SAVE_FILE), n);
    // snprintf answers the length the whole text needs, so a value of LOCAL_SAVE_PATH_SIZE or more
    // means the path was cut, and it is refused.
    const int length = std::snprintf(buffer, LOCAL_SAVE_PATH_SIZE, "%s%s", GetAppFolder(AppFolder::Save), name);
    if (length < 0 || size_t(length) >= LOCAL_SAVE_PATH_SIZE)
        return ReportError(SRC_LOC, false);
    return true;
}

DWORD GetLocalSaveAttributes(const UINT n)
{
    const SlotPath path(n);
    return path.made ? GetFileAttributesA(path.text) : INVALID_FILE_ATTRIBUTES;
}

bool DeleteLocalSave(const UINT n)
{
    if (n == 0)
        return ReportError(SRC_LOC, false);
    // The settings count slots from 0 and hold -1 for none, so slot 1 matches a stored 0. Slot 0
    // would match the -1, but it was refused above.
    if (LONG(n) == g_SystemInf.GetLastSavedSlot() + 1)
        g_SystemInf.SetLastSavedSlot(-1);
    const SlotPath path(n);
    return path.made && DeleteFileA(path.text);
}

bool DeleteWorkingSave()
{
    const SlotPath path(LOCAL_SAVE_WORKING_SLOT);
    return path.made && DeleteFileA(path.text);
}

LONG GetCompanionSlot(const UINT n)
{
    if (!IsCompanionOwner(n)) {
        ReportError(SRC_LOC, false);
        return -1;
    }
    return LONG(n + LOCAL_SAVE_COMPANION_OFFSET);
}

HRESULT CopyWorkingSaveToCompanion(const UINT n)
{
    if (!IsCompanionOwner(n)) {
        ReportError(SRC_LOC, false);
        return E_INVALIDARG;
    }
    const HRESULT hr = MirrorSlot(LOCAL_SAVE_WORKING_SLOT, n + LOCAL_SAVE_COMPANION_OFFSET);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CopyCompanionToWorkingSave(const UINT n)
{
    if (!IsCompanionOwner(n)) {
        ReportError(SRC_LOC, false);
        return E_INVALIDARG;
    }
    const HRESULT hr = MirrorSlot(n + LOCAL_SAVE_COMPANION_OFFSET, LOCAL_SAVE_WORKING_SLOT);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT SaveLocalSave(const UINT n, CSurface* const small, CSurface* const large)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Local time is converted as it is, so saveTime must be shown without a further zone shift.
    // The stamp stays in the shared description even when the save fails.
    SystemTimeToFileTime(&now, &g_SaveDataHeader.saveTime);
    const SlotPath path(n);
    if (!path.made)
        return E_INVALIDARG;
    const HRESULT hr = WriteLocalSaveFile(path.text, &g_SaveDataHeader, small, large);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT MakeBlankThumbnails(CSSurface* const small, CSSurface* const large)
{
    if (!small || !large) {
        ReportError(SRC_LOC, false);
        return E_INVALIDARG;
    }
    HRESULT hr = small->Create(&g_Graphics, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT, kFormatBackBuffer);
    if (SUCCEEDED(hr))
        hr = small->FillColorRef(0, 0);
    if (SUCCEEDED(hr))
        hr = large->Create(&g_Graphics, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT, kFormatBackBuffer);
    if (SUCCEEDED(hr))
        hr = large->FillColorRef(0, 0);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT SaveLocalSaveBlank(const UINT n)
{
    CSSurface small;
    CSSurface large;
    const HRESULT hr = MakeBlankThumbnails(&small, &large);
    if (FAILED(hr))
        return hr;
    SetSaveCaptionFromScene();
    return SaveLocalSave(n, &small, &large);
}

void SetSaveCaptionFromScene()
{
    const char* const caption = g_LocalSceneParam.GetCaption();
    // At most 36 bytes are taken and title has 37, so the terminator fits even after the longest
    // caption.
    const size_t length = strnlen(caption, SAVE_TITLE_SIZE);
    std::memcpy(g_SaveDataHeader.title, caption, length);
    g_SaveDataHeader.title[length] = '\0';
}

HRESULT LoadLocalSave(const UINT n)
{
    // A restart goes on from the file only when it is whole, as a load from the screen does.
    HRESULT hr = VerifyLocalSave(n);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CRWFile file;
    // Read into a local copy first, so that a failure leaves the current game's description
    // untouched.
    SaveDataHeader description{};
    hr = OpenBody(SlotPath(n), file, &description);
    if (FAILED(hr))
        return hr;
    g_SaveDataHeader = description;
    return S_OK;
}

HRESULT OpenLocalSaveBody(const UINT n, CRWFile* const file)
{
    if (!file) {
        ReportError(SRC_LOC, false);
        return E_INVALIDARG;
    }
    // The description is read only to get past the header, and the current game's stays as it is.
    SaveDataHeader scratch{};
    return OpenBody(SlotPath(n), *file, &scratch);
}

HRESULT VerifyLocalSave(const UINT n)
{
    const SlotPath path(n);
    return path.made ? VerifyLocalSaveFile(path.text) : E_INVALIDARG;
}

bool g_PlayTimeCounting = false;

ULONGLONG AddPlayTime(const ULONGLONG milliseconds)
{
    // A total above the limit is first cut to it, so the unsigned subtraction cannot wrap. At
    // 3596399000 ms, adding 5000 finds room for 1000 and gives 3596400000.
    const ULONGLONG room = SAVE_PLAY_TIME_MAX - std::min(g_SaveDataHeader.playTime, SAVE_PLAY_TIME_MAX);
    g_SaveDataHeader.playTime = std::min(g_SaveDataHeader.playTime, SAVE_PLAY_TIME_MAX) + std::min(milliseconds, room);
    return g_SaveDataHeader.playTime;
}

void SetAutoSaveSituation(const UINT situation)
{
    g_SaveDataHeader.autoSaveSituation = static_cast<BYTE>(situation < 3 ? situation : 2);
}

UINT GetAutoSaveSituation()
{
    return g_SaveDataHeader.autoSaveSituation;
}

void ResetLocalGameState()
{
    g_LocalSceneParam.Reset();
    g_LocalScenarioVariable.Clear();
    g_AdvTextInfoPack.Reset();
    g_AdvTextInfoPack.SetSkinName(kNewGameSkin);
    // This also sets the play time back to 0, so the next AddPlayTime counts from the start.
    g_SaveDataHeader = SaveDataHeader{};
}
