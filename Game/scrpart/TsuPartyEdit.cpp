/*
 * Runs the party editing screen, with its unit panels, column of pool characters and buttons, from
 * loading to hand-over. Control moves through a member function pointer: Start queues the
 * pictures, WaitLoad builds the screen once they are in, Opening fades it in, Run takes input, and
 * Leave, Closing and End take it down. The flags hpWarning and exitCode move Run on to a dialog or
 * to the exit. The step functions write alpha and scale into the render objects, and Draw shows
 * whatever they left there. The next screen learns its turn through the manager's request, marked
 * requested when closing starts and done when it ends.
 */
#include "Game/scrpart/TsuPartyEdit.h"

#include <algorithm>

#include "Common/Initial.h"
#include "Common/MainLoop.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/WindowControl/QueryDialogEs.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kPicturePanel = 11;
constexpr DWORD kPictureCard = 12;
constexpr UINT kStyleSizes[2] = {16, 20};
constexpr UINT kStyleSet = 2;
// Indexed by unit number minus one and filled column by column: unit 3 sits at (0, 402) and unit 4
// starts the second column at (313, 0).
constexpr POINT kPanelAt[PARTY_EDIT_UNITS] = {{0, 0}, {0, 201}, {0, 402}, {313, 0}, {313, 201}, {313, 402}};
constexpr POINT kPoolCardAt{714, 61};
// Vertical distance between pool cards, so card 2 is placed at y = 61 + 59 * 2 = 179.
constexpr int kPoolCardStep = 59;
constexpr POINT kPoolCardPivot{85, 29};
constexpr POINT kArrowAt[2] = {{700, 6}, {700, 505}};
constexpr RECT kArrowRects[2] = {{313, 350, 346, 378}, {346, 350, 379, 378}};
constexpr POINT kPageButtonAt{659, 535};
constexpr POINT kButtonAt[2] = {{660, 570}, {730, 570}};
constexpr RECT kButtonRows[2][4] = {
    {{0, 240, 81, 270}, {0, 270, 81, 300}, {0, 300, 81, 330}, {0, 330, 81, 360}},
    {{387, 240, 465, 270}, {387, 270, 465, 300}, {387, 300, 465, 330}, {387, 330, 465, 360}},
};
constexpr float kOpeningSeconds = 0.5f;
constexpr float kPopSeconds = 0.2f;
constexpr float kClosingSeconds = 0.4f;
constexpr float kNextCardFrom = 0.9f;
constexpr char kHPWarning[] = "HPが０のキャラで部隊を編成することはできません";
constexpr DWORD kDialogStyle = 16;
constexpr UINT kQueryAlways = 17;

// Maps a motion value of 0 to 1 onto 0 to 255. The added half rounds to nearest, which holds for
// values that are not negative: 0.5 gives 128 and 1.0 gives 255.
int AlphaOf(const SceneInterpolator& motion)
{
    return static_cast<int>(255.0f * motion.value + 0.5f);
}

}  // namespace

CTsuPartyEditWork::~CTsuPartyEditWork()
{
    ReleaseAll();
}

// After a normal close End has already cleared the loader, so Clear then runs on it a second time
// from here.
void CTsuPartyEditWork::ReleaseAll()
{
    for (CTsuNumTexResouce& style : styles)
        style.Release();
    loader.Clear();
}

HRESULT CTsuPartyEditWork::Start()
{
    // Without its pictures the screen cannot go on, so a failed load also sets the program's exit
    // error besides being returned.
    if (const HRESULT hr = Load(); FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    BuildPool();
    Next(&CTsuPartyEditWork::WaitLoad);
    return S_OK;
}

HRESULT CTsuPartyEditWork::Load()
{
    constexpr ExclContent kContents[] = {{kPicturePanel, 1}, {kPictureCard, 1}};
    return ExclStartContents(loader, kContents);
}

void CTsuPartyEditWork::BuildPool()
{
    // Starts at party.next, so the list head itself is not taken. Characters past
    // PARTY_EDIT_POOL_LIMIT are left out rather than overrunning the array.
    poolCount = 0;
    for (CSLGCharacter* c = g_SLGUnitCtrl.Side(false).party.next; c && poolCount < PARTY_EDIT_POOL_LIMIT; c = c->next)
        pool[poolCount++] = c;
}

HRESULT CTsuPartyEditWork::WaitLoad()
{
    // The screen before this one holds the hand-over until it has ended.
    if (!manager->loaded || loader.PollLoad() != 1 || manager->Status() != EXCL_STATUS_IDLE)
        return S_OK;
    // Setup fetches the loaded pictures, so it has to come after the wait above. Draw is installed
    // only once Setup has succeeded, so it does not meet half-built panels.
    if (const HRESULT hr = Setup(); FAILED(hr))
        return hr;
    drawFunction = &CTsuPartyEditWork::Draw;
    Next(&CTsuPartyEditWork::Opening);
    return S_OK;
}

HRESULT CTsuPartyEditWork::Setup()
{
    // A style whose glyph picture is null is skipped without an error; only a failing Setup call
    // stops the screen.
    for (int n = 0; n < 2; ++n)
        if (CTexture* const glyphs = manager->graph.Picture(static_cast<DWORD>(n)))
            if (const HRESULT hr = styles[n].Setup(glyphs, kStyleSizes[n], kStyleSet); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
    CTexture* const panelPicture = ExclLoadedPicture(loader, kPicturePanel);
    CTexture* const cardPicture = ExclLoadedPicture(loader, kPictureCard);
    CTsuNumTexResouce* const numberStyles[2] = {&styles[0], &styles[1]};
    for (int i = 0; i < PARTY_EDIT_UNITS; ++i) {
        CPartyEditUnitPanel& panel = panels[i];
        panel.SetTextures(panelPicture, cardPicture, numberStyles);
        panel.param.x = kPanelAt[i].x;
        panel.param.y = kPanelAt[i].y;
        // White with alpha 0: the panel starts invisible, and SetOpacity later changes only the
        // alpha while keeping this colour.
        panel.param.colour = ExclWithAlpha(0xFFFFFF, 0);
        panel.SetUnit(g_SLGUnitCtrl.GetPlayerUnit(i + 1));
    }
    pageButton.SetTexture(panelPicture);
    pageButton.SetPage(0);
    ExclPlace(pageButton, kPageButtonAt);
    ExclSetAlpha(pageButton, 0);
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k) {
        CPartyEditCharaCard& card = poolCards[k];
        card.SetTextures(cardPicture, numberStyles, panelPicture, PARTY_CARD_POOL);
        card.param.x = kPoolCardAt.x;
        card.param.y = kPoolCardAt.y + kPoolCardStep * k;
        card.param.pivotX = kPoolCardPivot.x;
        card.param.pivotY = kPoolCardPivot.y;
    }
    ScrollPool(0);
    for (int a = 0; a < 2; ++a) {
        arrows[a].SetTexture(panelPicture);
        arrows[a].SetSrcRect(kArrowRects[a]);
        ExclPlace(arrows[a], kArrowAt[a]);
        ExclSetAlpha(arrows[a], 0);
    }
    for (int b = 0; b < 2; ++b) {
        buttons[b].SetTexture(manager->graph.Picture(EXCL_PICTURE_PARTS));
        buttons[b].SetTable(kButtonRows[b], 4);
        ExclPlace(buttons[b], kButtonAt[b]);
        ExclSetAlpha(buttons[b], 0);
        buttons[b].state = 1;
    }
    // Emptying the pool here also keeps Draw from showing pool cards and arrows. It must come
    // before SetupOpening, which reads poolCount for the arrows, and the pool is scrolled again
    // because the first call saw the old count.
    if (manager->request->mode & EXCL_MODE_NO_POOL) {
        poolCount = 0;
        ScrollPool(0);
    }
    // A flat slot index is split into panel and card, so index PARTY_PANEL_CARDS means panel 1,
    // card 0. Slots win over the pool, a negative result means nothing was found, and if both
    // searches fail the cursor keeps its earlier value.
    const int first = FindInRange(0, SLOT_COUNT - 1);
    const int firstPool = FindPoolTarget(0, 1);
    if (first >= 0)
        cursor = Cursor{AREA_SLOTS, first / PARTY_PANEL_CARDS, first % PARTY_PANEL_CARDS, 0};
    else if (firstPool >= 0)
        cursor = Cursor{AREA_POOL, POOL, firstPool, 0};
    SetupOpening();
    return S_OK;
}

void CTsuPartyEditWork::SetupOpening()
{
    SetupInterpolator(screenFade, kOpeningSeconds, 0, 1.0f, 0);
    // The arrows fade in only when the pool has more characters than cards; a pool that just fits
    // leaves them at 0.
    SetupInterpolator(arrowFade, kPopSeconds, 0, poolCount > PARTY_EDIT_POOL_CARDS ? 1.0f : 0, 0);
    for (SceneInterpolator& fade : poolFades)
        SetupInterpolator(fade, kPopSeconds, 0, 1.0f, 0);
    SetupInterpolator(pageButtonFade, kClosingSeconds, 1.0f, 0, 0);
    // Cards start at scale 0 so that one still waiting for its turn does not show at full size.
    for (CPartyEditCharaCard& card : poolCards)
        card.param.scaleX = card.param.scaleY = 0;
}

void CTsuPartyEditWork::SetOpacity(const int alpha)
{
    for (CPartyEditUnitPanel& panel : panels)
        panel.param.colour = ExclWithAlpha(panel.param.colour, alpha);
    ExclSetAlpha(pageButton, alpha);
    for (CTsuButtonRender<long>& button : buttons)
        ExclSetAlpha(button, alpha);
}

// Returns nonzero while anything is still moving. Pool fades run for all card places, even those
// without a character, so a short pool does not shorten the opening.
int CTsuPartyEditWork::StepOpening()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    int running = StepMotionMs(screenFade, elapsed);
    running |= StepMotionMs(arrowFade, elapsed);
    // Each card grows once the one above it is nearly there.
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k) {
        // Card k - 1 has already been stepped this frame, so the test uses its new value. With
        // fades at 0.95, 0.4 and 0, the first two cards move, and the third waits until the second
        // reaches 0.9.
        if (k > 0 && poolFades[k - 1].value < kNextCardFrom)
            break;
        running |= StepMotionMs(poolFades[k], elapsed);
    }
    // Cards the loop above did not reach count as running too, so the opening cannot end before
    // every fade has reached 1.
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k)
        running |= poolFades[k].value < 1.0f ? 1 : 0;
    SetOpacity(AlphaOf(screenFade));
    for (CAllowRender& arrow : arrows)
        ExclSetAlpha(arrow, AlphaOf(arrowFade));
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k)
        poolCards[k].param.scaleX = poolCards[k].param.scaleY = poolFades[k].value;
    return running;
}

HRESULT CTsuPartyEditWork::Opening()
{
    if (!StepOpening())
        Next(&CTsuPartyEditWork::Run);
    return S_OK;
}

HRESULT CTsuPartyEditWork::Run()
{
    // The warning is tested before the exit, so if both are set the dialog comes first and the
    // screen leaves after it. Either flag also keeps input from being read in that call.
    if (hpWarning) {
        if (const HRESULT hr = ShowHPDialog(); FAILED(hr))
            return hr;
        Next(&CTsuPartyEditWork::WaitDialog);
        return S_OK;
    }
    if (exitCode != EXIT_NONE) {
        Next(&CTsuPartyEditWork::Leave);
        return S_OK;
    }
    constexpr DWORD kNavigation = 0x20 | 0x40 | 0x80 | 0x100 | 0x8 | 0x10 | 0x400 | 0x800;
    bool act = false;
    // Held keys take precedence: the mouse is read only while none of these actions is held. A
    // flag raised by the action takes effect on the next call of Run.
    if (g_InputPlus.GetActionHeld() & kNavigation)
        act = KeyInput();
    else if (g_MouseActive)
        act = MouseInput();
    if (act)
        DoAction(cursor);
    return S_OK;
}

HRESULT CTsuPartyEditWork::ShowHPDialog()
{
    const HRESULT hr = CreateQueryDialogEs(&dialogTask, task, PARTY_EDIT_MV_PRIO, PARTY_EDIT_DR_PRIO, &dialogAnswer,
                                           &dialogClick, kHPWarning, "OK", "Cancel", kDialogStyle, kQueryAlways);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTsuPartyEditWork::WaitDialog()
{
    // The dialog was given the address of dialogTask, and a null there is the sign that it has
    // closed. The answer is not looked at, so OK and Cancel both lead back to Run.
    if (dialogTask)
        return S_OK;
    // Must be cleared before returning to Run, which would otherwise open the same dialog again.
    hpWarning = 0;
    Next(&CTsuPartyEditWork::Run);
    return S_OK;
}

HRESULT CTsuPartyEditWork::Leave()
{
    SetupLeave();
    Next(&CTsuPartyEditWork::Closing);
    return S_OK;
}

void CTsuPartyEditWork::SetupLeave()
{
    SetupInterpolator(screenFade, kClosingSeconds, 1.0f, 0, 0);
    // Starts from the present value, since the arrows rest at 0 when the pool fits its cards.
    SetupInterpolator(arrowFade, kClosingSeconds, arrowFade.value, 0, 0);
    SetupInterpolator(pageButtonFade, kClosingSeconds, 1.0f, 0, 0);
    for (SceneInterpolator& fade : poolFades)
        SetupInterpolator(fade, kClosingSeconds, 1.0f, 0, 0);
    for (CPartyEditUnitPanel& panel : panels)
        for (CPartyEditCharaCard& card : panel.cards)
            card.SetState(PARTY_CARD_NORMAL);
    for (CPartyEditCharaCard& card : poolCards)
        card.SetState(PARTY_CARD_NORMAL);
    CExclScreenCall& request = *manager->request;
    // Both statuses change together here and again in End. The request is filled in now, while
    // this screen is still fading, and is marked done only when the fade is over.
    manager->ownStatus = EXCL_STATUS_REQUESTED;
    request.status = EXCL_STATUS_REQUESTED;
    // Any exit code other than EXIT_CLOSE leads to the status screen.
    if (exitCode == EXIT_CLOSE) {
        request.kind = EXCL_SCREEN_CLOSE;
    } else {
        request.kind = EXCL_SCREEN_STATUS;
        // A held character the request does not list opens the first one.
        const auto found = std::find(request.characters.begin(), request.characters.end(), heldChara);
        // The index counts from 0, so a held character listed third gives current = 2.
        request.current = heldChara && found != request.characters.end()
                              ? static_cast<LONG>(found - request.characters.begin())
                              : 0;
    }
    state = PARTY_EDIT_LEAVING;
}

// Unlike the opening, all pool cards shrink at the same time, with no waiting for a neighbour.
int CTsuPartyEditWork::StepClosing()
{
    const DWORD elapsed = static_cast<DWORD>(ExclFrameMs());
    int running = StepMotionMs(screenFade, elapsed);
    running |= StepMotionMs(arrowFade, elapsed);
    running |= StepMotionMs(pageButtonFade, elapsed);
    for (SceneInterpolator& fade : poolFades)
        running |= StepMotionMs(fade, elapsed);
    SetOpacity(AlphaOf(screenFade));
    // SetOpacity has just set the page button from screenFade, so its own fade has to be written
    // afterwards to take effect.
    ExclSetAlpha(pageButton, AlphaOf(pageButtonFade));
    for (CAllowRender& arrow : arrows)
        ExclSetAlpha(arrow, AlphaOf(arrowFade));
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k)
        poolCards[k].param.scaleX = poolCards[k].param.scaleY = poolFades[k].value;
    return running;
}

HRESULT CTsuPartyEditWork::Closing()
{
    if (!StepClosing())
        Next(&CTsuPartyEditWork::End);
    return S_OK;
}

HRESULT CTsuPartyEditWork::End()
{
    loader.Clear();
    manager->ownStatus = EXCL_STATUS_DONE;
    manager->request->status = EXCL_STATUS_DONE;
    state = PARTY_EDIT_ENDED;
    stateFunction = nullptr;
    // The loader's pictures were released above, so Draw must not run again; DrawEmpty takes its
    // place for any draw that still comes before the task is gone.
    drawFunction = &CTsuPartyEditWork::DrawEmpty;
    task->End();
    return S_OK;
}

HRESULT CTsuPartyEditWork::Draw()
{
    pageButton.RenderTransformed();
    for (CPartyEditUnitPanel& panel : panels)
        panel.Draw();
    // Places beyond the pool are not drawn: with two characters only the first two cards appear,
    // though the others are scaled as well.
    for (int k = 0; k < std::min(poolCount, PARTY_EDIT_POOL_CARDS); ++k)
        poolCards[k].Draw();
    if (poolCount > PARTY_EDIT_POOL_CARDS)
        for (CAllowRender& arrow : arrows)
            ExclDrawQuad(arrow);
    for (CTsuButtonRender<long>& button : buttons)
        ExclDrawQuad(button);
    return S_OK;
}

HRESULT TMakeTsuPartyEdit(CTaskInfo** const slot, CExclScreenManager* const manager, CTaskInfo* const parent)
{
    // Setup and SetupLeave use the manager and its request without checking them, so a null one is
    // refused before any task is made.
    if (!manager || !manager->request)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SetPartLevel(0);
    const auto setup = [manager](CTsuPartyEditWork& work, CTaskInfo* task) {
        work.manager = manager;
        work.task = task;
        // The manager gets the task and the work gets the manager, so each can reach the other
        // from here on.
        manager->screenTask = task;
        return S_OK;
    };
    return MakeTask<CTsuPartyEditWork>(SRC_LOC, slot, parent, "",
                                       {.release = ExclScreenRelease<CTsuPartyEditWork>,
                                        .move = ExclScreenMove<CTsuPartyEditWork>,
                                        .draw = ExclScreenDraw<CTsuPartyEditWork>,
                                        .mvPrio = PARTY_EDIT_MV_PRIO,
                                        .drPrio = PARTY_EDIT_DR_PRIO,
                                        .show = true,
                                        .setupReport = TaskSetupReport::Plain},
                                       setup);
}
