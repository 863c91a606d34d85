/*
 * Writes automatic saves into a small ring of slot files and keeps a table of them in memory. The
 * ring position names the slot to write next, so the newest entry lies just behind it and
 * GetAutoSavePhisIndex counts back from there. A save moves the position on only after it
 * succeeds, and then the entries are ranked again. RebuildAutoSaveState fills the same table from
 * the files on disk.
 */
#include "Common/SaveControl/AutoSave.h"

#include "Common/DirectGraphics/Surface.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr UINT kSituations = 3;
constexpr UINT kSaveAttempts = 3;
constexpr DWORD kRetryDelay = 100;

struct AutoSaveRing {
    UINT position = 0;
    AutoSaveEntry entries[LOCAL_SAVE_AUTO_SLOTS] = {};
};

AutoSaveRing g_Ring;

// Ranks each filled entry among those of its situation, the newest first.
void NumberEntries()
{
    // Walking from the newest back turns a counter per situation into the rank: situations 1, 0, 1
    // get the ranks 1, 1, 2. A stored situation must be below kSituations because it indexes this
    // array.
    UINT counts[kSituations] = {};
    for (UINT i = 0; i < LOCAL_SAVE_AUTO_SLOTS; ++i) {
        AutoSaveEntry& entry = g_Ring.entries[GetAutoSavePhisIndex(i)];
        if (entry.slot != 0)
            entry.sequence = ++counts[entry.situation];
    }
}

HRESULT SaveIntoRing(const UINT situation)
{
    if (situation >= kSituations) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK | MB_ICONSTOP, GetGameConstString(GCS_GAME_TITLE),
                        "dwSituation に範囲外の値を指定しています。");
        return E_INVALIDARG;
    }
    CSSurface small;
    CSSurface large;
    HRESULT hr = MakeBlankThumbnails(&small, &large);
    if (FAILED(hr))
        return hr;
    SetSaveCaptionFromScene();
    SetAutoSaveSituation(situation);

    const UINT slot = LOCAL_SAVE_FIRST_AUTO_SLOT + g_Ring.position;
    for (UINT attempt = 0; attempt < kSaveAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kRetryDelay);
        hr = SaveLocalSave(slot, &small, &large);
        if (SUCCEEDED(hr))
            break;
        ReportErrorHResult(SRC_LOC, hr);
        ReportMessage(SRC_LOC, REPORT_ERROR, "AutoSave : Save failed! : PhisIndex=%u, Situation=%u", g_Ring.position,
                      situation);
        // Only a sharing violation is tried again, up to three attempts with a 100 ms sleep
        // between them. Any failure leaves the ring position alone, so the next request writes to
        // the same slot.
        if (hr != E_SHARING_VIOLATION)
            return hr;
    }
    if (FAILED(hr))
        return hr;
    const HRESULT copied = CopyWorkingSaveToCompanion(slot);
    // The slot file is already written, so a failed copy is reported but the save still counts.
    if (FAILED(copied))
        ReportErrorHResult(SRC_LOC, copied);
    g_Ring.entries[g_Ring.position] = {slot, situation, 1};
    g_Ring.position = (g_Ring.position + 1) % LOCAL_SAVE_AUTO_SLOTS;
    NumberEntries();
    return S_OK;
}

ULONGLONG TimeValue(const FILETIME& time)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return ULONGLONG(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

}  // namespace

HRESULT RequestAutoSave(const UINT situation)
{
    const HRESULT hr = SaveIntoRing(situation);
    if (FAILED(hr))
        MainWindowMessageBox(SRC_LOC, nullptr, MB_OK | MB_ICONSTOP, GetGameConstString(GCS_GAME_TITLE),
                             "オートセーブできませんでした。[0x%08x]", static_cast<DWORD>(hr));
    return S_OK;
}

HRESULT GetAutoSaveEntry(const UINT i, AutoSaveEntry* const entry)
{
    if (i >= LOCAL_SAVE_AUTO_SLOTS || !entry)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *entry = g_Ring.entries[GetAutoSavePhisIndex(i)];
    return S_OK;
}

UINT GetAutoSaveCount()
{
    UINT count = 0;
    while (count < LOCAL_SAVE_AUTO_SLOTS && g_Ring.entries[GetAutoSavePhisIndex(count)].slot != 0)
        ++count;
    return count;
}

UINT GetAutoSavePhisIndex(const UINT i)
{
    // Adding 5 steps one back and undoes any unsigned wrap: at position 0, i = 0 gives 5 % 3 = 2,
    // and i = 2 gives 3 % 3 = 0.
    return (g_Ring.position - i % LOCAL_SAVE_AUTO_SLOTS + 5) % LOCAL_SAVE_AUTO_SLOTS;
}

LPCSTR GetAutoSaveSituationName(const UINT situation)
{
    switch (situation) {
    case AUTO_SAVE_SITUATION_START:
        return "開始位置";
    case AUTO_SAVE_SITUATION_CHOICE:
        return "選択";
    case AUTO_SAVE_SITUATION_MISSION:
        return "ミッション";
    default:
        return "<invalid>";
    }
}

void ResetAutoSaveState()
{
    g_Ring = AutoSaveRing{};
}

void RebuildAutoSaveState()
{
    ResetAutoSaveState();
    bool any = false;
    UINT newest = 0;
    ULONGLONG newestTime = 0;
    for (UINT p = 0; p < LOCAL_SAVE_AUTO_SLOTS; ++p) {
        const UINT slot = LOCAL_SAVE_FIRST_AUTO_SLOT + p;
        if (GetLocalSaveAttributes(slot) == INVALID_FILE_ATTRIBUTES)
            continue;
        char path[LOCAL_SAVE_PATH_SIZE];
        CRWFile file;
        SaveDataHeader description{};
        if (!MakeLocalSaveFileName(path, slot) || FAILED(file.Open(path, true, false, false)) ||
            FAILED(ReadLocalSave(file.GetHandle(), &description, false, nullptr, nullptr, nullptr)))
            continue;
        // An out-of-range value in a file counts as a mission save, which keeps the index into the
        // counters of NumberEntries in bounds.
        const UINT situation =
            description.autoSaveSituation < kSituations ? description.autoSaveSituation : AUTO_SAVE_SITUATION_MISSION;
        g_Ring.entries[p] = {slot, situation, 0};
        if (!any || TimeValue(description.saveTime) > newestTime) {
            any = true;
            newest = p;
            newestTime = TimeValue(description.saveTime);
        }
    }
    // If slot 52 (p = 1) is the newest, the position becomes 2 and slot 53 is written next. Equal
    // times keep the lower slot as the newest.
    g_Ring.position = any ? (newest + 1) % LOCAL_SAVE_AUTO_SLOTS : 0;
    NumberEntries();
}
