/*
 * Runs the window in which an architect and a building level are chosen for construction.
 * TMakeConstructionWnd prepares the work record, and the task then steps through kStates: load,
 * fade in, wait for input, fade out, end. Button notices do little more than set the next state
 * number, and the state function does the work on the following run and goes back to input. The
 * selected architect decides the building list, the selected building decides the shown record,
 * and that record decides cost, level and explanation pages, so changes must be passed down in
 * this order.
 */
#include "Game/Construction/ConstructionWnd.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/datachara/CharaWindowValues.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"

namespace {

using GsUIF::CItem;

constexpr UINT kSprites = 1000;
constexpr POINT kPreviewAt{822, 251};
constexpr POINT kNameAt{822, 385};
constexpr POINT kExplanationAt{2, 546};

int* TMvConstructionWnd(int* result, CTaskInfo* task);

HRESULT Fail(const SourceLocation& where, const HRESULT hr)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return hr;
}

// Picture n of the set in "gd.arc" decoded into the holder's picture 0 at the point.
HRESULT DecodeIntoWindow(CTWork_ConstructionWnd& work, const char* const set, const int n, const POINT at)
{
    // Without a picture to draw on, or with a negative picture number, nothing is drawn and the
    // call still succeeds.
    CSTexture* const picture = work.holder->pictures.GetTexture(0);
    if (!picture || n < 0)
        return S_OK;
    CPartialFile file;
    if (const HRESULT hr = OpenArchiveContent(&file, SLG_WINDOW_ARCHIVE, set, nullptr); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", set);
    SIZE size{};
    const HRESULT hr = Load4agPictureToTexture(picture, &size, file.GetHandle(), static_cast<UINT>(n), false, at.x,
                                               at.y, kFormatDefault, set, nullptr, 0);
    return FAILED(hr) ? ReportHResult(hr, SRC_LOC, REPORT_ERROR, "Load4agPictureToTexture() に失敗") : S_OK;
}

// Decoding changes only the picture in memory; this brings the window texture up to date, so
// several decodes can share one upload. Before the texture is linked it does nothing.
HRESULT Upload(const CTWork_ConstructionWnd& work)
{
    return work.window ? work.window->Update(true) : S_OK;
}

HRESULT LoadExplanation(CTWork_ConstructionWnd& work)
{
    // The page picture depends on the building number, not on its level, so ChangeLevel has no
    // need to load it again.
    const int picture = BuildingExplanationPicture(work.shown->number, work.page);
    if (const HRESULT hr = DecodeIntoWindow(work, BUILDING_EXPLANATION_PICTURES, picture, kExplanationAt); FAILED(hr))
        return hr;
    return Upload(work);
}

// Makes the selected list entry the shown building and redraws preview, name and first explanation
// page. It leaves the buttons alone, so callers must run SetAvailability afterwards.
HRESULT ChooseBuilding(CTWork_ConstructionWnd& work)
{
    const CBuilding* const building = work.Building().building;
    // Building numbers count from 1 and pictures from 0: building 5 uses picture 4 of both the
    // preview and the name set.
    const DWORD b = building->number;
    if (b < 1 || b > ARCHITECT_BUILDINGS)
        return Fail(SRC_LOC, E_INVALID_DATA);
    work.shown = building;
    // The list holds the highest level that the architect can build, so the choice starts there: a
    // record with firstValue 3 gives index 2.
    work.levelIndex = building->firstValue - 1;
    work.page = 0;
    if (const HRESULT hr = DecodeIntoWindow(work, BUILDING_PREVIEW_PICTURES, static_cast<int>(b) - 1, kPreviewAt);
        FAILED(hr))
        return hr;
    if (const HRESULT hr = DecodeIntoWindow(work, BUILDING_NAME_PICTURES, static_cast<int>(b) - 1, kNameAt); FAILED(hr))
        return hr;
    if (const HRESULT hr = Upload(work); FAILED(hr))
        return hr;
    return LoadExplanation(work);
}

HRESULT BuildBuildingList(CTWork_ConstructionWnd& work)
{
    const ConstructionArchitect& architect = work.Architect();
    work.buildingCount = 0;
    for (UINT i = 1; i <= ARCHITECT_BUILDINGS; ++i) {
        // Type, level and building number all count from 1 while the index counts from 0.
        // TakeArchitects has already limited type and level to the valid range.
        const CArchitect* const record = work.index[architect.type - 1][architect.level - 1][i - 1];
        // A missing record or a highest level of 0 means that this architect cannot build it, and
        // the building is left out of the list.
        const DWORD highest = record ? record->values[3] : 0;
        if (highest == 0)
            continue;
        const CBuildinglBinany& table = GetBuildingTable(i);
        // The building's table must reach the highest level. With 2 records and a highest level of
        // 4, the message names level 3, the first one lacking.
        if (table.GetCount() < highest) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "建築物 %u の建築物レベル %u のデータが存在していません。", i,
                          table.GetCount() + 1);
            return E_INVALID_DATA;
        }
        work.buildings[work.buildingCount++] = {i - 1, record, table.GetRecord(highest - 1)};
    }
    // An architect who can build nothing is an error, since the window needs a building to show.
    return work.buildingCount == 0 ? Fail(SRC_LOC, E_FAIL) : S_OK;
}

struct ButtonPlace {
    LONG x, y, width, height;
};
constexpr ButtonPlace kFixedButtons[CONSTRUCTION_BUTTON_ARCHITECT] = {
    {494, 475, 85, 25}, {601, 475, 109, 25}, {497, 154, 29, 15}, {497, 169, 29, 15}, {599, 441, 45, 14},
    {688, 441, 45, 14}};

// Ids below the architect range have fixed places; the two lists are computed from the row. The
// third architect row lies at y = 86 + 26 * 2 = 138, the second building row at y = 262 + 21 =
// 283.
ButtonPlace PlaceOf(const int id)
{
    if (id < CONSTRUCTION_BUTTON_ARCHITECT)
        return kFixedButtons[id];
    if (id < CONSTRUCTION_BUTTON_BUILDING)
        return {80, 86 + 26 * (id - CONSTRUCTION_BUTTON_ARCHITECT), 272, 26};
    return {68, 262 + 21 * (id - CONSTRUCTION_BUTTON_BUILDING), 284, 21};
}

// Neighbours up and down within a vertical list of `count` from `first`.
GsUIF::ItemDesc ButtonDesc(const int id, const int first, const int count)
{
    const ButtonPlace place = PlaceOf(id);
    DWORD up = GsUIF::NAV_STAY;
    DWORD down = GsUIF::NAV_STAY;
    if (count > 0) {
        // Adding count - 1 instead of subtracting 1 keeps the remainder from going negative. With
        // first 6 and count 3, going up from 6 gives 6 + (0 + 2) % 3 = 8, and going down from 8
        // gives 6.
        up = static_cast<DWORD>(first + (id - first + count - 1) % count);
        down = static_cast<DWORD>(first + (id - first + 1) % count);
    }
    return {static_cast<WORD>(id),
            GsUIF::STYLE_FOCUSABLE,
            place.x,
            place.y,
            place.width,
            place.height,
            {up, down, GsUIF::NAV_STAY, GsUIF::NAV_STAY},
            0,
            0};
}

void DestroyButtons(CTWork_ConstructionWnd& work)
{
    if (work.root)
        work.root->DestroyChildren();
    // The items are gone with the root's children, so the pointers to them must be cleared as
    // well.
    work.buttons = {};
}

// Builds all buttons anew to fit the present list lengths. The old items and their states are
// lost, so availability and focus have to be set again afterwards.
HRESULT BuildButtons(CTWork_ConstructionWnd& work)
{
    DestroyButtons(work);
    if (!work.root || !work.control)
        return Fail(SRC_LOC, E_FAIL);
    const int architects = static_cast<int>(work.architectCount);
    const int buildings = static_cast<int>(work.buildingCount);
    for (int id = 0; id < static_cast<int>(CONSTRUCTION_BUTTONS); ++id) {
        const bool isArchitect = id >= CONSTRUCTION_BUTTON_ARCHITECT && id < CONSTRUCTION_BUTTON_BUILDING;
        const bool isBuilding = id >= CONSTRUCTION_BUTTON_BUILDING;
        // Rows beyond the list length get no item. Their places in the array stay empty, so that
        // an id remains the index of its button.
        if ((isArchitect && id - CONSTRUCTION_BUTTON_ARCHITECT >= architects) ||
            (isBuilding && id - CONSTRUCTION_BUTTON_BUILDING >= buildings))
            continue;
        const GsUIF::ItemDesc desc = isArchitect  ? ButtonDesc(id, CONSTRUCTION_BUTTON_ARCHITECT, architects)
                                     : isBuilding ? ButtonDesc(id, CONSTRUCTION_BUTTON_BUILDING, buildings)
                                                  : ButtonDesc(id, id, 0);
        CItem* const item = work.control->CreateItem(work.root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
        if (!item)
            return Fail(SRC_LOC, E_FAIL);
        work.buttons[static_cast<size_t>(id)] = {item, 0};
    }
    return S_OK;
}

// Greying overrides the button's state, but lifting it resets only a greyed button, so a focused
// or pressed one keeps its look.
void SetAvailable(ConstructionButton& button, const bool shown, const bool greyed)
{
    if (!button.item)
        return;
    button.item->Show(shown);
    if (greyed)
        button.state = CONSTRUCTION_BUTTON_GREYED;
    else if (button.state == CONSTRUCTION_BUTTON_GREYED)
        button.state = 0;
}

void SetAvailability(CTWork_ConstructionWnd& work)
{
    const int type = work.Architect().type;
    // The cost depends on the shown level and the architect's type, so this must be worked out
    // again after a change of either. Without enough mana the decide button stays visible but
    // greyed.
    const bool affordable = work.shown && work.mana >= static_cast<int>(BuildingManaCost(*work.shown, type));
    SetAvailable(work.buttons[CONSTRUCTION_BUTTON_DECIDE], true, !affordable);
    // The level buttons are shown as a pair as soon as there is a choice of levels, even at the
    // lowest or highest one; ChangeLevel ignores a step past the end.
    const bool levels = work.HighestLevel() > 1;
    SetAvailable(work.buttons[CONSTRUCTION_BUTTON_LEVEL_UP], levels, false);
    SetAvailable(work.buttons[CONSTRUCTION_BUTTON_LEVEL_DOWN], levels, false);
    const bool pages = work.shown && BuildingExplanationPages(work.shown->number) > 1;
    SetAvailable(work.buttons[CONSTRUCTION_BUTTON_PAGE_PREVIOUS], pages, false);
    SetAvailable(work.buttons[CONSTRUCTION_BUTTON_PAGE_NEXT], pages, false);
}

void Focus(CTWork_ConstructionWnd& work, const int id)
{
    if (CItem* const item = work.buttons[static_cast<size_t>(id)].item; item && work.control)
        work.control->SetFocus(item, false);
}

void Decide(CTWork_ConstructionWnd& work, const int id)
{
    // State numbers by button id, matching places in kStates: id 0 leads to Confirm, 1 to Cancel,
    // 2 to LevelUp, 3 to LevelDown, 4 to PreviousPage and 5 to NextPage.
    static constexpr int kNext[CONSTRUCTION_BUTTON_ARCHITECT] = {16, 18, 12, 13, 15, 14};
    if (id < CONSTRUCTION_BUTTON_ARCHITECT) {
        RequestSystemSound(1);
        work.state = kNext[id];
    } else if (id < CONSTRUCTION_BUTTON_BUILDING) {
        // Choosing the selected row again does nothing, which saves reloading the pictures and
        // keeps the present level and page.
        if (id != work.selectedArchitect) {
            work.selectedArchitect = id;
            RequestSystemSound(1);
            work.state = 10;
        }
    } else if (id != work.selectedBuilding) {
        work.selectedBuilding = id;
        RequestSystemSound(1);
        work.state = 11;
    }
}

void OnButtonNotice(CTWork_ConstructionWnd& work, const GsUIF::ItemNotifyInfo& notice)
{
    const int id = notice.sender->Id();
    if (id >= static_cast<int>(CONSTRUCTION_BUTTONS))
        return;
    ConstructionButton& button = work.buttons[static_cast<size_t>(id)];
    // A greyed button takes no notices at all, so it can neither light up nor be decided.
    if (button.state == CONSTRUCTION_BUTTON_GREYED)
        return;
    switch (notice.code) {
    case 1:
    case GsUIF::NT_LEFT_WHILE_PRESSED:
    case GsUIF::NT_FOCUS_LOST:
        button.state = 0;
        break;
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        button.state = 1;
        // Remembers whether the pointer or another device was used last; EndWindow hands this back
        // to the caller.
        work.mouseMode = notice.code == GsUIF::NT_FOCUS_BY_POINTER;
        RequestSystemSound(0);
        break;
    case GsUIF::NT_PRESSED:
        button.state = 2;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        button.state = 1;
        work.mouseMode = notice.code == GsUIF::NT_CLICKED;
        // Choices count only in the input state. During a fade, an open query or a change still
        // waiting to run, the button changes its look but the state is not overwritten.
        if (work.state == 9)
            Decide(work, id);
        break;
    default:
        break;
    }
}

// ---- states ----

HRESULT StartLoad(CTWork_ConstructionWnd& work, LONG)
{
    // The window stays hidden until its pictures are loaded and the first choice is drawn.
    work.task->Hide();
    return work.StartLoad(work.ownHolder, work.holder, 2);
}

HRESULT CreateWindowTexture(CTWork_ConstructionWnd& work, LONG)
{
    // Picture 0 exists only once loading is done, so this state must follow the load poll.
    if (const HRESULT hr = work.LinkTexture(&work.window, work.holder->pictures.GetTexture(0)); FAILED(hr))
        return hr;
    work.state = 4;
    return S_OK;
}

HRESULT UploadWindow(CTWork_ConstructionWnd& work, LONG)
{
    if (const HRESULT hr = Upload(work); FAILED(hr))
        return hr;
    work.state = 5;
    return S_OK;
}

HRESULT PrepareChoice(CTWork_ConstructionWnd& work, LONG)
{
    // The building comes first because SetAvailability reads the shown record, and the buttons
    // must exist before it can show or grey them.
    if (const HRESULT hr = ChooseBuilding(work); FAILED(hr))
        return hr;
    if (const HRESULT hr = BuildButtons(work); FAILED(hr))
        return hr;
    SetAvailability(work);
    work.state = 6;
    return S_OK;
}

HRESULT ShowWindow(CTWork_ConstructionWnd& work, LONG)
{
    work.ShowTask(7);
    return S_OK;
}

HRESULT ShowRoot(CTWork_ConstructionWnd& work, LONG)
{
    work.ShowRoot(true);
    work.state = 9;
    return S_OK;
}

HRESULT Input(CTWork_ConstructionWnd& work, LONG)
{
    // A cancel request goes to state 18, the same one that the cancel button leads to.
    work.TakeCancel(18);
    return S_OK;
}

HRESULT ArchitectChanged(CTWork_ConstructionWnd& work, LONG)
{
    if (const HRESULT hr = BuildBuildingList(work); FAILED(hr))
        return hr;
    // The new list may be shorter than the old one, so the selection goes back to its first row
    // before the building is read.
    work.selectedBuilding = CONSTRUCTION_BUTTON_BUILDING;
    if (const HRESULT hr = ChooseBuilding(work); FAILED(hr))
        return hr;
    if (const HRESULT hr = BuildButtons(work); FAILED(hr))
        return hr;
    SetAvailability(work);
    work.ShowRoot(true);
    // Rebuilding the buttons destroyed the focused item, so the focus is put back on the chosen
    // architect.
    Focus(work, work.selectedArchitect);
    work.state = 9;
    return S_OK;
}

HRESULT BuildingChanged(CTWork_ConstructionWnd& work, LONG)
{
    if (const HRESULT hr = ChooseBuilding(work); FAILED(hr))
        return hr;
    SetAvailability(work);
    work.ShowRoot(true);
    Focus(work, work.selectedBuilding);
    work.state = 9;
    return S_OK;
}

HRESULT ChangeLevel(CTWork_ConstructionWnd& work, const int step)
{
    const int highest = static_cast<int>(work.HighestLevel());
    const int next = work.levelIndex + step;
    // With a highest level of 3 the index runs from 0 to 2. A step outside leaves the level as it
    // is and is no error.
    if (next >= 0 && next <= highest - 1) {
        const CBuilding* const record = GetBuildingTable(work.shown->number).GetRecord(static_cast<DWORD>(next));
        if (!record)
            return Fail(SRC_LOC, E_INVALID_DATA);
        work.levelIndex = next;
        work.shown = record;
    }
    SetAvailability(work);
    work.state = 9;
    return S_OK;
}

HRESULT LevelUp(CTWork_ConstructionWnd& work, LONG)
{
    return ChangeLevel(work, 1);
}

HRESULT LevelDown(CTWork_ConstructionWnd& work, LONG)
{
    return ChangeLevel(work, -1);
}

HRESULT ChangePage(CTWork_ConstructionWnd& work, const int step)
{
    const int next = work.page + step;
    // Set before the range check, so that a step past the first or last page also returns to
    // input.
    work.state = 9;
    if (next < 0 || next >= BuildingExplanationPages(work.shown->number))
        return S_OK;
    work.page = next;
    return LoadExplanation(work);
}

HRESULT NextPage(CTWork_ConstructionWnd& work, LONG)
{
    return ChangePage(work, 1);
}

HRESULT PreviousPage(CTWork_ConstructionWnd& work, LONG)
{
    return ChangePage(work, -1);
}

HRESULT Confirm(CTWork_ConstructionWnd& work, LONG)
{
    if (!work.shown || !work.result || !work.Architect().character)
        return Fail(SRC_LOC, E_FAIL);
    // The buttons are hidden while the query is open, and WaitAnswer shows them again if the
    // answer is no.
    work.ShowRoot(false);
    if (const HRESULT hr = work.OpenQuery(static_cast<DWORD>(work.drPrio),
                                          "以下の内容で建築をします。よろしいですか？\n\nコンストラクタ：%s\nアーティ"
                                          "ファクト：%s",
                                          work.Architect().character->GetName(), work.shown->name);
        FAILED(hr))
        return hr;
    work.state = 17;
    return S_OK;
}

HRESULT WaitAnswer(CTWork_ConstructionWnd& work, LONG)
{
    if (work.IsQueryOpen())
        return S_OK;
    // Answer 0 goes back to input with the selection unchanged; any other answer writes the result
    // for the shown level and closes the window.
    if (work.answer == 0) {
        work.ShowRoot(true);
        work.state = 9;
        return S_OK;
    }
    const ConstructionArchitect& architect = work.Architect();
    *work.result = {architect.character, work.shown->number, static_cast<DWORD>(work.shown->firstValue),
                    BuildingProgressTarget(*work.shown, architect.type), BuildingManaCost(*work.shown, architect.type)};
    work.state = 21;
    return S_OK;
}

HRESULT Cancel(CTWork_ConstructionWnd& work, LONG)
{
    work.ShowRoot(false);
    work.buttons[CONSTRUCTION_BUTTON_CANCEL].state = 1;
    *work.result = ConstructionWndResult{};
    work.state = 21;
    return S_OK;
}

HRESULT EndWindow(CTWork_ConstructionWnd& work, LONG)
{
    // The caller's mouse mode is updated only now, after the fade out, and only if a place for it
    // was given.
    if (work.mouseModeOut)
        *work.mouseModeOut = work.mouseMode;
    work.state = 0;
    work.task->End();
    return S_OK;
}

// The index is the state number, and these numbers are written out in the functions above and in
// Decide. Inserting or removing a row shifts every later state; the two empty rows, 19 and 20,
// keep the fade out at 21.
constexpr SLGWindowState<CTWork_ConstructionWnd> kStates[] = {
    SLGWindowIdle<CTWork_ConstructionWnd>,
    StartLoad,
    SLGWindowPollLoad<CTWork_ConstructionWnd, 3>,
    CreateWindowTexture,
    UploadWindow,
    PrepareChoice,
    ShowWindow,
    SLGWindowFadeIn<CTWork_ConstructionWnd, 8>,
    ShowRoot,
    Input,
    ArchitectChanged,
    BuildingChanged,
    LevelUp,
    LevelDown,
    NextPage,
    PreviousPage,
    Confirm,
    WaitAnswer,
    Cancel,
    nullptr,
    nullptr,
    SLGWindowStartFadeOut<CTWork_ConstructionWnd, 22>,
    SLGWindowFadeOut<CTWork_ConstructionWnd, 23>,
    EndWindow,
};

int* TMvConstructionWnd(int* const result, CTaskInfo* const task)
{
    return RunSLGWindowState(result, task, kStates);
}

HRESULT TakeArchitects(CTWork_ConstructionWnd& work, const CConstructionWndParam& param)
{
    work.architectCount = 0;
    for (UINT i = 0; i < param.count && i < CONSTRUCTION_CHARAS; ++i) {
        IBaseCharaInfo* const character = param.characters[i];
        if (!character)
            continue;
        const int type = GetArchitectType(*character);
        const int level = GetArchitectLevel(*character);
        // Type and level later serve as array indices less one, so characters outside the ranges
        // are left out here. Empty places are skipped too, and the rest close up without gaps.
        if (type >= 1 && type <= static_cast<int>(ARCHITECT_TYPES) && level >= 1 &&
            level <= static_cast<int>(ARCHITECT_LEVELS))
            work.architects[work.architectCount++] = {character, type, level};
    }
    if (work.architectCount == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "建築士がいません。");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT InitWork(CTWork_ConstructionWnd& work, CTaskInfo* const task, CConstructionWndRes* const holder,
                 const CConstructionWndParam& param, const int mana, const ArchitectIndex& index)
{
    if (!task || !param.result || param.count == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    work.task = task;
    work.drPrio = param.drPrio;
    // Without a holder from the caller the work uses its own, so the rest of the code can rely on
    // one pointer.
    work.holder = holder ? holder : &work.ownHolder;
    work.result = param.result;
    work.mouseModeOut = param.mouseMode;
    work.mouseMode = param.mouseMode ? *param.mouseMode : 0;
    work.mana = mana;
    work.index = index;
    if (const HRESULT hr = work.sprites.Create(kSprites); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = TakeArchitects(work, param); FAILED(hr))
        return hr;
    // The selection must be set before the building list is built, because the list belongs to the
    // selected architect.
    work.selectedArchitect = CONSTRUCTION_BUTTON_ARCHITECT;
    work.selectedBuilding = CONSTRUCTION_BUTTON_BUILDING;
    work.levelIndex = 0;
    work.page = 0;
    if (const HRESULT hr = BuildBuildingList(work); FAILED(hr))
        return hr;
    if (const HRESULT hr = work.CreateRoot(param.parentItem, param.itemId); FAILED(hr))
        return hr;
    work.ShowRoot(false);
    // State 1 starts the loading, and is set only once everything before it has succeeded.
    work.state = 1;
    return S_OK;
}

}  // namespace

HRESULT CConstructionWndParam::AddChara(IBaseCharaInfo* const character)
{
    if (!character)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A full list refuses the character and leaves those already added untouched.
    if (count >= CONSTRUCTION_CHARAS)
        return Fail(SRC_LOC, E_FAIL);
    characters[count++] = character;
    return S_OK;
}

IBaseCharaInfo* CConstructionWndParam::GetChara(const UINT i) const
{
    if (i >= count) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return nullptr;
    }
    return characters[i];
}

CTWork_ConstructionWnd::~CTWork_ConstructionWnd()
{
    DestroyRoot();
    // A load may still be running if the task ends early, and it must not go on for a window that
    // no longer exists.
    if (holder)
        holder->CancelLoad();
    ReleaseTexture(window);
}

void CTWork_ConstructionWnd::OnChildNotice(const GsUIF::ItemNotifyInfo& notice)
{
    OnButtonNotice(*this, notice);
}

GsUIF::CItem* CTWork_ConstructionWnd::EntryCandidate(bool) const
{
    // Entry starts at the first architect; the pointer is null until PrepareChoice has built the
    // buttons.
    return buttons[CONSTRUCTION_BUTTON_ARCHITECT].item;
}

HRESULT GetConstructionWndWork(CTaskInfo* const task, CTWork_ConstructionWnd** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TMakeConstructionWnd(CTaskInfo** const slot, CTaskInfo* const parent, const CConstructionWndParam* const param,
                             CConstructionWndRes* const holder)
{
    if (!slot || !param || !param->result)
        return Fail(SRC_LOC, E_INVALIDARG);
    // Mana and the architect index are read once, before the task exists. Affordability is judged
    // by this amount for as long as the window is open.
    int mana = 0;
    g_SLGCtrl.GetMana(nullptr, &mana, nullptr);
    ArchitectIndex index{};
    if (const HRESULT hr = BuildArchitectIndex(&index); FAILED(hr))
        return hr;
    // The locals are captured by reference, so this may run only while the function is still
    // active; InitWork copies the mana and the index into the work.
    const auto setup = [&](CTWork_ConstructionWnd& work, CTaskInfo* task) {
        return InitWork(work, task, holder, *param, mana, index);
    };
    TaskPlan plan;
    plan.move = TMvConstructionWnd;
    plan.draw = TDrConstructionWnd;
    plan.mvPrio = static_cast<DWORD>(param->mvPrio);
    plan.drPrio = static_cast<DWORD>(param->drPrio);
    plan.setupReport = TaskSetupReport::Silent;
    return MakeTask<CTWork_ConstructionWnd>(SRC_LOC, slot, parent, "CTWork_ConstructionWnd", plan, setup);
}
