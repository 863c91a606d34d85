/*
 * Moves the keyboard focus for items that leave an event to the default, and finds a first item
 * when the root receives the input itself. A candidate is chosen from the held keys, other
 * procedures may replace it, and the result goes to SetFocus of the owning control. The
 * replacement travels in events 12 and 13, which DefItemProc sends up parent by parent until some
 * procedure treats them differently or the parents run out. Nothing is stored between events.
 */
#include "Common/UserInterface/UIFItemProc.h"

#include "Common/GameRes/GameRes.h"
#include "Common/UserInterface/UIFControl.h"

namespace GsUIF {

namespace {

constexpr DWORD kUsable = NAV_CHECK_SELECTABLE | NAV_CHECK_VISIBLE;

// The search code carries the check bits, the query just the mode that the parent sees: for the
// next group 6 << 8 | 3 = 0x603 and 0x600.
struct NavigationKey {
    DWORD button;
    DWORD code;
    DWORD query;
};

// In the order in which the keys are tried; the first one held decides.
constexpr NavigationKey kNavigationKeys[] = {
    {INPUT_SELECT_UP, NavCode(NAV_UP, kUsable), NavCode(NAV_UP, 0)},
    {INPUT_SELECT_DOWN, NavCode(NAV_DOWN, kUsable), NavCode(NAV_DOWN, 0)},
    {INPUT_SELECT_LEFT, NavCode(NAV_LEFT, kUsable), NavCode(NAV_LEFT, 0)},
    {INPUT_SELECT_RIGHT, NavCode(NAV_RIGHT, kUsable), NavCode(NAV_RIGHT, 0)},
    {INPUT_NEXT_GROUP, NavCode(NAV_MODE_NEXT_GROUP, kUsable), NavCode(NAV_MODE_NEXT_GROUP, 0)},
    {INPUT_PREVIOUS_GROUP, NavCode(NAV_MODE_PREV_GROUP, kUsable), NavCode(NAV_MODE_PREV_GROUP, 0)},
};

void Navigate(CItem* item, DWORD repeated)
{
    for (const NavigationKey& key : kNavigationKeys) {
        if (!(repeated & key.button))
            continue;
        CItem* target = CItem::FindNextFocus(item, key.code);
        // Asked even when the search found nothing, so a parent can still supply a target.
        CItem::QueryFocusTarget(item, &target, key.query);
        if (item->Owner())
            item->Owner()->SetFocus(target, false);
        return;
    }
}

// The candidate for the first focus, or null; false when the keys ask for none.
bool ChooseFirstFocus(CItem* root, DWORD repeated, CItem** candidate, BYTE* fromEnd)
{
    CItem* p = nullptr;
    if (repeated & (INPUT_SELECT_DOWN | INPUT_SELECT_RIGHT | INPUT_NEXT_GROUP)) {
        p = root->GetFirstChild();
        if (!p->IsSelectable())
            p = CItem::FindNextFocus(p, NavCode(NAV_MODE_NEXT_GROUP, kUsable));
        *fromEnd = 0;
    } else if (repeated & (INPUT_SELECT_UP | INPUT_SELECT_LEFT)) {
        p = root->GetFirstChild();
        if (!p->IsSelectable())
            p = CItem::FindNextFocus(p, NavCode(NAV_MODE_NEXT_GROUP, kUsable));
        // Stepping back from the first usable item may wrap, since NAV_NO_WRAP is absent: among
        // usable siblings 1, 2 and 3 it goes from 1 to 3.
        if (p)
            p = CItem::FindNextFocus(p, NavCode(NAV_MODE_PREV_SIBLING, kUsable));
        *fromEnd = 1;
    } else if (repeated & INPUT_PREVIOUS_GROUP) {
        p = root->GetLastChild();
        while (p->GetLastChild())
            p = p->GetLastChild();
        if (!p->IsSelectable()) {
            p = CItem::FindNextFocus(p, NavCode(NAV_MODE_PREV_GROUP, NAV_CHECK_SELECTABLE));
        } else if (!(p->Style() & STYLE_GROUP_HEAD)) {
            // An item that does not head its group gives way to the result of the group search,
            // but just when both have the same parent; otherwise p stays.
            CItem* const q = CItem::FindNextFocus(p, NavCode(NAV_MODE_PREV_GROUP, NAV_CHECK_SELECTABLE));
            if (!q)
                return false;
            if (q->Parent() == p->Parent())
                p = q;
        }
        *fromEnd = 1;
    } else {
        return false;
    }
    *candidate = p;
    return true;
}

}  // namespace

DWORD DefItemProc(CItem* item, UINT event, void* parameter, void*)
{
    switch (event) {
    case EV_CREATE:
        return 1;
    case EV_INPUT:
        Navigate(item, static_cast<const ItemInputInfo*>(parameter)->repeated);
        return 0;
    case EV_HIT_TEST: {
        const ItemPoint* const point = static_cast<const ItemPoint*>(parameter);
        // The right and bottom edges are outside: x 10 and width 5 hold 10 to 14, so touching
        // neighbours do not share a point.
        return point->x >= item->ScreenX() && point->x < item->ScreenX() + item->Width() &&
               point->y >= item->ScreenY() && point->y < item->ScreenY() + item->Height();
    }
    case EV_NOTIFY:
    case EV_ENTRY_PROPOSAL:
    case EV_NAV_QUERY:
        return item->NotifyParent(event, parameter);
    default:
        return 0;
    }
}

DWORD RootProc(CItem* item, UINT event, void* parameter, void*)
{
    switch (event) {
    case EV_CREATE:
    case EV_HIT_TEST:
        return 1;
    case EV_INPUT: {
        CItem* candidate = nullptr;
        BYTE fromEnd = 0;
        // The child test comes first because ChooseFirstFocus dereferences the first or last child
        // without a check.
        if (!item->GetFirstChild() || !item->Owner() ||
            !ChooseFirstFocus(item, static_cast<const ItemInputInfo*>(parameter)->repeated, &candidate, &fromEnd))
            return 0;
        if (candidate) {
            ItemEntryInfo entry{fromEnd, candidate};
            candidate->SendEvent(EV_ENTRY_PROPOSAL, &entry);
            candidate = entry.candidate;
        }
        item->Owner()->SetFocus(candidate, false);
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace GsUIF
