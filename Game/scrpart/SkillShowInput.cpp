// The skill screen's input: slots, character icons and tabs in its main
// state, the card's pages and choices in its card state, and the learning of
// a permanent will's skill with its questions.

#include "Game/scrpart/SkillShow.h"

#include <algorithm>

#include "Common/SoundControl/StaticSe.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

// Turns mouse and key input into focus moves, choices and requests for the skill screen. A frame's
// input first picks an item of a group, then either hovers it or acts on it, and several actions
// just set a flag such as learnNow, leaveRequest or exitAction. ServeRequests turns those flags
// into the next state, so a choice made while a card is open waits until the main state runs
// again. Learning is a chain of states that step a motion and name their successor, with its
// questions passing through Ask, WaitQuery and Answer.
constexpr DWORD kQueryOptions = 33;
constexpr UINT kQueryAlways = 17;
constexpr char kYes[] = "はい";
constexpr char kNo[] = "いいえ";
constexpr char kAskLearn[] = "スキルを習得しますか？";
constexpr char kAskOverwrite[] = "スキルの上書きしますがよろしいでしょうか？";
constexpr char kAskLeave[] = "スキルを習得していませんがよろしいでしょうか？";
constexpr float kShrinkSeconds = 0.4f;
constexpr float kGrowSeconds = 0.25f;
constexpr int kSlots = static_cast<int>(GOD_BEAST_SKILL_COLUMNS);

}  // namespace

// Without a god beast or outside a unit nothing may change. If the caller gave no callback, an
// all-rounder may change slots in either mode and others when the equip restriction is off. With a
// callback, the character must be an all-rounder and the callback's data must be set.
bool CSkillShowWork::CanChangeActiveSlot() const
{
    const IBaseCharaInfo* const character = Character();
    const CExclScreenCall& request = *manager->request;
    if (!godBeast || !character->HasAnyFlag(CHARA_FLAG_IN_UNIT))
        return false;
    const bool allRounder = character->HasAnyFlag(CHARA_FLAG_ALL_ROUNDER);
    if (!request.activeSlotCallback)
        return allRounder || (request.mode & EXCL_MODE_RESTRICT_EQUIP) == 0;
    return allRounder && request.activeSlotData != nullptr;
}

// Repeats the permission check itself, so BrowseCardInput can call it without asking first; when
// the change is not allowed, nothing is touched.
void CSkillShowWork::SetActiveSlot(const int type, const int slot)
{
    if (!CanChangeActiveSlot())
        return;
    Character()->SetSelectedColumn(type, slot);
    const CExclScreenCall& request = *manager->request;
    if (request.activeSlotCallback)
        request.activeSlotCallback(request.activeSlotData, type, slot);
    // Windows lie row by row, one row per type, so the row starts at type * kSlots. Setting all of
    // the row keeps a single slot marked active.
    for (int n = 0; n < kSlots; ++n)
        windows[type * kSlots + n].SetActive(n == slot);
}

// The order of the tests is the priority of the requests. True means the caller must skip its
// input this frame; hr is written only where a question or the learning starts, and otherwise
// keeps the caller's value.
bool CSkillShowWork::ServeRequests(HRESULT* const hr)
{
    // Comes before exitAction because choosing the back tab while learning can set both, and the
    // question must be answered before the exit starts. The flag stays set until Answer clears it.
    if (leaveRequest) {
        *hr = Ask(Query::Leave, kAskLeave);
        return true;
    }
    if (exitAction != NO_EXIT) {
        Next(&CSkillShowWork::Exit);
        return true;
    }
    // While browsing, the flag is just dropped and the later requests are still looked at. While
    // learning, the granted skill's card has to shrink away and be built again for the new
    // character.
    if (characterChanged) {
        characterChanged = false;
        if (IsLearning()) {
            Next(&CSkillShowWork::LearningCardSwap);
            return true;
        }
    }
    if (learnNow) {
        *hr = StartLearnNow();
        return true;
    }
    if (learnRequest) {
        *hr = Ask(Query::Learn, kAskLearn);
        return true;
    }
    return false;
}

// The pick functions may change group as they return, so the dispatch below uses the group after
// the move, not the one the frame began with.
HRESULT CSkillShowWork::MainInput()
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int mode = UpdateMouseInputMode();
    if (keys & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        // Leaving while learning needs a yes first, so the cancel key just raises the request;
        // Answer does the tab selection and the leaving.
        if (IsLearning()) {
            leaveRequest = true;
            return S_OK;
        }
        group = GROUP_TABS;
        cursor = EXCL_TAB_BACK;
        ChooseTab(EXCL_TAB_BACK);
        return S_OK;
    }
    bool decided = false;
    int item = -1;
    if (mode == TSU_INPUT_MODE_MOUSE)
        item = PickByMouse(&decided);
    else if (group == GROUP_SLOTS)
        item = NavSlots(&decided);
    else if (group == GROUP_ICONS)
        item = NavIcons(&decided);
    else
        item = NavTabs(&decided);
    // Of the four pickers, just the mouse one returns a negative item, when the pointer is over
    // nothing. The key ones return the current item even without a key, so the hover is renewed
    // each frame.
    if (item < 0)
        return S_OK;
    cursor = item;
    if (!decided) {
        Hover(item);
        return S_OK;
    }
    if (group == GROUP_SLOTS)
        ChooseSlot(item);
    else if (group == GROUP_ICONS)
        return ChooseIcon(item);
    else
        ChooseTab(item);
    return S_OK;
}

// Clears the hover of all three groups, then takes the first hit in the order slots, icons, tabs.
// It sets group together with the returned index, since the index means nothing without it.
int CSkillShowWork::PickByMouse(bool* const decided)
{
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
        if (IsUsable(n))
            windows[n].SetState(SKILL_WINDOW_NORMAL);
    manager->HoverIcon(-1);
    manager->HoverTab(-1);
    *decided = (g_InputPlus.GetActionRepeat() & TSU_ACTION_LEFT_CLICK) != 0;
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
        if (IsUsable(n) && windows[n].IsUnderCursor()) {
            group = GROUP_SLOTS;
            return n;
        }
    // The request may hold more characters than there are icons, so the smaller count bounds the
    // loop.
    const int icons = std::min(static_cast<int>(manager->request->characters.size()), EXCL_ICON_COUNT);
    for (int i = 0; targets.icons && i < icons; ++i)
        if (targets.icons[i].HitTest()) {
            group = GROUP_ICONS;
            return i;
        }
    for (int i = 0; targets.tabs && i < EXCL_TAB_COUNT; ++i)
        if (targets.tabs[i].HitTest()) {
            group = GROUP_TABS;
            return i;
        }
    *decided = false;
    // Forgets the last target, so that moving off an item and back onto it counts as a change and
    // sounds again.
    cursorTarget = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
    return -1;
}

// Down walks to the next usable slot and, past the last one, to the first icon; up stops at the
// first usable slot. With slots 3 to 5 usable, up on 3 stays on 3 and down on 5 leaves for the
// icons.
int CSkillShowWork::NavSlots(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (keys & TSU_ACTION_DOWN) {
        for (int n = cursor + 1; n < SKILL_SHOW_WINDOWS; ++n)
            if (IsUsable(n))
                return n;
        // Hover does not touch the windows once the focus is on the icons, so the highlight has to
        // be removed here.
        for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
            if (IsUsable(n))
                windows[n].SetState(SKILL_WINDOW_NORMAL);
        group = GROUP_ICONS;
        return 0;
    }
    if (keys & TSU_ACTION_UP)
        for (int n = cursor - 1; n >= 0; --n)
            if (IsUsable(n))
                return n;
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return cursor;
}

// Down leads to the first tab, up to the last usable slot. If no slot is usable, up falls through
// and the focus stays on the icons.
int CSkillShowWork::NavIcons(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int last = std::min(static_cast<int>(manager->request->characters.size()), EXCL_ICON_COUNT) - 1;
    if (keys & TSU_ACTION_DOWN) {
        manager->HoverIcon(-1);
        group = GROUP_TABS;
        return 0;
    }
    if (keys & TSU_ACTION_UP)
        for (int n = SKILL_SHOW_WINDOWS - 1; n >= 0; --n)
            if (IsUsable(n)) {
                manager->HoverIcon(-1);
                group = GROUP_SLOTS;
                return n;
            }
    // With no characters last is -1; raising it to 0 keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow.
    int index = std::clamp(cursor, 0, std::max(last, 0));
    if (keys & TSU_ACTION_RIGHT)
        index = std::min(index + 1, std::max(last, 0));
    if (keys & TSU_ACTION_LEFT)
        index = std::max(index - 1, 0);
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return index;
}

// Up leads back to the first icon. Without tab targets left and right do nothing, but the index is
// still clamped, because cursor may carry over from a group with other bounds.
int CSkillShowWork::NavTabs(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (keys & TSU_ACTION_UP) {
        manager->HoverTab(-1);
        group = GROUP_ICONS;
        return 0;
    }
    int index = std::clamp(cursor, 0, EXCL_TAB_COUNT - 1);
    if (targets.tabs && (keys & TSU_ACTION_RIGHT))
        index = StepEnabledTab(targets.tabs, index, 1);
    if (targets.tabs && (keys & TSU_ACTION_LEFT))
        index = StepEnabledTab(targets.tabs, index, -1);
    *decided = (keys & TSU_ACTION_DECIDE) != 0;
    return index;
}

// Runs each frame for the focused item; the cursor target remembers the last one, so the sound is
// requested on a change and not on each frame.
void CSkillShowWork::Hover(const int item)
{
    if (group == GROUP_SLOTS) {
        for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
            if (IsUsable(n))
                windows[n].SetState(n == item ? SKILL_WINDOW_HOVERED : SKILL_WINDOW_NORMAL);
    } else if (group == GROUP_ICONS) {
        manager->HoverIcon(item);
    } else {
        manager->HoverTab(item);
    }
    SetCursorTarget(cursorTarget, group, item);
    if (cursorTarget.current != cursorTarget.previous)
        RequestSystemSound(TSU_SOUND_CHANGED);
}

// Splits the window index into type and slot: with three slots a row, window 7 is type 2, slot 1.
// CloseCard, learning and SetActiveSlot callers later work from these selected values.
void CSkillShowWork::ChooseSlot(const int n)
{
    selected = n;
    selectedType = n / kSlots;
    selectedSlot = n % kSlots;
    for (int i = 0; i < SKILL_SHOW_WINDOWS; ++i)
        if (IsUsable(i))
            windows[i].SetState(i == n ? SKILL_WINDOW_SELECTED : SKILL_WINDOW_NORMAL);
    RequestSystemSound(TSU_SOUND_DECIDED);
    // A filled slot opens the card view, where learning can be confirmed or cancelled; an empty
    // one has nothing to compare and goes straight to the question.
    if (IsLearning()) {
        if (windows[n].entry)
            cardOpen = 0;
        else
            learnRequest = true;
        return;
    }
    // A first decision on an inactive slot makes it active, and a second one opens its card. Where
    // changing is not allowed, the first already opens the card. The permission test must stay
    // first, as it also proves godBeast is not null.
    if (CanChangeActiveSlot() && godBeast->selectedColumns[selectedType] != selectedSlot)
        SetActiveSlot(selectedType, selectedSlot);
    else
        cardOpen = 0;
}

// Choosing the current character changes nothing. Otherwise the manager switches first, and then
// the windows are filled again for the new character; characterChanged lets ServeRequests swap the
// learning card.
HRESULT CSkillShowWork::ChooseIcon(const int n)
{
    RequestSystemSound(TSU_SOUND_DECIDED);
    if (n == manager->request->current)
        return S_OK;
    manager->ChangeChara(n);
    characterChanged = true;
    if (const HRESULT hr = FillWindows(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The screen's own tab is ignored, and the permanent will tab is refused for a character without
// profile pages. Other tabs are stored in exitAction for ServeRequests to act on.
void CSkillShowWork::ChooseTab(const int n)
{
    if (n == EXCL_SCREEN_SKILL)
        return;
    if (n == EXCL_SCREEN_PERMANENT_WILL && GetProfilePageCount(*Character()) <= 0) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        return;
    }
    RequestSystemSound(TSU_SOUND_DECIDED);
    manager->SelectTab(n);
    if (n != EXCL_TAB_BACK) {
        exitAction = n;
        return;
    }
    LeaveLikeBack();
    // LeaveLikeBack may already have set exitAction; the leave request is served before it, and a
    // no takes it back.
    if (IsLearning())
        leaveRequest = true;
}

// With the hold kind the work stays and just reports back through its state word, so exitAction
// remains as it was. Callers that go on to Exit must therefore test exitAction first.
void CSkillShowWork::LeaveLikeBack()
{
    if (manager->request->openKind == EXCL_OPEN_KIND_HOLD)
        state = SKILL_SHOW_BACK_HELD;
    else
        exitAction = EXCL_TAB_BACK;
}

// Cancel drops the selection and closes the card. A decision makes the shown slot active, where
// allowed, and closes it too.
void CSkillShowWork::BrowseCardInput()
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (keys & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        selected = selectedType = selectedSlot = -1;
        for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n)
            if (IsUsable(n))
                windows[n].SetState(SKILL_WINDOW_NORMAL);
        CloseCard();
        return;
    }
    const SkillPageInput page = SkillCardPageInput(card, cursorTarget, GROUP_SLOTS);
    if (page == SkillPageInput::Turned) {
        pageTurning = true;
        turningCard = &card;
        return;
    }
    // A click on a page button that did not turn the page must not count as a decision, or it
    // would close the card under the pointer.
    if (page == SkillPageInput::Hovered || !(keys & (TSU_ACTION_DECIDE | TSU_ACTION_LEFT_CLICK)))
        return;
    SetActiveSlot(selectedType, selectedSlot);
    CloseCard();
}

int CSkillShowWork::PickPageButton(CSkillInfoPanel& panel) const
{
    for (const int button : {SKILL_PAGE_PREVIOUS, SKILL_PAGE_NEXT})
        if (panel.ButtonUnderCursor(button))
            return button;
    return -1;
}

// True means a page turn has begun and the caller must leave the highlights alone. A click on a
// button that cannot turn is treated as a hover.
bool CSkillShowWork::PageInput(CSkillInfoPanel& panel, const int button, const bool decided)
{
    if (!decided || !panel.CanTurn(button)) {
        panel.HoverButton(button);
        return false;
    }
    SkillCardTurn(panel, button);
    pageTurning = true;
    turningCard = &panel;
    return true;
}

// Up and down both toggle between the two choices. Right enters the slot's card and left the
// granted skill's card, if that card has more than one page.
void CSkillShowWork::KeysOnChoices(const DWORD keys)
{
    if (keys & (TSU_ACTION_UP | TSU_ACTION_DOWN))
        learnCursor = learnCursor == CHOICE_LEARN ? CHOICE_CANCEL : CHOICE_LEARN;
    const auto enter = [this](const int focus, const CSkillInfoPanel& panel) {
        if (panel.PageCount() <= 1)
            return;
        learnGroup = focus;
        // Starts on a button that works: on the last page next cannot turn, so the focus lands on
        // previous.
        learnCursor = panel.CanTurn(SKILL_PAGE_NEXT) ? SKILL_PAGE_NEXT : SKILL_PAGE_PREVIOUS;
    };
    if (keys & TSU_ACTION_RIGHT)
        enter(GROUP_CARD1, card);
    else if (keys & TSU_ACTION_LEFT)
        enter(GROUP_CARD2, learningCard);
    else if (keys & TSU_ACTION_DECIDE)
        ChooseChoice(learnCursor);
}

// Moves between the two page buttons of one card. Up returns to the choices from either button;
// right does so from the granted skill's card, and left from the previous button of the slot's
// card.
void CSkillShowWork::KeysOnCard(const DWORD keys, const int focus, CSkillInfoPanel& panel)
{
    if (panel.PageCount() <= 1)
        return;
    const auto toChoices = [this] {
        learnGroup = GROUP_CHOICES;
        learnCursor = CHOICE_LEARN;
    };
    if (keys & TSU_ACTION_UP) {
        toChoices();
        return;
    }
    if (keys & TSU_ACTION_RIGHT) {
        if (learnCursor == SKILL_PAGE_PREVIOUS && panel.CanTurn(SKILL_PAGE_NEXT))
            learnCursor = SKILL_PAGE_NEXT;
        else if (focus == GROUP_CARD2)
            toChoices();
        return;
    }
    if (keys & TSU_ACTION_LEFT) {
        if (learnCursor == SKILL_PAGE_NEXT && panel.CanTurn(SKILL_PAGE_PREVIOUS))
            learnCursor = SKILL_PAGE_PREVIOUS;
        else if (focus == GROUP_CARD1 && learnCursor == SKILL_PAGE_PREVIOUS)
            toChoices();
        return;
    }
    if ((keys & TSU_ACTION_DECIDE) && panel.CanTurn(learnCursor))
        PageInput(panel, learnCursor, true);
}

// Builds the highlights anew each frame: all buttons and choices are reset, input moves the focus,
// and the focused item is lit at the end.
void CSkillShowWork::LearningCardInput()
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int mode = UpdateMouseInputMode();
    if (keys & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        CloseCard();
        return;
    }
    card.ResetButtons();
    learningCard.ResetButtons();
    for (CTsuButtonRender<int>& choice : choices)
        choice.state = SKILL_BUTTON_NORMAL;
    // Indexed by learnGroup, so the order has to match GROUP_CARD1 and GROUP_CARD2.
    CSkillInfoPanel* const panels[2] = {&card, &learningCard};
    if (mode == TSU_INPUT_MODE_MOUSE) {
        if (!MouseOnLearningCard((keys & TSU_ACTION_LEFT_CLICK) != 0))
            return;
    } else if (learnGroup == GROUP_CHOICES) {
        KeysOnChoices(keys);
        // A decision may already have moved the work to another state, as Ask does. Going on would
        // replace the pressed look of the choice with the hovered one.
        if (stateFunction != &CSkillShowWork::CardInput || pageTurning)
            return;
    } else {
        KeysOnCard(keys, learnGroup, *panels[learnGroup]);
        if (pageTurning)
            return;
    }
    if (learnGroup == GROUP_CHOICES)
        choices[learnCursor].state = SKILL_BUTTON_HOVERED;
    else
        panels[learnGroup]->HoverButton(learnCursor);
    SetCursorTarget(cursorTarget, learnGroup, learnCursor);
    if (cursorTarget.current != cursorTarget.previous)
        RequestSystemSound(TSU_SOUND_CHANGED);
}

// Tries the page buttons of the granted skill's card, then those of the slot's card, then the
// choices. False covers both a pointer over nothing and a click that has acted, as in either case
// no hover is to be drawn.
bool CSkillShowWork::MouseOnLearningCard(const bool clicked)
{
    CSkillInfoPanel* const panels[2] = {&card, &learningCard};
    for (const int focus : {GROUP_CARD2, GROUP_CARD1}) {
        const int button = PickPageButton(*panels[focus]);
        if (button < 0)
            continue;
        learnGroup = focus;
        learnCursor = button;
        return !PageInput(*panels[focus], button, clicked);
    }
    for (int n = 0; n < 2; ++n) {
        if (!choices[n].HitTestCursor())
            continue;
        learnGroup = GROUP_CHOICES;
        learnCursor = n;
        if (!clicked)
            return true;
        ChooseChoice(n);
        return false;
    }
    return false;
}

// Learning prefers the first empty slot of the selected type over the slot that was opened. With
// three slots a row, type 1 covers windows 3 to 5; if 3 is filled and 4 empty, the skill goes to
// window 4, slot 1, without a question.
void CSkillShowWork::ChooseChoice(const int n)
{
    choices[n].state = SKILL_BUTTON_PRESSED;
    RequestSystemSound(TSU_SOUND_DECIDED);
    if (n == CHOICE_CANCEL) {
        CloseCard();
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const int index = selectedType * kSlots + slot;
        if (!windows[index].entry) {
            selected = index;
            selectedSlot = slot;
            learnNow = true;
            CloseCard();
            return;
        }
    }
    // The row is full, so the opened slot stays selected and is the one that a yes overwrites.
    Ask(Query::Overwrite, kAskOverwrite);
}

HRESULT CSkillShowWork::Ask(const Query kind, const LPCSTR text)
{
    query = kind;
    // Answer takes 1 as yes, so a dialog that ends without writing an answer counts as no.
    queryAnswer = 0;
    const HRESULT hr = CreateQueryDialogEs(&queryTask, task, SKILL_SHOW_MV_PRIO, SKILL_SHOW_DR_PRIO, &queryAnswer,
                                           &queryClick, text, kYes, kNo, kQueryOptions, kQueryAlways);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    Next(&CSkillShowWork::WaitQuery);
    return S_OK;
}

// The dialog's task pointer doubles as the end signal: while it is set the question is open, and
// once it is null the answer can be read.
HRESULT CSkillShowWork::WaitQuery()
{
    if (queryTask)
        return S_OK;
    Answer();
    return S_OK;
}

void CSkillShowWork::Answer()
{
    const bool yes = queryAnswer == 1;
    const Query asked = query;
    query = Query::None;
    // Set before the switch, so that a call made in one of the cases can still pick a different
    // state.
    Next(&CSkillShowWork::Main);
    switch (asked) {
    case Query::Learn:
        learnRequest = false;
        learnNow = yes;
        break;
    case Query::Overwrite:
        // The card closes on either answer; learnNow then waits for the main state.
        learnNow = yes;
        CloseCard();
        break;
    case Query::Leave:
        leaveRequest = false;
        if (!yes) {
            // The back tab may have set the exit before the question was asked; without this the
            // main state would leave despite the no.
            exitAction = NO_EXIT;
            break;
        }
        RequestSystemSound(TSU_SOUND_DECIDED);
        manager->SelectTab(EXCL_TAB_BACK);
        LeaveLikeBack();
        break;
    case Query::None:
        break;
    }
}

// Leaves open just the row of the skill's type. A skill with limited above 0 may also not replace
// one with another limited value: with 2, an entry of 2 or an empty slot stays open, while an
// entry of 0 is disabled.
void CSkillShowWork::DisableForLearning()
{
    const CSkillInfo& skill = *learning.skill;
    const int type = skill.GetTypeIndex();
    for (int n = 0; n < SKILL_SHOW_WINDOWS; ++n) {
        const GodBeastSkillSlot* const entry = windows[n].entry;
        const bool otherLimit = skill.limited > 0 && entry && entry->skill->limited != skill.limited;
        windows[n].SetState(n / kSlots != type || otherLimit ? SKILL_WINDOW_DISABLED : SKILL_WINDOW_NORMAL);
    }
    const int first = FirstUsable(type);
    // FirstUsable gives a negative index when the whole row is barred; the focus then starts on
    // the first icon, so another character can be chosen.
    group = first >= 0 ? GROUP_SLOTS : GROUP_ICONS;
    cursor = std::max(first, 0);
}

// Also entered again after each character change. A will that grants this character no skill is
// cleared from the request, and the screen goes on as a plain browser.
HRESULT CSkillShowWork::LearningIntro()
{
    const CSkillInfo* const skill = TUtilityGetLearningSkill(Character(), manager->request->will);
    if (!skill) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "permanent will %d grants no skill: the skill screen only browses",
                      manager->request->will);
        manager->request->will = 0;
        for (CTsuSkillWindow& window : windows)
            window.SetState(SKILL_WINDOW_NORMAL);
        FocusFirstSlot();
        Next(&CSkillShowWork::Main);
        return S_OK;
    }
    learning.skill = skill;
    learning.uses = skill->maxUses;
    if (const HRESULT hr = learningCard.SetSkill(Character(), &learning); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Hidden and at scale 0 until LearningCardLoad has its pictures and starts the growth.
    learningCard.param.visible = 0;
    learningCard.param.scaleX = learningCard.param.scaleY = 0;
    DisableForLearning();
    Next(&CSkillShowWork::LearningCardLoad);
    return S_OK;
}

HRESULT CSkillShowWork::LearningCardLoad()
{
    if (learningCard.loader.PollLoad() != 1)
        return S_OK;
    learningCard.ShowFirstPages();
    learningCard.param.visible = 1;
    SetupInterpolator(learningMotion, kGrowSeconds, 0, 1, 0);
    Next(&CSkillShowWork::LearningCardGrow);
    return S_OK;
}

HRESULT CSkillShowWork::LearningCardGrow()
{
    const int running = StepMotionMs(learningMotion, static_cast<DWORD>(ExclFrameMs()));
    learningCard.param.scaleX = learningCard.param.scaleY = learningMotion.value;
    if (running)
        return S_OK;
    // Prepares the shrink from 1 to 0 in advance, because LearningCardSwap steps this motion
    // without setting it up.
    SetupInterpolator(learningMotion, kShrinkSeconds, 1, 0, 0);
    Next(&CSkillShowWork::Main);
    return S_OK;
}

// The card is released after it has shrunk to nothing; LearningIntro then looks up the skill for
// the new character.
HRESULT CSkillShowWork::LearningCardSwap()
{
    const int running = StepMotionMs(learningMotion, static_cast<DWORD>(ExclFrameMs()));
    learningCard.param.scaleX = learningCard.param.scaleY = learningMotion.value;
    if (running)
        return S_OK;
    learningCard.Release();
    Next(&CSkillShowWork::LearningIntro);
    return S_OK;
}

// Needs a valid selected window, as set by ChooseSlot or ChooseChoice. The flag is cleared first
// so the request is served once.
HRESULT CSkillShowWork::StartLearnNow()
{
    learnNow = false;
    const CTsuSkillWindow& window = windows[selected];
    SetupInterpolator(learningMotion, kShrinkSeconds, 1, 0, 0);
    // The pivot is relative to the card, so the card shrinks into the slot's bar. For a window at
    // x 100 with a bar of 200 and a card at 500, it is 100 + 100 - 500 = -300.
    learningCard.param.pivotX = window.x + window.BarWidth() / 2 - learningCard.param.x;
    learningCard.param.pivotY = window.y - learningCard.param.y;
    Next(&CSkillShowWork::LearnShrink);
    return S_OK;
}

// The skill is learned once the card has vanished into the slot, and the windows are refilled
// after that so the new entry appears. A failed learning is reported and the sequence continues; a
// failed refill is returned.
HRESULT CSkillShowWork::LearnShrink()
{
    const int running = StepMotionMs(learningMotion, static_cast<DWORD>(ExclFrameMs()));
    learningCard.param.scaleX = learningCard.param.scaleY = learningMotion.value;
    if (running)
        return S_OK;
    learningCard.param.visible = 0;
    if (const HRESULT hr = TUtilityLearningSkill(Character(), manager->request->will, selectedSlot); FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = FillWindows(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    SetupInterpolator(promptZoom, kShrinkSeconds, 1, 0, 0);
    Next(&CSkillShowWork::LearnPromptOut);
    return S_OK;
}

HRESULT CSkillShowWork::LearnPromptOut()
{
    const int running = StepMotionMs(promptZoom, static_cast<DWORD>(ExclFrameMs()));
    prompt.param.scaleX = prompt.param.scaleY = promptZoom.value;
    if (!running)
        Next(&CSkillShowWork::LearnedWait);
    return S_OK;
}

// Waits for a decision, then leaves as the back tab would, but without the leave question. With
// the hold kind exitAction stays unset, so the work remains in this state with its state word
// changed.
HRESULT CSkillShowWork::LearnedWait()
{
    if (!(g_InputPlus.GetActionPressed() & (TSU_ACTION_DECIDE | TSU_ACTION_LEFT_CLICK)))
        return S_OK;
    RequestSystemSound(TSU_SOUND_DECIDED);
    manager->SelectTab(EXCL_TAB_BACK);
    LeaveLikeBack();
    if (exitAction != NO_EXIT)
        Next(&CSkillShowWork::Exit);
    return S_OK;
}
