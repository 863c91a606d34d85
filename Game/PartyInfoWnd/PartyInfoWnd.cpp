/*
 * Builds and runs a window that shows one or two parties of characters, as a numbered state
 * machine stepped once a frame. TMakePartyInfoWnd checks the parameters and InitWork copies them
 * into the work, then the states load the pictures, create textures, build texts and buttons, and
 * either rest as a passive panel or take input. Input leads on to swaps, screen requests or
 * closing. The TCtrl functions steer the window from outside by changing its state and flags, and
 * the busy and disabledByOpener flags together decide whether they may show the root item again.
 */
#include "Game/PartyInfoWnd/PartyInfoWnd.h"

#include <algorithm>
#include <exception>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/UserInterface/UIFControl.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr UINT kSprites = 1000;
constexpr LONG kCursorLeftAbove = 400;
// The passive panel's flags carry a bit that nothing reads.
constexpr DWORD kDisplayPassive = 0x0A;
constexpr DWORD kDisplayChoose =
    PARTY_WND_SHOW_BUTTONS | PARTY_WND_SHOW_TABS | PARTY_WND_SHOW_FIRST | PARTY_WND_SHOW_SECOND;
constexpr DWORD kDisplayBattle = PARTY_WND_SHOW_BUTTONS | PARTY_WND_SHOW_FIRST | PARTY_WND_SHOW_SECOND;

// Reports and hands the code back, so a failed check can report and return in one statement.
HRESULT Fail(const SourceLocation& where, const HRESULT hr)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return hr;
}

// The passive value 0x0A contains 0x8, the first panel, but not the bits for the buttons, the tabs
// or the second panel.
DWORD DisplayFlags(const int mode)
{
    switch (mode) {
    case PARTY_WND_MODE_CHOOSE:
        return kDisplayChoose;
    case PARTY_WND_MODE_BATTLE:
        return kDisplayBattle;
    default:
        return kDisplayPassive;
    }
}

HRESULT FillParty(SPartyInfoParty& party, IBaseCharaInfo* const c0, IBaseCharaInfo* const c1,
                  IBaseCharaInfo* const c2, IBaseCharaInfo* const extra, const BYTE singleMode)
{
    // Tested before the party is touched, so a refused call leaves the earlier contents as they
    // were.
    if (!c0 && !c1 && !c2)
        return Fail(SRC_LOC, E_INVALIDARG);
    // Also puts secondSide and counter back to 0, so a caller that needs them must set them after
    // this call.
    party = SPartyInfoParty{};
    party.characters[0] = c0;
    party.characters[1] = c1;
    party.characters[2] = c2;
    party.extra = extra;
    party.singleMode = singleMode;
    // The first character given becomes the single one: with c0 null and c1 set, it is c1.
    if (singleMode)
        party.single = c0 ? c0 : c1 ? c1 : c2;
    return S_OK;
}

HRESULT AddUnit(std::vector<CSLGUnit*>& units, CSLGUnit* const unit)
{
    if (!unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Growing the vector can throw; the exception is turned into E_FAIL here so that callers only
    // deal with HRESULTs.
    try {
        units.push_back(unit);
    } catch (const std::exception& e) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", e.what());
        return E_FAIL;
    }
    return S_OK;
}

// ---- states ----

HRESULT ToPoll(CTWork_PartyInfoWnd& work, LONG)
{
    work.state = 2;
    return S_OK;
}

// Takes its pictures from the holder, so it may run only once the load polled in state 2 has
// finished. The name texture has no file behind it; its contents are produced later by the text
// building.
HRESULT CreateTextures(CTWork_PartyInfoWnd& work, LONG)
{
    for (UINT i = 0; i < 2; ++i)
        if (const HRESULT hr = work.LinkTexture(&work.pictures[i], work.holder->pictures.GetTexture(i)); FAILED(hr))
            return hr;
    if (const HRESULT hr = work.nameSource.Create(&g_Graphics, PARTY_WND_NAME_EDGE, kFormatDefault); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = work.LinkTexture(&work.names, &work.nameSource); FAILED(hr))
        return hr;
    work.state = 4;
    return S_OK;
}

// Only the two loaded pictures are updated here. The names follow in SetUp, after their texts
// exist.
HRESULT UploadPictures(CTWork_PartyInfoWnd& work, LONG)
{
    for (CVTexture* const texture : work.pictures)
        if (const HRESULT hr = texture->Update(true); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    work.state = 5;
    return S_OK;
}

void ShowAtFullOpacity(CTWork_PartyInfoWnd& work, const int next)
{
    work.task->Show();
    work.opacity = 255;
    work.state = next;
}

// The order matters: the drawing set-up provides the text fields, both panels then write their
// names, and one upload afterwards covers the two. Both panels are built in every mode; in the
// passive modes the second party is simply empty.
HRESULT SetUp(CTWork_PartyInfoWnd& work, LONG)
{
    if (const HRESULT hr = SetupPartyInfoDrawing(work); FAILED(hr))
        return hr;
    for (int panel = 0; panel < 2; ++panel)
        if (const HRESULT hr = BuildPartyInfoTexts(work, panel); FAILED(hr))
            return hr;
    if (const HRESULT hr = UploadPartyInfoNames(work); FAILED(hr))
        return hr;
    if (const HRESULT hr = BuildPartyInfoButtons(work); FAILED(hr))
        return hr;
    // The interactive modes go on through state 6 to input at 9. The passive ones are shown at
    // once and rest in 25, an idle state that counts as waiting.
    if (work.mode == PARTY_WND_MODE_CHOOSE || work.mode == PARTY_WND_MODE_BATTLE)
        work.state = 6;
    else
        ShowAtFullOpacity(work, 25);
    return S_OK;
}

HRESULT Show(CTWork_PartyInfoWnd& work, LONG)
{
    ShowAtFullOpacity(work, 9);
    return S_OK;
}

HRESULT ToInput(CTWork_PartyInfoWnd& work, LONG)
{
    work.state = 9;
    return S_OK;
}

HRESULT EnterInput(CTWork_PartyInfoWnd& work, LONG)
{
    EnterPartyInfoInput(work, 10);
    return S_OK;
}

HRESULT Input(CTWork_PartyInfoWnd& work, LONG)
{
    return PartyInfoInput(work);
}

HRESULT EnterSwap(CTWork_PartyInfoWnd& work, LONG)
{
    // The greying comes before input opens; state 12 then handles the choice of the second slot.
    GreyForSwap(work);
    EnterPartyInfoInput(work, 12);
    return S_OK;
}

HRESULT SwapInput(CTWork_PartyInfoWnd& work, LONG)
{
    return PartyInfoSwapInput(work);
}

HRESULT Swap(CTWork_PartyInfoWnd& work, LONG)
{
    return PartyInfoSwap(work);
}

HRESULT AfterSwap(CTWork_PartyInfoWnd& work, LONG)
{
    // A target of -1 means that no swap took place, so the texts still hold and only the buttons
    // are rebuilt.
    if (work.swapTarget >= 0) {
        if (const HRESULT hr = BuildPartyInfoTexts(work, 0); FAILED(hr))
            return hr;
        // In battle mode both panels are rewritten, in the others only the first.
        if (work.mode == PARTY_WND_MODE_BATTLE)
            if (const HRESULT hr = BuildPartyInfoTexts(work, 1); FAILED(hr))
                return hr;
        if (const HRESULT hr = UploadPartyInfoNames(work); FAILED(hr))
            return hr;
    }
    // From here TCtrlPartyInfoWnd_IsSwapping answers false. The target had to survive until the
    // test above.
    work.selectedSlot = work.swapTarget = -1;
    if (const HRESULT hr = BuildPartyInfoButtons(work); FAILED(hr))
        return hr;
    work.state = 9;
    return S_OK;
}

// The first party of the current unit again, with its buttons and texts.
HRESULT RebuildCurrent(CTWork_PartyInfoWnd& work)
{
    // In battle mode there is no current unit, since unitCount stays 0, and the party the opener
    // supplied is kept. Otherwise the record is read afresh from the unit, so changes made to it
    // elsewhere show up.
    if (const CSLGUnit* const unit = work.CurrentUnit())
        work.Party(0) = SPartyInfoParty::OfUnit(*unit);
    if (const HRESULT hr = BuildPartyInfoButtons(work); FAILED(hr))
        return hr;
    if (const HRESULT hr = BuildPartyInfoTexts(work, 0); FAILED(hr))
        return hr;
    return UploadPartyInfoNames(work);
}

HRESULT Rebuild(CTWork_PartyInfoWnd& work, LONG)
{
    if (const HRESULT hr = RebuildCurrent(work); FAILED(hr))
        return hr;
    work.state = 16;
    return S_OK;
}

// Shared ending of a choice and a refusal. The result goes out before the task ends, and only if
// the opener gave a place for it.
HRESULT Close(CTWork_PartyInfoWnd& work, const int result)
{
    if (work.result)
        *work.result = result;
    // Keeps TCtrlPartyInfoWnd_EnableInput from showing the root again while the window is closing.
    work.busy = true;
    work.ShowRoot(false);
    work.state = 21;
    return S_OK;
}

HRESULT Choose(CTWork_PartyInfoWnd& work, LONG)
{
    // Shifted by one because 0 means refused: the unit at index 2 is answered as 3.
    return Close(work, work.current + 1);
}

HRESULT Refuse(CTWork_PartyInfoWnd& work, LONG)
{
    return Close(work, 0);
}

HRESULT SkillRequest(CTWork_PartyInfoWnd& work, LONG)
{
    return PartyInfoScreenRequest(work, true);
}

HRESULT StatusRequest(CTWork_PartyInfoWnd& work, LONG)
{
    return PartyInfoScreenRequest(work, false);
}

HRESULT End(CTWork_PartyInfoWnd& work, LONG)
{
    work.opacity = 0;
    work.state = 0;
    work.task->End();
    return S_OK;
}

// The position in this table is the state number used throughout, so inserting or removing an
// entry shifts the meaning of the numbers assigned elsewhere. For example 9 is EnterInput, 14
// AfterSwap, 15 Rebuild and 21 End. Entries 7 and 22 hold no function. The idle entries 24 and 25
// are the ones IsWaitingState recognises; only a call from outside moves the window on from them.
constexpr SLGWindowState<CTWork_PartyInfoWnd> kStates[] = {
    SLGWindowIdle<CTWork_PartyInfoWnd>,
    ToPoll,
    SLGWindowPollLoad<CTWork_PartyInfoWnd, 3>,
    CreateTextures,
    UploadPictures,
    SetUp,
    Show,
    nullptr,
    ToInput,
    EnterInput,
    Input,
    EnterSwap,
    SwapInput,
    Swap,
    AfterSwap,
    Rebuild,
    ToInput,
    Choose,
    Refuse,
    SkillRequest,
    StatusRequest,
    End,
    nullptr,
    End,
    SLGWindowIdle<CTWork_PartyInfoWnd>,
    SLGWindowIdle<CTWork_PartyInfoWnd>,
};

// ---- initialisation ----

HRESULT CheckUnits(const CPartyInfoWndParam& param)
{
    // Battle mode requires no units, as it works from the two parties. Choose mode needs both
    // lists and also the result pointer, since the choice is its whole outcome.
    const bool missing =
        (param.mode == PARTY_WND_MODE_PLAYER && param.firstUnits.empty()) ||
        (param.mode == PARTY_WND_MODE_ENEMY && param.secondUnits.empty()) ||
        (param.mode == PARTY_WND_MODE_CHOOSE &&
         (!param.result || param.firstUnits.empty() || param.secondUnits.empty())) ||
        param.mode < PARTY_WND_MODE_PLAYER || param.mode > PARTY_WND_MODE_BATTLE;
    if (missing)
        return Fail(SRC_LOC, E_INVALIDARG);
    const bool takesFirstUnits = param.mode == PARTY_WND_MODE_PLAYER || param.mode == PARTY_WND_MODE_CHOOSE;
    // The work holds PARTY_WND_UNITS entries, and PrepareParties copies the list without a check
    // of its own, so a seventh unit has to be refused here. The second list needs no limit because
    // only its first unit is used.
    if (takesFirstUnits && param.firstUnits.size() > PARTY_WND_UNITS)
        return Fail(SRC_LOC, E_INVALIDARG);
    const auto isNull = [](const CSLGUnit* unit) { return unit == nullptr; };
    // Both lists are checked whatever the mode; PrepareParties dereferences their units without
    // testing them.
    if (std::any_of(param.firstUnits.begin(), param.firstUnits.end(), isNull) ||
        std::any_of(param.secondUnits.begin(), param.secondUnits.end(), isNull))
        return Fail(SRC_LOC, E_INVALIDARG);
    return S_OK;
}

void PrepareParties(CTWork_PartyInfoWnd& work, const CPartyInfoWndParam& param)
{
    work.units = {};
    work.unitCount = 0;
    work.current = 0;
    work.enemyUnit = param.secondUnits.empty() ? nullptr : param.secondUnits[0];
    switch (param.mode) {
    case PARTY_WND_MODE_BATTLE:
        work.parties = {param.firstParty, param.secondParty};
        // Returns with unitCount at 0, which makes CurrentUnit answer null for the whole battle.
        return;
    case PARTY_WND_MODE_ENEMY:
        // The enemy takes the place of the current unit, so later rebuilds treat it like a
        // player's unit.
        work.units[0] = work.enemyUnit;
        work.unitCount = 1;
        break;
    default:
        std::copy(param.firstUnits.begin(), param.firstUnits.end(), work.units.begin());
        work.unitCount = static_cast<int>(param.firstUnits.size());
        break;
    }
    work.Party(0) = SPartyInfoParty::OfUnit(*work.units[0]);
    work.Party(1) = param.mode == PARTY_WND_MODE_CHOOSE ? SPartyInfoParty::OfUnit(*work.enemyUnit) : SPartyInfoParty{};
}

void Place(CTWork_PartyInfoWnd& work, const int side)
{
    // With two panels the first must stand on the left, because the second has its fixed place on
    // the right. Battle mode forces singleButton on, while choose mode keeps the value from the
    // parameters.
    if (work.mode == PARTY_WND_MODE_CHOOSE || work.mode == PARTY_WND_MODE_BATTLE) {
        if (work.mode == PARTY_WND_MODE_BATTLE)
            work.singleButton = 1;
        work.onLeft = true;
    } else {
        work.singleButton = 0;
        // Side 1 forces left and 2 forces right; any other value puts the panel away from the
        // cursor. With side 0, a mouse x of 500 gives left at 14, and 400 gives right at 408.
        work.onLeft = side == 1 || (side != 2 && g_InputPlus.GetMouseX() > kCursorLeftAbove);
    }
    work.firstOrigin = {work.onLeft ? PARTY_WND_LEFT_X : PARTY_WND_RIGHT_X, PARTY_WND_TOP};
}

HRESULT InitWork(CTWork_PartyInfoWnd& work, CTaskInfo* const task, CPartyInfoWndRes* const holder,
                 const CPartyInfoWndParam& param)
{
    if (!task)
        return Fail(SRC_LOC, E_INVALIDARG);
    if (const HRESULT hr = CheckUnits(param); FAILED(hr))
        return hr;
    work.task = task;
    // Hidden until a state calls ShowAtFullOpacity.
    task->Hide();
    work.opacity = 0;
    // Only the pointer is kept and Close writes through it, so the opener's variable must live as
    // long as the window.
    work.result = param.result;
    work.options = param.options;
    // The value is read once here; a null pointer counts as 0.
    work.mouseMode = param.mouseMode ? *param.mouseMode : 0;
    work.mode = param.mode;
    work.turnCount = param.turnCount;
    work.firstIsPlayer = param.firstIsPlayer;
    work.singleButton = param.singleButton;
    work.waitAfterCancel = param.waitAfterCancel;
    work.drPrio = param.drPrio;
    work.display = DisplayFlags(param.mode);
    PrepareParties(work, param);
    // Must follow the copy of singleButton and the mode, since it reads the mode and may override
    // the button setting.
    Place(work, param.side);
    if (const HRESULT hr = work.sprites.Create(kSprites); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = work.CreateRoot(param.parentItem, param.itemId); FAILED(hr))
        return hr;
    work.ShowRoot(false);
    work.selectedSlot = work.swapTarget = -1;
    // Stays set until input is entered, so an early enable call does not show the root.
    work.busy = true;
    work.disabledByOpener = false;
    // Without a holder from the caller the window loads into its own, which lives and dies with
    // the work.
    work.holder = holder ? holder : &work.ownHolder;
    if (const HRESULT hr = work.StartLoad(work.ownHolder, work.holder, 1); FAILED(hr))
        return hr;
    if (work.holder->GetResult() == 1)
        return S_OK;
    // Loaded already: the set-up states at once.
    work.state = 2;
    // Runs states 2 to 5 within this one call instead of one a frame. A passive panel leaves the
    // loop at 25, already shown; the interactive modes leave it at 6 and are shown by a later move
    // call.
    while (work.state >= 2 && work.state <= 5) {
        const int before = work.state;
        if (const HRESULT hr = kStates[before](work, 0); FAILED(hr))
            return hr;
        // A state that did not move on would repeat forever here; it is left to the move function
        // instead.
        if (work.state == before)
            break;
    }
    return S_OK;
}

// The work of a control call, a failure reported with the caller's line.
CTWork_PartyInfoWnd* Reach(const SourceLocation& where, CTaskInfo* const task, HRESULT* const hr)
{
    CTWork_PartyInfoWnd* work = nullptr;
    *hr = GetTaskWorkAs(task, &work);
    if (FAILED(*hr)) {
        ReportErrorHResult(where, *hr);
        return nullptr;
    }
    return work;
}

// The two pictures and the name texture, released or restored together.
HRESULT Surrender(CTWork_PartyInfoWnd& work, HRESULT (CVTexture::*const step)())
{
    for (CVTexture* const texture : {work.pictures[0], work.pictures[1], work.names})
        if (texture)
            if (const HRESULT hr = (texture->*step)(); FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The textures released for the device's reset, or restored; once each way.
HRESULT SetSurrendered(const SourceLocation& where, CTaskInfo* const task, const bool surrender)
{
    HRESULT hr = S_OK;
    CTWork_PartyInfoWnd* const work = Reach(where, task, &hr);
    // Returns the lookup's failure when there is no work, and its success code when the textures
    // are already in the wanted condition, so repeating a call does no harm.
    if (!work || work->surrendered == surrender)
        return hr;
    if (hr = Surrender(*work, surrender ? &CVTexture::TempRelease : &CVTexture::EndTempRelease); FAILED(hr))
        return hr;
    // Changed only after the whole step has succeeded.
    work->surrendered = surrender;
    return S_OK;
}

bool IsWaitingState(const CTWork_PartyInfoWnd& work)
{
    return work.state == 24 || work.state == 25;
}

// Unlike Reach it reports nothing, so the yes-or-no queries below answer false for a task without
// this work.
CTWork_PartyInfoWnd* Query(CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    return SUCCEEDED(GetTaskWorkAs(task, &work)) ? work : nullptr;
}

}  // namespace

SPartyInfoParty SPartyInfoParty::OfUnit(const CSLGUnit& unit)
{
    SPartyInfoParty party;
    // An all-rounder stands alone: the same character goes into slot 0 and single, and slots 1 and
    // 2 stay null. Other units fill the three slots by role, and single stays null.
    if (unit.flags & SLG_UNIT_ALL_ROUNDER) {
        party.characters[0] = party.single = unit.GetAllRounderChara();
        party.singleMode = 1;
    } else {
        for (int i = 0; i < PARTY_WND_ROLES; ++i)
            party.characters[i] = unit.GetChara(static_cast<UINT>(i));
    }
    party.secondSide = (unit.flags & SLG_UNIT_ENEMY) ? 1 : 0;
    party.counter = static_cast<int>(unit.infoValue);
    return party;
}

bool SPartyInfoParty::HasCharacter() const
{
    return characters[0] || characters[1] || characters[2];
}

HRESULT CPartyInfoWndParam::AddFirstUnit(CSLGUnit* const unit)
{
    return AddUnit(firstUnits, unit);
}

HRESULT CPartyInfoWndParam::AddSecondUnit(CSLGUnit* const unit)
{
    return AddUnit(secondUnits, unit);
}

HRESULT CPartyInfoWndParam::SetFirstParty(IBaseCharaInfo* const c0, IBaseCharaInfo* const c1,
                                          IBaseCharaInfo* const c2, IBaseCharaInfo* const extra,
                                          const BYTE singleMode)
{
    return FillParty(firstParty, c0, c1, c2, extra, singleMode);
}

HRESULT CPartyInfoWndParam::SetSecondParty(IBaseCharaInfo* const c0, IBaseCharaInfo* const c1,
                                           IBaseCharaInfo* const c2, IBaseCharaInfo* const extra,
                                           const BYTE singleMode, const int counter)
{
    // Must come first, because it resets the record and would wipe the side and the counter set
    // below.
    if (const HRESULT hr = FillParty(secondParty, c0, c1, c2, extra, singleMode); FAILED(hr))
        return hr;
    secondParty.secondSide = 1;
    secondParty.counter = counter;
    return S_OK;
}

CSLGUnit* CTWork_PartyInfoWnd::CurrentUnit() const
{
    // The bounds test also covers a window without units, where current is 0 and unitCount is 0.
    return current >= 0 && current < unitCount ? units[static_cast<size_t>(current)] : nullptr;
}

CTWork_PartyInfoWnd::~CTWork_PartyInfoWnd()
{
    DestroyRoot();
    // The holder is null if set-up failed before choosing one. The window's own holder is a member
    // and still exists while this body runs.
    if (holder)
        holder->CancelLoad();
    for (CTextField& field : fields)
        field.Release();
    pages.Release();
    for (CVTexture*& texture : pictures)
        ReleaseTexture(texture);
    ReleaseTexture(names);
}

int* TMvPartyInfoWnd(int* const result, CTaskInfo* const task)
{
    CTWork_PartyInfoWnd* work = nullptr;
    // The blink clock advances in every state, the waiting ones included, so it does not stop
    // while another screen is open.
    if (SUCCEEDED(GetTaskWorkAs(task, &work)))
        work->blinkMs += SLGFrameElapsedMs();
    return RunSLGWindowState(result, task, kStates);
}

HRESULT GetPartyInfoWndWork(CTaskInfo* const task, CTWork_PartyInfoWnd** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TMakePartyInfoWnd(CTaskInfo** const slot, CTaskInfo* const parent, const CPartyInfoWndParam* const param,
                          CPartyInfoWndRes* const holder)
{
    if (!slot || !param)
        return Fail(SRC_LOC, E_INVALIDARG);
    const auto setup = [&](CTWork_PartyInfoWnd& work, CTaskInfo* task) { return InitWork(work, task, holder, *param); };
    TaskPlan plan;
    plan.move = TMvPartyInfoWnd;
    plan.draw = TDrPartyInfoWnd;
    plan.mvPrio = param->mvPrio;
    plan.drPrio = param->drPrio;
    plan.setupReport = TaskSetupReport::Silent;
    return MakeTask<CTWork_PartyInfoWnd>(SRC_LOC, slot, parent, "CTWork_PartyInfoWnd", plan, setup);
}

HRESULT TCtrlPartyInfoWnd_SurrenderRelease(CTaskInfo* const task)
{
    return SetSurrendered(SRC_LOC, task, true);
}

HRESULT TCtrlPartyInfoWnd_SurrenderRestore(CTaskInfo* const task)
{
    return SetSurrendered(SRC_LOC, task, false);
}

HRESULT TCtrlPartyInfoWnd_UpdatePartyInfo(CTaskInfo* const task)
{
    HRESULT hr = S_OK;
    CTWork_PartyInfoWnd* const work = Reach(SRC_LOC, task, &hr);
    if (!work)
        return hr;
    // Outside the waiting states the rebuild goes through states 15, 16 and 9, so input is entered
    // anew. While waiting it is done on the spot and the state is kept, so the window goes on
    // waiting until TCtrlPartyInfoWnd_WaitEnd.
    if (!IsWaitingState(*work)) {
        work->state = 15;
        return S_OK;
    }
    if (hr = RebuildCurrent(*work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT TCtrlPartyInfoWnd_WaitEnd(CTaskInfo* const task)
{
    HRESULT hr = S_OK;
    CTWork_PartyInfoWnd* const work = Reach(SRC_LOC, task, &hr);
    if (!work)
        return hr;
    // Only valid while the window waits; at any other time the state is left alone and the call
    // fails.
    if (!IsWaitingState(*work))
        return Fail(SRC_LOC, E_FAIL);
    if (!work->busy)
        work->ShowRoot(true);
    work->disabledByOpener = false;
    // A slot still selected means a swap was under way, so AfterSwap finishes it and clears the
    // selection before input returns.
    work->state = work->selectedSlot >= 0 ? 14 : 9;
    return S_OK;
}

HRESULT TCtrlPartyInfoWnd_EnableInput(CTaskInfo* const task, const bool on)
{
    HRESULT hr = S_OK;
    CTWork_PartyInfoWnd* const work = Reach(SRC_LOC, task, &hr);
    if (!work)
        return hr;
    work->disabledByOpener = !on;
    // Switching off only sets the flag and does not hide the root here. Switching on while busy
    // leaves the showing to the next entry into input.
    if (!work->busy && on)
        work->ShowRoot(true);
    return S_OK;
}

bool TCtrlPartyInfoWnd_IsWaiting(CTaskInfo* const task)
{
    const CTWork_PartyInfoWnd* const work = Query(task);
    return work && IsWaitingState(*work);
}

bool TCtrlPartyInfoWnd_IsInputEnabled(CTaskInfo* const task)
{
    const CTWork_PartyInfoWnd* const work = Query(task);
    // Reflects only the opener's switch: a busy window still answers true.
    return work && !work->disabledByOpener;
}

bool TCtrlPartyInfoWnd_IsOnLeft(CTaskInfo* const task)
{
    const CTWork_PartyInfoWnd* const work = Query(task);
    return work && work->onLeft;
}

bool TCtrlPartyInfoWnd_IsSwapping(CTaskInfo* const task)
{
    const CTWork_PartyInfoWnd* const work = Query(task);
    return work && work->selectedSlot >= 0;
}
