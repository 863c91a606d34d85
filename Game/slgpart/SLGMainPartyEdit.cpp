// The party edit screen from the map: the player units backed up before it,
// and afterwards each unit's IP settled by how its members changed.

#include <algorithm>

#include "Game/scrpart/ExclScreenManager.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"

namespace {

constexpr int kNoMatch = -1;

// Compares pointers, so only the very same character object counts as a member. A null chara would
// match an empty slot; SlgSameMembers tests for null before it calls.
bool HasMember(const CSLGUnit& unit, const CSLGCharacter* const chara)
{
    return std::find(std::begin(unit.slots), std::end(unit.slots), chara) != std::end(unit.slots);
}

// Empty slots add 0, so members with ipShare 2 and 3 beside empty slots give 5.
int IPShares(const CSLGUnit& unit)
{
    int sum = 0;
    for (const CSLGCharacter* const chara : unit.slots)
        sum += chara ? chara->ipShare : 0;
    return sum;
}

// The screen after the edit: the action ends when the acting unit can no longer pay its place.
int* AfterPartyEditStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Takes back the 1 that PartyEditStep set when it opened the screen.
    work.screenReleaseState = 0;
    if (const HRESULT hr = PCWork_SlgMain::ResetUnitInfo(&work); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "PCWork_SlgMain::ResetUnitInfo() の実行に失敗しました。");
    // Read only after ResetUnitInfo, which may have passed the action to another unit.
    CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
    if (!acting)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    // IP equal to the cost still passes: with a move cost of 3, a unit with 3 IP returns to its
    // command menu and one with 2 ends its action.
    if (!acting->place || acting->ip < acting->place->GetMoveCost()) {
        if (const HRESULT hr = SLGElaceInfoPanels(&work, TRUE, FALSE); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "SLGElaceInfoPanels() の実行に失敗しました。");
        acting->SetCurrentFlag(false);
        work.SetScreenReturn(TMvSlgMain_ArriveDone, 0);
    } else {
        // A new window for the acting unit, even the same one: the old window's wait ended with the menu.
        if (const HRESULT hr = DrawUnitInfoWnd(task, &work, nullptr); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "DrawUnitInfoWnd() の実行に失敗。");
        if (const HRESULT hr = DrawUnitInfoWnd(task, &work, acting); FAILED(hr))
            return SlgMainFail(result, SRC_LOC, hr, "DrawUnitInfoWnd() の実行に失敗。");
        work.SetScreenReturn(TMvSlgMain_UnitCommandStart, 0);
    }
    // The return step is installed and also run at once, so it starts within this same call. It
    // relies on the SetScreenReturn made in either branch above.
    task->SetMoveFunc(TMvSlgMain_ReturnFromScreen, nullptr);
    return TMvSlgMain_ReturnFromScreen(result, task);
}

int* PartyEditStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    // Has to come before the screen opens, since ResetUnitInfo later compares the edited units
    // with these copies.
    PCWork_SlgMain::BackupUnitInfo(&work);
    CExclScreenCall& request = work.screenRequest;
    request.Reset();
    request.kind = EXCL_SCREEN_PARTY_EDIT;
    request.mode = 0;
    request.current = 0;
    request.place = g_SLGCtrl.defaultPlace;
    for (CSLGCharacter* chara = g_SLGUnitCtrl.Side(false).party.next; chara; chara = chara->next) {
        if (FAILED(request.PushCharaInfo(chara))) {
            SlgMainReport(SRC_LOC, FALSE, E_FAIL, "キャラクタ情報のプッシュに失敗しました。( Name : %s )",
                          chara->slgName);
            return TaskAnswer(result, TaskError);
        }
    }
    if (const HRESULT hr = TMakeExclScreen(&SlgSlot(SLG_SLOT_CHARA_SCREEN), &request, nullptr, task); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeExclScreen() の実行に失敗しました。");
    if (const HRESULT hr = UnitInfoWnd_InputEnable(FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "IsUnitInfoWnd_WaitEnd() の実行に失敗。");
    if (const HRESULT hr = SlgShadeForScreen(); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "mcrSLGFilterScaleSquare() の実行に失敗しました。");
    work.screenReleaseState = 1;
    work.SetScreenReturn(TMvSlgMain_AfterPartyEdit, 0);
    return SlgGoStep(result, task, TMvSlgMain_Wait, TMvSlgMain_ScreenRelease);
}

}  // namespace

// Slot order doesn't matter. The larger head count must equal the number of shared members: 3
// shared between units of 3 and 4 gives 0, since 4 is not 3. Two empty units are not the same
// either. The count is written even when a unit is null, as 0.
int SlgSameMembers(const CSLGUnit* const a, const CSLGUnit* const b, int* const count)
{
    int found = 0;
    if (a && b)
        for (const CSLGCharacter* const chara : a->slots)
            found += chara && HasMember(*b, chara) ? 1 : 0;
    if (count)
        *count = found;
    if (!a || !b)
        return 0;
    return found > 0 && std::max(a->GetCharaCount(), b->GetCharaCount()) == found ? 1 : 0;
}

void PCWork_SlgMain::BackupUnitInfo(CWork_SlgMain* const work)
{
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i) {
        // Unit numbers start at 1 and backups at 0, so unit 1 is kept in unitBackups[0].
        CSLGUnit* const unit = g_SLGUnitCtrl.GetPlayerUnit(i + 1);
        if (!unit)
            continue;
        work->unitBackups[i].Clear();
        work->unitBackups[i].CopyFrom(*unit);
        // Runs after the copy, so the backup keeps the unit as it was before its IP was
        // distributed.
        unit->DistributeIP();
    }
}

HRESULT PCWork_SlgMain::ResetUnitInfo(CWork_SlgMain* const work)
{
    if (!work)
        return E_INVALIDARG;
    CSLGUnit* units[SLG_PLAYER_UNIT_COUNT] = {};
    // Every unit first gets back its IP from before the edit; the steps below change it only where
    // the members call for it.
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i)
        if ((units[i] = g_SLGUnitCtrl.GetPlayerUnit(i + 1)))
            units[i]->SetIP(work->unitBackups[i].ip);
    // A unit that now holds exactly another unit's former members carries that unit's IP on.
    int match[SLG_PLAYER_UNIT_COUNT];
    // match[i] is the index of the unit that now holds the former members of unit i. If units 0
    // and 1 swapped crews, match[0] is 1 and match[1] is 0, and each IP crosses over with its
    // crew.
    std::fill(std::begin(match), std::end(match), kNoMatch);
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i)
        for (int j = 0; j < SLG_PLAYER_UNIT_COUNT && match[i] == kNoMatch; ++j)
            if (j != i && units[j] && SlgSameMembers(&work->unitBackups[i], units[j], nullptr)) {
                match[i] = j;
                units[j]->SetIP(work->unitBackups[i].ip);
            }
    int actingSlot = kNoMatch;
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i)
        if (units[i] && units[i] == g_SLGCtrl.GetActiveUnit())
            actingSlot = i;
    // Makes a matched unit equal to its backup, so the last loop leaves its carried IP alone. It
    // must wait until matching is complete: overwriting backup 1 during the swap above would lose
    // the crew that unit 0 now holds.
    for (const int j : match)
        if (j != kNoMatch)
            work->unitBackups[j].CopyFrom(*units[j]);
    // The action follows the crew, not the unit object.
    if (actingSlot != kNoMatch && match[actingSlot] != kNoMatch) {
        g_SLGCtrl.SetActiveUnit(nullptr);
        g_SLGCtrl.SetActiveUnit(units[match[actingSlot]]);
    }
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i) {
        CSLGUnit* const unit = units[i];
        if (!unit)
            continue;
        // Tested first, so an emptied unit is neither given a place nor charged.
        if (unit->GetCharaCount() == 0) {
            unit->SetIP(0);
            continue;
        }
        if (!unit->place)
            if (const HRESULT hr = SetUnitPlace(unit, g_SLGCtrl.defaultPlace, 1); FAILED(hr))
                return hr;
        int shared = 0;
        // Unchanged and matched units stop here and pay nothing.
        if (SlgSameMembers(unit, &work->unitBackups[i], &shared))
            continue;
        // With no former member left, the old IP no longer applies and the new members' shares
        // replace it. If A and B became A and C, one is shared, so the unit keeps its restored IP;
        // both cases then go on to PayStayIP.
        if (shared == 0)
            unit->SetIP(IPShares(*unit));
        unit->PayStayIP();
    }
    return S_OK;
}

int* TMvSlgMain_PartyEdit(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, PartyEditStep>(result, task);
}

int* TMvSlgMain_AfterPartyEdit(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, AfterPartyEditStep>(result, task);
}
