/*
 * Turns key bits, hit tests and clicks into a focus group, an item index and a decided flag, then
 * carries a decided choice to the manager. No state is kept here: it lives in the caller's
 * variables, the cursor record and the manager's request. ExclChooseTab turns a decided tab into a
 * next screen or a held state, ExclRequestNext writes that screen into the request for the
 * manager's Run to find, and ExclNextScreenReady tells whether the sheet has caught up with it.
 */
#include "Game/scrpart/ExclScreenInput.h"

#include <algorithm>

#include "Common/SoundControl/StaticSe.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Game/scrpart/ScreenStatusRenders.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/InputPlus.h"

int ExclIconCount(const CExclScreenCall& request)
{
    return std::min(static_cast<int>(request.characters.size()), EXCL_ICON_COUNT);
}

bool ExclLeftClicked()
{
    return (g_InputPlus.GetActionPressed() & TSU_ACTION_LEFT_CLICK) != 0;
}

bool ExclTakeBack(int* const group, bool* const decided)
{
    if (!(g_InputPlus.GetActionPressed() & (TSU_ACTION_RIGHT_CLICK | TSU_ACTION_CANCEL)))
        return false;
    RequestSystemSound(TSU_SOUND_REFUSED);
    *group = EXCL_GROUP_TABS;
    *decided = true;
    return true;
}

int ExclStepIcon(const DWORD keys, const int current, const int count, bool* const decided)
{
    // With a count of 0 this is 0 and not -1, which keeps the clamp's bounds in order and the
    // result at 0.
    const int last = std::max(count - 1, 0);
    int index = std::clamp(current, 0, last);
    // With both directions set, right is applied before left: of three icons, index 0 goes to 1
    // and back to 0, but index 2 stays at 2 and then drops to 1.
    if (keys & TSU_ACTION_RIGHT)
        index = std::min(index + 1, last);
    if (keys & TSU_ACTION_LEFT)
        index = std::max(index - 1, 0);
    if (keys & TSU_ACTION_DECIDE)
        *decided = true;
    return index;
}

int ExclNavTabs(CExclScreenManager& manager, const int current, int* const group, bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    // Up returns at once, so a decide in the same frame is ignored.
    if (keys & TSU_ACTION_UP) {
        manager.HoverTab(-1);
        *group = EXCL_GROUP_ICONS;
        return 0;
    }
    int index = current;
    if (keys & TSU_ACTION_RIGHT)
        index = std::min(index + 1, EXCL_TAB_COUNT - 1);
    if (keys & TSU_ACTION_LEFT)
        index = std::max(index - 1, 0);
    if (keys & TSU_ACTION_DECIDE) {
        // An index of -1 passes through while no key is set; decide must yield a real tab, so -1
        // becomes 0 here.
        index = std::clamp(index, 0, EXCL_TAB_COUNT - 1);
        *decided = true;
    }
    return index;
}

namespace {

// Overwrites the flag either way: hovering without a click clears a decision made earlier in the
// frame.
int Picked(const int index, const int ofGroup, int* const group, bool* const decided)
{
    *group = ofGroup;
    *decided = ExclLeftClicked();
    return index;
}

}  // namespace

int ExclPickIcon(const StatusJumpTargets& targets, const int count, int* const group, bool* const decided)
{
    // A null array ends the loop before the first test, and a miss leaves group and flag
    // untouched.
    for (int i = 0; i < count && targets.icons; ++i)
        if (targets.icons[i].HitTest())
            return Picked(i, EXCL_GROUP_ICONS, group, decided);
    return -1;
}

int ExclPickTab(const StatusJumpTargets& targets, int* const group, bool* const decided)
{
    for (int i = 0; i < EXCL_TAB_COUNT && targets.tabs; ++i)
        if (targets.tabs[i].HitTest())
            return Picked(i, EXCL_GROUP_TABS, group, decided);
    return -1;
}

void ExclHover(TsuCursorTarget& cursor, const int area, const int item)
{
    SetCursorTarget(cursor, area, item);
    if (cursor.current != cursor.previous)
        RequestSystemSound(TSU_SOUND_CHANGED);
}

void ExclChooseTab(CExclScreenManager& manager, const int index, const int own, int* const next, int* const state)
{
    if (index == own)
        return;
    const IBaseCharaInfo* const character = manager.request->GetCharaInfo(manager.request->current);
    if (index == EXCL_SCREEN_PERMANENT_WILL && GetProfilePageCount(*character) <= 0) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        return;
    }
    RequestSystemSound(TSU_SOUND_DECIDED);
    manager.SelectTab(index);
    // The next screen stays unset here, so the caller learns of the choice through its state word
    // alone.
    if (index == EXCL_TAB_BACK && manager.request->openKind == EXCL_OPEN_KIND_HOLD)
        *state = EXCL_STATE_BACK_HELD;
    else
        *next = index;
}

void ExclRequestNext(CExclScreenManager& manager, int* const next, const std::span<const ExclNextScreen> rows)
{
    CExclScreenCall& request = *manager.request;
    // Rewritten in place, so the caller goes on with a real screen and not the back tab.
    if (*next == EXCL_TAB_BACK)
        *next = request.openKind == EXCL_OPEN_KIND_HOLD ? EXCL_SCREEN_CLOSE : request.openKind;
    // A next screen without a row makes no request at all.
    for (const ExclNextScreen& row : rows)
        if (row.next == *next) {
            manager.Status() = EXCL_STATUS_REQUESTED;
            request.kind = row.next;
            if (row.transition != EXCL_TRANSITION_NONE)
                manager.StartTransition(row.transition, 1);
        }
}

bool ExclNextScreenReady(CExclScreenManager& manager, const int next)
{
    switch (next) {
    case EXCL_SCREEN_STATUS:
    case EXCL_SCREEN_SKILL:
    case EXCL_SCREEN_PROFILE:
    case EXCL_SCREEN_PERMANENT_WILL:
        return manager.IsSheetReady() != 0;
    case EXCL_SCREEN_PARTY_EDIT:
    case EXCL_SCREEN_CLOSE:
        return manager.IsSheetEnded() != 0;
    default:
        return true;
    }
}
