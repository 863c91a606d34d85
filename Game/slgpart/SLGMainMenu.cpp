/*
 * Builds the map's popup menus as tasks that live beside a child popup. Each maker goes through
 * MakeMapMenuTask, which stores the unit or place in the work, computes the anchor and starts at
 * one of the build steps. That step turns a row table into menu items, trims, greys or checks
 * them, and opens the popup. The popup's notices come back through MainMenuNotify, which records
 * the chosen code; the result goes to the parent after the popup task has gone, and then the menu
 * task ends itself. The work is the state shared by all steps, so its menu must be complete before
 * OpenPopup runs.
 */
#include "Game/slgpart/SLGMainMenu.h"

#include <vector>
#include <utility>

#include "Common/GameRes/GameRes.h"
#include "Common/Menu/PopupMenu.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/Utility.h"
#include "Common/main.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGLocalSave.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGTutorialList.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr DWORD kMenuMovePriority = 7003;
constexpr WORD kPopupItemId = 100;
constexpr DWORD kPopupDrawPriority = 0xFE000000;
constexpr GsMenu::MenuPoint kLabelOffset{10, 2};
// Beyond this screen x the unit's menu stays clear of a window on the right.
constexpr int kMenuMinimumX = 400;
// Equal to kMenuMinimumX - kAvoidShift (400 - 144 = 256), so the shifted x meets this cap without
// a jump and never exceeds it. Change the three values together.
constexpr int kAvoidingX = 256;
constexpr int kAvoidShift = 144;
constexpr int kIconGap = 2;
constexpr int kPlaceGap = 10;
constexpr DWORD kCancelInputs = INPUT_RIGHT_CLICK | INPUT_CANCEL | INPUT_MENU;
constexpr DWORD kClickInputs = INPUT_LEFT_CLICK | INPUT_RIGHT_CLICK;

// Code 0 is what AddItem turns into a separator, so no command may use it.
constexpr MapMenuItemRow kSeparator{0, false};
constexpr MapMenuItemRow kTitle{SLG_MENU_TITLE, false};

// Table order is the order on screen. The four checkable rows are the ones BuildSystem gives a
// check mark.
constexpr MapMenuItemRow kSystemRows[] = {
    kTitle,
    kSeparator,
    {SLG_MENU_SAVE, false},
    {SLG_MENU_LOAD, false},
    kSeparator,
    {SLG_MENU_BGM, true},
    {SLG_MENU_SE, true},
    {SLG_MENU_VOICE, true},
    {SLG_MENU_SYSTEM_SE, true},
    kSeparator,
    {SLG_MENU_CONFIG, false},
    {SLG_MENU_TITLE_REQUEST, false},
    {SLG_MENU_SCREEN_MODE, false},
    kSeparator,
    {SLG_MENU_TUTORIALS, false},
    {SLG_MENU_RETRY, false},
};

// The widest form of the menu: mcrCtrlMenu_Move and mcrCtrlMenu_Training delete what the unit
// cannot do. Both stay rows are listed because exactly one of them is deleted later.
constexpr MapMenuItemRow kUnitCommandRows[] = {
    kTitle,
    kSeparator,
    {SLG_MENU_TO_RESERVATION, false},
    {SLG_MENU_TO_TARGET, false},
    {SLG_MENU_DESTINATION, false},
    {SLG_MENU_STAY, false},
    {SLG_MENU_STAY_OPPOSED, false},
    kSeparator,
    {SLG_MENU_ENERGY_JUMP, false},
    {SLG_MENU_CONSTRUCTION, false},
    {SLG_MENU_TRAINING, false},
    {SLG_MENU_UNIT_INFO, false},
    {SLG_MENU_CHARACTER, false},
};

constexpr MapMenuItemRow kUnitShowRows[] = {kTitle, kSeparator, {SLG_MENU_CHARACTER, false}};
constexpr MapMenuItemRow kPlaceShowRows[] = {kTitle, kSeparator, {SLG_MENU_REMOVE_BUILDING, false}};

int* CloseStep(int* result, CTaskInfo* task, CWork_MainMenu& work);
// Named ahead of the step's body because WaitClosedStep and MainMenuNotify refer to it.
constexpr TaskFunction TMvMainMenu_Close = SlgWorkStep<CWork_MainMenu, CloseStep>;

// A failed build step is the run's fatal error.
int* BuildFailed(int* const result, const HRESULT hr, const char* const what)
{
    ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s", what);
    return TaskFail(result, SRC_LOC, hr);
}

// The row count is deduced from the array, so a row added to a table needs no second edit.
template <size_t Count>
HRESULT FillMenu(CWork_MainMenu& work, const MapMenuItemRow (&rows)[Count])
{
    return SetItemParam(&work, static_cast<UINT>(Count), rows);
}

// Holds the result back until popupTask is null, so the parent hears of the choice when the popup
// no longer exists. The step then changes to the closing one, which keeps the message from being
// sent twice.
int* WaitClosedStep(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    if (!work.popupTask) {
        SendParentTaskMessage(task, SLG_REQUEST_MENU_RESULT, static_cast<LPARAM>(work.chosenCode),
                              static_cast<LPARAM>(work.clicked));
        task->SetMoveFunc(TMvMainMenu_Close, nullptr);
    }
    return TaskAnswer(result, TaskContinue);
}
constexpr TaskFunction TMvMainMenu_WaitClosed = SlgWorkStep<CWork_MainMenu, WaitClosedStep>;

int* OpenPopup(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    // The descriptor points at the work's own menu, which is why the build steps fill and trim it
    // before they come here.
    const GsMenu::PopupMenuDesc desc{work.x,
                                     work.y,
                                     &g_UIControl,
                                     nullptr,
                                     kPopupItemId,
                                     0,
                                     kPopupDrawPriority,
                                     static_cast<BYTE>(work.openedByMenuKey != 0),
                                     static_cast<BYTE>(work.holdsControl != 0),
                                     0,
                                     &work.menu};
    if (const HRESULT hr = TMakePopupMenu(&work.popupTask, task, &desc); FAILED(hr))
        return BuildFailed(result, hr, "TMakePopupMenu() の実行に失敗。");
    // The task idles while the popup is up; the closed notice in OnPopupRequest switches it to the
    // waiting step.
    task->SetMoveFunc(IdleTaskFunction, TMvMainMenu_WaitClosed);
    return TaskAnswer(result, TaskContinue);
}

int* BuildSystem(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    // The system menu is the one menu that opens without holding control; the other build steps
    // set this to 1.
    work.holdsControl = 0;
    if (const HRESULT hr = FillMenu(work, kSystemRows); FAILED(hr))
        return BuildFailed(result, hr, "SetItemParam() の実行に失敗。");
    // Rows that do not apply are disabled but stay in the menu, unlike the unit commands, which
    // are deleted.
    const std::pair<DWORD, bool> enabled[] = {
        {SLG_MENU_SCREEN_MODE, !g_ForcedFullScreen},
        {SLG_MENU_TUTORIALS, g_SLGTutorialList.GetCount() > 0},
        {SLG_MENU_RETRY, IsLocalSaveAvailable(SLG_RETRY_SLOT)},
    };
    for (const auto& [code, on] : enabled)
        work.menu.EnableItem(code, on);
    // The marks show the sound settings as they are when the menu is built.
    const std::pair<DWORD, bool> checked[] = {
        {SLG_MENU_BGM, g_SystemInf.IsBgmEnabled()},
        {SLG_MENU_SE, g_SystemInf.IsSeEnabled()},
        {SLG_MENU_VOICE, g_SystemInf.IsVoiceEnabled()},
        {SLG_MENU_SYSTEM_SE, g_SystemInf.IsSystemSeEnabled()},
    };
    for (const auto& [code, on] : checked)
        work.menu.CheckItem(code, on);
    return OpenPopup(result, task, work);
}

int* BuildUnitCommand(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    work.holdsControl = 1;
    if (const HRESULT hr = FillMenu(work, kUnitCommandRows); FAILED(hr))
        return BuildFailed(result, hr, "SetItemParam() の実行に失敗。");
    // Both trims must come after FillMenu, since they delete rows by code from a filled menu, and
    // before OpenPopup.
    if (const HRESULT hr = mcrCtrlMenu_Move(&work.menu, work.unit); FAILED(hr))
        return BuildFailed(result, hr, "mcrCtrlMenu_Move() の実行に失敗。");
    if (const HRESULT hr = mcrCtrlMenu_Training(&work.menu, work.unit); FAILED(hr))
        return BuildFailed(result, hr, "mcrCtrlMenu_Training() の実行に失敗。");
    return OpenPopup(result, task, work);
}

int* BuildUnitShow(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    work.holdsControl = 1;
    if (const HRESULT hr = FillMenu(work, kUnitShowRows); FAILED(hr))
        return BuildFailed(result, hr, "SetItemParam() の実行に失敗。");
    return OpenPopup(result, task, work);
}

int* BuildPlaceShow(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    work.holdsControl = 1;
    const CSLGPlace* const place = work.place;
    // Removing is offered only for a place with a building at index 0 that the player owns. In
    // every other case, a null place included, the menu holds just its title.
    const bool removable = place && place->GetBuildingData(0) && place->owner == SLG_PLAYER_OWNER;
    const HRESULT hr = removable ? FillMenu(work, kPlaceShowRows) : SetItemParam(&work, 1, &kTitle);
    if (FAILED(hr))
        return BuildFailed(result, hr, "SetItemParam() の実行に失敗。");
    // The row exists only in the removable case, and a non-zero extraWords[0] leaves it visible
    // but disabled.
    if (removable)
        work.menu.EnableItem(SLG_MENU_REMOVE_BUILDING, place->extraWords[0] == 0);
    return OpenPopup(result, task, work);
}

// The popup is still there when the menu is killed while open, so it is ended before the menu task
// itself.
int* CloseStep(int* const result, CTaskInfo* const task, CWork_MainMenu& work)
{
    if (work.popupTask)
        EndTaskDetach(work.popupTask);
    return SLGEndStep(result, task);
}

// Answers the popup's two kinds of notice. For a cancel request a non-zero answer keeps the popup
// open; the system menu, which has parentHandlesCancel 0, answers 0 without asking its parent.
int OnPopupRequest(CTaskInfo* const task, CWork_MainMenu& work, const GsMenu::PopupMenuResult& request)
{
    if (request.kind == GsMenu::POPUP_RESULT_CLOSED) {
        work.chosenCode = request.value;
        // Looks at both pressed and released buttons, so a choice made on either edge of a click
        // counts as a mouse choice. Anything else leaves clicked at 0.
        const DWORD clicks = g_InputPlus.GetActionPressed() | g_InputPlus.GetActionReleased();
        work.clicked = (clicks & kClickInputs) ? 1 : 0;
        // The popup is still in the middle of its own notice here, so the parent is told later,
        // from the waiting step.
        task->SetMoveFunc(TMvMainMenu_WaitClosed, nullptr);
        return 0;
    }
    if (request.kind != GsMenu::POPUP_RESULT_CANCEL_REQUEST || !work.parentHandlesCancel)
        return 0;
    // The parent is asked only when the request holds a cancel input. Its refusal ends the matter
    // with 1, before the left click is looked at.
    if ((request.value & kCancelInputs) && SendParentTaskMessage(task, SLG_REQUEST_MENU_CANCEL, 0, 0) != 0)
        return 1;
    // A left click alone gives a non-zero answer, while a right click the parent did not refuse
    // gives 0.
    return static_cast<int>(request.value & INPUT_LEFT_CLICK);
}

// The parameter is read as a PopupMenuResult before its sender is known, so any child of this task
// that sends TASK_NOTIFY_REQUEST with a parameter must pass that structure.
int MainMenuNotify(CTaskInfo* const task, const UINT message, const LPARAM parameter)
{
    if (message != TASK_NOTIFY_REQUEST || !parameter)
        return 0;
    CWork_MainMenu* const work = FindTaskWork<CWork_MainMenu>(task);
    const auto& request = *reinterpret_cast<const GsMenu::PopupMenuResult*>(parameter);
    // Notices from a task other than the current popup are dropped, and so are those arriving
    // after the closing step was set; otherwise a late closed notice would replace that step and
    // send a result after a kill.
    if (!work || request.task != work->popupTask || task->Function() == TMvMainMenu_Close)
        return 0;
    return OnPopupRequest(task, *work, request);
}

}  // namespace

HRESULT CWork_MainMenu::AddItem(const MapMenuItemRow& row)
{
    GsMenu::MenuItemInfo item{};
    if (row.code == 0) {
        item.flags = GsMenu::MENU_SEPARATOR;
    } else {
        item.code = row.code;
        item.flags = row.checkable ? GsMenu::MENU_CHECKABLE : 0;
        HRESULT loading = S_OK;
        CHoshizueTextureList& pictures = SLGCommonTextures();
        // While the pictures are still loading the item is inserted with a null texture; its code
        // and flags are set all the same.
        item.label.texture = pictures.IsLoadingFinished(&loading) ? pictures.GetTexture(SLG_MENU_PICTURE) : nullptr;
        // Codes start at 1 and the strip's rows at 0: code 5 gives y = 16 * 4 = 64, the title's
        // code 31 gives 480. Renumbering a code therefore also changes its picture.
        const LONG y = SLG_MENU_ITEM_HEIGHT * static_cast<LONG>(row.code - 1);
        // The strip has three columns of 111 pixels: disabled at x 0, normal at 111, and one at
        // 222 shared by selected and pressed.
        item.label.source[GsMenu::MENU_STATE_NORMAL] = {SLG_MENU_ITEM_WIDTH, y};
        item.label.source[GsMenu::MENU_STATE_SELECTED] = {2 * SLG_MENU_ITEM_WIDTH, y};
        item.label.source[GsMenu::MENU_STATE_PRESSED] = {2 * SLG_MENU_ITEM_WIDTH, y};
        item.label.source[GsMenu::MENU_STATE_DISABLED] = {0, y};
        item.label.size = {SLG_MENU_ITEM_WIDTH, SLG_MENU_ITEM_HEIGHT};
        item.label.offset = kLabelOffset;
    }
    // Inserting at the current count appends, which keeps the table's order.
    if (const HRESULT hr = menu.InsertItem(menu.Count(), &item); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "CWork_MainMenu::AddItem() の実行に失敗。");
    return S_OK;
}

void CWork_MainMenu::SetPosition()
{
    // A unit takes precedence over a place; with neither, the menu is the system menu.
    if (unit) {
        openedByMenuKey = 0;
        int width = 0;
        int height = 0;
        GetUnitIconSize(&width, &height, GetUnitIconKind(unit, unit->IsEnemy()), unit, unit->IconScale());
        x = unit->ScreenX() + width + kIconGap;
        y = unit->ScreenY() + height + kIconGap;
        // The avoiding case replaces the x computed from the icon: a unit at 600 gives 256, one at
        // 300 gives 300 - 144 = 156. Otherwise x is only raised to 400, so an icon edge at 350
        // still opens the menu at 400. The y below the icon is kept in both cases.
        if (avoidWindow)
            x = unit->ScreenX() > kMenuMinimumX ? kAvoidingX : unit->ScreenX() - kAvoidShift;
        else if (x < kMenuMinimumX)
            x = kMenuMinimumX;
    } else if (place) {
        openedByMenuKey = 0;
        x = place->screen.x + kPlaceGap;
        y = place->screen.y + kPlaceGap;
    } else {
        // Only this branch can report the menu key; unit and place menus clear the flag.
        openedByMenuKey = (g_InputPlus.GetActionPressed() & INPUT_MENU) ? 1 : 0;
        POINT anchor{};
        GetShortcutMenuPosition(&anchor);
        x = anchor.x - (avoidWindow ? kAvoidShift : 0);
        y = anchor.y;
    }
}

HRESULT MakeMapMenuTask(CTaskInfo* const parent, CTaskInfo** const slot, CSLGUnit* const unit,
                        CSLGPlace* const place, const TaskFunction first, const DWORD parentHandlesCancel,
                        const DWORD avoidWindow)
{
    const TaskPlan plan = SlgTaskPlan(first, IdleTaskFunction, kMenuMovePriority, false);
    const TaskWorkSetupOf<CWork_MainMenu> setup = [=](CWork_MainMenu& work, CTaskInfo* const task) {
        task->SetNotifyFunc(MainMenuNotify);
        work.unit = unit;
        work.place = place;
        work.parentHandlesCancel = parentHandlesCancel;
        work.avoidWindow = avoidWindow;
        // Reads unit, place and avoidWindow, so it has to follow their assignment.
        work.SetPosition();
        return S_OK;
    };
    const HRESULT hr = MakeSlgTask<CWork_MainMenu>(SRC_LOC, slot, parent, "CWork_MainMenu", plan, setup);
    // E_INVALIDARG reaches the caller unchanged; other failures are reported here and become
    // E_FAIL.
    if (FAILED(hr) && hr != E_INVALIDARG) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return E_FAIL;
    }
    return hr;
}

HRESULT TMakeSlgMainMenu(CTaskInfo* const parent, CTaskInfo** const slot)
{
    // With neither unit nor place the anchor comes from the shortcut-menu position.
    return MakeMapMenuTask(parent, slot, nullptr, nullptr, SlgWorkStep<CWork_MainMenu, BuildSystem>, 0, 0);
}

HRESULT TMakeSlgMainMenu_UnitCommand(CTaskInfo* const parent, CTaskInfo** const slot, CSLGUnit* const unit,
                                     const DWORD avoidWindow)
{
    return MakeMapMenuTask(parent, slot, unit, nullptr, SlgWorkStep<CWork_MainMenu, BuildUnitCommand>, 1,
                           avoidWindow);
}

HRESULT TMakeSlgMainMenu_UnitShowCommand(CTaskInfo* const parent, CTaskInfo** const slot, CSLGUnit* const unit,
                                         const DWORD avoidWindow)
{
    return MakeMapMenuTask(parent, slot, unit, nullptr, SlgWorkStep<CWork_MainMenu, BuildUnitShow>, 1,
                           avoidWindow);
}

HRESULT TMakeSlgMainMenu_PlaceShowCommand(CTaskInfo* const parent, CTaskInfo** const slot, CSLGPlace* const place)
{
    return MakeMapMenuTask(parent, slot, nullptr, place, SlgWorkStep<CWork_MainMenu, BuildPlaceShow>, 1, 0);
}

HRESULT TCtrlChild_SlgMainMenu_Kill(CTaskInfo* const task)
{
    // Skips the waiting step, so a killed menu sends no result to its parent.
    if (task)
        task->SetMoveFunc(TMvMainMenu_Close, nullptr);
    return S_OK;
}

HRESULT SetItemParam(CWork_MainMenu* const work, const UINT count, const MapMenuItemRow* const table)
{
    if (!work || (count && !table))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Stops at the first row that fails; rows added before it stay in the menu.
    for (UINT i = 0; i < count; ++i)
        if (const HRESULT hr = work->AddItem(table[i]); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT RemoveMenuItemByCode(const DWORD code, GsMenu::CMenu* const menu)
{
    if (!menu)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return menu->DeleteItemByCode(code);
}

HRESULT mcrCtrlMenu_Move(GsMenu::CMenu* const menu, const CSLGUnit* const unit)
{
    if (!menu || !unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Codes are collected first and deleted by code, so shifting item positions do not matter.
    std::vector<DWORD> removed;
    // With no free neighbour no move can start, so all three move rows go at once.
    if (!unit->HasFreeNeighbour()) {
        removed = {SLG_MENU_DESTINATION, SLG_MENU_TO_RESERVATION, SLG_MENU_TO_TARGET};
    } else {
        if (!unit->CanMove())
            removed.push_back(SLG_MENU_DESTINATION);
        if (!unit->HasReservation()) {
            // Without a reservation both shortcuts go, whether or not the unit has a target.
            removed.insert(removed.end(), {SLG_MENU_TO_RESERVATION, SLG_MENU_TO_TARGET});
        } else {
            // When both lead to the same place, one row is enough and the target row is the one
            // kept.
            if (unit->reservedPlace == unit->targetPlace)
                removed.push_back(SLG_MENU_TO_RESERVATION);
            if (!unit->HasTarget())
                removed.push_back(SLG_MENU_TO_TARGET);
        }
    }
    // Leaves exactly one stay row: the opposed one if an opponent shares the place, the plain one
    // if not.
    removed.push_back(unit->HasOpponentAtPlace() ? SLG_MENU_STAY : SLG_MENU_STAY_OPPOSED);
    for (const DWORD code : removed)
        if (const HRESULT hr = RemoveMenuItemByCode(code, menu); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT mcrCtrlMenu_Training(GsMenu::CMenu* const menu, const CSLGUnit* const unit)
{
    if (!menu || !unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Each row is kept or deleted on its own test. The character row is not listed, so the menu's
    // lower section is never empty.
    const std::pair<DWORD, bool> offered[] = {
        {SLG_MENU_UNIT_INFO, unit->CanOpenUnitInfo() != FALSE},
        {SLG_MENU_CONSTRUCTION, unit->CanConstruct() != FALSE},
        {SLG_MENU_TRAINING, unit->CanTrain() != FALSE},
        {SLG_MENU_ENERGY_JUMP, unit->CanEnergyJump() != FALSE},
    };
    for (const auto& [code, on] : offered)
        if (!on)
            if (const HRESULT hr = RemoveMenuItemByCode(code, menu); FAILED(hr))
                return hr;
    return S_OK;
}
