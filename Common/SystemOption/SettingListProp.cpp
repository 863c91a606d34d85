/*
 * Runs the settings dialog on a working object, then either makes the program follow the edited
 * settings or puts the settings back over the live ones. The tables here say which pages the sheet
 * has and which template each uses, and the sheet callbacks receive the working object as their
 * user value. Applying goes from the global settings to the input map, the cursor, the power state
 * and the tasks, and ends with the settings file.
 */
#include "Common/SystemOption/SettingListProp.h"

#include "Common/AppFolders.h"
#include "Common/BootDevice.h"
#include "Common/CursorTable.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SystemOption/CharacterPage.h"
#include "Common/SystemOption/FormPages.h"
#include "Common/SystemOption/KeyPage.h"
#include "Common/SystemOption/SettingSheet.h"
#include "Common/SystemOption/SettingSheetCallbacks.h"
#include "Common/SystemOption/SettingWork.h"
#include "Common/SystemOption/SoundPage.h"
#include "Common/SystemOption/TextPage.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "Platform/Window/ClassCursor.h"
#include "Platform/Window/ScreenSaver.h"

namespace {

constexpr int kAcquireTries = 10;

// Pages are added in row order, but the last shown page is remembered by its id. A row may move,
// while a changed id would change what a remembered number means.
constexpr SettingPageRow kPages[] = {
    {1, -1, "サウンド", IDD_SOUND_PAGE, SoundPageProc, 0, SETTING_PAGE_RESETTABLE, SoundPageToolTips},
    {13, -1, "キャラクター", IDD_CHARACTER_PAGE, CharacterPageProc, 0, SETTING_PAGE_RESETTABLE, CharacterPageToolTips},
    {2, -1, "テキスト", IDD_TEXT_PAGE, TextPageProc, 0, SETTING_PAGE_RESETTABLE, TextPageToolTips},
    {5, -1, "キー", IDD_KEY_PAGE, KeyPageProc, 0, SETTING_PAGE_RESETTABLE, KeyPageToolTips},
    {8, -1, "マウス", IDD_MOUSE_PAGE, MousePageProc, 0, SETTING_PAGE_RESETTABLE, MousePageToolTips},
    {14, -1, "画面", IDD_SCREEN_PAGE, ScreenPageProc, 0, SETTING_PAGE_RESETTABLE, ScreenPageToolTips},
    {6, -1, "確認メッセージ", IDD_CONFIRM_PAGE, ConfirmPageProc, 0, SETTING_PAGE_RESETTABLE, ConfirmPageToolTips},
    {15, -1, "シミュレーション", IDD_SIMULATION_PAGE, SimulationPageProc, 0, SETTING_PAGE_RESETTABLE,
     SimulationPageToolTips},
    {3, -1, "その他", IDD_MISC_PAGE, MiscPageProc, 0, SETTING_PAGE_RESETTABLE, MiscPageToolTips},
    {-1, -1, nullptr, 0, nullptr, 0, 0, nullptr},
};

struct PageTemplate {
    WORD id;
    const DialogTemplate* dialog;
};
const PageTemplate kPageTemplates[] = {
    {IDD_SOUND_PAGE, &SoundPageTemplate},       {IDD_CHARACTER_PAGE, &CharacterPageTemplate},
    {IDD_TEXT_PAGE, &TextPageTemplate},         {IDD_KEY_PAGE, &KeyPageTemplate},
    {IDD_MOUSE_PAGE, &MousePageTemplate},       {IDD_SCREEN_PAGE, &ScreenPageTemplate},
    {IDD_CONFIRM_PAGE, &ConfirmPageTemplate},   {IDD_SIMULATION_PAGE, &SimulationPageTemplate},
    {IDD_MISC_PAGE, &MiscPageTemplate},
};

// The game does not read the pads while the sheet is open.
void UnacquireGamePads()
{
    for (UINT i = 0; i < g_DI.GetCount(); ++i)
        g_DI.GetJoyStick(i)->Unacquire();
}

void AcquireGamePads()
{
    // A pad that does not come back is logged by AcquireGamePad, and the loop goes on to the next
    // one.
    for (UINT i = 0; i < g_DI.GetCount(); ++i)
        AcquireGamePad(g_DI.GetJoyStick(i));
}

// The save goes through even while the configuration mode holds the file.
void SaveSettingsFile()
{
    // The mode is ended before the save and begun again afterwards, also when the save failed. If
    // it was not open, it is not opened here.
    const bool configOpen = IsConfigModeOpen();
    if (configOpen)
        EndConfigMode();
    const HRESULT hr = SaveSystemSettings(GetAppFolder(AppFolder::Save));
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    if (configOpen)
        BeginConfigMode();
}

SettingSheetDescriptor MakeDescriptor(CSettingWork* work)
{
    // The sheet opens on the page remembered from the last time. The work travels as a plain
    // LPARAM, so it must stay alive until the dialog has closed.
    return SettingSheetDescriptor{0,
                                  static_cast<int>(work->settings->GetLastSettingPage()),
                                  kPages,
                                  sizeof(SettingPageRow),
                                  SettingSheetInit,
                                  SettingSheetDestroy,
                                  SettingSheetOK,
                                  SettingSheetCancel,
                                  SettingSheetReset,
                                  SettingSheetPageShown,
                                  SettingSheetPageLeave,
                                  reinterpret_cast<LPARAM>(work)};
}

}  // namespace

bool AcquireGamePad(IDirectInputDevice8A* device)
{
    // Only DIERR_INPUTLOST is tried again; any other result, other errors included, ends the loop
    // at once with true.
    for (int i = 0; i < kAcquireTries; ++i)
        if (device->Acquire() != DIERR_INPUTLOST)
            return true;
    ReportMessage(SRC_LOC, REPORT_WARNING, "game pad input lost : acquire given up after %d tries", kAcquireTries);
    return false;
}

bool RunSettingListProp(HWND parent, CSystemInf* settings, CKeyAssignInfo* keyAssign, bool settingsOnly)
{
    if ((settings == nullptr) != (keyAssign == nullptr))
        return ReportError(SRC_LOC, false);
    // The page rows name their templates by id, so the templates are registered before the dialog
    // starts.
    for (const PageTemplate& page : kPageTemplates)
        RegisterDialogTemplate(page.id, page.dialog);
    SettingSheetDialog frame;
    CSettingWork work;
    work.settingsOnly = settingsOnly;
    work.settings = settings != nullptr ? settings : &g_SystemInf;
    SettingSheetDescriptor descriptor = MakeDescriptor(&work);
    UnacquireGamePads();
    bool ok = false;
    const bool shown = ShowSettingSheetDialog(parent, &frame, &descriptor, &ok);
    // The pads are taken back before the outcome is looked at, so this happens after OK, after
    // Cancel and when the dialog could not be shown.
    AcquireGamePads();
    if (!shown)
        return ReportError(SRC_LOC, false);
    // The sheet wrote the page it last showed into firstPage while closing, so the page is
    // remembered after Cancel as well as after OK. This comes before the copies below, which take
    // the record of the same settings.
    work.settings->SetLastSettingPage(descriptor.firstPage);
    if (!ok) {
        RestoreSystemSettings(work.settings);
        return false;
    }
    // The key assignments come from the edited record, the other settings from the object the
    // sheet was run on.
    if (!ApplySystemSettings(work.settings, &work.record.keyAssign))
        return ReportError(SRC_LOC, false);
    return true;
}

bool ApplySystemSettings(const CSystemInf* settings, const CKeyAssignInfo* keyAssign)
{
    if (settings != nullptr)
        g_SystemInf.SetRecord(settings->GetRecord());
    // The address test avoids copying the live key assignments onto themselves.
    if (keyAssign != nullptr && keyAssign != &g_KeyAssignInfo && !g_KeyAssignInfo.CopyFrom(keyAssign))
        return ReportError(SRC_LOC, false);
    // From here on the live objects are used, so a call with both arguments null applies again
    // what is already set.
    if (!ApplyKeyAssignToInput(&g_InputPlus, &g_KeyAssignInfo))
        return ReportError(SRC_LOC, false);
    // Without a main window there is no window class to change. The modulo wraps a cursor number
    // past the end of the table back into it.
    if (g_MainWindow != nullptr)
        SetClassLongPtrA(g_MainWindow, GCLP_HCURSOR,
                         reinterpret_cast<LONG_PTR>(g_CursorTable[g_SystemInf.GetCursorShape() % CURSOR_TABLE_SIZE]));
    // ES_CONTINUOUS makes the state last until the next such call; given alone, it drops an
    // earlier request to keep the display on.
    SetThreadExecutionState(ES_CONTINUOUS | (g_SystemInf.IsDisplayKeptOn() ? ES_DISPLAY_REQUIRED : 0));
    // The tasks are told once the live settings and keys are in place, so a task that reads them
    // sees the new values. A failed broadcast returns before the file is saved.
    if (g_TaskController) {
        const HRESULT hr = g_TaskController->Broadcast(TASK_NOTIFY_SETTINGS_CHANGED, 0);
        if (FAILED(hr)) {
            ReportErrorHResult(SRC_LOC, hr);
            return false;
        }
    }
    // A failed save is logged but does not change the answer, since the settings are already in
    // effect.
    SaveSettingsFile();
    return true;
}

bool RestoreSystemSettings(const CSystemInf* settings)
{
    if (settings == nullptr)
        return ReportError(SRC_LOC, false);
    g_SystemInf.SetRecord(settings->GetRecord());
    GlobalSoundManager.ApplyVolumeToAll();
    return true;
}
