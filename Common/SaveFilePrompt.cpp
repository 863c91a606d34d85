/*
 * Makes sure at start-up that the settings and the global save are loaded or set to defaults.
 * PrepareSaveFile holds the one sequence for both, and a constant SaveFileKind supplies the file
 * name row, the functions and the texts.
 */
#include "Common/SaveFilePrompt.h"

#include <string>

#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/Utilitys/Utility.h"
#include "Platform/Window/MessageBox.h"

namespace {

struct SaveFileKind {
    UINT fileRow;
    HRESULT (*load)(LPCSTR saveFolder);
    void (*reset)();
    HRESULT (*save)(LPCSTR saveFolder);
    const char* damagedQuestion;
    const char* createdLine;
};

// Fails only when the user declines to re-initialise a file that did not load. After a failed
// write the defaults are still live in memory, so the answer is S_OK with *created true.
HRESULT PrepareSaveFile(const SaveFileKind& kind, LPCSTR saveFolder, bool* created)
{
    *created = false;
    const std::string path = std::string(saveFolder) + GetGameConstString(kind.fileRow);
    if (FileExists(path.c_str())) {
        const HRESULT hr = kind.load(saveFolder);
        if (SUCCEEDED(hr))
            return hr;
        ReportErrorHResult(SRC_LOC, hr);
        if (MessageBoxFormat(nullptr, MB_YESNO | MB_ICONINFORMATION, nullptr, "%s", kind.damagedQuestion) != IDYES) {
            ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
            return E_USER_CANCELLED;
        }
    }
    ReportMessage(SRC_LOC, REPORT_INFO, "%s", kind.createdLine);
    // The reset comes before the save, which takes no data of its own and writes the live state.
    kind.reset();
    const HRESULT hr = kind.save(saveFolder);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    *created = true;
    return S_OK;
}

// The lambda drops ResetSystemSettings' bool so that it fits the reset pointer.
const SaveFileKind kSystemSettings = {
    GCS_SETTINGS_FILE,
    LoadSystemSettings,
    [] { ResetSystemSettings(); },
    SaveSystemSettings,
    "システム設定が壊れています。\n初期化しますか？\n\n「いいえ」を選択するとゲームを終了します。",
    "システム設定を新規作成",
};

const SaveFileKind kGlobalSave = {
    GCS_GLOBAL_SAVE_FILE,
    LoadGlobalSave,
    InitGlobalSave,
    SaveGlobalSave,
    "グローバルセーブが壊れています。\n初期化しますか？\n\n「いいえ」を選択するとゲームを終了します。",
    "グローバルセーブを新規作成",
};

}  // namespace

HRESULT PrepareSystemSettings(LPCSTR saveFolder, bool* created)
{
    return PrepareSaveFile(kSystemSettings, saveFolder, created);
}

HRESULT PrepareGlobalSave(LPCSTR saveFolder, bool* created)
{
    return PrepareSaveFile(kGlobalSave, saveFolder, created);
}
