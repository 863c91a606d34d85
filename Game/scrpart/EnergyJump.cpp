/*
 * Shows a window in which the player picks one place from a list, and leaves the pick in the
 * caller's list. The task's move function runs one state a frame: SetUp starts the loads, Loading
 * builds the sprites, FadeIn, Input and Closing follow. In Input, mouse or keys are turned into a
 * focus target, and Act applies it. Rows are numbered by their position on screen, and firstEntry
 * links them to the entries, so the row marks lose their meaning when the list scrolls.
 */
#include "Game/scrpart/EnergyJump.h"

#include <algorithm>
#include <cstdio>

#include "Common/DirectGraphics/Texture.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr float kFadeSeconds = 0.4f;
constexpr RECT kBackground{1, 1, 321, 381};
// By state: normal, focused, pressed, disabled.
constexpr RECT kOkLooks[4] = {{324, 31, 435, 59}, {324, 61, 435, 89}, {324, 91, 435, 119}, {324, 1, 435, 29}};
constexpr RECT kCancelLooks[4] = {
    {324, 151, 435, 179}, {324, 181, 435, 209}, {324, 211, 435, 239}, {324, 121, 435, 149}};
constexpr RECT kScrollUpLooks[4] = {
    {353, 241, 380, 261}, {382, 241, 409, 261}, {411, 241, 438, 261}, {324, 241, 351, 261}};
constexpr RECT kScrollDownLooks[4] = {
    {353, 263, 380, 283}, {382, 263, 409, 283}, {411, 263, 438, 283}, {324, 263, 351, 283}};
// Hovered, pressed, chosen.
constexpr RECT kHighlights[3] = {{1, 384, 231, 411}, {1, 442, 231, 469}, {1, 413, 231, 440}};
constexpr POINT kOkAt{50, 326};
constexpr POINT kCancelAt{166, 326};
constexpr POINT kScrollUpAt{218, 300};
constexpr POINT kScrollDownAt{246, 300};
constexpr POINT kFirstRowAt{49, 67};
constexpr int kRowPitch = 27;
constexpr SIZE kRowSize{230, 27};

// Row 2 of a window at 0, 0 lies at 49, 67 + 2 * 27 = 121. Drawing and mouse picking both use
// this, so the two stay aligned.
POINT RowAt(const POINT window, const int row)
{
    return {window.x + kFirstRowAt.x, window.y + kFirstRowAt.y + kRowPitch * row};
}

void Place(CTsuTLSquareRender& quad, const POINT window, const POINT offset)
{
    ExclPlace(quad, {window.x + offset.x, window.y + offset.y});
}

void SetPicture(CTsuTLSquareRender& quad, CVTexture* const texture, const RECT& source)
{
    quad.SetTexture(texture);
    quad.SetSrcRect(source);
}

int* TMvEnergyJump(int* const result, CTaskInfo* const task)
{
    CEnergyJumpWork* work = nullptr;
    if (FAILED(GetTaskWorkAs(task, &work)))
        return TaskFail(result, SRC_LOC, E_OBJECT_MISSING);
    // Closing clears the state function when it ends the task; a move that still comes after that
    // does nothing and answers continue.
    if (const CEnergyJumpWork::StateFunction state = work->stateFunction)
        if (const HRESULT hr = (work->*state)(); FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

// ---- the place list ----

void CEnergyJumpPlaceList::Reset()
{
    // The list holds bare pointers, so clearing it leaves the places themselves alone.
    m_places.clear();
    result = nullptr;
}

HRESULT CEnergyJumpPlaceList::Push(CSLGPlace* const place)
{
    // Refusing null here is what lets the window call GetName on its entries without a test.
    if (!place)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_places.push_back(place);
    return S_OK;
}

CSLGPlace* CEnergyJumpPlaceList::Get(const int i) const
{
    return i >= 0 && i < GetCount() ? m_places[static_cast<size_t>(i)] : nullptr;
}

// ---- the window ----

CEnergyJumpWork::~CEnergyJumpWork()
{
    ReleaseAll();
}

void CEnergyJumpWork::ReleaseAll()
{
    // The draw function is null until Loading has built the sprites, and again from here on.
    drawFunction = nullptr;
    for (EnergyJumpEntry& entry : entries)
        entry.texture = nullptr;
    for (EnergyJumpRow& row : rows)
        row.sprite.SetTexture(nullptr);
    background.SetTexture(nullptr);
    // The loaders are cleared after the row sprites and entries have dropped the textures taken
    // from them.
    pictures.Clear();
    names.Clear();
}

HRESULT CEnergyJumpWork::SetUp()
{
    if (!list)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The entries copy the list in its order at this moment; places pushed later do not appear in
    // the window.
    entries.clear();
    for (int i = 0; i < list->GetCount(); ++i)
        entries.push_back({list->Get(i), nullptr, 0, 0});
    if (const HRESULT hr = pictures.AddEntry(ENERGY_JUMP_ARCHIVE, ENERGY_JUMP_CONTENT, 1); FAILED(hr))
        return hr;
    if (const HRESULT hr = pictures.StartLoad(); FAILED(hr))
        return hr;
    // The name pictures have a loader of their own, with one picture for each entry, found by the
    // place's name plus .png. Loading builds the same string to look it up, so both must change
    // together.
    names.SetArchiveName(SLG_PLACE_PICTURE_ARCHIVE);
    for (const EnergyJumpEntry& entry : entries) {
        char name[TSU_LOAD_PATH_SIZE];
        std::snprintf(name, sizeof name, "%s.png", entry.place->GetName());
        if (const HRESULT hr = names.AddEntry(SLG_PLACE_NAME_PICTURES, name, 1); FAILED(hr))
            return hr;
    }
    if (const HRESULT hr = names.StartLoad(); FAILED(hr))
        return hr;
    Next(&CEnergyJumpWork::Loading);
    return S_OK;
}

HRESULT CEnergyJumpWork::Loading()
{
    // Both polled every frame, so that neither keeps finished jobs waiting.
    const int windowDone = pictures.PollLoad();
    if (!names.PollLoad() || !windowDone)
        return S_OK;
    for (EnergyJumpEntry& entry : entries) {
        char name[TSU_LOAD_PATH_SIZE];
        std::snprintf(name, sizeof name, "%s.png", entry.place->GetName());
        const TsuLoadEntry* const loaded = names.FindEntry(SLG_PLACE_NAME_PICTURES, name);
        // A picture that is missing or not done leaves the entry with a null texture and size 0.
        // Its row still exists and can be chosen.
        if (!loaded || !loaded->done)
            continue;
        entry.texture = loaded->slot.videoTexture;
        entry.width = loaded->slot.pictureSize.cx;
        entry.height = loaded->slot.pictureSize.cy;
    }
    const TsuLoadEntry* const window = pictures.FindEntry(ENERGY_JUMP_ARCHIVE, ENERGY_JUMP_CONTENT);
    BuildSprites(window ? window->slot.videoTexture : nullptr);
    firstEntry = 0;
    BuildRows();
    SetupInterpolator(fade, kFadeSeconds, 0, 1, 0);
    // The fade starts at 0, and the sprites must have that alpha before the draw function is set,
    // or the window would flash up for a frame.
    SetAlpha(0);
    pressedRow = chosenRow = hoveredRow = NONE;
    // The keys start on the first row, or on cancel when the list is empty.
    keyFocus = visibleRows > 0 ? EnergyJumpFocus{GROUP_LIST, 0} : EnergyJumpFocus{GROUP_BUTTONS, BUTTON_CANCEL};
    ResetButtons();
    drawFunction = &CEnergyJumpWork::Draw;
    Next(&CEnergyJumpWork::FadeIn);
    return S_OK;
}

// The window's parts are all cut from one picture. The highlights get no place here, because Draw
// moves them to the marked rows.
void CEnergyJumpWork::BuildSprites(CVTexture* const window)
{
    SetPicture(background, window, kBackground);
    Place(background, at, {0, 0});
    SetPicture(buttons[BUTTON_OK].sprite, window, kOkLooks[0]);
    Place(buttons[BUTTON_OK].sprite, at, kOkAt);
    SetPicture(buttons[BUTTON_CANCEL].sprite, window, kCancelLooks[0]);
    Place(buttons[BUTTON_CANCEL].sprite, at, kCancelAt);
    SetPicture(scroll[SCROLL_UP].sprite, window, kScrollUpLooks[0]);
    Place(scroll[SCROLL_UP].sprite, at, kScrollUpAt);
    SetPicture(scroll[SCROLL_DOWN].sprite, window, kScrollDownLooks[0]);
    Place(scroll[SCROLL_DOWN].sprite, at, kScrollDownAt);
    for (size_t i = 0; i < highlights.size(); ++i)
        SetPicture(highlights[i], window, kHighlights[i]);
}

void CEnergyJumpWork::BuildRows()
{
    // Rows past the last entry get NONE and no texture. The clamp also keeps the count at 0 for an
    // empty list.
    visibleRows = std::clamp(Count() - firstEntry, 0, ENERGY_JUMP_ROWS);
    for (int i = 0; i < ENERGY_JUMP_ROWS; ++i) {
        EnergyJumpRow& row = rows[static_cast<size_t>(i)];
        row.entry = i < visibleRows ? firstEntry + i : NONE;
        const EnergyJumpEntry* const entry = row.entry == NONE ? nullptr : &entries[static_cast<size_t>(row.entry)];
        row.sprite.SetTexture(entry ? entry->texture : nullptr);
        if (entry)
            row.sprite.SetSrcRectValues(0, 0, entry->width, entry->height);
        ExclPlace(row.sprite, RowAt(at, i));
    }
}

// The clamped alpha is written into the sprites at once, so the whole window fades as one.
void CEnergyJumpWork::SetAlpha(const int value)
{
    alpha = std::clamp(value, 0, 255);
    ExclSetAlpha(background, alpha);
    for (EnergyJumpRow& row : rows)
        ExclSetAlpha(row.sprite, alpha);
    for (EnergyJumpButton& button : scroll)
        ExclSetAlpha(button.sprite, alpha);
    for (EnergyJumpButton& button : buttons)
        ExclSetAlpha(button.sprite, alpha);
    for (CTsuTLSquareRender& highlight : highlights)
        ExclSetAlpha(highlight, alpha);
}

HRESULT CEnergyJumpWork::FadeIn()
{
    const int running = StepMotionMs(fade, static_cast<DWORD>(ExclFrameMs()));
    // Half way through the fade this is 127, as the fraction of 127.5 is cut. Keys and mouse are
    // not read until the fade has ended.
    SetAlpha(static_cast<int>(fade.value * 255.0f));
    if (running)
        return S_OK;
    hoveredRow = NONE;
    Next(&CEnergyJumpWork::Input);
    return S_OK;
}

void CEnergyJumpWork::ResetButtons()
{
    for (EnergyJumpButton& button : scroll)
        button.state = BUTTON_NORMAL;
    for (EnergyJumpButton& button : buttons)
        button.state = BUTTON_NORMAL;
    if (!OkEnabled())
        buttons[BUTTON_OK].state = BUTTON_DISABLED;
}

HRESULT CEnergyJumpWork::Input()
{
    // The looks are built afresh each frame: everything goes back to normal, then Act marks the
    // one target. PickByMouse relies on this too, as it skips OK by its disabled state.
    ResetButtons();
    hoveredRow = NONE;
    const DWORD pressed = g_InputPlus.GetActionPressed();
    const int mode = UpdateMouseInputMode();
    if (pressed & (TSU_ACTION_CANCEL | TSU_ACTION_RIGHT_CLICK)) {
        // Cancel works in two stages: with a pressed row it only releases that row, and without
        // one it closes the window. The buttons are reset again because OK may depend on the row
        // just released.
        if (pressedRow != NONE) {
            pressedRow = NONE;
            ResetButtons();
        } else {
            endRequest = true;
        }
        RequestSystemSound(TSU_SOUND_REFUSED);
    } else {
        bool decided = false;
        EnergyJumpFocus target;
        if (mode == TSU_INPUT_MODE_MOUSE) {
            target = PickByMouse(&decided);
        } else {
            // Moving uses the repeating keys, so a held key walks on, while deciding needs a fresh
            // press.
            const DWORD keys = g_InputPlus.GetActionRepeat();
            target = keyFocus.group == GROUP_LIST    ? NavList(keys)
                     : keyFocus.group == GROUP_SCROLL ? NavScroll(keys)
                                                      : NavButtons(keys);
            decided = (pressed & TSU_ACTION_DECIDE) != 0;
        }
        // A cursor that touches nothing leaves the key focus where it was, so the keys carry on
        // from the last target.
        if (target.group != NONE)
            keyFocus = target;
        Act(target, decided);
    }
    if (!endRequest)
        return S_OK;
    // The chosen row is a screen position and has to go through the row's entry: with firstEntry
    // 2, row 1 means entry 3. Closing by cancel leaves chosenRow at NONE, so the result is null.
    const int entry = chosenRow == NONE ? NONE : rows[static_cast<size_t>(chosenRow)].entry;
    list->result = entry == NONE ? nullptr : entries[static_cast<size_t>(entry)].place;
    SetupInterpolator(fade, kFadeSeconds, 1, 0, 0);
    Next(&CEnergyJumpWork::Closing);
    return S_OK;
}

// Rows are tested first, then the scroll buttons, then OK and cancel, and the first hit wins. A
// click that hits none of them is turned into no decision.
EnergyJumpFocus CEnergyJumpWork::PickByMouse(bool* const decided)
{
    *decided = (g_InputPlus.GetActionPressed() & TSU_ACTION_LEFT_CLICK) != 0;
    for (int i = 0; i < visibleRows; ++i) {
        const POINT row = RowAt(at, i);
        // The tested height is 26 against a pitch of 27, which keeps the areas of neighbouring
        // rows apart.
        if (TsuCursorTouchesRect(row.x, row.y, kRowSize.cx, kRowSize.cy - 1))
            return {GROUP_LIST, i};
    }
    // When the list does not scroll the loop ends at once, so the scroll buttons cannot be hit.
    for (int b = 0; Scrolls() && b < 2; ++b)
        if (scroll[static_cast<size_t>(b)].sprite.HitTestCursor())
            return {GROUP_SCROLL, b};
    for (int b = 0; b < 2; ++b) {
        EnergyJumpButton& button = buttons[static_cast<size_t>(b)];
        // A disabled OK counts as empty space, so neither hover nor click reaches it.
        if (button.state != BUTTON_DISABLED && button.sprite.HitTestCursor())
            return {GROUP_BUTTONS, b};
    }
    *decided = false;
    return {};
}

// Used when moving up out of the buttons; with no rows to land on, the focus stays at the
// fallback.
EnergyJumpFocus CEnergyJumpWork::LastRowOr(const EnergyJumpFocus fallback) const
{
    return visibleRows > 0 ? EnergyJumpFocus{GROUP_LIST, visibleRows - 1} : fallback;
}

EnergyJumpFocus CEnergyJumpWork::OkOrCancel() const
{
    return {GROUP_BUTTONS, OkEnabled() ? BUTTON_OK : BUTTON_CANCEL};
}

EnergyJumpFocus CEnergyJumpWork::NavList(const DWORD keys) const
{
    if (visibleRows == 0)
        return {GROUP_BUTTONS, BUTTON_CANCEL};
    // The focused item may lie beyond the visible rows, so it is brought into range before it is
    // moved.
    const int row = std::clamp(keyFocus.item, 0, visibleRows - 1);
    if (keys & TSU_ACTION_UP)
        return {GROUP_LIST, std::max(row - 1, 0)};
    if (keys & TSU_ACTION_DOWN) {
        if (row < visibleRows - 1)
            return {GROUP_LIST, row + 1};
        // Down from the last visible row leaves the list rather than scrolling it. Scrolling by
        // keys takes a decision on one of the scroll buttons.
        return Scrolls() ? EnergyJumpFocus{GROUP_SCROLL, SCROLL_UP} : OkOrCancel();
    }
    return {GROUP_LIST, row};
}

EnergyJumpFocus CEnergyJumpWork::NavScroll(const DWORD keys) const
{
    if (keys & TSU_ACTION_UP)
        return LastRowOr(keyFocus);
    if (keys & TSU_ACTION_DOWN)
        return OkOrCancel();
    if (keys & (TSU_ACTION_LEFT | TSU_ACTION_RIGHT))
        return {GROUP_SCROLL, 1 - keyFocus.item};
    return keyFocus;
}

EnergyJumpFocus CEnergyJumpWork::NavButtons(const DWORD keys) const
{
    // OK loses the focus when the pressed row is released under it.
    const EnergyJumpFocus current = keyFocus.item == BUTTON_OK && !OkEnabled() ? OkOrCancel() : keyFocus;
    if (keys & TSU_ACTION_UP)
        return Scrolls() ? EnergyJumpFocus{GROUP_SCROLL, SCROLL_UP} : LastRowOr(current);
    if (keys & (TSU_ACTION_LEFT | TSU_ACTION_RIGHT)) {
        const int other = 1 - current.item;
        // Cancel can be reached at any time, OK only while it is enabled; otherwise the focus
        // stays on cancel.
        if (other == BUTTON_CANCEL || OkEnabled())
            return {GROUP_BUTTONS, other};
    }
    return current;
}

void CEnergyJumpWork::Act(const EnergyJumpFocus target, const bool decided)
{
    // The previous focus is kept so that hovering sounds once on arrival and not on each frame.
    // Leaving for empty space also counts as a change, so coming back sounds again.
    previousFocus = focus;
    focus = target;
    if (target.group == NONE)
        return;
    // A decision's sound is the frame's, not the hover's.
    if (!decided && !(target == previousFocus))
        RequestSystemSound(TSU_SOUND_CHANGED);
    switch (target.group) {
    case GROUP_LIST:
        hoveredRow = target.item;
        if (decided)
            DecideRow(target.item);
        break;
    case GROUP_SCROLL: {
        EnergyJumpButton& button = scroll[static_cast<size_t>(target.item)];
        button.state = decided ? BUTTON_PRESSED : BUTTON_FOCUSED;
        if (decided)
            Scroll(target.item == SCROLL_UP ? -1 : 1);
        break;
    }
    default: {
        EnergyJumpButton& button = buttons[static_cast<size_t>(target.item)];
        button.state = decided ? BUTTON_PRESSED : BUTTON_FOCUSED;
        if (!decided)
            break;
        if (target.item == BUTTON_OK) {
            // OK confirms the row pressed earlier, whereas cancel leaves chosenRow alone. Input
            // reads the end request right after Act returns.
            chosenRow = pressedRow;
            RequestSystemSound(TSU_SOUND_DECIDED);
        } else {
            RequestSystemSound(TSU_SOUND_REFUSED);
        }
        endRequest = true;
        break;
    }
    }
}

// The first decision on a row presses it, and a second one on the same row chooses it and closes
// the window. Deciding on row 1 and then on row 3 only moves the press to row 3.
void CEnergyJumpWork::DecideRow(const int row)
{
    RequestSystemSound(TSU_SOUND_DECIDED);
    if (row == pressedRow) {
        chosenRow = row;
        endRequest = true;
        return;
    }
    pressedRow = row;
}

void CEnergyJumpWork::Scroll(const int step)
{
    const int next = firstEntry + step;
    // The last page must stay full: with two entries more than rows, firstEntry runs from 0 to 2.
    // With fewer entries than rows the upper limit is negative and both directions are refused.
    if (next < 0 || next > Count() - ENERGY_JUMP_ROWS) {
        RequestSystemSound(TSU_SOUND_REFUSED);
        return;
    }
    firstEntry = next;
    BuildRows();
    RequestSystemSound(TSU_SOUND_DECIDED);
    // The marks are screen rows, which now show other places. Left as they were, a press made
    // before scrolling would confirm a different place.
    hoveredRow = pressedRow = chosenRow = NONE;
}

HRESULT CEnergyJumpWork::Closing()
{
    const int running = StepMotionMs(fade, static_cast<DWORD>(ExclFrameMs()));
    SetAlpha(static_cast<int>(fade.value * 255.0f));
    if (running)
        return S_OK;
    // ReleaseAll also clears the draw function, so the textures are not drawn after they are gone.
    // The result was already stored when Input started the fade.
    ReleaseAll();
    stateFunction = nullptr;
    task->End();
    return S_OK;
}

HRESULT CEnergyJumpWork::Draw()
{
    ExclDrawQuad(background);
    // The order matches the highlight sprites. Where marks share a row, chosen lies over pressed
    // and pressed over hovered, and the name pictures are drawn later on top of them.
    const int marked[3] = {hoveredRow, pressedRow, chosenRow};
    for (size_t i = 0; i < highlights.size(); ++i) {
        if (marked[i] == NONE)
            continue;
        ExclPlace(highlights[i], RowAt(at, marked[i]));
        ExclDrawQuad(highlights[i]);
    }
    for (int i = 0; i < visibleRows; ++i)
        ExclDrawQuad(rows[static_cast<size_t>(i)].sprite);
    // The looks and the buttons below are paired by index, so both arrays must keep the same
    // order. The button's state then picks one of its four looks.
    const RECT* const looks[4] = {kScrollUpLooks, kScrollDownLooks, kOkLooks, kCancelLooks};
    EnergyJumpButton* const all[4] = {&scroll[SCROLL_UP], &scroll[SCROLL_DOWN], &buttons[BUTTON_OK],
                                      &buttons[BUTTON_CANCEL]};
    for (int i = 0; i < 4; ++i) {
        all[i]->sprite.SetSrcRect(looks[i][std::clamp(all[i]->state, 0, 3)]);
        ExclDrawQuad(all[i]->sprite);
    }
    return S_OK;
}

// The window keeps the pointer to the list and writes the result into it when the choice is made,
// so the list must outlive the window. The result is null from the start and stays null after a
// cancel.
HRESULT TMakeEnergyJumpWindow(CTaskInfo** const slot, CTaskInfo* const parent, CEnergyJumpPlaceList* const list,
                              const int x, const int y, const DWORD mvPrio, const DWORD drPrio)
{
    if (!slot || !list)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto setup = [list, x, y](CEnergyJumpWork& work, CTaskInfo* task) {
        work.task = task;
        work.list = list;
        work.at = {x, y};
        list->result = nullptr;
        return S_OK;
    };
    return MakeTask<CEnergyJumpWork>(SRC_LOC, slot, parent, "CEnergyJumpWork",
                                     {.release = ExclScreenRelease<CEnergyJumpWork>,
                                      .move = TMvEnergyJump,
                                      .draw = ExclScreenDraw<CEnergyJumpWork>,
                                      .mvPrio = mvPrio,
                                      .drPrio = drPrio,
                                      .show = true,
                                      .setupReport = TaskSetupReport::Plain},
                                     setup);
}
