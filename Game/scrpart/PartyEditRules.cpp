// The party edit screen's rules (picking, dropping and exchanging between
// units and the pool) and its input: the keyboard's navigation by area, the
// mouse's hit order and the action of each area.

#include "Game/scrpart/TsuPartyEdit.h"

#include <algorithm>

#include "Common/SoundControl/StaticSe.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/InputPlus.h"

namespace {

// kSwitchLeft toggles all-rounder mode of the unit under the cursor, kSwitchRight turns the page
// from any area.
constexpr DWORD kSwitchLeft = 0x400;
constexpr DWORD kSwitchRight = 0x800;
constexpr int kSoundRefusedLeave = 4;
// Unit slots are also numbered in one run, n = unit * 3 + role: unit 2, role 1 is 7. Division and
// remainder by this value lead back.
constexpr int kRoles = PARTY_PANEL_CARDS;
// In the order of the buttons array; ButtonIndex is the way back from id to index.
constexpr int kButtonIds[2] = {CTsuPartyEditWork::BUTTON_STATUS, CTsuPartyEditWork::BUTTON_CLOSE};

bool InUnit(const IBaseCharaInfo& c)
{
    return c.GetUnitNumber() > 0;
}

int ButtonIndex(const int id)
{
    return id == CTsuPartyEditWork::BUTTON_STATUS ? 0 : 1;
}

}  // namespace

// Number of pool cards in the window. It shrinks when fewer characters remain after the offset and
// is never negative.
int CTsuPartyEditWork::VisiblePool() const
{
    return std::clamp(poolCount - poolOffset, 0, PARTY_EDIT_POOL_CARDS);
}

// For the pool, slot is an index into the whole list, not a card in the window. In an all-rounder
// unit every slot leads to its one character.
CSLGCharacter* CTsuPartyEditWork::GetChara(const Position at) const
{
    if (at.unit == POOL)
        return at.slot >= 0 && at.slot < poolCount ? pool[at.slot] : nullptr;
    const CSLGUnit* const unit = at.unit >= 0 && at.unit < PARTY_EDIT_UNITS ? UnitOf(at.unit) : nullptr;
    if (!unit)
        return nullptr;
    if (unit->GetAllRounderRole() >= 0)
        return unit->GetAllRounderChara();
    return unit->GetChara(static_cast<UINT>(at.slot));
}

// Gives null for a pool character scrolled out of the window, so callers have to check the result.
CPartyEditCharaCard* CTsuPartyEditWork::CardAt(const Position at)
{
    if (at.unit == POOL) {
        const int k = at.slot - poolOffset;
        return k >= 0 && k < VisiblePool() ? &poolCards[k] : nullptr;
    }
    if (at.unit < 0 || at.unit >= PARTY_EDIT_UNITS || at.slot < 0 || at.slot >= kRoles)
        return nullptr;
    return &panels[at.unit].CardOf(at.slot);
}

const void* CTsuPartyEditWork::RequestPlace() const
{
    return manager->request->place;
}

bool CTsuPartyEditWork::PlacesDiffer(const CSLGUnit& unit, const void* const place) const
{
    // A place missing on either side counts as no conflict; only two known, unequal places differ.
    return unit.place && place && unit.place != place;
}

bool CTsuPartyEditWork::CanPick(const Position at) const
{
    const CSLGCharacter* const c = GetChara(at);
    // Units may give away any character they have. A pool entry already serving in a unit is
    // listed but cannot be picked.
    return c && (at.unit != POOL || !InUnit(*c));
}

// Tells whether the held character may go to a unit; the target must be a unit, and something must
// be held because heldChara is read. From another unit the two places are compared, from the pool
// the request's place stands in for the source.
bool CTsuPartyEditWork::CanDrop(const Position target) const
{
    const CSLGUnit* const unit = UnitOf(target.unit);
    if (!unit)
        return false;
    if (held.unit != POOL) {
        const CSLGUnit* const from = UnitOf(held.unit);
        return !(from && from->place && unit->place && from->place != unit->place);
    }
    return !InUnit(*heldChara) && !PlacesDiffer(*unit, RequestPlace());
}

// Tells where the keyboard cursor may stop. With nothing held, that is a character who can be
// picked; during a hold, empty unit slots and pool characters already in units count too.
bool CTsuPartyEditWork::IsTarget(const Position at) const
{
    if (at.unit == POOL) {
        if (at.slot < poolOffset || at.slot >= poolOffset + VisiblePool())
            return false;
        return Holding() || !InUnit(*pool[at.slot]);
    }
    const CSLGUnit* const unit = UnitOf(at.unit);
    if (!unit)
        return false;
    const int role = unit->GetAllRounderRole();
    // The other two slots of an all-rounder unit are not drawn, so the cursor may stop on its role
    // slot alone.
    if (role >= 0)
        return at.slot == role;
    return Holding() || unit->GetChara(static_cast<UINT>(at.slot));
}

// Searches slot numbers from one end to the other, both included, in either direction, and gives
// -1 if none fits. From 5 to 3 it tries unit 1 from role 2 up to role 0.
int CTsuPartyEditWork::FindInRange(const int from, const int to) const
{
    const int step = to >= from ? 1 : -1;
    for (int n = from; n >= 0 && n < SLOT_COUNT; n += step) {
        const Position at{n / kRoles, n % kRoles};
        // A slot that is no target for the hold closes the way past it.
        if (panels[at.unit].cards[at.slot].state == PARTY_CARD_INVALID && UnitOf(at.unit))
            return -1;
        if (IsTarget(at))
            return n;
        if (n == to)
            break;
    }
    return -1;
}

// Counts in window cards, not pool indexes. A start outside the window gives -1, so callers can
// pass k - 1 or k + 1 unchecked.
int CTsuPartyEditWork::FindPoolTarget(const int from, const int step) const
{
    for (int k = from; k >= 0 && k < VisiblePool(); k += step)
        if (IsTarget(Position{POOL, poolOffset + k}))
            return k;
    return -1;
}

void CTsuPartyEditWork::SelectCard()
{
    // The held pool card may be scrolled out of the window and then has no card to mark.
    if (CPartyEditCharaCard* const card = CardAt(held))
        card->SetState(PARTY_CARD_SELECTED);
}

void CTsuPartyEditWork::DisableInvalidTargets()
{
    // Slots of a missing unit fail CanDrop and are marked too. FindInRange therefore also checks
    // that the unit exists, and passes over such slots instead of stopping there.
    for (int u = 0; u < PARTY_EDIT_UNITS; ++u)
        for (int s = 0; s < kRoles; ++s)
            if (!CanDrop(Position{u, s}))
                panels[u].cards[s].SetState(PARTY_CARD_INVALID);
}

// Starts a hold. The caller has checked CanPick, so a character exists at this position.
void CTsuPartyEditWork::Pick(const Position at)
{
    heldChara = GetChara(at);
    held = at;
    if (at.unit != POOL)
        if (const int role = UnitOf(at.unit)->GetAllRounderRole(); role >= 0)
            held.slot = role;
    DisableInvalidTargets();
    // Last, so that the held card ends up selected whatever the pass before it set.
    SelectCard();
}

// Ends the hold and puts cards, marks, arrows and buttons back to rest. It also serves as a plain
// reset when nothing is held.
void CTsuPartyEditWork::Drop()
{
    for (CPartyEditUnitPanel& panel : panels) {
        panel.hovered = false;
        for (CPartyEditCharaCard& card : panel.cards)
            card.SetState(PARTY_CARD_NORMAL);
    }
    for (CPartyEditCharaCard& card : poolCards)
        card.SetState(PARTY_CARD_NORMAL);
    for (CAllowRender& arrow : arrows)
        arrow.state = 0;
    for (CTsuButtonRender<long>& button : buttons)
        if (button.state == 1 || button.state == 2)
            button.state = 1;
    pageButton.button.state = 0;
    held = Position{POOL, -1};
    heldChara = nullptr;
}

// Carries out a move in one of three ways: unit to unit, pool to unit, unit to pool. At least one
// side must be a unit, and all-rounder slots must already be resolved as Move does. It gives false
// when the move is refused or fails.
bool CTsuPartyEditWork::Exchange(const Position target, const Position from)
{
    if (target.unit != POOL && from.unit != POOL) {
        CSLGUnit* const to = UnitOf(target.unit);
        CSLGUnit* const source = UnitOf(from.unit);
        // Checked again although CanDrop has marked such slots, because a mouse click on an
        // invalid card still reaches this point.
        if (to->place && source->place && to->place != source->place)
            return false;
        if (FAILED(source->ExchangeChara(static_cast<UINT>(from.slot), to, static_cast<UINT>(target.slot))))
            return false;
        // Both cards are filled from what the units hold after the exchange, not from what was
        // asked for.
        panels[target.unit].SetMember(target.slot, to->GetChara(static_cast<UINT>(target.slot)));
        panels[from.unit].SetMember(from.slot, source->GetChara(static_cast<UINT>(from.slot)));
        return true;
    }
    if (target.unit != POOL) {
        CSLGUnit* const to = UnitOf(target.unit);
        CSLGCharacter* const incoming = GetChara(from);
        if (!incoming || InUnit(*incoming) || PlacesDiffer(*to, RequestPlace()))
            return false;
        const UINT slot = static_cast<UINT>(target.slot);
        // An occupied slot is emptied before the newcomer goes in.
        if (to->GetChara(slot) && FAILED(to->SetChara(nullptr, slot)))
            return false;
        const bool set = SUCCEEDED(to->SetChara(incoming, slot));
        // Read back from the unit, so the card is right whether or not the newcomer was accepted.
        panels[target.unit].SetMember(target.slot, to->GetChara(slot));
        return set;
    }
    CSLGUnit* const source = UnitOf(from.unit);
    // Without a place of the request the map's current one counts; without either nothing is refused.
    const void* const place = RequestPlace() ? RequestPlace() : g_SLGCtrl.activePlace;
    if (PlacesDiffer(*source, place))
        return false;
    const UINT slot = static_cast<UINT>(from.slot);
    CSLGCharacter* const leaving = source->GetChara(slot);
    // The pool character dropped on. It takes the freed slot if it is in no unit; otherwise the
    // held character simply leaves.
    CSLGCharacter* const incoming = GetChara(target);
    if (FAILED(source->SetChara(nullptr, slot)))
        return false;
    // Dropping a unit's character on its own pool entry finds that same character here; without
    // the last test it would go straight back into the slot it just left.
    if (incoming && !InUnit(*incoming) && incoming != leaving)
        source->SetChara(incoming, slot);
    panels[from.unit].SetMember(from.slot, source->GetChara(slot));
    return true;
}

// Resolves the real slots, exchanges and ends the hold, whatever the outcome. Moving from pool to
// pool only cancels the hold.
void CTsuPartyEditWork::Move(const Position target)
{
    // Copies, since the slots may be changed below.
    Position from = held;
    Position to = target;
    if (to.unit == POOL && from.unit == POOL) {
        Drop();
        return;
    }
    CSLGUnit* const source = from.unit != POOL ? UnitOf(from.unit) : nullptr;
    CSLGUnit* const destination = to.unit != POOL ? UnitOf(to.unit) : nullptr;
    const int sourceRole = source ? source->GetAllRounderRole() : -1;
    const int destinationRole = destination ? destination->GetAllRounderRole() : -1;
    if (sourceRole >= 0)
        from.slot = sourceRole;
    if (destinationRole >= 0)
        to.slot = destinationRole;
    // Has to be read before Exchange fills the slot.
    const bool targetWasEmpty = destination && !destination->GetChara(static_cast<UINT>(to.slot));
    const bool moved = Exchange(to, from);
    // The all-rounder unit gave its one character away.
    if (moved && sourceRole >= 0 && (to.unit == POOL || (destinationRole < 0 && targetWasEmpty))) {
        // Leaves all-rounder mode after a move to the pool or to an empty slot of a normal unit. A
        // swap with an occupied slot brings in a new character, so the mode stays.
        source->UpdateAllRounder(false);
    }
    Drop();
}

// Shows the pool from a new offset, kept between 0 and the last full window. With 12 characters
// and a window of 5, for example, the offset ends at 7.
void CTsuPartyEditWork::ScrollPool(const int offset)
{
    poolOffset = std::clamp(offset, 0, std::max(poolCount - PARTY_EDIT_POOL_CARDS, 0));
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k) {
        CPartyEditCharaCard& card = poolCards[k];
        // Cleared first, so that cards past the end of a short list draw nothing.
        card.character = nullptr;
        if (k < VisiblePool())
            card.SetChara(pool[poolOffset + k]);
        // States belong to cards, not characters, so the selection has to be set anew on whichever
        // card now shows the held character.
        card.SetState(Holding() && held.unit == POOL && held.slot == poolOffset + k ? PARTY_CARD_SELECTED
                                                                                      : PARTY_CARD_NORMAL);
    }
}

// Input.

void CTsuPartyEditWork::ClearHovers()
{
    for (CPartyEditUnitPanel& panel : panels) {
        panel.hovered = false;
        for (CPartyEditCharaCard& card : panel.cards)
            if (card.state == PARTY_CARD_HOVERED)
                card.SetState(PARTY_CARD_NORMAL);
    }
    for (CPartyEditCharaCard& card : poolCards)
        if (card.state == PARTY_CARD_HOVERED)
            card.SetState(PARTY_CARD_NORMAL);
    for (CAllowRender& arrow : arrows)
        arrow.state = 0;
    for (CTsuButtonRender<long>& button : buttons)
        if (button.state == 2)
            button.state = 1;
    if (pageButton.button.state == 1)
        pageButton.button.state = 0;
}

void CTsuPartyEditWork::HoverCard(CPartyEditCharaCard* const card)
{
    // Hovering applies to normal cards alone; otherwise it would wipe the selected or invalid mark
    // of a hold.
    if (card && card->state == PARTY_CARD_NORMAL)
        card->SetState(PARTY_CARD_HOVERED);
}

void CTsuPartyEditWork::Target(const int area, const int item)
{
    SetCursorTarget(cursorTarget, area, item);
    // The sound is tied to a change of target, so resting on one item stays silent.
    if (cursorTarget.current != cursorTarget.previous)
        RequestSystemSound(TSU_SOUND_CHANGED);
}

// Moves the cursor without touching decide, which KeyInput settles afterwards.
void CTsuPartyEditWork::GoSlot(const int n)
{
    cursor.area = AREA_SLOTS;
    cursor.unit = n / kRoles;
    cursor.slot = n % kRoles;
}

// Takes a window card, not a pool index; OnPool adds the offset.
void CTsuPartyEditWork::GoPool(const int k)
{
    cursor.area = AREA_POOL;
    cursor.unit = POOL;
    cursor.slot = k;
}

// Leaves the cursor where it is when neither column has a target.
void CTsuPartyEditWork::GoUnitsRightFirst()
{
    const int right = FindTargetRight();
    const int n = right >= 0 ? right : FindTargetLeft();
    if (n >= 0)
        GoSlot(n);
}

void CTsuPartyEditWork::GoPoolSide()
{
    // The arrows can be reached only when the pool is larger than its window. Otherwise the first
    // pool target is taken, and the page button if there is none.
    if (poolCount > PARTY_EDIT_POOL_CARDS) {
        cursor = Cursor{AREA_ARROWS, -1, ARROW_UP, 0};
        return;
    }
    if (const int k = FindPoolTarget(0, 1); k >= 0) {
        GoPool(k);
        return;
    }
    cursor = Cursor{AREA_PAGE, -1, 0, 0};
}

bool CTsuPartyEditWork::GoBack()
{
    RequestSystemSound(TSU_SOUND_REFUSED);
    if (Holding()) {
        // During a hold, cancel gives up the hold and nothing more.
        Drop();
        return false;
    }
    // With nothing held, cancel becomes a decision on the close button, so it passes the same
    // checks in OnButton as a direct click.
    cursor = Cursor{AREA_BUTTONS, -1, BUTTON_CLOSE, 1};
    return true;
}

// Turns key presses into a new cursor. True means the cursor is ready for an action; false means
// there is nothing more to do for this input.
bool CTsuPartyEditWork::KeyInput()
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    const DWORD repeated = g_InputPlus.GetActionRepeat();
    if (pressed & TSU_ACTION_CANCEL)
        return GoBack();
    if (pressed & kSwitchRight) {
        OnPageButton(1);
        return false;
    }
    const int area = cursor.area;
    bool act = false;
    switch (area) {
    case AREA_SLOTS:
        // Unit or slot may still be -1 from another area, and the slot arithmetic needs 0 or more.
        cursor.unit = std::max(cursor.unit, 0);
        cursor.slot = std::max(cursor.slot, 0);
        act = NavUnitSlots(pressed, repeated);
        break;
    case AREA_HEADERS:
        act = NavUnitHeader(pressed);
        break;
    case AREA_PAGE:
        act = NavPageButton(repeated);
        break;
    case AREA_POOL:
        act = NavPool(pressed, repeated);
        break;
    case AREA_ARROWS:
        act = NavArrows(pressed, repeated);
        break;
    case AREA_BUTTONS:
        act = NavButtons(pressed, repeated);
        break;
    default:
        return false;
    }
    // Hovering in the new area does not clear all marks of the old one, so they are removed when
    // the area changes.
    if (cursor.area != area)
        ClearHovers();
    // NavArrows may already have set decide to scroll, and that must not be overwritten by a
    // missing decide key.
    if (act && !(cursor.decide))
        cursor.decide = (pressed & TSU_ACTION_DECIDE) ? 1 : 0;
    return act;
}

// Units 0 to 2 form the left column and the rest the right one, so moving sideways adds or
// subtracts three units, while up and down follow the slot numbers.
bool CTsuPartyEditWork::NavUnitSlots(const DWORD pressed, const DWORD repeated)
{
    const int unit = cursor.unit;
    const int slot = cursor.slot;
    const int n = unit * kRoles + slot;
    // Cleared so that an earlier decision is not carried out again.
    cursor.decide = 0;
    if (pressed & kSwitchLeft) {
        // Toggles the mode at once, so false is returned and no further action follows.
        OnUnitHeader(unit, 1);
        return false;
    }
    // The same role in the unit beside, else the nearest target of that column.
    const auto across = [this](const int start, const int first, const int last) {
        if (IsTarget(Position{start / kRoles, start % kRoles}))
            return start;
        // Looks down the column first, then up. The comparisons with first and last matter:
        // starting one past the end would begin in the other column and make FindInRange run
        // backwards.
        const int next = start < last ? FindInRange(start + 1, last) : -1;
        return next >= 0 ? next : (start > first ? FindInRange(start - 1, first) : -1);
    };
    if (pressed & TSU_ACTION_RIGHT) {
        if (unit < 3) {
            // From slot 4 (unit 1, role 1) this tries 13 (unit 4, role 1) first.
            const int beside = across(n + 3 * kRoles, SLOT_COUNT / 2, SLOT_COUNT - 1);
            const int found = beside >= 0 ? beside : FindTargetRight();
            if (found >= 0)
                GoSlot(found);
            else
                GoPoolSide();
        } else {
            GoPoolSide();
        }
        return true;
    }
    if ((pressed & TSU_ACTION_LEFT) && unit >= 3) {
        const int beside = across(n - 3 * kRoles, 0, SLOT_COUNT / 2 - 1);
        // If nothing near fits, the left column is searched from its bottom upwards.
        const int found = beside >= 0 ? beside : FindInRange(SLOT_COUNT / 2 - 1, 0);
        if (found >= 0)
            GoSlot(found);
        return true;
    }
    if (repeated & TSU_ACTION_UP)
        if (const int found = FindPrevTarget(n); found >= 0)
            GoSlot(found);
    if (repeated & TSU_ACTION_DOWN)
        if (const int found = FindNextTarget(n); found >= 0)
            GoSlot(found);
    return true;
}

bool CTsuPartyEditWork::NavUnitHeader(const DWORD pressed)
{
    cursor.decide = 0;
    if (pressed & TSU_ACTION_RIGHT) {
        // Right leads from the mark to the first target among the same unit's three slots.
        const int first = cursor.unit * kRoles;
        if (const int found = FindInRange(first, first + kRoles - 1); found >= 0)
            GoSlot(found);
    }
    return true;
}

bool CTsuPartyEditWork::NavPageButton(const DWORD repeated)
{
    cursor.decide = 0;
    if (repeated & TSU_ACTION_DOWN) {
        cursor = Cursor{AREA_BUTTONS, -1, BUTTON_STATUS, 0};
    } else if (repeated & TSU_ACTION_UP) {
        // Upwards the nearest thing is the down arrow if the pool scrolls, else the lowest pool
        // target, else the units.
        if (poolCount > PARTY_EDIT_POOL_CARDS) {
            cursor = Cursor{AREA_ARROWS, -1, ARROW_DOWN, 0};
        } else if (const int k = FindPoolTarget(VisiblePool() - 1, -1); k >= 0) {
            GoPool(k);
        } else {
            GoUnitsRightFirst();
        }
    }
    return true;
}

bool CTsuPartyEditWork::NavPool(const DWORD pressed, const DWORD repeated)
{
    cursor.decide = 0;
    const int k = cursor.slot;
    // The card under the cursor may have stopped being a target, for instance once a hold ended.
    // The cursor then goes to the nearest one below, else above, and the key does nothing else
    // this time.
    if (!Holding() && !IsTarget(Position{POOL, poolOffset + k})) {
        const int next = FindPoolTarget(k + 1, 1);
        const int found = next >= 0 ? next : FindPoolTarget(k - 1, -1);
        if (found >= 0)
            GoPool(found);
        else if (poolCount > PARTY_EDIT_POOL_CARDS)
            cursor = Cursor{AREA_ARROWS, -1, ARROW_UP, 0};
        else
            GoUnitsRightFirst();
        return true;
    }
    if (repeated & TSU_ACTION_UP) {
        if (const int found = FindPoolTarget(k - 1, -1); found >= 0)
            GoPool(found);
        else if (poolCount > PARTY_EDIT_POOL_CARDS)
            cursor = Cursor{AREA_ARROWS, -1, ARROW_UP, 0};
    } else if (repeated & TSU_ACTION_DOWN) {
        if (const int found = FindPoolTarget(k + 1, 1); found >= 0)
            GoPool(found);
        else if (poolCount > PARTY_EDIT_POOL_CARDS)
            cursor = Cursor{AREA_ARROWS, -1, ARROW_DOWN, 0};
        else
            cursor = Cursor{AREA_BUTTONS, -1, BUTTON_STATUS, 0};
    } else if (pressed & TSU_ACTION_LEFT) {
        GoUnitsRightFirst();
    }
    return true;
}

// The arrows act as the ends of the pool list: moving on past an arrow scrolls by one, moving back
// enters the list.
bool CTsuPartyEditWork::NavArrows(const DWORD pressed, const DWORD repeated)
{
    const int arrow = cursor.slot;
    cursor.decide = 0;
    if (pressed & TSU_ACTION_LEFT) {
        GoUnitsRightFirst();
    } else if (repeated & TSU_ACTION_UP) {
        if (arrow == ARROW_DOWN) {
            if (const int k = FindPoolTarget(VisiblePool() - 1, -1); k >= 0)
                GoPool(k);
        } else {
            // Up on the up arrow scrolls without the decide key.
            cursor.decide = 1;
        }
    } else if (repeated & TSU_ACTION_DOWN) {
        if (arrow == ARROW_DOWN) {
            // Down keeps scrolling while characters remain below the window, then moves on to the
            // page button.
            if (poolCount - poolOffset > PARTY_EDIT_POOL_CARDS)
                cursor.decide = 1;
            else
                cursor = Cursor{AREA_PAGE, -1, 0, 0};
        } else if (const int k = FindPoolTarget(0, 1); k >= 0) {
            GoPool(k);
        } else {
            // No card in the window can be chosen, so the cursor jumps across to the other arrow.
            cursor.slot = ARROW_DOWN;
        }
    }
    return true;
}

bool CTsuPartyEditWork::NavButtons(const DWORD pressed, const DWORD repeated)
{
    cursor.decide = 0;
    if (pressed & TSU_ACTION_LEFT)
        cursor.slot = BUTTON_STATUS;
    else if (pressed & TSU_ACTION_RIGHT)
        cursor.slot = BUTTON_CLOSE;
    else if (repeated & TSU_ACTION_UP)
        cursor = Cursor{AREA_PAGE, -1, 0, 0};
    return true;
}

// Finds the first item under the cursor in a fixed order: cards, marks, page button, pool, arrows,
// buttons. Where areas overlap, the earlier one wins.
bool CTsuPartyEditWork::MouseInput()
{
    // Hovers are set anew by the action that follows, so the old ones go first.
    ClearHovers();
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if (pressed & TSU_ACTION_RIGHT_CLICK)
        return GoBack();
    const int decide = (pressed & TSU_ACTION_LEFT_CLICK) ? 1 : 0;
    for (int u = 0; u < PARTY_EDIT_UNITS; ++u) {
        CPartyEditUnitPanel& panel = panels[u];
        if (!panel.unit)
            continue;
        const int role = panel.unit->GetAllRounderRole();
        for (int s = 0; s < kRoles; ++s) {
            // The hidden cards of an all-rounder unit keep the placement of an earlier draw and
            // would otherwise catch the cursor.
            if (role >= 0 && s != role)
                continue;
            if (panel.cards[s].HitTestCursor()) {
                cursor = Cursor{AREA_SLOTS, u, s, decide};
                return true;
            }
        }
    }
    // A separate loop, so the cards of all units come before the mark of any.
    for (int u = 0; u < PARTY_EDIT_UNITS; ++u)
        if (panels[u].unit && panels[u].MarkUnderCursor()) {
            cursor = Cursor{AREA_HEADERS, u, 0, decide};
            return true;
        }
    if (pageButton.HitTestCursor()) {
        cursor = Cursor{AREA_PAGE, -1, 0, decide};
        return true;
    }
    for (int k = 0; k < VisiblePool(); ++k)
        if (poolCards[k].HitTestCursor()) {
            cursor = Cursor{AREA_POOL, POOL, k, decide};
            return true;
        }
    if (poolCount > PARTY_EDIT_POOL_CARDS)
        for (int a = 0; a < 2; ++a)
            if (arrows[a].HitTestCursor()) {
                cursor = Cursor{AREA_ARROWS, -1, a, decide};
                return true;
            }
    for (int b = 0; b < 2; ++b)
        if (buttons[b].HitTestCursor()) {
            // The cursor carries the button's id, as it does for the keyboard, not its index in
            // the array.
            cursor = Cursor{AREA_BUTTONS, -1, kButtonIds[b], decide};
            return true;
        }
    // Nothing is under the cursor, so no target is kept.
    cursorTarget = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
    return false;
}

// Shared end of mouse and keyboard input. For each area a decide of 0 only hovers, anything else
// carries out the action.
void CTsuPartyEditWork::DoAction(const Cursor& at)
{
    switch (at.area) {
    case AREA_SLOTS:
        OnUnitSlot(at.unit, at.slot, at.decide);
        break;
    case AREA_HEADERS:
        OnUnitHeader(at.unit, at.decide);
        break;
    case AREA_PAGE:
        OnPageButton(at.decide);
        break;
    case AREA_POOL:
        OnPool(at.slot, at.decide);
        break;
    case AREA_ARROWS:
        OnArrow(at.slot, at.decide);
        break;
    case AREA_BUTTONS:
        OnButton(at.slot, at.decide);
        break;
    default:
        break;
    }
}

void CTsuPartyEditWork::OnUnitSlot(const int unit, const int slot, const int decide)
{
    const Position at{unit, slot};
    if (!UnitOf(unit))
        return;
    if (!decide) {
        ClearHovers();
        // An empty slot is worth hovering only as a place to drop.
        if (!GetChara(at) && !Holding()) {
            cursorTarget = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
            return;
        }
        HoverCard(CardAt(at));
        Target(AREA_SLOTS, kRoles * unit + slot);
        return;
    }
    if (!Holding()) {
        if (CanPick(at)) {
            Pick(at);
            RequestSystemSound(TSU_SOUND_DECIDED);
        } else {
            // Choosing an empty slot with nothing held just resets the marks.
            Drop();
        }
        return;
    }
    const CSLGUnit* const target = UnitOf(unit);
    // Choosing the held character a second time asks for the status screen. In an all-rounder unit
    // any slot counts as the same, since all lead to one character.
    const bool sameSlot = held.unit == unit && (held.slot == slot || target->GetAllRounderRole() >= 0);
    if (sameSlot) {
        exitCode = EXIT_STATUS;
        return;
    }
    Move(at);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CTsuPartyEditWork::OnUnitHeader(const int unit, const int decide)
{
    CSLGUnit* const target = UnitOf(unit);
    if (!target)
        return;
    const bool option = (target->flags & SLG_UNIT_ALL_ROUNDER_ALLOWED) != 0;
    if (!decide) {
        for (int u = 0; u < PARTY_EDIT_UNITS; ++u)
            panels[u].hovered = option && u == unit;
        if (option)
            Target(AREA_HEADERS, unit);
        return;
    }
    // Turning the mode off does not need the flag, turning it on does.
    if (target->GetAllRounderRole() >= 0)
        target->UpdateAllRounder(false);
    else if (option)
        target->UpdateAllRounder(true);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CTsuPartyEditWork::OnPageButton(const int decide)
{
    if (!decide) {
        pageButton.button.state = 1;
        Target(AREA_PAGE, 0);
        return;
    }
    page = page == 0 ? 1 : 0;
    for (CPartyEditUnitPanel& panel : panels)
        panel.SetPage(page);
    pageButton.SetPage(page);
    // After SetPage, which changes the table and hit area but not the state.
    pageButton.button.state = 2;
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CTsuPartyEditWork::OnPool(const int k, const int decide)
{
    const Position at{POOL, poolOffset + k};
    if (k < 0 || k >= VisiblePool())
        return;
    if (!decide) {
        ClearHovers();
        // Characters already in a unit are not hovered unless something is held, yet the cursor
        // target below still moves to them.
        if (Holding() || !InUnit(*pool[at.slot]))
            HoverCard(CardAt(at));
        Target(AREA_POOL, k);
        return;
    }
    if (Holding()) {
        // As with unit slots, choosing the held character again asks for the status screen.
        if (held.unit == POOL && held.slot == at.slot) {
            exitCode = EXIT_STATUS;
            return;
        }
        Move(at);
    } else if (CanPick(at)) {
        Pick(at);
    } else {
        Drop();
    }
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CTsuPartyEditWork::OnArrow(const int arrow, const int decide)
{
    if (!decide) {
        arrows[arrow].state = 1;
        arrows[1 - arrow].state = 0;
        Target(AREA_ARROWS, arrow);
        return;
    }
    // Scrolling ends a hold. Drop also resets both arrows, so the pressed state has to be set
    // after it.
    Drop();
    if (arrow == ARROW_UP && poolOffset > 0)
        ScrollPool(poolOffset - 1);
    else if (arrow == ARROW_DOWN && poolCount - poolOffset > PARTY_EDIT_POOL_CARDS)
        ScrollPool(poolOffset + 1);
    arrows[arrow].state = 2;
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CTsuPartyEditWork::OnButton(const int button, const int decide)
{
    CTsuButtonRender<long>& shown = buttons[ButtonIndex(button)];
    if (!decide) {
        shown.state = 2;
        Target(AREA_BUTTONS, button);
        return;
    }
    // Leaving is refused when a unit with members has nobody alive, or when no unit has members at
    // all. One valid unit beside empty ones is enough. The status button skips these checks.
    if (button != BUTTON_STATUS) {
        bool allEmpty = true;
        for (int u = 0; u < PARTY_EDIT_UNITS; ++u) {
            const CSLGUnit* const unit = UnitOf(u);
            if (!unit || unit->GetCharaCount() == 0)
                continue;
            allEmpty = false;
            if (unit->GetAliveCharaCount() == 0) {
                RequestSystemSound(kSoundRefusedLeave);
                // Set only for a unit with nobody alive; the case of all units being empty gives
                // just the sound.
                hpWarning = 1;
                return;
            }
        }
        if (allEmpty) {
            RequestSystemSound(kSoundRefusedLeave);
            return;
        }
    }
    // Drop does not reset state 3, so the chosen button keeps its look.
    shown.state = 3;
    exitCode = button == BUTTON_STATUS ? EXIT_STATUS : EXIT_CLOSE;
    RequestSystemSound(TSU_SOUND_DECIDED);
}
