/*
 * Runs the screen as a chain of states, where each state function names its successor through
 * Next: load, slide in, input, and from input to a page turn, a reload or the slide out. Input
 * turns the keys or the mouse into an index within the focused group, and the choices table routes
 * that index to the group's handler. A decided choice leaves its request in pageTurning, next or
 * characterChanged, which Input looks at on its following call before it reads new input.
 */
#include "Game/scrpart/TsuProfile.h"

#include <algorithm>

#include "Common/Initial.h"
#include "Common/SoundControl/StaticSe.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenInput.h"
#include "Game/scrpart/ExclScreenMaker.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr DWORD kPictureNumbers = 0;
constexpr UINT kNumberSize = 0;
constexpr UINT kNumberTable = 0;
constexpr float kSlideSeconds = 0.4f;
constexpr ExclNextScreen kNextScreens[] = {
    {EXCL_SCREEN_STATUS, EXCL_TRANSITION_BRIGHTEN},      {EXCL_SCREEN_SKILL, EXCL_TRANSITION_NONE},
    {EXCL_SCREEN_PERMANENT_WILL, EXCL_TRANSITION_HIDE}, {EXCL_SCREEN_PARTY_EDIT, EXCL_TRANSITION_END},
    {EXCL_SCREEN_CLOSE, EXCL_TRANSITION_END},
};

}  // namespace

// Both tables are indexed by group, so their rows must keep the same order: with group at
// GROUP_PAGES (2), NavPages reads the keys and OnPageButton takes the result.
const CTsuProfileWork::NavFunction CTsuProfileWork::navigation[3] = {
    &CTsuProfileWork::NavIcons, &CTsuProfileWork::NavTabs, &CTsuProfileWork::NavPages};
const CTsuProfileWork::ChoiceFunction CTsuProfileWork::choices[3] = {
    &CTsuProfileWork::OnIcon, &CTsuProfileWork::OnTab, &CTsuProfileWork::OnPageButton};

CTsuProfileWork::~CTsuProfileWork()
{
    ReleaseAll();
}

void CTsuProfileWork::ReleaseAll()
{
    // The panel was set up with a pointer to numberSet, so it is released before the set.
    panel.Release();
    numberSet.Release();
}

int CTsuProfileWork::IconCount() const
{
    return ExclIconCount(*manager->request);
}

HRESULT CTsuProfileWork::Init()
{
    HRESULT hr = S_OK;
    // Without this picture hr stays S_OK and the panel is still set up, so only a failing Setup
    // counts as an error.
    if (CTexture* const glyphs = manager->graph.Picture(kPictureNumbers))
        hr = numberSet.Setup(glyphs, kNumberSize, kNumberTable);
    if (SUCCEEDED(hr))
        hr = panel.Setup(manager->graph.Picture(EXCL_PICTURE_PARTS), &numberSet);
    if (SUCCEEDED(hr))
        hr = panel.SetChara(manager->request->GetCharaInfo(manager->request->current));
    // On failure Next is not called, so the state stays at Init.
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    Next(&CTsuProfileWork::WaitLoad);
    return S_OK;
}

// Polls: while the sheet, the panel or the manager is not ready it returns S_OK without calling
// Next, so the same state runs again.
HRESULT CTsuProfileWork::WaitLoad()
{
    // The screen before this one holds the hand-over until it has ended.
    if (!manager->IsSheetReady() || panel.IsLoaded() != 1 || manager->Status() != EXCL_STATUS_IDLE)
        return S_OK;
    Next(&CTsuProfileWork::Open);
    return S_OK;
}

HRESULT CTsuProfileWork::Open()
{
    panel.ShowFirstPages();
    // This is also where PlacePanel puts the panel at slide value 0, so the slide starts without a
    // jump.
    panel.param.x = TSU_PROFILE_OFF_SCREEN_X;
    panel.param.y = TSU_PROFILE_Y;
    SetupInterpolator(slide, kSlideSeconds, 0.0f, 1.0f, 0);
    manager->GetJumpTargets(&targets);
    // Key navigation starts from the icon of the character being shown.
    current = manager->request->current;
    // Drawing is switched on only now that the panel has its pages and its place.
    drawFunction = &CTsuProfileWork::Draw;
    Next(&CTsuProfileWork::SlideIn);
    return S_OK;
}

// Derives x from the slide: for a panel 600 wide, value 0 gives 800, 0.5 gives 500 and 1 gives
// 200.
void CTsuProfileWork::PlacePanel()
{
    // In, the panel's right edge meets the screen's.
    panel.param.x = TSU_PROFILE_OFF_SCREEN_X - static_cast<int>(static_cast<float>(panel.Width()) * slide.value);
    panel.param.y = TSU_PROFILE_Y;
}

HRESULT CTsuProfileWork::SlideIn()
{
    const int running = StepMotionMs(slide, static_cast<DWORD>(ExclFrameMs()));
    // Placed after the step, the last one included, so the panel comes to rest at the slide's end
    // value.
    PlacePanel();
    if (!running)
        Next(&CTsuProfileWork::Input);
    return S_OK;
}

HRESULT CTsuProfileWork::Input()
{
    // Pending requests are served before new input, a page turn ahead of a leave and a leave ahead
    // of a reload.
    if (pageTurning) {
        Next(&CTsuProfileWork::PageTurn);
        return S_OK;
    }
    if (next != NO_NEXT) {
        Next(&CTsuProfileWork::Leave);
        return S_OK;
    }
    if (characterChanged) {
        Next(&CTsuProfileWork::Reload);
        return S_OK;
    }
    bool decided = false;
    // StepInput may change group, so the handler is looked up only afterwards; -1 calls no
    // handler.
    const int index = StepInput(&decided);
    if (index >= 0)
        (this->*choices[group])(index, decided);
    return S_OK;
}

HRESULT CTsuProfileWork::PageTurn()
{
    if (panel.StepPageTurn())
        return S_OK;
    // Cleared before going back, or Input would enter PageTurn again at once.
    pageTurning = false;
    Next(&CTsuProfileWork::Input);
    return S_OK;
}

HRESULT CTsuProfileWork::Reload()
{
    if (!manager->IsSheetReady() || panel.IsLoaded() != 1)
        return S_OK;
    panel.ShowFirstPages();
    // The new character's panel may have another width, so its x is worked out again from the
    // finished slide.
    PlacePanel();
    characterChanged = false;
    Next(&CTsuProfileWork::Input);
    return S_OK;
}

int CTsuProfileWork::StepInput(bool* const decided)
{
    const int mode = UpdateMouseInputMode();
    // Checked ahead of both input modes, so going back works the same with the keys and the mouse.
    if (ExclTakeBack(&group, decided))
        return current = EXCL_TAB_BACK;
    if (mode != TSU_INPUT_MODE_MOUSE)
        return current = (this->*navigation[group])(decided);
    // In mouse mode all highlights are cleared first, and the handler of the picked item lights
    // its own again.
    manager->HoverIcon(-1);
    manager->HoverTab(-1);
    panel.ResetButtons();
    // The first hit wins: icons, then tabs, then page buttons.
    for (const NavFunction pick : {&CTsuProfileWork::PickIcon, &CTsuProfileWork::PickTab,
                                   &CTsuProfileWork::PickPageButton})
        if (const int index = (this->*pick)(decided); index >= 0)
            return current = index;
    // With nothing hit the hover target is forgotten, but group and current stay, so the keys
    // carry on from the last item.
    cursor = TsuCursorTarget{{0, 0}, -1, -1, -1, -1};
    return -1;
}

int CTsuProfileWork::PickIcon(bool* const decided)
{
    return ExclPickIcon(targets, IconCount(), &group, decided);
}

int CTsuProfileWork::PickTab(bool* const decided)
{
    return ExclPickTab(targets, &group, decided);
}

int CTsuProfileWork::PickPageButton(bool* const decided)
{
    const int button = panel.controls.Pick(false, decided);
    // The focus moves only on a hit; off the buttons the group stays as it was.
    if (button >= 0)
        group = GROUP_PAGES;
    return button;
}

int CTsuProfileWork::NavIcons(bool* const decided)
{
    const DWORD keys = g_InputPlus.GetActionRepeat();
    const int index = ExclStepIcon(keys, current, IconCount(), decided);
    if (keys & TSU_ACTION_DOWN) {
        group = GROUP_TABS;
        manager->HoverIcon(-1);
        return 0;
    }
    // Up does nothing with a single page. From page 1 it lands on the next button, otherwise on
    // the previous one.
    if ((keys & TSU_ACTION_UP) && panel.PageCount() > 1) {
        group = GROUP_PAGES;
        return panel.CurrentPage() == 1 ? EXCL_PAGE_NEXT : EXCL_PAGE_PREVIOUS;
    }
    return index;
}

int CTsuProfileWork::NavTabs(bool* const decided)
{
    return ExclNavTabs(*manager, current, &group, decided);
}

int CTsuProfileWork::NavPages(bool* const decided)
{
    if (panel.PageCount() <= 1)
        return -1;
    const DWORD keys = g_InputPlus.GetActionRepeat();
    if (const int button = panel.controls.StepByKeys(keys, decided); button >= 0)
        return button;
    if (keys & TSU_ACTION_DOWN) {
        group = GROUP_ICONS;
        manager->HoverIcon(-1);
        // Focus returns to the icon of the character being shown, not to the first icon.
        return manager->request->current;
    }
    // All three groups share current, so it is held to the two button indices before it is
    // returned.
    return std::clamp(current, EXCL_PAGE_PREVIOUS, EXCL_PAGE_NEXT);
}

void CTsuProfileWork::OnIcon(const int index, const bool decided)
{
    if (!decided) {
        manager->HoverIcon(index);
        ExclHover(cursor, GROUP_ICONS, index);
        return;
    }
    // Choosing the character already shown, or an index past the icons, only plays the sound.
    if (index != manager->request->current && index < IconCount()) {
        characterChanged = true;
        // The manager changes first, because SetChara is given the character that request->current
        // names afterwards.
        manager->ChangeChara(index);
        if (FAILED(panel.SetChara(manager->request->GetCharaInfo(manager->request->current))))
            ReportMessage(SRC_LOC, REPORT_ERROR, "the profile of character %d cannot be queued", index);
    }
    RequestSystemSound(TSU_SOUND_DECIDED);
}

void CTsuProfileWork::OnTab(const int index, const bool decided)
{
    if (!decided) {
        manager->HoverTab(index);
        ExclHover(cursor, GROUP_TABS, index);
        return;
    }
    // Once this call has set next to something other than NO_NEXT, Input goes on to Leave.
    ExclChooseTab(*manager, index, EXCL_SCREEN_PROFILE, &next, &state);
}

void CTsuProfileWork::OnPageButton(const int index, const bool decided)
{
    if (!decided) {
        panel.HoverButton(index);
        ExclHover(cursor, GROUP_PAGES, index);
        return;
    }
    panel.PressButton(index);
    // Sends Input to PageTurn on its next call, which steps the turn started here until it has
    // finished.
    pageTurning = true;
    panel.TurnPage(index == EXCL_PAGE_NEXT ? 1 : -1);
    RequestSystemSound(TSU_SOUND_DECIDED);
}

HRESULT CTsuProfileWork::Leave()
{
    // The slide runs backwards from 1 to 0, so PlacePanel carries the panel out to x 800.
    SetupInterpolator(slide, kSlideSeconds, 1.0f, 0.0f, 0);
    // The next screen is requested before the slide out, so the time the panel takes to leave also
    // serves its preparation.
    ExclRequestNext(*manager, &next, kNextScreens);
    Next(&CTsuProfileWork::SlideOut);
    return S_OK;
}

HRESULT CTsuProfileWork::SlideOut()
{
    const int running = StepMotionMs(slide, static_cast<DWORD>(ExclFrameMs()));
    PlacePanel();
    if (!running)
        Next(&CTsuProfileWork::WaitNext);
    return S_OK;
}

HRESULT CTsuProfileWork::WaitNext()
{
    // This screen ends only once the next one is ready; until then the state repeats.
    if (ExclNextScreenReady(*manager, next)) {
        state = EXCL_STATE_ENDED;
        EndExclScreen(*this);
    }
    return S_OK;
}

HRESULT CTsuProfileWork::Draw()
{
    panel.Draw();
    return S_OK;
}

HRESULT TMakeTsuProfile(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    return MakeExclScreenTask<CTsuProfileWork>(SRC_LOC, slot, manager, parent, "CTsuProfileWork",
        TSU_PROFILE_MV_PRIO, TSU_PROFILE_DR_PRIO);
}
