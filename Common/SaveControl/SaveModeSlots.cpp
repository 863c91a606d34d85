// What the save/load screen does once a choice is confirmed: save into the
// slot, choose it to load, or delete it.
#include <cstring>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SaveCommentDialog.h"
#include "Common/SaveControl/SaveMode.h"
#include "Common/SaveControl/SaveModeWork.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/main.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

const char kWriteFailed[] = "セーブファイルの書き込みに失敗しました。\nファイルが書き込み禁止になっているか、"
                            "インストール先ディスクの容量が足りない可能性があります。\nfile=%u\n";
const char kReadFailed[] = "セーブファイルの読み込みに失敗しました。\nファイルが壊れている可能性があります。\nfile=%u\n";
const char kDeleteFailed[] = "ファイル \"%s\" の削除に失敗しました。";

// Asks for the comment of slot n; false when the player cancelled (or the dialog failed).
bool AskComment(UINT n, const CSaveDataInfo& entry)
{
    std::vector<char> buffer(SAVE_COMMENT_BUFFER_SIZE, '\0');
    if (entry.hasData)
        CopyTextCut(buffer.data(), entry.header.comment, SAVE_COMMENT_SIZE);
    SaveCommentParam param{n, buffer.data()};
    if (ShowSaveCommentDialog(g_MainWindow, &param) != S_OK)
        return false;
    std::memset(g_SaveDataHeader.comment, 0, sizeof g_SaveDataHeader.comment);
    CopyTextCut(g_SaveDataHeader.comment, buffer.data(), SAVE_COMMENT_SIZE);
    return true;
}

// The capture's pictures, or blank ones when no capture was made before the screen opened.
HRESULT PrepareThumbnails()
{
    if (SUCCEEDED(MakeSaveThumbnails()))
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "no capture : blank thumbnails");
    const HRESULT hr = MakeBlankThumbnails(&GetSmallSaveThumbnail(), &GetLargeSaveThumbnail());
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

}  // namespace

HRESULT CTWork_SaveLoadInter::WriteSlot(UINT row)
{
    const UINT s = m_page * SAVE_SCREEN_ROWS + row;
    const UINT n = s + 1;
    CSaveDataInfo& entry = m_entries[s];
    if (g_SystemInf.IsSaveCommentEnabled() && !AskComment(n, entry))
        return SetStep(17);
    if (const HRESULT hr = PrepareThumbnails(); FAILED(hr))
        return hr;
    if (const HRESULT hr = SaveLocalSave(n, &GetSmallSaveThumbnail(), &GetLargeSaveThumbnail()); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        ShowErrorBox(kWriteFailed, n);
        entry.needsReading = true;
        return ShowPage(m_page, true);
    }
    // Only a slot that was written becomes the cursor and the marked slot.
    g_SystemInf.SetSaveCursor(s);
    g_SystemInf.SetLastSavedSlot(static_cast<LONG>(s));
    entry.needsReading = true;
    const HRESULT hr = ShowPage(m_page, true);
    if (const HRESULT copied = CopyWorkingSaveToCompanion(n); FAILED(copied))
        ReportErrorHResult(SRC_LOC, copied);
    const LPCSTR folder = GetAppFolder(AppFolder::Save);
    if (const HRESULT saved = SaveSystemSettings(folder); FAILED(saved))
        ReportErrorHResult(SRC_LOC, saved);
    if (const HRESULT saved = SaveGlobalSave(folder); FAILED(saved))
        ReportErrorHResult(SRC_LOC, saved);
    return hr;
}

HRESULT CTWork_SaveLoadInter::LoadSlot(UINT row)
{
    const UINT s = m_page * SAVE_SCREEN_ROWS + row;
    const UINT n = s + 1;
    CSaveDataInfo& entry = m_entries[s];
    g_SystemInf.SetSaveCursor(s);
    const DWORD attributes = GetLocalSaveAttributes(n);
    const bool fileThere = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    // A file that is there but could not be read is checked, never taken for an empty slot.
    if (!entry.hasData && !fileThere) {
        *m_result = 0;
        return S_OK;
    }
    if (const HRESULT hr = VerifyLocalSave(n); FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        ShowErrorBox(kReadFailed, n);
        entry.damaged = true;
        entry.needsReading = true;
        return ShowPage(m_page, true);
    }
    *m_result = static_cast<int>(n);
    return S_OK;
}

HRESULT CTWork_SaveLoadInter::DeleteSlot()
{
    const UINT s = m_actionRow;
    const UINT n = s + 1;
    if (!DeleteLocalSave(n)) {
        char path[LOCAL_SAVE_PATH_SIZE] = {};
        MakeLocalSaveFileName(path, n);
        MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONHAND, GetGameConstString(GCS_GAME_TITLE), kDeleteFailed, path);
    }
    m_entries[s].needsReading = true;
    m_actionRow = 0;
    SetStep(10);
    SelectRow(-1);
    return S_OK;
}
