// The skill swap screen's input: the six focus groups of its list, and the
// slots, candidates and page buttons while one or both cards are open.

#include "Game/scrpart/ScreenSkillSwap.h"

#include <algorithm>

#include "Common/SoundControl/StaticSe.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Lib/app/InputPlus.h"

namespace {

// Turns one frame of mouse or key input into a focus change or an action, for the plain list and
// for the list with skill cards open. ListInput and CardInput first put hover states back, then
// let a mouse picker or a key handler settle the focused group and the item in it, and last either
// highlight that item or act on it. An item index means nothing without its group, so the pickers
// store the group before they hand the index back. Larger actions are left as requests in moving,
// exitRequest and exchangeRequest or as a change of state function; CardInput itself passes moving
// on to OpenCard.
constexpr int kColumns = static_cast<int>(GOD_BEAST_SKILL_COLUMNS);
constexpr int kBackNormal = 1;
constexpr int kBackHovered = 2;

}  // namespace

// A negative type accepts every row; otherwise only slots with n / kColumns equal to the type
// count. Gives -1 when none is usable, which callers must check before indexing.
int CScreenSkillSwapWork::FirstUsableSlot(const int type) const
{
    for (int n = 0; n < SKILL_SWAP_SLOTS; ++n)
        if ((type < 0 || n / kColumns == type) && IsSlotUsable(n))
            return n;
    return -1;
}

int CScreenSkillSwapWork::LastUsableSlot() const
{
    // Starts one past the end, so the first slot tried is number 8.
    return NextUsableSlot(SKILL_SWAP_SLOTS, -1);
}

// The starting index itself is not tested, so -1 and SKILL_SWAP_SLOTS are valid starts for a full
// search up or down. The search does not wrap, and step must not be zero or the loop could stay on
// one unusable slot.
int CScreenSkillSwapWork::NextUsableSlot(const int from, const int step) const
{
    for (int n = from + step; n >= 0 && n < SKILL_SWAP_SLOTS; n += step)
        if (IsSlotUsable(n))
            return n;
    return -1;
}

int CScreenSkillSwapWork::FirstUsableCandidate() const
{
    return NextUsableCandidate(-1, 1);
}

int CScreenSkillSwapWork::LastUsableCandidate() const
{
    return NextUsableCandidate(SKILL_SWAP_SHOWN, -1);
}

// Works on the visible rows 0 to 7, not on positions in the scrolled list, so a usable skill
// outside the shown window is not found.
int CScreenSkillSwapWork::NextUsableCandidate(const int from, const int step) const
{
    for (int k = from + step; k >= 0 && k < SKILL_SWAP_SHOWN; k += step)
        if (IsCandidateUsable(k))
            return k;
    return -1;
}

// Runs at the start of each input frame, so that at most the item focused in this frame ends up
// highlighted. Disabled windows and the current character's icon keep their state, because those
// states carry meaning beyond the hover.
void CScreenSkillSwapWork::ClearHovers()
{
    for (CTsuSkillWindow& window : slots)
        if (window.state != SKILL_WINDOW_DISABLED)
            window.SetState(SKILL_WINDOW_NORMAL);
    for (CTsuSkillWindow& window : candidates)
        if (window.state != SKILL_WINDOW_DISABLED)
            window.SetState(SKILL_WINDOW_NORMAL);
    if (back.state == kBackHovered)
        back.state = kBackNormal;
    for (CExclCharaIconRender& icon : icons)
        if (icon.state != EXCL_ICON_CURRENT)
            icon.state = EXCL_ICON_NORMAL;
    // Both scroll states are worked out anew from the offset: up is disabled at offset 0, down
    // when eight or fewer entries remain from the offset on.
    scroll[SCROLL_UP].state = scrollOffset < 1 ? SKILL_SWAP_BUTTON_DISABLED : SKILL_SWAP_BUTTON_NORMAL;
    scroll[SCROLL_DOWN].state = MoreBelow() ? SKILL_SWAP_BUTTON_NORMAL : SKILL_SWAP_BUTTON_DISABLED;
    // Reset before UpdateSwapButton, so that a state set there is not overwritten.
    exchangeLabel.state = SKILL_SWAP_BUTTON_NORMAL;
    UpdateSwapButton();
    cardA.ResetButtons();
    cardB.ResetButtons();
}

void CScreenSkillSwapWork::Scroll(const int step)
{
    // The highest offset is 62 because 62 plus the 8 shown rows is exactly the list size of 70; a
    // larger one would read past the list.
    const int offset = std::clamp(scrollOffset + step, 0, SKILL_SWAP_LAST_OFFSET);
    // A step up at the top or down with nothing more below leaves the rows as they are, without
    // showing them again.
    if ((step < 0 && scrollOffset < 1) || (step > 0 && !MoreBelow()))
        return;
    ShowCandidates(offset);
}

// Keeps one slot active at a time by clearing the others in the same pass. The index is used
// unchecked, so it must be 0 to 8.
void CScreenSkillSwapWork::MarkSlot(const int n)
{
    markedSlot = n;
    for (int i = 0; i < SKILL_SWAP_SLOTS; ++i)
        slots[i].SetActive(i == n);
    slots[n].SetState(SKILL_WINDOW_SELECTED);
}

// Takes a visible row from 0 to 7, unchecked. Unlike MarkSlot it stores no index; the mark lives
// only in the candidate windows.
void CScreenSkillSwapWork::MarkCandidate(const int k)
{
    for (int i = 0; i < SKILL_SWAP_SHOWN; ++i)
        candidates[i].SetActive(i == k);
    candidates[k].SetState(SKILL_WINDOW_SELECTED);
}

void CScreenSkillSwapWork::ListInput()
{
    ClearHovers();
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int mode = UpdateMouseInputMode();
    // Tested before the input mode matters, so cancel and right click leave the screen from any
    // group. It is carried out as choosing the back button, which sets the exit request.
    if (keys & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        group = GROUP_BACK;
        Choose(0);
        return;
    }
    bool decided = false;
    int item = -1;
    if (mode == TSU_INPUT_MODE_MOUSE) {
        item = PickByMouse(&decided);
    } else {
        switch (group) {
        case GROUP_ICONS:
            item = NavIcons(keys, &decided);
            break;
        case GROUP_BACK:
            item = NavBack(keys, &decided);
            break;
        case GROUP_SLOTS:
            item = NavSlots(keys, &decided);
            break;
        case GROUP_SCROLL:
            item = NavScroll(keys, &decided);
            break;
        case GROUP_EXCHANGE:
            item = NavExchange(keys, &decided);
            break;
        default:
            item = NavCandidates(keys, &decided);
            break;
        }
    }
    // The pointer is over nothing usable. Group and cursor keep their last values, so key input
    // continues from the last focused item.
    if (item < 0)
        return;
    cursor = item;
    if (decided)
        Choose(item);
    else
        Hover(item);
}

int CScreenSkillSwapWork::PickByMouse(bool* const decided)
{
    *decided = (g_InputPlus.GetActionRepeat() & TSU_ACTION_LEFT_CLICK) != 0;
    // Areas are tested in a fixed order and the first hit wins. The group changes only on a hit,
    // and a click that hits nothing is dropped at the end by clearing the decision.
    for (int k = 0; k < SKILL_SWAP_SHOWN; ++k)
        if (IsCandidateUsable(k) && candidates[k].IsUnderCursor()) {
            group = GROUP_CANDIDATES;
            return k;
        }
    for (int n = 0; n < SKILL_SWAP_SLOTS; ++n)
        if (IsSlotUsable(n) && slots[n].IsUnderCursor()) {
            group = GROUP_SLOTS;
            return n;
        }
    // The character count may differ from the number of icons, so the smaller of the two bounds
    // the loop.
    for (int i = 0; i < std::min(static_cast<int>(manager->request->characters.size()), EXCL_ICON_COUNT); ++i)
        if (icons[i].HitTest()) {
            group = GROUP_ICONS;
            return i;
        }
    if (back.HitTestCursor()) {
        group = GROUP_BACK;
        return 0;
    }
    for (int b = 0; ScrollShown() && b < 2; ++b)
        if (scroll[b].state != SKILL_SWAP_BUTTON_DISABLED && scroll[b].HitTestCursor()) {
            group = GROUP_SCROLL;
            return b;
        }
    // The label holds the button's state, while the background is what the pointer is tested
    // against.
    if (exchangeLabel.state != SKILL_SWAP_BUTTON_DISABLED && exchangeBack.HitTestCursor()) {
        group = GROUP_EXCHANGE;
        return 0;
    }
    *decided = false;
    cursorTarget = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
    return -1;
}

int CScreenSkillSwapWork::NavIcons(const DWORD keys, bool* const decided)
{
    // The outer maximum keeps the last index at 0 when there are no characters, so the clamp below
    // stays valid. With three characters it is 2.
    const int last = std::max(std::min(static_cast<int>(manager->request->characters.size()), EXCL_ICON_COUNT) - 1, 0);
    if (keys & TSU_ACTION_UP) {
        // Up enters the slots from below, hence the last usable one; with none usable the focus
        // stays on the icon.
        if (const int n = LastUsableSlot(); n >= 0) {
            group = GROUP_SLOTS;
            return n;
        }
        return cursor;
    }
    if (keys & TSU_ACTION_DOWN) {
        group = GROUP_BACK;
        return 0;
    }
    int index = std::clamp(cursor, 0, last);
    if (keys & TSU_ACTION_RIGHT)
        index = std::min(index + 1, last);
    if (keys & TSU_ACTION_LEFT)
        index = std::max(index - 1, 0);
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return index;
}

int CScreenSkillSwapWork::NavBack(const DWORD keys, bool* const decided)
{
    if (keys & TSU_ACTION_UP) {
        group = GROUP_ICONS;
        return 0;
    }
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return 0;
}

// Up and down skip unusable slots; down past the last one leaves for the icons, while up from the
// first stays put. A direction key returns before the decide key is read, so pressing both in one
// frame only moves.
int CScreenSkillSwapWork::NavSlots(const DWORD keys, bool* const decided)
{
    if (keys & TSU_ACTION_DOWN) {
        if (const int n = NextUsableSlot(cursor, 1); n >= 0)
            return n;
        group = GROUP_ICONS;
        return 0;
    }
    if (keys & TSU_ACTION_UP) {
        const int n = NextUsableSlot(cursor, -1);
        return n >= 0 ? n : cursor;
    }
    if (keys & TSU_ACTION_LEFT) {
        const int k = FirstUsableCandidate();
        // With no usable candidate the focus goes to the icons instead, and the -1 becomes icon 0
        // below.
        group = k >= 0 ? GROUP_CANDIDATES : GROUP_ICONS;
        return std::max(k, 0);
    }
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return cursor;
}

int CScreenSkillSwapWork::NavScroll(const DWORD keys, bool* const decided)
{
    int button = cursor;
    // Scrolling can disable the button that has the focus, so the focus moves to the other one.
    // With nine entries, one step down gives offset 1 and leaves eight, which is not more than
    // eight: down is disabled and focus passes to up.
    if (button == SCROLL_UP && scrollOffset == 0 && MoreBelow())
        button = SCROLL_DOWN;
    else if (button == SCROLL_DOWN && !MoreBelow())
        button = SCROLL_UP;
    // Prefers the exchange button, then the first usable slot. With neither available the group
    // stays as it is.
    const auto toSlotsOrExchange = [this] {
        if (exchangeLabel.state == SKILL_SWAP_BUTTON_DISABLED) {
            const int n = FirstUsableSlot(-1);
            group = n >= 0 ? GROUP_SLOTS : group;
            return n >= 0 ? n : cursor;
        }
        group = GROUP_EXCHANGE;
        return 0;
    };
    if (keys & TSU_ACTION_UP) {
        const int k = LastUsableCandidate();
        if (k >= 0) {
            group = GROUP_CANDIDATES;
            return k;
        }
        return button;
    }
    if (keys & TSU_ACTION_RIGHT) {
        if (button == SCROLL_UP && MoreBelow())
            return SCROLL_DOWN;
        return toSlotsOrExchange();
    }
    if (button == SCROLL_DOWN && (keys & TSU_ACTION_LEFT) && scrollOffset > 0)
        return SCROLL_UP;
    // The down key on the down button counts as deciding, so the list scrolls on with the key
    // alone. A disabled button cannot be decided.
    const bool scrollsDown = button == SCROLL_DOWN && (keys & TSU_ACTION_DOWN);
    *decided = ((keys & TSU_ACTION_DECIDE) || scrollsDown) && scroll[button].state != SKILL_SWAP_BUTTON_DISABLED;
    return button;
}

// A direction without a usable target falls through to the decide check instead of returning, and
// the focus stays on the button.
int CScreenSkillSwapWork::NavExchange(const DWORD keys, bool* const decided)
{
    if (keys & TSU_ACTION_RIGHT) {
        const int n = FirstUsableSlot(-1);
        if (n >= 0) {
            group = GROUP_SLOTS;
            return n;
        }
    }
    if (keys & (TSU_ACTION_UP | TSU_ACTION_LEFT)) {
        if (const int k = LastUsableCandidate(); k >= 0) {
            group = GROUP_CANDIDATES;
            return k;
        }
    }
    if (keys & TSU_ACTION_DOWN) {
        group = GROUP_ICONS;
        return 0;
    }
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return 0;
}

int CScreenSkillSwapWork::CandidatesPastEnd()
{
    // Up is preferred as soon as anything lies above. With 20 entries, offset 0 leads to the down
    // button, but offset 3 leads to the up button even though more lie below.
    if (scrollOffset > 0) {
        group = GROUP_SCROLL;
        return SCROLL_UP;
    }
    if (MoreBelow()) {
        group = GROUP_SCROLL;
        return SCROLL_DOWN;
    }
    group = GROUP_ICONS;
    return 0;
}

int CScreenSkillSwapWork::NavCandidates(const DWORD keys, bool* const decided)
{
    if (keys & TSU_ACTION_DOWN) {
        const int k = NextUsableCandidate(cursor, 1);
        return k >= 0 ? k : CandidatesPastEnd();
    }
    if (keys & TSU_ACTION_UP) {
        const int k = NextUsableCandidate(cursor, -1);
        return k >= 0 ? k : cursor;
    }
    if (keys & TSU_ACTION_RIGHT) {
        // Starts at the row of the listed type, so the focus lands beside the kind of skill being
        // shown, and goes on to later rows if that one has no usable slot. Earlier rows are not
        // searched; an unset type of -1 starts at slot 0.
        for (int n = std::max(listedType, 0) * kColumns; n < SKILL_SWAP_SLOTS; ++n)
            if (IsSlotUsable(n)) {
                group = GROUP_SLOTS;
                return n;
            }
    }
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return cursor;
}

void CScreenSkillSwapWork::Hover(const int item)
{
    switch (group) {
    case GROUP_ICONS:
        if (icons[item].state != EXCL_ICON_CURRENT)
            icons[item].state = EXCL_ICON_HOVERED;
        break;
    case GROUP_BACK:
        back.state = kBackHovered;
        break;
    case GROUP_SLOTS:
        slots[item].SetState(SKILL_WINDOW_HOVERED);
        break;
    case GROUP_SCROLL:
        scroll[item].state = SKILL_SWAP_BUTTON_HOVERED;
        break;
    case GROUP_EXCHANGE:
        exchangeLabel.state = SKILL_SWAP_BUTTON_HOVERED;
        break;
    default:
        candidates[item].SetState(SKILL_WINDOW_HOVERED);
        break;
    }
    // Slots are reported as 100 plus their index, so slot 3 is 103, matching the numbering in
    // CardChoose. The sound plays only when the target changes, not in each frame the focus rests.
    SetCursorTarget(cursorTarget, group, group == GROUP_SLOTS ? 100 + item : item);
    if (cursorTarget.current != cursorTarget.previous)
        RequestSystemSound(TSU_SOUND_CHANGED);
}

// Acts on the group as it stands, so the caller must have set it together with the item.
void CScreenSkillSwapWork::Choose(const int item)
{
    RequestSystemSound(TSU_SOUND_DECIDED);
    switch (group) {
    case GROUP_ICONS: {
        // The character must change first: the slots are filled for it, and the first usable slot
        // then gives the type to list. Without a usable slot type 0 is listed. The new type can
        // equal the old one although the character differs, hence the 1 for force.
        manager->ChangeChara(item);
        FillSlots(false);
        const int first = FirstUsableSlot(-1);
        BuildCandidates(first >= 0 ? first / kColumns : 0, 1);
        for (int i = 0; i < EXCL_ICON_COUNT; ++i)
            icons[i].state = i == item ? EXCL_ICON_CURRENT : EXCL_ICON_NORMAL;
        break;
    }
    case GROUP_BACK:
        exitRequest = SKILL_SWAP_EXIT;
        break;
    case GROUP_SLOTS:
        // Choosing the slot already marked asks for card A. This has to be tested before MarkSlot,
        // which would make the comparison true for every slot.
        if (markedSlot == item)
            moving = 0;
        // Lists the candidates of the slot's own type, given by its row.
        BuildCandidates(item / kColumns, 0);
        MarkSlot(item);
        break;
    case GROUP_SCROLL:
        scroll[item].state = SKILL_SWAP_BUTTON_PRESSED;
        Scroll(item == SCROLL_DOWN ? 1 : -1);
        break;
    case GROUP_EXCHANGE:
        exchangeLabel.state = SKILL_SWAP_BUTTON_PRESSED;
        // Only leaves a request; no skills change places here.
        exchangeRequest = true;
        break;
    default:
        // Same rule as for slots: a second choice of the marked row asks for card B, and the test
        // must come before the mark moves.
        if (MarkedCandidate() == item)
            moving = 1;
        MarkCandidate(item);
        break;
    }
}

// The card states.

CSkillInfoPanel* CScreenSkillSwapWork::PanelOf(const int cardGroupValue)
{
    // Null for the list groups, so callers that dereference the result must pass one of the two
    // card groups.
    return cardGroupValue == CARD_GROUP_A ? &cardA : cardGroupValue == CARD_GROUP_B ? &cardB : nullptr;
}

void CScreenSkillSwapWork::FocusCardButtons(const int cardGroupValue, const int button)
{
    CSkillInfoPanel& panel = *PanelOf(cardGroupValue);
    cardGroup = cardGroupValue;
    // Takes the wanted button if it can turn, else the other one without testing it. If previous
    // cannot turn, the focus goes to next; CardChoose tests again before it turns a page.
    cardCursor = panel.CanTurn(button) ? button : (button == SKILL_PAGE_NEXT ? SKILL_PAGE_PREVIOUS : SKILL_PAGE_NEXT);
}

HRESULT CScreenSkillSwapWork::CardInput()
{
    ClearHovers();
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int mode = UpdateMouseInputMode();
    if (keys & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        CloseCards();
        return S_OK;
    }
    bool decided = false;
    if (mode == TSU_INPUT_MODE_MOUSE) {
        if (!CardMouse(&decided)) {
            cursorTarget = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
            return S_OK;
        }
    } else {
        CardKeys(keys, &decided);
    }
    CardChoose(decided);
    // moving also names a card that is being closed, so it counts as a request to open only while
    // this state is still in place. It must be -1 on entry, or a mere hover would open a card.
    if (moving >= 0 && stateFunction == &CScreenSkillSwapWork::CardInput)
        return OpenCard(moving);
    return S_OK;
}

bool CScreenSkillSwapWork::CardMouse(bool* const decided)
{
    *decided = (g_InputPlus.GetActionRepeat() & TSU_ACTION_LEFT_CLICK) != 0;
    // Finds buttons by position only; whether the page can turn is left to CardChoose.
    const auto buttonsOf = [this](const int cardGroupValue) {
        CSkillInfoPanel& panel = *PanelOf(cardGroupValue);
        for (const int button : {SKILL_PAGE_PREVIOUS, SKILL_PAGE_NEXT})
            if (panel.ButtonUnderCursor(button)) {
                cardGroup = cardGroupValue;
                cardCursor = button;
                return true;
            }
        return false;
    };
    // The open cards decide which part of the list can be reached: the candidates and scroll
    // buttons with card A, the slots with card B, and neither with both open.
    if (cards == CARDS_A) {
        for (int k = 0; k < SKILL_SWAP_SHOWN; ++k)
            if (IsCandidateUsable(k) && candidates[k].IsUnderCursor()) {
                cardGroup = CARD_GROUP_CANDIDATES;
                cardCursor = k;
                return true;
            }
        for (int b = 0; ScrollShown() && b < 2; ++b)
            if (scroll[b].state != SKILL_SWAP_BUTTON_DISABLED && scroll[b].HitTestCursor()) {
                cardGroup = CARD_GROUP_SCROLL;
                cardCursor = b;
                return true;
            }
        return buttonsOf(CARD_GROUP_A);
    }
    if (cards == CARDS_B) {
        for (int n = 0; n < SKILL_SWAP_SLOTS; ++n)
            if (IsSlotUsable(n) && slots[n].IsUnderCursor()) {
                cardGroup = CARD_GROUP_SLOTS;
                cardCursor = n;
                return true;
            }
        return buttonsOf(CARD_GROUP_B);
    }
    return buttonsOf(CARD_GROUP_A) || buttonsOf(CARD_GROUP_B);
}

// Unlike the list's key handlers, this reads the decide key first and keeps it. A direction
// pressed in the same frame moves the focus, and the newly focused item is then chosen.
void CScreenSkillSwapWork::CardKeys(const DWORD keys, bool* const decided)
{
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    const bool down = (keys & TSU_ACTION_DOWN) != 0;
    const bool up = (keys & TSU_ACTION_UP) != 0;
    const bool left = (keys & TSU_ACTION_LEFT) != 0;
    const bool right = (keys & TSU_ACTION_RIGHT) != 0;
    switch (cardGroup) {
    case CARD_GROUP_CANDIDATES:
        if (down) {
            const int k = NextUsableCandidate(cardCursor, 1);
            if (k >= 0) {
                cardCursor = k;
            } else if (scrollOffset > 0 || MoreBelow()) {
                cardGroup = CARD_GROUP_SCROLL;
                cardCursor = scrollOffset > 0 ? SCROLL_UP : SCROLL_DOWN;
            }
        } else if (up) {
            cardCursor = std::max(NextUsableCandidate(cardCursor, -1), cardCursor >= 0 ? 0 : cardCursor);
        } else if (right && cardA.PageCount() > 1) {
            FocusCardButtons(CARD_GROUP_A, SKILL_PAGE_PREVIOUS);
        }
        break;
    case CARD_GROUP_SCROLL:
        if (up) {
            cardGroup = CARD_GROUP_CANDIDATES;
            cardCursor = std::max(LastUsableCandidate(), 0);
        } else if (right && cardA.PageCount() > 1) {
            FocusCardButtons(CARD_GROUP_A, SKILL_PAGE_PREVIOUS);
        } else if (left && cardCursor == SCROLL_DOWN && scrollOffset > 0) {
            cardCursor = SCROLL_UP;
        } else if (down && cardCursor == SCROLL_DOWN && MoreBelow()) {
            *decided = true;
        }
        break;
    case CARD_GROUP_SLOTS:
        if (down || up) {
            // Up and down stay within the slots; only left leaves them, and only if card B has
            // pages to turn.
            const int n = NextUsableSlot(cardCursor, down ? 1 : -1);
            cardCursor = n >= 0 ? n : cardCursor;
        } else if (left && cardB.PageCount() > 1) {
            FocusCardButtons(CARD_GROUP_B, SKILL_PAGE_NEXT);
        }
        break;
    default: {
        CSkillInfoPanel& panel = *PanelOf(cardGroup);
        // Left and right first move between the two buttons of one card. The focus leaves the card
        // only when the other button in that direction cannot turn or has already been reached.
        if (left && cardCursor == SKILL_PAGE_NEXT && panel.CanTurn(SKILL_PAGE_PREVIOUS)) {
            cardCursor = SKILL_PAGE_PREVIOUS;
        } else if (right && cardCursor == SKILL_PAGE_PREVIOUS && panel.CanTurn(SKILL_PAGE_NEXT)) {
            cardCursor = SKILL_PAGE_NEXT;
        } else if (left && cardGroup == CARD_GROUP_A) {
            // Left of card A lies card B when both are open, otherwise the candidates.
            if (cards == CARDS_BOTH) {
                FocusCardButtons(CARD_GROUP_B, SKILL_PAGE_NEXT);
            } else {
                cardGroup = CARD_GROUP_CANDIDATES;
                cardCursor = std::max(FirstUsableCandidate(), 0);
            }
        } else if (right && cardGroup == CARD_GROUP_B) {
            // With both cards open, card A takes the focus only if it has more than one page; with
            // card B alone, right leads to the slots, starting at the listed type.
            if (cards == CARDS_BOTH && cardA.PageCount() > 1) {
                FocusCardButtons(CARD_GROUP_A, SKILL_PAGE_PREVIOUS);
            } else if (cards == CARDS_B) {
                cardGroup = CARD_GROUP_SLOTS;
                cardCursor = std::max(FirstUsableSlot(listedType), 0);
            }
        }
        break;
    }
    }
}

// Hovering leaves the switch with break and reaches the target and sound code at the end.
// Decisions return directly, as they request their own sound or start a page turn.
void CScreenSkillSwapWork::CardChoose(const bool decided)
{
    int item = cardCursor;
    switch (cardGroup) {
    case CARD_GROUP_CANDIDATES:
        // The key handler falls back to row 0 when no row is usable, so the focused row may be one
        // that must not be chosen.
        if (!IsCandidateUsable(item))
            return;
        if (!decided) {
            candidates[item].SetState(SKILL_WINDOW_HOVERED);
            break;
        }
        RequestSystemSound(TSU_SOUND_DECIDED);
        // Here one choice is enough to open card B, while the plain list needs the row to be
        // marked already.
        MarkCandidate(item);
        moving = 1;
        return;
    case CARD_GROUP_SCROLL:
        if (!decided) {
            scroll[item].state = SKILL_SWAP_BUTTON_HOVERED;
            break;
        }
        RequestSystemSound(TSU_SOUND_DECIDED);
        scroll[item].state = SKILL_SWAP_BUTTON_PRESSED;
        Scroll(item == SCROLL_DOWN ? 1 : -1);
        return;
    case CARD_GROUP_SLOTS: {
        if (!IsSlotUsable(item))
            return;
        if (!decided) {
            slots[item].SetState(SKILL_WINDOW_HOVERED);
            item += 100;
            break;
        }
        RequestSystemSound(TSU_SOUND_DECIDED);
        const CSkillInfo* const skill = cardB.entry ? cardB.entry->skill : nullptr;
        // Card A opens beside card B only for a slot of the same type as the skill on card B. With
        // a type 0 skill on the card, a slot in row 1 closes the cards instead and leaves the
        // marked slot unchanged, as does a card without a skill.
        if (!skill || skill->GetTypeIndex() != item / kColumns) {
            CloseCards();
            return;
        }
        MarkSlot(item);
        moving = 0;
        return;
    }
    default: {
        CSkillInfoPanel& panel = *PanelOf(cardGroup);
        // Deciding on a button that cannot turn only highlights it, which keeps the page within
        // its range.
        if (!decided || !panel.CanTurn(item)) {
            panel.HoverButton(item);
            break;
        }
        panel.PressButton(item);
        panel.TurnPage(item == SKILL_PAGE_NEXT ? 1 : -1);
        // Keeps hold of the panel for the page turn state, since either card may be the one
        // turning.
        turning = &panel;
        Next(&CScreenSkillSwapWork::PageTurn);
        return;
    }
    }
    SetCursorTarget(cursorTarget, cardGroup, item);
    if (cursorTarget.current != cursorTarget.previous)
        RequestSystemSound(TSU_SOUND_CHANGED);
}
