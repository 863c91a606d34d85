/*
 * Carries the settings sheet from opening to closing by moving values between a settings object
 * and the record held in the CSettingWork. Init fills the record and takes the mixer snapshot, OK
 * writes the record out, Cancel puts back the sound values and wave-out volumes noted at opening,
 * and Reset refills the record from defaults. Destroy closes the mixer lines, so Cancel's restore
 * has to run before it. The tooltip window of the shown page lives in the work and is replaced at
 * each page change.
 */
#include "Common/SystemOption/SettingSheetCallbacks.h"

#include <algorithm>

#include "Common/GameConstString.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SystemOption/SettingSheet.h"
#include "Common/SystemOption/SettingWork.h"
#include "Common/Utilitys/WinUtil.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr int kWheelDelta = 120;

CSettingWork* WorkOf(LPARAM user)
{
    return reinterpret_cast<CSettingWork*>(user);
}

bool Confirmed(HWND frame, LPCSTR question)
{
    // No is the default button, so a bare Enter declines; a message box that fails returns 0 and
    // counts as a No too.
    return MessageBoxA(frame, question, GetGameConstString(GCS_GAME_TITLE), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
}

bool Asks(const CSettingWork& work, UINT type)
{
    // Tests the edited record rather than the stored settings. Type 9 is bit 0x200, so bits 0x200
    // ask on OK and not on Cancel.
    return ((work.record.confirmBits >> type) & 1) != 0;
}

// The reset sound page is heard at once, as its edits are.
void PreviewSound(CSettingWork* work)
{
    const SettingEditRecord& record = work->record;
    for (UINT n = 0; n < SETTING_PLAY_SWITCH_COUNT; ++n)
        g_SystemInf.SetSoundFlag(n, record.play[n]);
    // Covers types 0 to 3; the after-fade volume, type 4, stays in the record.
    for (UINT type = 0; type < SETTING_VOLUME_AFTER_FADE; ++type)
        g_SystemInf.SetVolume(type, record.volumes[type]);
    // The lines are closed first because the snapshot opens them again and replaces the arrays
    // that hold them.
    CloseMixerLines(work);
    SnapshotMixerVolumes(work);
    GlobalSoundManager.ApplyVolumeToAll();
    GlobalSoundManager.RestartPlayingObjects();
}

void AddPageToolTips(HWND toolTip, HWND page, const ToolTipRow* rows)
{
    // The table ends at the row with a null text. A row may name a second control, such as the
    // label beside a trackbar, which then gets the same text; 0 means there is none.
    for (const ToolTipRow* row = rows; row->text != nullptr; ++row) {
        AddToolTip(toolTip, GetDlgItem(page, row->firstControl), row->text);
        if (row->secondControl != 0)
            AddToolTip(toolTip, GetDlgItem(page, row->secondControl), row->text);
    }
}

}  // namespace

bool SettingSheetInit(HWND, LPARAM, LPARAM user)
{
    CSettingWork* const work = WorkOf(user);
    // The last argument also notes the opening volumes and play switches for Cancel. The key
    // assignment is outside the groups, so it is copied separately below.
    LoadSettingGroups(&work->record, *work->settings, SETTING_GROUP_ALL, true);
    if (!work->record.keyAssign.CopyFrom(&g_KeyAssignInfo))
        return ReportError(SRC_LOC, false);
    SnapshotMixerVolumes(work);
    return true;
}

bool SettingSheetDestroy(HWND, LPARAM, LPARAM user)
{
    CSettingWork* const work = WorkOf(user);
    CloseMixerLines(work);
    if (work->toolTip != nullptr)
        DestroyWindow(work->toolTip);
    work->toolTip = nullptr;
    // Cancel changes the stored volumes without calling the sound manager, so they are applied to
    // the sounds here, whichever way the sheet closes.
    if (SoundAvailable && !work->settingsOnly)
        GlobalSoundManager.ApplyVolumeToAll();
    return true;
}

bool SettingSheetOK(HWND frame, LPARAM, LPARAM user)
{
    CSettingWork* const work = WorkOf(user);
    if (Asks(*work, CONFIRM_SETTINGS_OK) && !IsConfigModeOpen() && !Confirmed(frame, "設定を確定します。\nよろしいですか？"))
        return false;
    StoreSettingGroups(work->record, work->settings);
    if (!g_KeyAssignInfo.CopyFrom(&work->record.keyAssign))
        return ReportError(SRC_LOC, false);
    StoreConfirmBits(*work);
    // Read after the groups are stored, so this is the new value. A page value of 8 is stored as 3
    // and gives a step of 360, three wheel notches.
    const UINT sensitivity =
        std::clamp(work->settings->GetWheelSensitivity(), WHEEL_SENSITIVITY_MIN, WHEEL_SENSITIVITY_MAX);
    SetWheelStep(kWheelDelta * static_cast<int>(sensitivity));
    return true;
}

bool SettingSheetCancel(HWND frame, LPARAM, LPARAM user)
{
    CSettingWork* const work = WorkOf(user);
    if (Asks(*work, CONFIRM_SETTINGS_CANCEL) &&
        !Confirmed(frame, "設定の変更内容を破棄して設定を終了します。\nよろしいですか？"))
        return false;
    const SettingEditRecord& record = work->record;
    for (UINT n = 0; n < SETTING_PLAY_SWITCH_COUNT; ++n)
        work->settings->SetSoundFlag(n, record.openingPlay[n]);
    for (UINT type = 0; type < SETTING_VOLUME_COUNT; ++type)
        work->settings->SetVolume(type, record.openingVolumes[type]);
    RestoreMixerVolumes(work);
    return true;
}

bool SettingSheetReset(HWND frame, LPARAM argument, LPARAM user)
{
    CSettingWork* const work = WorkOf(user);
    const bool all = argument == SETTING_RESET_ALL_PAGES;
    if (!Confirmed(frame, all ? "全ての設定を初期状態に戻します。\nよろしいですか？"
                              : "現在のページの設定を初期状態に戻します。\nよろしいですか？"))
        return false;
    // A page id becomes its group bit: page 1 gives 1 << 1, the sound group. The -1 for all pages
    // never reaches the shift.
    const DWORD groups = all ? SETTING_GROUP_ALL : 1u << argument;
    CSystemInf defaults;
    SetDefaultSystemSettings(&defaults);
    // Passing false leaves the opening volumes alone, so a Cancel after a reset still goes back to
    // them.
    LoadSettingGroups(&work->record, defaults, groups, false);
    if ((groups & SETTING_GROUP_KEY) != 0 && !SetDefaultKeyAssign(&work->record.keyAssign))
        ReportError(SRC_LOC);
    if ((groups & SETTING_GROUP_SOUND) != 0)
        PreviewSound(work);
    return true;
}

bool SettingSheetPageShown(HWND, LPARAM argument, LPARAM user)
{
    CSettingWork* const work = WorkOf(user);
    const auto* const shown = reinterpret_cast<const SettingPageShown*>(argument);
    if (work == nullptr || shown == nullptr)
        return ReportError(SRC_LOC, false);
    // The old window belongs to the page shown before; the pointer is cleared so that Destroy does
    // not destroy it twice.
    if (work->toolTip != nullptr)
        DestroyWindow(work->toolTip);
    work->toolTip = nullptr;
    // A page without a tooltip table is no error; it just leaves the work without a tooltip
    // window.
    if (shown->row->toolTips == nullptr)
        return true;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(shown->pageWindow, GWLP_HINSTANCE));
    work->toolTip = CreateToolTipWindow(instance, shown->pageWindow);
    if (work->toolTip == nullptr)
        return ReportError(SRC_LOC, false);
    AddPageToolTips(work->toolTip, shown->pageWindow, shown->row->toolTips);
    return true;
}

bool SettingSheetPageLeave(HWND, LPARAM, LPARAM user)
{
    if (user == 0)
        return ReportError(SRC_LOC, false);
    return true;
}
