/*
 * Builds the window's buttons, links them for keyboard movement and turns button notices and key
 * presses into the next value of work.state. Building hides the buttons and sets busy, which
 * blocks input until EnterPartyInfoInput lifts it. Decisions are accepted in state 10, the free
 * choice, and state 12, the choice of a swap partner; they store what was picked for the later
 * swap or screen request. Cancelling, battle swaps and opening other screens go through the parent
 * task, whose answer can decide the following state.
 */
#include <algorithm>

#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/UserInterface/UIFControl.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/InputPlus.h"

namespace {

using GsUIF::CItem;

constexpr DWORD kPagePrevious = 0x400;
constexpr DWORD kPageNext = 0x800;
// Select up, left, down, right: the order of the entry buttons.
constexpr DWORD kSelectActions[4] = {0x8, 0x20, 0x10, 0x40};
// Index into kSelectActions and entryButtons, used when no direction key is active.
constexpr int kEntryDown = 2;
// The button's notice that it was let go without a decision.
constexpr DWORD kNoticeReleased = 1;

// Reports the error and hands the code back, so a caller can report and return in one statement.
HRESULT Fail(const SourceLocation& where, const HRESULT hr)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return hr;
}

struct ButtonPlace {
    LONG x, y, width, height;
};

// Places are relative to the panel's origin and must match the drawing offsets, since the drawing
// code puts skill strips and characters there without asking the buttons.
constexpr ButtonPlace kCharacterButtons[3] = {{87, 38, 281, 59}, {87, 148, 281, 59}, {87, 258, 281, 59}};
constexpr ButtonPlace kSkillButtons[3] = {{9, 95, 360, 45}, {9, 205, 360, 45}, {9, 315, 360, 45}};
constexpr ButtonPlace kExtraButton{7, 373, 360, 45};
constexpr ButtonPlace kSingleCharacterButton{87, 109, 281, 59};
constexpr ButtonPlace kSingleSkillButtons[3] = {{9, 166, 360, 45}, {9, 211, 360, 45}, {9, 256, 360, 45}};
constexpr ButtonPlace kSingleExtraButton{7, 314, 360, 45};

int PanelBase(const int panel)
{
    return panel == 0 ? PARTY_WND_FIRST_PANEL : PARTY_WND_SECOND_PANEL;
}

bool IsPanelButton(const int id, const int panel)
{
    const int base = PanelBase(panel);
    return id >= base && id < base + 7;
}

// Accepts any id, including the -1 used for no button, and gives null when it is out of range or
// was not created. The navigation code relies on this to name buttons freely.
CItem* ButtonItem(const CTWork_PartyInfoWnd& work, const int id)
{
    return id >= 0 && id < PARTY_WND_BUTTONS ? work.buttons[static_cast<size_t>(id)].item : nullptr;
}

// Creates a button under the root and records it with a normal look. The id is also the index in
// work.buttons, which is how notices and drawing find the entry again.
HRESULT MakeButton(CTWork_PartyInfoWnd& work, const int id, const POINT origin, const ButtonPlace& place,
                   const std::array<DWORD, GsUIF::NAV_WORD_COUNT>& navigation)
{
    const GsUIF::ItemDesc desc{static_cast<WORD>(id),
                               GsUIF::STYLE_FOCUSABLE,
                               origin.x + place.x,
                               origin.y + place.y,
                               place.width,
                               place.height,
                               {navigation[0], navigation[1], navigation[2], navigation[3]},
                               0,
                               0};
    CItem* const item = work.control->CreateItem(work.root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
    if (!item)
        return Fail(SRC_LOC, E_FAIL);
    work.buttons[static_cast<size_t>(id)] = {item, PARTY_BUTTON_NORMAL};
    return S_OK;
}

constexpr std::array<DWORD, GsUIF::NAV_WORD_COUNT> kNoNavigation = {GsUIF::NAV_NONE, GsUIF::NAV_NONE,
                                                                     GsUIF::NAV_NONE, GsUIF::NAV_NONE};
// Default links for panel buttons, following the order among the siblings. The ends and the
// sideways links are replaced once every button exists.
constexpr std::array<DWORD, GsUIF::NAV_WORD_COUNT> kSiblingNavigation = {
    GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING};

HRESULT MakeDecisionButtons(CTWork_PartyInfoWnd& work)
{
    const POINT origin = work.Origin(0);
    // With a single button there is neither cancel nor any tab, so the decide button is centred
    // and the rest is skipped.
    if (work.singleButton)
        return MakeButton(work, PARTY_WND_DECIDE, origin, {144, 418, 84, 25}, kNoNavigation);
    if (const HRESULT hr = MakeButton(work, PARTY_WND_DECIDE, origin, {80, 418, 84, 25}, kNoNavigation); FAILED(hr))
        return hr;
    if (const HRESULT hr = MakeButton(work, PARTY_WND_CANCEL, origin, {187, 418, 110, 25}, kNoNavigation); FAILED(hr))
        return hr;
    // One tab per unit, 37 apart: the third starts at 81 + 74 = 155.
    for (int i = 0; i < work.unitCount; ++i)
        if (const HRESULT hr = MakeButton(work, PARTY_WND_FIRST_TAB + i, origin, {81 + 37 * i, 373, 29, 29},
                                          kNoNavigation);
            FAILED(hr))
            return hr;
    return S_OK;
}

// Creates a panel's buttons from top to bottom, the order sibling navigation depends on. Single
// mode uses index 0 for the character, 1 to 3 for skills and 4 for the extra row; otherwise
// characters are 0, 2 and 4, their skills 1, 3 and 5, and the extra row 6. Skill test, bottom
// button and character lookup all assume this numbering.
HRESULT MakePanelButtons(CTWork_PartyInfoWnd& work, const int panel)
{
    const SPartyInfoParty& party = work.Party(panel);
    const int base = PanelBase(panel);
    const POINT origin = work.Origin(panel);
    const auto make = [&](const int index, const ButtonPlace& place) {
        return MakeButton(work, base + index, origin, place, kSiblingNavigation);
    };
    if (party.singleMode) {
        HRESULT hr = make(0, kSingleCharacterButton);
        // The loop condition stops at the first failure, so hr still holds that error at the end.
        for (int i = 0; i < 3 && SUCCEEDED(hr); ++i)
            hr = make(1 + i, kSingleSkillButtons[i]);
        if (SUCCEEDED(hr) && party.extra)
            hr = make(4, kSingleExtraButton);
        return hr;
    }
    HRESULT hr = S_OK;
    for (int i = 0; i < 3 && SUCCEEDED(hr); ++i) {
        hr = make(2 * i, kCharacterButtons[i]);
        if (SUCCEEDED(hr))
            hr = make(2 * i + 1, kSkillButtons[i]);
    }
    if (SUCCEEDED(hr) && party.extra)
        hr = make(6, kExtraButton);
    return hr;
}

void SetBoth(CItem* const item, const DWORD left, const DWORD right)
{
    if (!item)
        return;
    item->SetNavigationLeft(left);
    item->SetNavigationRight(right);
}

// The first tab that is not the current unit's; -1 when there is none.
int FirstOtherTab(const CTWork_PartyInfoWnd& work)
{
    if (!work.ShowsTabs())
        return -1;
    // Unit 0 is the first choice unless it is the current one, in which case unit 1 is tried.
    const int unit = work.current == 0 ? 1 : 0;
    return unit < work.unitCount ? PARTY_WND_FIRST_TAB + unit : -1;
}

// The tab of the unit `step` away, skipping the current unit's, wrapping around.
int NeighbourTab(const CTWork_PartyInfoWnd& work, const int unit, const int step)
{
    int next = unit;
    // With three units and unit 1 current, going right from tab 0 skips 1 and returns tab 2. The
    // last round arrives back at the starting unit, and if even that is the current one, the tab
    // links to itself.
    for (int i = 0; i < work.unitCount; ++i) {
        // Adding unitCount keeps the value from going negative for a step of -1: from 0 of 3 it
        // gives 2.
        next = (next + step + work.unitCount) % work.unitCount;
        if (next != work.current)
            return PARTY_WND_FIRST_TAB + next;
    }
    return PARTY_WND_FIRST_TAB + unit;
}

// Closes the vertical ring of the first panel: its bottom leads to the tabs, the tabs to decide,
// and decide or cancel back to the panel's top. Without another tab to go to, up from the decision
// buttons leads straight to the panel's bottom.
void SetDecisionNavigation(CTWork_PartyInfoWnd& work, const int firstBottom)
{
    const int otherTab = FirstOtherTab(work);
    const DWORD up = static_cast<DWORD>(otherTab >= 0 ? otherTab : firstBottom);
    CItem* const decide = ButtonItem(work, PARTY_WND_DECIDE);
    CItem* const cancel = ButtonItem(work, PARTY_WND_CANCEL);
    // A lone decide button points sideways to itself, so left and right never lead to a cancel
    // button that was not created.
    const DWORD beside = work.singleButton ? PARTY_WND_DECIDE : PARTY_WND_CANCEL;
    SetBoth(decide, beside, beside);
    SetBoth(cancel, PARTY_WND_DECIDE, PARTY_WND_DECIDE);
    for (CItem* const item : {decide, cancel}) {
        if (!item)
            continue;
        item->SetNavigationDown(PARTY_WND_FIRST_PANEL);
        item->SetNavigationUp(up);
    }
    for (int i = 0; i < work.unitCount; ++i) {
        CItem* const tab = ButtonItem(work, PARTY_WND_FIRST_TAB + i);
        if (!tab)
            continue;
        SetBoth(tab, static_cast<DWORD>(NeighbourTab(work, i, -1)), static_cast<DWORD>(NeighbourTab(work, i, 1)));
        tab->SetNavigationUp(static_cast<DWORD>(firstBottom));
        tab->SetNavigationDown(PARTY_WND_DECIDE);
    }
}

// Button base + i beside the other panel's button otherBase + i (otherBase + 3 past 3 in single mode).
void SetAcross(CTWork_PartyInfoWnd& work, const int base, const int otherBase, const SPartyInfoParty& other)
{
    for (int i = 0; i < 7; ++i) {
        // A panel in single mode has fewer rows, so rows below index 3 all lead to its last skill:
        // index 5 goes to otherBase + 3. Left and right share the target because there are only
        // two panels.
        const int beside = otherBase + (i > 3 && other.singleMode ? 3 : i);
        SetBoth(ButtonItem(work, base + i), static_cast<DWORD>(beside), static_cast<DWORD>(beside));
    }
}

void SetFirstPanelNavigation(CTWork_PartyInfoWnd& work, const int bottom)
{
    CItem* const first = ButtonItem(work, PARTY_WND_FIRST_PANEL);
    CItem* const last = ButtonItem(work, bottom);
    // These modes link the panel's ends to each other instead of to decision buttons, and return
    // before any sideways link to a second panel.
    if (work.mode == PARTY_WND_MODE_PLAYER || work.mode == PARTY_WND_MODE_ENEMY) {
        if (first)
            first->SetNavigationUp(PARTY_WND_FIRST_PANEL + 5);
        // The literals are button ids like the named constants, not indices within the panel, so
        // renumbering the buttons means changing them too.
        if (CItem* const down = ButtonItem(work, work.Party(0).singleMode ? 12 : 14))
            down->SetNavigationDown(PARTY_WND_FIRST_PANEL);
        return;
    }
    if (first)
        first->SetNavigationUp(PARTY_WND_DECIDE);
    const int otherTab = work.unitCount > 1 ? FirstOtherTab(work) : -1;
    if (last)
        last->SetNavigationDown(static_cast<DWORD>(otherTab >= 0 ? otherTab : PARTY_WND_DECIDE));
    if (work.display & PARTY_WND_SHOW_SECOND)
        SetAcross(work, PARTY_WND_FIRST_PANEL, PARTY_WND_SECOND_PANEL, work.Party(1));
}

// The second panel wraps from bottom to top within itself; it is entered and left only sideways.
void SetSecondPanelNavigation(CTWork_PartyInfoWnd& work)
{
    const int bottom = PartyInfoBottomButton(work.Party(1), PARTY_WND_SECOND_PANEL);
    if (CItem* const first = ButtonItem(work, PARTY_WND_SECOND_PANEL))
        first->SetNavigationUp(static_cast<DWORD>(bottom));
    if (CItem* const last = ButtonItem(work, bottom))
        last->SetNavigationDown(PARTY_WND_SECOND_PANEL);
    SetAcross(work, PARTY_WND_SECOND_PANEL, PARTY_WND_FIRST_PANEL, work.Party(0));
}

// Sets where the first direction key lands while nothing has the focus, in the order up, left,
// down, right of kSelectActions.
void SetEntryButtons(CTWork_PartyInfoWnd& work)
{
    const bool single = work.Party(0).singleMode != 0;
    if (work.mode == PARTY_WND_MODE_PLAYER)
        work.entryButtons = {single ? 12 : 14, single ? 12 : 14, 9, 9};
    else
        work.entryButtons = {PARTY_WND_DECIDE, PARTY_WND_FIRST_PANEL, 9, 9};
}

// The character a panel button stands for.
IBaseCharaInfo* CharacterOfButton(const SPartyInfoParty& party, const int index)
{
    // In single mode the three skill buttons belong to the one character as well, so only index 4
    // differs.
    if (party.singleMode)
        return index == 4 ? party.extra : party.single;
    if (index == 6)
        return party.extra;
    // A character and its skill share a slot: indices 2 and 3 both give slot 1. The result is null
    // for an empty slot.
    return index >= 0 && index < 6 ? party.characters[index / 2] : nullptr;
}

void FocusButton(CTWork_PartyInfoWnd& work, const int id)
{
    if (CItem* const item = ButtonItem(work, id); item && work.control)
        work.control->SetFocus(item, false);
}

int DefaultButton(const CTWork_PartyInfoWnd& work)
{
    // The -1 finds no item in FocusButton, so these modes open without a focused button.
    if (work.mode == PARTY_WND_MODE_PLAYER || work.mode == PARTY_WND_MODE_ENEMY)
        return -1;
    if (!(work.display & PARTY_WND_SHOW_BUTTONS))
        return PARTY_WND_FIRST_PANEL;
    // Cancel takes the focus when both buttons exist, so confirming takes a deliberate move.
    return work.singleButton ? PARTY_WND_DECIDE : PARTY_WND_CANCEL;
}

void FocusOnEntry(CTWork_PartyInfoWnd& work)
{
    // The focus is placed only when the player's setting asks for it and the last input was not by
    // mouse.
    const bool autoSelect = g_SystemInf.IsAutoSelectDefault() && work.mouseMode == 0;
    if (!autoSelect || work.busy || work.disabledByOpener)
        return;
    // The remembered button may be gone after a rebuild with a different layout, for instance
    // without an extra row; the default is used then.
    if (work.focus.IsSet() && ButtonItem(work, work.focus.GetId()))
        FocusButton(work, work.focus.GetId());
    else
        FocusButton(work, DefaultButton(work));
}

bool InsideFirstPanel(const CTWork_PartyInfoWnd& work)
{
    const POINT origin = work.Origin(0);
    const LONG x = g_InputPlus.GetMouseX();
    const LONG y = g_InputPlus.GetMouseY();
    // Left and top edges count as inside, right and bottom edges as outside.
    return x >= origin.x && x < origin.x + PARTY_WND_PANEL_WIDTH && y >= origin.y &&
           y < origin.y + PartyInfoPanelHeight(work, 0);
}

// Handles a decision outside swapping by choosing the next state; for panel buttons it also
// records id, panel and character for PartyInfoScreenRequest.
void DecideFree(CTWork_PartyInfoWnd& work, const int id)
{
    if (id == PARTY_WND_DECIDE) {
        work.state = 17;
    } else if (id == PARTY_WND_CANCEL) {
        work.state = 18;
    } else if (id >= PARTY_WND_FIRST_TAB && id < PARTY_WND_FIRST_PANEL) {
        work.current = id - PARTY_WND_FIRST_TAB;
        work.state = 15;
    } else {
        const int panel = IsPanelButton(id, 0) ? 0 : 1;
        const SPartyInfoParty& party = work.Party(panel);
        const int index = id - PanelBase(panel);
        const IBaseCharaInfo* const character = CharacterOfButton(party, index);
        work.decidedId = id;
        work.decidedPanel = panel;
        // An id of 0 stands for an empty slot.
        work.decidedChara = character ? character->GetId() : 0;
        // Where swapping is not offered, a character button leads directly to the status request:
        // the second panel, single mode, the enemy mode, or the opener's option.
        const bool statusAtOnce = panel == 1 || party.singleMode || work.mode == PARTY_WND_MODE_ENEMY ||
                                  (work.options & PARTY_WND_OPTION_STATUS_AT_ONCE);
        if (IsPartyInfoSkillButton(party, index))
            work.state = 19;
        else if (statusAtOnce)
            work.state = 20;
        else {
            // Otherwise the first decision only picks a swap partner; index 4 is slot 2. The
            // status is reached by deciding on the same slot again.
            work.selectedSlot = index / 2;
            work.state = 11;
        }
    }
}

// Handles the second decision of a swap: another slot becomes the target, the same slot asks for
// its status, and anything outside the first panel's slots ends the swap.
void DecideWhileSwapping(CTWork_PartyInfoWnd& work, const int id)
{
    const int slot = (id - PARTY_WND_FIRST_PANEL) / 2;
    // Ids below the panel give a meaningless slot, which is harmless because the panel test comes
    // first. The extra row has index 6, hence slot 3, and is caught by the second test.
    if (!IsPanelButton(id, 0) || slot >= PARTY_WND_ROLES) {
        work.state = 14;
    } else if (slot == work.selectedSlot) {
        const IBaseCharaInfo* const character = work.Party(0).characters[slot];
        work.decidedId = id;
        work.decidedPanel = 0;
        work.decidedChara = character ? character->GetId() : 0;
        work.state = 20;
    } else {
        work.swapTarget = slot;
        work.state = 13;
    }
}

void Decide(CTWork_PartyInfoWnd& work, const int id, const bool byMouse)
{
    // Read before the handlers run, as they overwrite the state.
    const bool swapping = work.state == 12;
    if ((work.state != 10 && !swapping) || work.busy || work.disabledByOpener)
        return;
    // Written directly rather than through SetLook, so a greyed button also takes the focused look
    // when it is decided on.
    work.buttons[static_cast<size_t>(id)].look = PARTY_BUTTON_FOCUSED;
    work.mouseMode = byMouse ? 1 : 0;
    work.focus.SetFlag();
    if (swapping)
        DecideWhileSwapping(work, id);
    else
        DecideFree(work, id);
    RequestSystemSound(1);
}

// Greyed is kept through focus and press notices; rebuilding the buttons resets it.
void SetLook(PartyInfoButton& button, const int look)
{
    if (button.look != PARTY_BUTTON_GREYED)
        button.look = look;
}

// Collects the characters of all units, not only the current one, in unit and slot order.
void PushUnits(CTWork_PartyInfoWnd& work)
{
    for (int u = 0; u < work.unitCount; ++u)
        for (int slot = 0; slot < PARTY_WND_ROLES; ++slot)
            if (IBaseCharaInfo* const character = work.units[static_cast<size_t>(u)]->GetChara(static_cast<UINT>(slot)))
                work.screenRequest.PushCharaInfo(character);
}

// The party's three characters, or its single character, skipping empty slots.
void PushParty(CTWork_PartyInfoWnd& work, const SPartyInfoParty& party, const bool singleOnce, const bool extra)
{
    if (party.singleMode && singleOnce) {
        if (party.single)
            work.screenRequest.PushCharaInfo(party.single);
    } else {
        for (int slot = 0; slot < PARTY_WND_ROLES; ++slot)
            if (IBaseCharaInfo* const character = party.singleMode ? party.single : party.characters[slot])
                work.screenRequest.PushCharaInfo(character);
    }
    if (extra && party.extra)
        work.screenRequest.PushCharaInfo(party.extra);
}

int PositionOfDecided(const CTWork_PartyInfoWnd& work)
{
    const std::vector<IBaseCharaInfo*>& list = work.screenRequest.characters;
    const auto found = std::find_if(list.begin(), list.end(), [&](const IBaseCharaInfo* character) {
        return character->GetId() == work.decidedChara;
    });
    // Falls back to the first entry when the character is not in the list.
    return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

void FillScreenRequest(CTWork_PartyInfoWnd& work, const bool skill)
{
    const SPartyInfoParty& party = work.Party(work.decidedPanel);
    const bool battle = work.mode == PARTY_WND_MODE_BATTLE;
    if (skill && battle) {
        PushParty(work, party, false, true);
        const int index = work.decidedId - PanelBase(work.decidedPanel);
        // Turns the button into a list position. In single mode skills 1 to 3 become 0 to 2 and
        // the extra row 4 becomes 3; otherwise index 5 gives 2 and the extra row 6 gives 3. This
        // counts on all slots being filled, since empty ones are not pushed.
        work.screenRequest.current = party.singleMode ? index - 1 : index / 2;
        return;
    }
    // The second panel and battle list only the party concerned, while the first panel outside
    // battle offers every unit's characters.
    if (work.decidedPanel == 1 || battle)
        PushParty(work, party, true, false);
    else
        PushUnits(work);
    work.screenRequest.current = PositionOfDecided(work);
}

}  // namespace

// The drawing code uses this to choose the glow frame, and the input code to tell a skill request
// from a character choice.
bool IsPartyInfoSkillButton(const SPartyInfoParty& party, const int index)
{
    if (party.singleMode)
        return index != 0;
    return index % 2 == 1 || index >= 6;
}

// Id of the lowest button, which depends on whether the extra row was created; the vertical links
// end here.
int PartyInfoBottomButton(const SPartyInfoParty& party, const int base)
{
    if (party.singleMode)
        return base + (party.extra ? 4 : 3);
    return base + (party.extra ? 6 : 5);
}

HRESULT BuildPartyInfoButtons(CTWork_PartyInfoWnd& work)
{
    if (!work.root || !work.control)
        return Fail(SRC_LOC, E_FAIL);
    // Input stays blocked and the root hidden until EnterPartyInfoInput, also when building fails
    // halfway.
    work.busy = true;
    work.ShowRoot(false);
    work.root->DestroyChildren();
    // Cleared together with the children, as the entries would otherwise keep pointers to
    // destroyed items. This also resets every look, including greyed.
    work.buttons = {};
    if (work.display & PARTY_WND_SHOW_BUTTONS)
        if (const HRESULT hr = MakeDecisionButtons(work); FAILED(hr))
            return hr;
    for (int panel = 0; panel < 2; ++panel)
        if (work.display & (panel == 0 ? PARTY_WND_SHOW_FIRST : PARTY_WND_SHOW_SECOND))
            if (const HRESULT hr = MakePanelButtons(work, panel); FAILED(hr))
                return hr;
    // Links are set on existing items and missing ones are skipped, so this has to follow the
    // creation of both panels.
    SetPartyInfoNavigation(work);
    return S_OK;
}

void SetPartyInfoNavigation(CTWork_PartyInfoWnd& work)
{
    const int firstBottom = PartyInfoBottomButton(work.Party(0), PARTY_WND_FIRST_PANEL);
    SetDecisionNavigation(work, firstBottom);
    SetFirstPanelNavigation(work, firstBottom);
    if (work.display & PARTY_WND_SHOW_SECOND)
        SetSecondPanelNavigation(work);
    SetEntryButtons(work);
}

// Opens input again after a build and moves to the given state.
void EnterPartyInfoInput(CTWork_PartyInfoWnd& work, const int next)
{
    // Must come before FocusOnEntry, which does nothing while the window is busy.
    work.busy = false;
    if (!work.disabledByOpener)
        work.ShowRoot(true);
    FocusOnEntry(work);
    work.focus.ClearFlag();
    work.state = next;
}

// Greys everything except the character buttons of the first panel, the only valid swap partners,
// and moves the keyboard entry points to them.
void GreyForSwap(CTWork_PartyInfoWnd& work)
{
    for (int id = 0; id < PARTY_WND_BUTTONS; ++id) {
        const bool characterButton =
            IsPanelButton(id, 0) && !IsPartyInfoSkillButton(work.Party(0), id - PARTY_WND_FIRST_PANEL);
        if (!characterButton)
            work.buttons[static_cast<size_t>(id)].look = PARTY_BUTTON_GREYED;
    }
    const bool single = work.Party(0).singleMode != 0;
    work.entryButtons = {single ? 9 : 13, single ? 9 : 13, 9, 9};
}

// Handles keys that belong to no button: cancelling first, then paging through the units. A window
// with a single button cannot be cancelled this way.
HRESULT PartyInfoInput(CTWork_PartyInfoWnd& work)
{
    if (work.busy || work.disabledByOpener)
        return S_OK;
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if ((pressed & SLG_WINDOW_CANCEL_ACTIONS) && !work.singleButton) {
        const bool byMouse = (pressed & SLG_WINDOW_RIGHT_CLICK) != 0;
        work.mouseMode = byMouse ? 1 : 0;
        work.focus.SetFlag();
        int code = work.focus.IsSet() ? PARTY_WND_CANCEL_KEYS_FOCUSED : PARTY_WND_CANCEL_KEYS;
        // For a right click the code tells the parent whether the pointer was over the first
        // panel.
        if (byMouse)
            code = InsideFirstPanel(work) ? PARTY_WND_CANCEL_MOUSE_INSIDE : PARTY_WND_CANCEL_MOUSE_OUTSIDE;
        work.request = {work.task, PARTY_WND_REQUEST_CANCEL, reinterpret_cast<void*>(static_cast<INT_PTR>(code)), 0};
        // A nonzero answer means the parent took over the cancel, so the window stays in its
        // state. Otherwise it closes by itself or, with waitAfterCancel, hides and waits in state
        // 24.
        if (work.task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&work.request)) != 0) {
            work.focus.ClearFlag();
        } else if (work.waitAfterCancel) {
            work.busy = true;
            work.ShowRoot(false);
            work.state = 24;
        } else {
            RequestSystemSound(2);
            work.state = 18;
        }
        return S_OK;
    }
    if (!work.ShowsTabs() || work.unitCount <= 1)
        return S_OK;
    // Previous wins if both paging keys are pressed in the same frame.
    const int step = (pressed & kPagePrevious) ? -1 : (pressed & kPageNext) ? 1 : 0;
    if (step == 0)
        return S_OK;
    // Wraps at both ends: from unit 0 of 3, previous gives 2. State 15 is the same one a click on
    // a tab leads to.
    work.current = (work.current + step + work.unitCount) % work.unitCount;
    work.focus.SetFlag();
    work.mouseMode = 0;
    RequestSystemSound(1);
    work.state = 15;
    return S_OK;
}

HRESULT PartyInfoSwapInput(CTWork_PartyInfoWnd& work)
{
    if (g_InputPlus.GetActionPressed() & SLG_WINDOW_CANCEL_ACTIONS) {
        work.focus.SetFlag();
        RequestSystemSound(2);
        work.state = 14;
    }
    return S_OK;
}

// Exchanges the two picked slots in the window's own party first, then in the real data: through
// the parent in battle, directly in the unit otherwise.
HRESULT PartyInfoSwap(CTWork_PartyInfoWnd& work)
{
    const int a = work.selectedSlot;
    const int b = work.swapTarget;
    // Both slots must have been picked; -1 marks an unset one.
    if (a < 0 || b < 0)
        return Fail(SRC_LOC, E_FAIL);
    SPartyInfoParty& party = work.Party(0);
    std::swap(party.characters[a], party.characters[b]);
    if (work.mode == PARTY_WND_MODE_BATTLE) {
        work.request = {work.task, PARTY_WND_REQUEST_SWAP, reinterpret_cast<void*>(static_cast<INT_PTR>(a)), b};
        work.task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&work.request));
    } else {
        CSLGUnit* const unit = work.CurrentUnit();
        if (!unit)
            return Fail(SRC_LOC, E_FAIL);
        if (const HRESULT hr = unit->SwapChara(static_cast<UINT>(a), static_cast<UINT>(b)); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // Also ends the swap glow, which is drawn while selectedSlot is 0 or more.
    work.selectedSlot = -1;
    work.state = 14;
    return S_OK;
}

// Asks the parent to open the skill or status screen for the recorded decision. The buttons are
// rebuilt first, so the window is already hidden and blocked when the parent acts.
HRESULT PartyInfoScreenRequest(CTWork_PartyInfoWnd& work, const bool skill)
{
    const bool swapping = work.selectedSlot >= 0;
    if (const HRESULT hr = BuildPartyInfoButtons(work); FAILED(hr))
        return hr;
    CExclScreenCall& call = work.screenRequest;
    call.Reset();
    call.Init();
    call.kind = skill ? EXCL_SCREEN_SKILL : EXCL_SCREEN_STATUS;
    call.mode = 0;
    FillScreenRequest(work, skill);
    const DWORD kind = skill ? PARTY_WND_REQUEST_SKILL_PANEL : PARTY_WND_REQUEST_SCREEN;
    // The result starts as E_FAIL, so a parent that answers without filling it in counts as a
    // failure.
    work.request = {work.task, kind, &call, E_FAIL};
    if (work.task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&work.request)) == 0) {
        ReportMessage(SRC_LOC, REPORT_INFO, skill ? "スキル表示が無視されました。" : "ステータス表示が無視されました。");
        // An ignored status request made during a swap goes to state 14, where cancelling a swap
        // also leads; any other goes to 9.
        work.state = !skill && swapping ? 14 : 9;
        return S_OK;
    }
    if (const HRESULT opened = static_cast<HRESULT>(work.request.second); FAILED(opened))
        return ReportErrorHResult(SRC_LOC, opened);
    work.selectedSlot = work.swapTarget = -1;
    work.state = 24;
    return S_OK;
}

void CTWork_PartyInfoWnd::OnChildNotice(const GsUIF::ItemNotifyInfo& notice)
{
    const int id = notice.sender->Id();
    // Ids beyond the button table have no entry and are ignored.
    if (id >= PARTY_WND_BUTTONS)
        return;
    PartyInfoButton& button = buttons[static_cast<size_t>(id)];
    switch (notice.code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        SetLook(button, PARTY_BUTTON_FOCUSED);
        blinkMs = 0;
        mouseMode = notice.code == GsUIF::NT_FOCUS_BY_POINTER ? 1 : 0;
        // While the focus is locked, the remembered id stays as it is and no sound is played,
        // though the look still changes.
        if (!focus.IsLocked()) {
            focus.SetIfUnlocked(static_cast<WORD>(id));
            RequestSystemSound(0);
        }
        break;
    case GsUIF::NT_PRESSED:
        SetLook(button, PARTY_BUTTON_PRESSED);
        blinkMs = 0;
        break;
    case GsUIF::NT_FOCUS_LOST:
        // A locked focus keeps both its id and the button's focused look when the item loses
        // focus.
        if (!focus.IsLocked()) {
            focus.ClearIfUnlocked();
            SetLook(button, PARTY_BUTTON_NORMAL);
        }
        break;
    case kNoticeReleased:
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        SetLook(button, PARTY_BUTTON_NORMAL);
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        // A click counts as mouse input, a decide notice as keys; FocusOnEntry later depends on
        // this.
        Decide(*this, id, notice.code == GsUIF::NT_CLICKED);
        break;
    default:
        break;
    }
}

// Picks the button for the first direction key. Held keys count as well as new ones, and of
// several the first in the order up, left, down, right wins. The result is null if that button was
// not created.
GsUIF::CItem* CTWork_PartyInfoWnd::EntryCandidate(bool) const
{
    const DWORD actions = g_InputPlus.GetActionHeld() | g_InputPlus.GetActionPressed();
    int direction = kEntryDown;
    for (int i = 0; i < 4; ++i) {
        if (actions & kSelectActions[i]) {
            direction = i;
            break;
        }
    }
    return ButtonItem(*this, entryButtons[static_cast<size_t>(direction)]);
}
